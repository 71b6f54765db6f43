// Layer masks and mask files (see layer_masks.h).
#include "layers/selection/layer_masks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/shell/question.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/plane_files.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window_edittarget.h"

namespace {

// Makes, removes, applies, inverts, saves and loads the byte plane that hides parts of the current
// layer. The commands that add, remove, apply or invert record their undo steps before they touch
// the plane, and give up without touching it when a step cannot be recorded. The edit target
// matters as shared state: it is moved to the mask or the layer around the recording of pixel
// steps. Loading checks the file against the layer's size before any mask byte changes, and both
// file commands leave the file format to the plane file functions.
constexpr std::string_view mask_file_type = "*.gvm\t(Gavro32 Mask";

// The mask's rectangle in image pixels.
void mask_rect(int32_t image, int32_t layer, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const tlayerrecord* l = image_layer(image, layer);
  layer_mask_size(image, layer, w, h);
  // A layer with pixels carries its mask along at its own offset, which may be negative; without
  // pixels the mask covers the image from (0, 0). A 100 x 50 layer at (-10, 5) gives x = -10, y =
  // 5, w = 100, h = 50.
  const bool own = l && l->pixels;
  x = own ? l->x : 0;
  y = own ? l->y : 0;
}

// The layer's mask, or nil.
tlayerrecord* masked_layer(int32_t image) {
  tlayerrecord* l = current_layer_of(image);
  return l && l->has_mask && l->mask ? l : nullptr;
}

// Steps count from 1, so the step count is also the index of the newest step.
void drop_newest_step(int32_t image) { undo_free_step(image, undo_history[image].step_count); }

}  // namespace

// The layer has to exist already. Both flags are set only after the plane was allocated, so a
// failure never leaves a layer flagged without its bytes. Recording the undo step is left to the
// caller.
bool make_layer_mask(int32_t image, int32_t layer, uint8_t fill) {
  int32_t w, h;
  layer_mask_size(image, layer, w, h);
  tlayerrecord* l = image_layer(image, layer);
  if (!alloc_byte_plane(l->mask, w, h, fill)) return false;
  l->has_mask = -1;
  l->mask_enabled = -1;
  return true;
}

// Gives 0 x 0 when the image or the layer does not exist.
void layer_mask_size(int32_t image, int32_t layer, int32_t& width, int32_t& height) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  width = height = 0;
  if (!r || !l) return;
  const bool own = l->pixels && l->width > 0 && l->height > 0;
  width = own ? l->width : r->width;
  height = own ? l->height : r->height;
}

// Does nothing when the layer already has a mask. The step comes before the mask and is taken off
// again when the memory for the plane is missing, so no history entry stays behind for a change
// that did not happen.
void addlayermask(int32_t fill) {
  const int32_t image = current_image;
  tlayerrecord* l = current_layer_of(image);
  if (!l || l->has_mask) return;
  const int32_t layer = image_table[image].current_layer;
  if (!undo_add(image, layer, undo_kind_mask_added, tr("add mask"))) return;
  if (!make_layer_mask(image, layer, static_cast<uint8_t>(fill))) {
    drop_newest_step(image);
    return;
  }
  image_set_edittarget(image, edit_target_mask);
  layer_changed(image, true);
}

// Turns the selection into the layer's mask and drops the selection. Two steps are recorded, the
// deselection first and the mask second, and then folded into one. An existing mask is overwritten
// inside the image, so its old bytes are recorded instead of its creation.
void addlayermask_selection() {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  tlayerrecord* l = current_layer_of(image);
  if (!l || !r->has_selection || !r->selection_mask) return;
  const int32_t layer = r->current_layer;
  if (!undo_add(image, 0, undo_kind_selection, tr("deselect"))) return;
  if (!keep_last_selection(image)) {
    drop_newest_step(image);
    return;
  }
  // Set before the recording below: a pixel step is taken for the current edit target, which here
  // has to be the mask and not the layer's colours.
  image_set_edittarget(image, edit_target_mask);
  const bool had_mask = l->has_mask && l->mask;
  const bool recorded = had_mask ? undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1,
                                                 tr("add mask"))
                                 : undo_add(image, layer, undo_kind_mask_added, tr("add mask"));
  // A new mask starts at 0, so whatever the copied rows do not reach stays hidden. On failure the
  // steps come off newest first: two when the mask step was recorded but the plane could not be
  // made, otherwise just the deselection.
  if (!recorded || (!had_mask && !make_layer_mask(image, layer, 0))) {
    if (recorded) drop_newest_step(image);
    drop_newest_step(image);
    return;
  }
  undo_newest_step(image)->span = 2;
  int32_t mx, my, mw, mh;
  mask_rect(image, layer, mx, my, mw, mh);
  // Clips the mask's rectangle to the image. A mask 100 wide at x = -10 over an image 80 wide
  // gives x1 = 0 and x2 = min(89, 79) = 79. When the two do not meet, x1 > x2 stops the loop
  // before its first row, and the buffer still gets one byte rather than a negative size.
  const int32_t x1 = std::max(mx, 0), x2 = std::min(mx + mw - 1, r->width - 1);
  std::vector<uint8_t> row(static_cast<size_t>(std::max(x2 - x1 + 1, 1)));
  for (int32_t y = std::max(my, 0); x1 <= x2 && y <= std::min(my + mh - 1, r->height - 1); ++y) {
    selection_get_row(image, x1, y, x2, row.data());
    mask_put_row(image, layer, x1, y, x2, row.data());
  }
  // Dropped only now, because the loop above reads its rows from the selection.
  selection_drop(image);
  layer_changed(image, true);
}

void removelayermask() {
  const int32_t image = current_image;
  tlayerrecord* l = masked_layer(image);
  if (!l) return;
  const std::string question = format_ansi(tr("Are you sure you want to delete mask from layer \"%s\" ?"),
                                           "\x07" + std::string(l->name.view()) + "\x06");
  if (!ask_yes_no(question)) return;
  if (!undo_add(image, image_table[image].current_layer, undo_kind_mask_removed, tr("remove mask"))) return;
  // Looked up again, since the question and the undo step ran after the first lookup.
  l = current_layer_of(image);
  vbuffer_free(l->mask);
  l->has_mask = 0;
  image_set_edittarget(image, edit_target_layer);
  layer_changed(image, true);
}

// Bakes the mask into the transparency of the layer and then removes it. The removal is recorded
// while the mask is still attached, the pixels after it; if the second recording fails the first
// step is dropped and the mask stays.
void applylayermask(int32_t image) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = masked_layer(image);
  if (!l) return;
  const int32_t layer = r->current_layer;
  image_set_edittarget(image, edit_target_layer);
  if (!undo_add(image, layer, undo_kind_mask_removed, tr("delete mask"))) return;
  if (!undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1, tr("apply mask"))) {
    drop_newest_step(image);
    return;
  }
  l = image_layer(image, layer);
  tpixellayout lay{};
  // A layer without pixels has no transparency to change, so it skips to the removal of the mask.
  if (l->pixels && l->width > 0 && pixel_layout(r->color_model, r->bytes_per_channel, lay)) {
    progress_begin(tr("Applying mask"));
    const int64_t row_bytes = int64_t{l->width} * lay.bytes_per_pixel;
    std::vector<uint8_t> pixels(static_cast<size_t>(row_bytes)), mask(static_cast<size_t>(l->width));
    for (int32_t y = 0; y < l->height; ++y) {
      vbuffer_read(l->pixels, y * row_bytes, pixels.data(), row_bytes);
      vbuffer_read(l->mask, int64_t{y} * l->width, mask.data(), l->width);
      // Every layout keeps its transparency 0..255 in one byte of the pixel.
      uint8_t* t = pixels.data() + lay.transparency_offset;
      // What the mask hides is added to the transparency and capped at 255. With a transparency of
      // 40, mask 255 leaves 40, mask 200 gives 40 + 55 = 95, and mask 0 gives 295, stored as 255.
      for (int32_t x = 0; x < l->width; ++x, t += lay.bytes_per_pixel)
        *t = static_cast<uint8_t>(std::min(255, *t + 255 - mask[static_cast<size_t>(x)]));
      vbuffer_write(pixels.data(), row_bytes, l->pixels, y * row_bytes);
      progress_step(y + 1, l->height - 1);
    }
    progress_end();
  }
  vbuffer_free(l->mask);
  l->has_mask = 0;
  layer_changed(image, true);
}

void invertlayermask(int32_t image) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = masked_layer(image);
  if (!l) return;
  const int32_t layer = r->current_layer;
  int32_t mx, my, mw, mh;
  mask_rect(image, layer, mx, my, mw, mh);
  // The edit target is switched to the mask just for the recording, so that the step holds mask
  // bytes, and is put back whether or not the recording succeeded.
  const int32_t target = r->edit_target;
  r->edit_target = edit_target_mask;
  const bool recorded = undo_add_rect(image, layer, undo_kind_pixels, mx, my, mx + mw - 1, my + mh - 1, tr("invert"));
  r->edit_target = target;
  if (!recorded) return;
  l = image_layer(image, layer);
  progress_begin(tr("Inverting mask"));
  std::vector<uint8_t> row(static_cast<size_t>(mw));
  for (int32_t y = 0; y < mh; ++y) {
    vbuffer_read(l->mask, int64_t{y} * mw, row.data(), mw);
    // Inverting twice restores the mask: 200 becomes 55 and then 200 again. Rows are read in mask
    // coordinates, so parts of the layer outside the image are inverted too.
    for (uint8_t& b : row) b = static_cast<uint8_t>(255 - b);
    vbuffer_write(row.data(), mw, l->mask, int64_t{y} * mw);
    progress_step(y + 1, mh - 1);
  }
  progress_end();
  layer_changed(image, true);
}

bool save_mask_file(int32_t image, const char* path) {
  const tlayerrecord* l = masked_layer(image);
  if (!l) return false;
  int32_t w, h;
  layer_mask_size(image, image_table[image].current_layer, w, h);
  const std::string name = path;
  // The progress text shows the name after the last slash. Without a slash rfind gives npos, and
  // npos + 1 wraps to 0, so the whole name is shown.
  return write_plane_file(name, mask_file_magic, l->mask, w, h,
                          format_ansi(tr("Saving mask (%s)"), name.substr(name.rfind('/') + 1)));
}

bool load_mask_file(int32_t image, const char* path) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = current_layer_of(image);
  if (!l) return false;
  const int32_t layer = r->current_layer;
  tplanefile file;
  if (!open_plane_file(path, mask_file_magic, file)) {
    message(format_ansi(tr("File corrupt or not %s mask file."), product_title));
    return false;
  }
  int32_t w, h;
  layer_mask_size(image, layer, w, h);
  bool loaded = false;
  // The checks run from cheap to binding: size, then length, and only then is a mask used or made.
  // From here loaded means that a plane of the right size is ready for the rows.
  if (file.width != w || file.height != h) {
    message(format_ansi(format_ansi(tr("Mask has different resolution than current layer. (%sx%s)"),
                                    std::to_string(file.width)),
                        std::to_string(file.height)));
  } else if (!plane_file_complete(file)) {
    // A short file is refused before the mask changes.
    message(tr("Error reading from file."));
  } else if (l->has_mask && l->mask) {
    loaded = true;
  } else if (make_layer_mask(image, layer, 255)) {
    image_set_edittarget(image, edit_target_mask);
    loaded = true;
  }
  if (loaded) {
    const std::string name = path;
    progress_begin(format_ansi(tr("Loading mask (%s)"), name.substr(name.rfind('/') + 1)));
    // From here loaded means that every row arrived.
    loaded = read_plane_rows(file, image_layer(image, layer)->mask);
    progress_end();
    if (!loaded) message(tr("Error reading from file."));
    else layer_changed(image, true);
  }
  // Reached on success and on each failure after the opening, so the file is always closed.
  close_plane_file(file);
  return loaded;
}

void savelayermask(int32_t image) {
  if (!masked_layer(image)) return;
  const std::string path = choose_plane_file(tr("Save mask..."), false, mask_file_type, ".gvm", true);
  if (!path.empty()) save_mask_file(image, path.c_str());
}

void loadlayermask(int32_t image) {
  // Loading needs just a layer, not a mask, as load_mask_file makes a missing one.
  if (!current_layer_of(image)) return;
  const std::string path = choose_plane_file(tr("Load mask..."), true, mask_file_type, ".gvm", false);
  if (!path.empty()) load_mask_file(image, path.c_str());
}
