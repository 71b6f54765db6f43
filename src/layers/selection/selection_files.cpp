// Selection files and the transfers of the selection (see selection_files.h).
#include "layers/selection/selection_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/plane_files.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// Carries the selection to and from plane files, the current layer's transparency or mask, and the
// current slice's rectangle. The loads from transparency, mask and slice share begin_load for the
// preparations and write_selection_rows, which asks a callback for each image row and stores it.
// The file load prepares by itself, since it may replace the whole box. Saving to transparency
// ends by dropping the selection. History steps come before the change they cover, and when a
// buffer cannot be had afterwards the newest step is taken back.
constexpr std::string_view selection_file_type = "*.gvs\t(Gavro Selection";
// The largest side a selection file may give.
constexpr int32_t selection_file_side = 32767;

// The newest step's number equals step_count. Call this only after a successful undo_add, or an
// older, unrelated step is freed.
void drop_newest_step(int32_t image) { undo_free_step(image, undo_history[image].step_count); }

// The start the transfers into the selection share: the kept copy, the history step and a
// selection over the image when there is none. False when any of them cannot be had.
bool begin_load(int32_t image) {
  // The copy for Reselect is taken while the selection still has its old bytes, and before the
  // step, so a failure here leaves no step to take back.
  if (!image_record(image) || !keep_last_selection(image)) return false;
  if (!undo_add(image, 0, undo_kind_selection, tr("load selection"))) return false;
  if (selection_ensure(image)) return true;
  drop_newest_step(image);
  return false;
}

// Every image row of the selection made by row(y, bytes) (x = 0 .. width - 1), written inside the
// box only, under the progress text.
template <class Row>
void write_selection_rows(int32_t image, const char* progress_text, Row row) {
  const timagerecord& r = image_table[image];
  // One buffer serves all rows and is not cleared between them, so the callback has to set every
  // byte from 0 to width - 1 or the previous row shows through.
  std::vector<uint8_t> bytes(static_cast<size_t>(r.width));
  if (progress_text) progress_begin(tr(progress_text));
  for (int32_t y = 0; y < r.height; ++y) {
    row(y, bytes.data());
    selection_put_row(image, 0, y, r.width - 1, bytes.data());
    if (progress_text) progress_step(y, r.height - 1);
  }
  if (progress_text) progress_end();
}

}  // namespace

bool save_selection_file(int32_t image, const char* path) {
  const timagerecord* r = image_record(image);
  if (!r || !r->has_selection || !r->selection_mask) return false;
  // Only the sides and bytes are handed over, not the box's position, so a load has to choose a
  // place for the box.
  return write_plane_file(path, selection_file_magic, r->selection_mask, r->selection_width, r->selection_height,
                          tr("Saving selection"));
}

bool load_selection_file(int32_t image, const char* path) {
  timagerecord* r = image_record(image);
  if (!r) return false;
  tplanefile file;
  const bool header = open_plane_file(path, selection_file_magic, file);
  const bool sides = header && file.width >= 1 && file.height >= 1 && file.width <= selection_file_side &&
                     file.height <= selection_file_side;
  if (!sides) {
    close_plane_file(file);
    message(format_ansi(tr("File corrupted or not %s selection file."), product_title));
    return false;
  }
  // A short file is refused before anything changes.
  if (!plane_file_complete(file)) {
    close_plane_file(file);
    message(tr("Error reading from file."));
    return false;
  }
  if (!keep_last_selection(image) || !undo_add(image, 0, undo_kind_selection, tr("load selection"))) {
    close_plane_file(file);
    return false;
  }
  // A selection with the file's sides keeps its plane and position; only its bytes are
  // overwritten.
  const bool same_box = r->has_selection && r->selection_mask && r->selection_width == file.width &&
                        r->selection_height == file.height;
  if (!same_box) {
    // The new plane is made before the old one is dropped, so a failed allocation leaves the
    // selection in place.
    tvbufferhandle mask = 0;
    if (!alloc_byte_plane(mask, file.width, file.height, 0)) {
      drop_newest_step(image);
      close_plane_file(file);
      return false;
    }
    selection_drop(image);
    r->selection_mask = mask;
    r->has_selection = -1;
    r->selection_width = file.width;
    r->selection_height = file.height;
    // Centres the box, each half truncated by itself: image width 100 and file width 31 give 50 -
    // 15 = 35. A file wider than the image starts left of it: 300 on 100 gives -100.
    r->selection_x = r->width / 2 - file.width / 2;
    r->selection_y = r->height / 2 - file.height / 2;
  }
  progress_begin(tr("Loading selection"));
  const bool read = read_plane_rows(file, r->selection_mask);
  progress_end();
  close_plane_file(file);
  if (!read) {
    message(tr("Error reading from file."));
    return false;
  }
  call_hook(drop_selectionoutline_hook);
  layer_changed(image, true);
  return true;
}

void save_selection(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || !r->has_selection) return;
  const std::string path = choose_plane_file(tr("Save selection..."), false, selection_file_type, ".gvs", false);
  if (!path.empty()) save_selection_file(image, path.c_str());
}

void load_selection(int32_t image) {
  if (!image_record(image)) return;
  const std::string path = choose_plane_file(tr("Load selection..."), true, selection_file_type, ".gvs", false);
  if (!path.empty()) load_selection_file(image, path.c_str());
}

void save_selection_alpha(int32_t image) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  if (!r || !r->has_selection || !r->selection_mask || !current_layer_of(image) ||
      !pixel_layout(r->color_model, r->bytes_per_channel, lay))
    return;
  const int32_t layer = r->current_layer;
  {
    tpixeltarget pixels(*r);
    if (!undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1, tr("save to alpha")))
      return;
  }
  // Unlike in the loads, the step already exists here, so a failure has to remove it.
  if (!keep_last_selection(image)) {
    drop_newest_step(image);
    return;
  }
  progress_begin(tr("Saving selection to alpha channel"));
  std::vector<uint8_t> s(static_cast<size_t>(r->width));
  std::vector<uint8_t> row(static_cast<size_t>(r->width) * static_cast<size_t>(lay.bytes_per_pixel));
  {
    tpixeltarget pixels(*r);
    for (int32_t y = 0; y < r->height; ++y) {
      selection_get_row(image, 0, y, r->width - 1, s.data());
      layer_get_row_all_channels(image, layer, 0, y, r->width - 1, row.data());
      uint8_t* t = row.data() + lay.transparency_offset;
      // Adds the unselected share to the transparency, capped at 255: a byte of 100 under
      // selection 200 becomes 155, selection 255 leaves it alone, and selection 0 makes the pixel
      // fully transparent.
      for (int32_t x = 0; x < r->width; ++x, t += lay.bytes_per_pixel)
        *t = static_cast<uint8_t>(std::min(255, *t + 255 - s[static_cast<size_t>(x)]));
      // Written whole: the selection must not soften its own transfer.
      r->has_selection = 0;
      layer_put_row_all_channels(image, layer, 0, y, r->width - 1, row.data());
      r->has_selection = -1;
      progress_step(y, r->height - 1);
    }
  }
  progress_end();
  selection_drop(image);
  call_hook(drop_selectionoutline_hook);
  layer_changed(image, true);
}

void load_selection_alpha(int32_t image) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  // begin_load stands last because it records a step and may create a selection; the checks before
  // it change nothing.
  if (!r || !current_layer_of(image) || !pixel_layout(r->color_model, r->bytes_per_channel, lay) ||
      !begin_load(image))
    return;
  const int32_t layer = r->current_layer;
  std::vector<uint8_t> row(static_cast<size_t>(r->width) * static_cast<size_t>(lay.bytes_per_pixel));
  tpixeltarget pixels(*r);
  write_selection_rows(image, "Loading selection from alpha channel", [&](int32_t y, uint8_t* s) {
    layer_get_row_all_channels(image, layer, 0, y, r->width - 1, row.data());
    const uint8_t* t = row.data() + lay.transparency_offset;
    // Transparency 55 gives selection 200. This reverses save_selection_alpha where the layer was
    // opaque before the save.
    for (int32_t x = 0; x < r->width; ++x, t += lay.bytes_per_pixel) s[x] = static_cast<uint8_t>(255 - *t);
  });
  selection_changed(image);
}

void load_selection_mask(int32_t image) {
  const tlayerrecord* l = current_layer_of(image);
  if (!l || !l->has_mask || !l->mask || !begin_load(image)) return;
  const int32_t layer = image_table[image].current_layer;
  write_selection_rows(image, "Loading selection from layer mask", [&](int32_t y, uint8_t* s) {
    mask_get_row(image, layer, 0, y, image_table[image].width - 1, s);
  });
  selection_changed(image);
}

void selection_from_slice(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->current_slice < 1 || r->current_slice > r->slice_count || !r->slices) return;
  // The slice number counts from 1. The record is copied, so the row callback works on its own
  // rectangle.
  const tslicerecord slice = r->slices[r->current_slice - 1];
  if (!begin_load(image)) return;
  write_selection_rows(image, nullptr, [&](int32_t y, uint8_t* s) {
    std::fill(s, s + r->width, 0);
    if (y < slice.y1 || y > slice.y2) return;
    // The slice's corners are inclusive, hence the + 1 for the exclusive end: x1 = -5, x2 = 9
    // fills bytes 0..9. A slice wholly beside the image clamps both ends to the same value and
    // fills nothing.
    const int32_t x1 = std::clamp(slice.x1, 0, r->width), x2 = std::clamp(slice.x2 + 1, 0, r->width);
    if (x1 < x2) std::fill(s + x1, s + x2, 255);
  });
  set_layers_changed();
  call_hook(drop_selectionoutline_hook);
}
