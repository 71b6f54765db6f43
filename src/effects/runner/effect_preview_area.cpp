// The saved area of a preview run and its clipped writers (see effect_preview_area.h).
#include "effects/runner/effect_preview_area.h"

#include <algorithm>
#include <vector>

#include "image/documents/image_setup.h"
#include "image/records/images.h"

// Copies the bytes of the layer's pixels, its mask and the selection mask under a rectangle, then
// writes them back after a temporary run. The one global record holds the rectangle, the copies
// and the row writer chosen for the run, so only one area exists at a time. The order is
// save_preview_area, install_preview_writers on the run's record, the run itself, then
// restore_preview_area. The clipped writers read the same record to cut each write down to the
// rectangle, which keeps changes made through them within the bytes that were copied.
tpreviewarea preview_area{};

namespace {

// Saves the part of a plane (w x h pixels of bpp bytes placed at px, py) that the area covers.
bool save_plane(tsavedplane& saved, tvbufferhandle plane, int32_t px, int32_t py, int32_t w, int32_t h,
                int32_t bpp) {
  // Cleared first, so a missing plane or one outside the area leaves copy at 0 and counts as
  // success; restore_plane then skips it.
  saved = tsavedplane{};
  saved.bytes_per_pixel = bpp;
  if (!plane || w < 1 || h < 1) return true;
  // The area is in image pixels and the copy in plane pixels, so the plane's position is
  // subtracted and the result cut to the plane. With the area at columns 0..50 and a plane 100
  // wide placed at 10, this gives max(-10, 0) = 0 to min(40, 99) = 40, that is 41 columns.
  const int64_t cx1 = std::max<int64_t>(int64_t(preview_area.x1) - px, 0);
  const int64_t cy1 = std::max<int64_t>(int64_t(preview_area.y1) - py, 0);
  const int64_t cx2 = std::min<int64_t>(int64_t(preview_area.x2) - px, w - 1);
  const int64_t cy2 = std::min<int64_t>(int64_t(preview_area.y2) - py, h - 1);
  if (cx1 > cx2 || cy1 > cy2) return true;
  const int64_t row = (cx2 - cx1 + 1) * bpp;
  if (!vbuffer_alloc(saved.copy, row * (cy2 - cy1 + 1), static_cast<int32_t>(row))) return false;
  saved.x1 = static_cast<int32_t>(cx1);
  saved.y1 = static_cast<int32_t>(cy1);
  saved.x2 = static_cast<int32_t>(cx2);
  saved.y2 = static_cast<int32_t>(cy2);
  std::vector<uint8_t> bytes(static_cast<size_t>(row));
  for (int64_t y = cy1; y <= cy2; ++y) {
    vbuffer_read(plane, (y * w + cx1) * bpp, bytes.data(), row);
    vbuffer_write(bytes.data(), row, saved.copy, (y - cy1) * row);
  }
  return true;
}

// Uses the rectangle kept at save time but the plane's present width w for the row offsets. The
// copy is freed even when the plane no longer exists.
void restore_plane(tsavedplane& saved, tvbufferhandle plane, int32_t w) {
  if (!saved.copy) return;
  const int64_t bpp = saved.bytes_per_pixel;
  const int64_t row = (int64_t(saved.x2) - saved.x1 + 1) * bpp;
  std::vector<uint8_t> bytes(static_cast<size_t>(row));
  if (plane)
    for (int64_t y = saved.y1; y <= saved.y2; ++y) {
      vbuffer_read(saved.copy, (y - saved.y1) * row, bytes.data(), row);
      vbuffer_write(bytes.data(), row, plane, (y * w + saved.x1) * bpp);
    }
  vbuffer_free(saved.copy);
}

// Leaves the record itself to the caller, which assigns an empty one straight afterwards so that
// no freed handle stays in it.
void free_planes() {
  for (tsavedplane* p : {&preview_area.pixels, &preview_area.mask, &preview_area.selection})
    if (p->copy) vbuffer_free(p->copy);
}

// Clips columns x1..x2 of row y to the area; false when nothing is left.
bool clip_row(int32_t image, int32_t& x1, int32_t y, int32_t& x2) {
  const tpreviewarea& a = preview_area;
  if (image != a.image || y < a.y1 || y > a.y2) return false;
  x1 = std::max(x1, a.x1);
  x2 = std::min(x2, a.x2);
  return x1 <= x2;
}

// The bytes of one pixel in the rows of the layer writers: the layout's in the pixels, four in the
// mask and selection modes.
int32_t row_pixel_bytes(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return 4;
  return r->edit_target == edit_target_layer ? r->bytes_per_pixel : 4;
}

void clipped_put_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source) {
  const int32_t from = x1;
  if (layer != preview_area.layer || !preview_area.put_row || !clip_row(image, x1, y, x2)) return;
  // The source starts at the unclipped column, so it moves on by the pixels cut off at the left.
  // With the area starting at 100 and a row from 90, ten pixels are skipped: 40 bytes at 4 bytes
  // per pixel.
  preview_area.put_row(image, layer, x1, y, x2, static_cast<uint8_t*>(source) + int64_t(x1 - from) * row_pixel_bytes(image));
}

void clipped_put_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, const void* pixel) {
  // A single pixel is a row whose two ends are equal: the clip either leaves it as it is or
  // rejects it.
  int32_t x2 = x;
  if (layer != preview_area.layer || !host_callbacks.layer_put_pixel || !clip_row(image, x, y, x2)) return;
  host_callbacks.layer_put_pixel(image, layer, x, y, pixel);
}

void clipped_mask_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, const void* source) {
  const int32_t from = x1;
  if (layer != preview_area.layer || !host_callbacks.mask_put_row || !clip_row(image, x1, y, x2)) return;
  host_callbacks.mask_put_row(image, layer, x1, y, x2, static_cast<const uint8_t*>(source) + (x1 - from));
}

void clipped_selection_row(int32_t image, int32_t x1, int32_t y, int32_t x2, const void* source) {
  const int32_t from = x1;
  if (!host_callbacks.selection_put_row || !clip_row(image, x1, y, x2)) return;
  host_callbacks.selection_put_row(image, x1, y, x2, static_cast<const uint8_t*>(source) + (x1 - from));
}

}  // namespace

bool save_preview_area(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Copies left from an earlier save are dropped without being written back.
  free_planes();
  preview_area = tpreviewarea{};
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l) return false;
  preview_area.image = image;
  preview_area.layer = layer;
  // The corners may come in either order; the clipping relies on x1 <= x2 and y1 <= y2.
  preview_area.x1 = std::min(x1, x2);
  preview_area.y1 = std::min(y1, y2);
  preview_area.x2 = std::max(x1, x2);
  preview_area.y2 = std::max(y1, y2);
  // The pixels and the mask share the layer's rectangle, while the selection has its own place and
  // size. The chain stops at the first failure, and the copies already made are freed below.
  const bool saved =
      save_plane(preview_area.pixels, l->pixels, l->x, l->y, l->width, l->height, r->bytes_per_pixel) &&
      save_plane(preview_area.mask, l->mask, l->x, l->y, l->width, l->height, 1) &&
      save_plane(preview_area.selection, r->selection_mask, r->selection_x, r->selection_y, r->selection_width,
                 r->selection_height, 1);
  if (!saved) {
    free_planes();
    preview_area = tpreviewarea{};
    return false;
  }
  preview_area.active = -1;
  return true;
}

void restore_preview_area() {
  const timagerecord* r = image_record(preview_area.image);
  const tlayerrecord* l = image_layer(preview_area.image, preview_area.layer);
  // If the image or layer is gone, there is nothing to write to and the copies are only freed.
  if (r && l) {
    restore_plane(preview_area.pixels, l->pixels, l->width);
    restore_plane(preview_area.mask, l->mask, l->width);
    restore_plane(preview_area.selection, r->selection_mask, r->selection_width);
  }
  free_planes();
  preview_area = tpreviewarea{};
}

void install_preview_writers(tpluginapi& api) {
  if (!preview_area.active) return;
  // Must be read before the next line replaces it. The record has to hold a plain or opacity row
  // writer here, as register_job sets just before; with clipped_put_row already in it, that writer
  // would call itself without end.
  preview_area.put_row = api.layer_put_row;
  api.layer_put_row = clipped_put_row;
  api.layer_put_pixel = clipped_put_pixel;
  api.mask_put_row = clipped_mask_row;
  api.selection_put_row = clipped_selection_row;
}
