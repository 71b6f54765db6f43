// The work of the size dialog's OK (see image_size.h): resampling every layer or the current one,
// or a new canvas. New planes are made before anything of the image changes, so a lack of memory
// or Esc during the work leaves the image as it was (and takes the history step back).
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/ui/message.h"
#include "commands/geometry_common.h"
#include "commands/image_size.h"
#include "commands/newimage.h"
#include "commands/resample.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "os/checked.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"

namespace {

const char* const size_message = "Image size must be from 1 to 16000 pixels.";

// What one layer becomes: its planes' old and new sizes and its new position.
struct tlayerplan {
  int32_t w = 0, h = 0, nw = 0, nh = 0, x = 0, y = 0;
  bool pixels = false, mask = false;
};

bool side_ok(int64_t v) { return v >= 1 && v <= max_image_side; }

// A pattern of the image's background colour, opaque.
int32_t background_pattern(const timagerecord& r, const tpixellayout& lay, uint8_t pattern[16]) {
  tcolorvalue bg{};
  get_active_color(2, r.color_model, r.bytes_per_channel, bg);
  bg.bytes[lay.transparency_offset] = 0;
  if (lay.bytes_per_channel == 2) bg.bytes[lay.transparency_offset + 1] = 0;
  for (int32_t i = 0; i < 16; ++i) pattern[i] = bg.bytes[i % lay.bytes_per_pixel];
  return lay.bytes_per_pixel;
}

// Writes the source plane (w x h units) into the target (nw x nh units, read as its pattern where
// nothing is written) with its top-left corner at (ox, oy); only the rows it covers are written.
void place_plane(tvbufferhandle source, int32_t w, int32_t h, int32_t unit, tvbufferhandle target, int32_t nw,
                 int32_t nh, int32_t ox, int32_t oy) {
  const tvbufferrecord* t = vbuffer_table[target];
  const int64_t row_bytes = int64_t{nw} * unit;
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes));
  const int32_t x1 = std::max(0, ox), x2 = std::min(nw - 1, ox + w - 1);
  if (x1 > x2) return;
  for (int32_t y = std::max(0, oy); y < std::min(nh, oy + h); ++y) {
    for (int64_t i = 0; i < row_bytes; ++i) row[size_t(i)] = t->fill_pattern[i % t->pattern_size];
    vbuffer_read(source, int64_t{y - oy} * w * unit + int64_t{x1 - ox} * unit, row.data() + int64_t{x1} * unit,
                 int64_t{x2 - x1 + 1} * unit);
    vbuffer_write(row.data(), row_bytes, target, int64_t{y} * row_bytes);
  }
}

// The selection scaled with the image: box position and size by sx, sy; each new byte the old one
// nearest to its place, held to the old mask.
void scale_selection(int32_t image, float sx, float sy) {
  timagerecord* r = image_record(image);
  if (!r || !r->has_selection || !r->selection_mask) return;
  const int32_t bw = r->selection_width, bh = r->selection_height;
  const int32_t nbw = std::clamp(round_int(sx * static_cast<float>(bw)), 1, max_image_side);
  const int32_t nbh = std::clamp(round_int(sy * static_cast<float>(bh)), 1, max_image_side);
  tvbufferhandle mask = 0;
  if (!alloc_plane(mask, nbw, nbh, 1)) return;
  tgeometryprogress progress;
  geometry_progress_begin(progress, "Updating selection", nbh);
  progress.cancellable = false;
  std::vector<uint8_t> old_row(static_cast<size_t>(bw)), row(static_cast<size_t>(nbw));
  std::vector<int32_t> columns(static_cast<size_t>(nbw));
  for (int32_t x = 0; x < nbw; ++x)
    columns[size_t(x)] = std::clamp(round_int(static_cast<float>(x) / sx), 0, bw - 1);
  for (int32_t y = 0; y < nbh; ++y) {
    const int32_t oy = std::clamp(round_int(static_cast<float>(y) / sy), 0, bh - 1);
    vbuffer_read(r->selection_mask, int64_t{oy} * bw, old_row.data(), bw);
    for (int32_t x = 0; x < nbw; ++x) row[size_t(x)] = old_row[size_t(columns[size_t(x)])];
    vbuffer_write(row.data(), nbw, mask, int64_t{y} * nbw);
    geometry_progress_row(progress);
  }
  geometry_progress_end(progress);
  {
    tvbufferlock g;
    vbuffer_free(r->selection_mask);
    r->selection_mask = mask;
    r->selection_x = round_int(sx * static_cast<float>(r->selection_x));
    r->selection_y = round_int(sy * static_cast<float>(r->selection_y));
    r->selection_width = nbw;
    r->selection_height = nbh;
  }
  call_hook(drop_selectionoutline_hook);
}

// The plans of a stretch: every layer (whole) or the current one, at the scale of the image's new
// size (whole) or at the size given (layer). False with the size message when a layer would leave
// 1..16000 pixels.
bool stretch_plans(const timagerecord& r, int32_t image, bool whole, int32_t nw, int32_t nh, float sx, float sy,
                   std::vector<tlayerplan>& plans) {
  const int32_t first = whole ? 1 : r.current_layer, last = whole ? r.layer_count : r.current_layer;
  for (int32_t n = first; n <= last; ++n) {
    const tlayerrecord& l = r.layers[n - 1];
    tlayerplan p;
    p.pixels = l.pixels != 0;
    p.mask = l.mask != 0;
    p.w = p.pixels ? l.width : r.width;
    p.h = p.pixels ? l.height : r.height;
    p.x = l.x;
    p.y = l.y;
    if (!whole) {
      p.nw = nw;
      p.nh = nh;
    } else if (!p.pixels) {
      p.nw = nw;
      p.nh = nh;
    } else {
      p.x = round_int(sx * static_cast<float>(l.x));
      p.y = round_int(sy * static_cast<float>(l.y));
      const int64_t a = round_int(sx * static_cast<float>(p.w)), b = round_int(sy * static_cast<float>(p.h));
      if (!side_ok(a) || !side_ok(b)) {
        message(tr(size_message));
        return false;
      }
      p.nw = static_cast<int32_t>(a);
      p.nh = static_cast<int32_t>(b);
    }
    plans.push_back(p);
  }
  (void)image;
  return true;
}

bool stretch(int32_t image, bool whole, int32_t nw, int32_t nh, int32_t method) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  pixel_layout(r->color_model, r->bytes_per_channel, lay);
  const float sx = static_cast<float>(nw) / static_cast<float>(r->width);
  const float sy = static_cast<float>(nh) / static_cast<float>(r->height);
  std::vector<tlayerplan> plans;
  if (!stretch_plans(*r, image, whole, nw, nh, sx, sy, plans)) return false;
  const int32_t first = whole ? 1 : r->current_layer;
  if (!undo_add(image, whole ? 0 : first, whole ? undo_kind_whole_image : undo_kind_layer_replaced, tr("resize")))
    return false;
  tnewplanes planes(int32_t(plans.size()));
  int64_t total = 0;
  for (size_t i = 0; i < plans.size(); ++i) {
    const tlayerplan& p = plans[i];
    if ((p.pixels && !alloc_plane(planes.pixels[i], p.nw, p.nh, lay.bytes_per_pixel)) ||
        (p.mask && !alloc_plane(planes.masks[i], p.nw, p.nh, 1))) {
      undo_free_step(image, undo_history[image].step_count);
      return false;
    }
    total += p.nh;
  }
  tgeometryprogress progress;
  geometry_progress_begin(progress, "Image size", total);
  for (size_t i = 0; i < plans.size(); ++i) {
    const tlayerplan& p = plans[i];
    const tlayerrecord& l = r->layers[first - 1 + int32_t(i)];
    const tresamplegeometry g = resample_geometry(p.w, p.h, p.nw, p.nh);
    // The mask's rows are not counted: the progress total is the pixel rows.
    bool going = !p.pixels || resample_plane(l.pixels, planes.pixels[i], g, method, &lay, r->color_model,
                                             geometry_progress_proc, &progress);
    if (going && p.mask)
      going = resample_plane(l.mask, planes.masks[i], g, method, nullptr, 0, p.pixels ? nullptr : geometry_progress_proc,
                             &progress);
    if (!going) {
      geometry_progress_end(progress);
      undo_free_step(image, undo_history[image].step_count);
      return false;
    }
  }
  geometry_progress_end(progress);
  for (size_t i = 0; i < plans.size(); ++i) {
    const int32_t n = first + int32_t(i);
    swap_planes(image, n, planes.pixels[i], planes.masks[i]);
    tlayerrecord& l = r->layers[n - 1];
    if (!l.pixels) continue;
    l.x = plans[i].x;
    l.y = plans[i].y;
    l.width = plans[i].nw;
    l.height = plans[i].nh;
  }
  if (whole) {
    for (int32_t g = 0; g < r->guide_count && r->guides; ++g) {
      tguiderecord& guide = r->guides[g];
      if (guide.kind == 2) guide.position = round_int(static_cast<float>(guide.position) * sy);
      if (guide.kind == 3) guide.position = round_int(static_cast<float>(guide.position) * sx);
    }
    r->width = nw;
    r->height = nh;
    scale_selection(image, sx, sy);
  }
  return true;
}

// A new canvas without resampling. Whole image: every layer, the selection box and the guides move
// by the cell's offset, and layer 1 becomes exactly the new canvas (new area in the background
// colour, opaque). Layer: its block takes the new size, the content placed by the cell, the rest
// transparent. Masks read 255 where they are new.
bool change_canvas(int32_t image, bool whole, int32_t nw, int32_t nh) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  pixel_layout(r->color_model, r->bytes_per_channel, lay);
  const int32_t first = whole ? 1 : r->current_layer, last = whole ? r->layer_count : r->current_layer;
  const tlayerrecord& current = r->layers[r->current_layer - 1];
  const int32_t base_w = whole ? r->width : current.width, base_h = whole ? r->height : current.height;
  const int32_t dx = alignment_offset(imagesize_align, base_w, nw, true);
  const int32_t dy = alignment_offset(imagesize_align, base_h, nh, false);
  if (!undo_add(image, whole ? 0 : first, whole ? undo_kind_whole_image : undo_kind_layer_replaced, tr("resize")))
    return false;
  uint8_t transparent[16], background[16], opaque_mask[16];
  const int32_t transparent_size = transparent_pattern(image, transparent);
  const int32_t background_size = background_pattern(*r, lay, background);
  std::memset(opaque_mask, 255, sizeof opaque_mask);
  tnewplanes planes(last - first + 1);
  // Which planes are made anew: every plane of a layer alone; with the whole image, layer 1's and
  // the masks that cover the image (of layers without pixels).
  for (int32_t n = first; n <= last; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    const size_t i = size_t(n - first);
    const bool covers = !whole || n == 1 || !l.pixels;
    if (!covers) continue;
    const bool bottom = whole && n == 1;
    if ((l.pixels && !alloc_plane(planes.pixels[i], nw, nh, lay.bytes_per_pixel, bottom ? background : transparent,
                                  bottom ? background_size : transparent_size)) ||
        (l.mask && !alloc_plane(planes.masks[i], nw, nh, 1, opaque_mask, 1))) {
      undo_free_step(image, undo_history[image].step_count);
      return false;
    }
    // Where the old plane lies in the new one.
    const int32_t w = l.pixels ? l.width : r->width, h = l.pixels ? l.height : r->height;
    const int32_t ox = !whole ? dx : (l.pixels ? l.x : 0) + dx, oy = !whole ? dy : (l.pixels ? l.y : 0) + dy;
    if (l.pixels) place_plane(l.pixels, w, h, lay.bytes_per_pixel, planes.pixels[i], nw, nh, ox, oy);
    if (l.mask) place_plane(l.mask, w, h, 1, planes.masks[i], nw, nh, ox, oy);
  }
  for (int32_t n = first; n <= last; ++n) {
    const size_t i = size_t(n - first);
    const bool remade = planes.pixels[i] != 0;
    swap_planes(image, n, planes.pixels[i], planes.masks[i]);
    tlayerrecord& l = r->layers[n - 1];
    if (!l.pixels) continue;
    if (remade) {
      l.width = nw;
      l.height = nh;
      if (whole) l.x = l.y = 0;
    } else {
      l.x += dx;
      l.y += dy;
    }
  }
  if (whole) {
    r->selection_x += dx;
    r->selection_y += dy;
    move_guides(image, dx, dy);
    r->width = nw;
    r->height = nh;
    call_hook(drop_selectionoutline_hook);
  }
  return true;
}

}  // namespace

void resize_image(int32_t image, bool whole, int32_t new_width, int32_t new_height, bool stretch_pixels,
                  int32_t method) {
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  if (!r || r->layer_count < 1 || !pixel_layout(r->color_model, r->bytes_per_channel, lay)) return;
  const tlayerrecord* l = image_layer(image, r->current_layer);
  if (!whole && (!l || !l->pixels)) return;
  if (!side_ok(new_width) || !side_ok(new_height)) {
    message(tr(size_message));
    return;
  }
  const int32_t old_width = whole ? r->width : l->width, old_height = whole ? r->height : l->height;
  if (new_width == old_width && new_height == old_height) return;
  if (method < remap_none || method > remap_box) method = remap_bilinear;
  const bool done = stretch_pixels ? stretch(image, whole, new_width, new_height, method)
                                   : change_canvas(image, whole, new_width, new_height);
  if (!done) return;
  if (whole) {
    free_composites(image);
    refit_image_window(image);
  } else {
    forget_content_box(image, r->current_layer);
  }
  geometry_changed(image, whole);
}

void apply_image_size() {
  image_size_close();
  timagerecord* r = image_record(imagesize_image);
  if (!r) return;
  image_size_field_rule();
  r->horizontal_resolution = static_cast<float>(newimage_dpi);
  resize_image(imagesize_image, imagesize_whole != 0, newimage_width, newimage_height, imagesize_stretch != 0,
               imagesize_method);
}
