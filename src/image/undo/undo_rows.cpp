// The undo store's own rows and the pixel steps (kind 1) built on them. Layer rows are kept in the
// image's pixel layout; mask and selection rows one byte a pixel, whatever the layout, so that a
// mask step of a grey or 16-bit image gives back exactly the bytes it took.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/memory/vbuffer.h"
#include "image/records/pixel_rules.h"
#include "image/records/rows.h"
#include "image/undo/undo_internal.h"

namespace {

// Scratch rows of the calling thread for the writer.
thread_local std::vector<uint8_t> old_row, selection_row, merged_row;

uint8_t* scratch(std::vector<uint8_t>& v, int64_t bytes) {
  if (static_cast<int64_t>(v.size()) < bytes) v.resize(static_cast<size_t>(bytes));
  return v.data();
}

// The columns of x1..x2 on row y that the layer covers, in layer coordinates; false when none.
bool layer_span(const tlayerrecord& l, int32_t x1, int32_t y, int32_t x2, int64_t& ly, int64_t& lx1, int64_t& lx2) {
  ly = int64_t(y) - l.y;
  lx1 = std::max<int64_t>(int64_t(x1) - l.x, 0);
  lx2 = std::min<int64_t>(int64_t(x2) - l.x, int64_t(l.width) - 1);
  return ly >= 0 && ly < l.height && lx1 <= lx2;
}

int32_t bytes_per_pixel(const timagerecord& r, int32_t target) {
  return target == edit_target_layer ? r.bytes_per_pixel : 1;
}

// Writes a layer row piece, keeping the channels the active channel protects and a locked
// transparency from the layer's current pixels.
void put_layer_pixels(const timagerecord& r, const tlayerrecord& l, int64_t offset, int64_t count,
                      const uint8_t* source) {
  const int64_t bpp = r.bytes_per_pixel;
  tpixellayout layout;
  const bool known = pixel_layout(r.color_model, r.bytes_per_channel, layout) && layout.bytes_per_pixel == bpp;
  const bool channel = r.active_channel >= 1 && r.active_channel <= 3;
  const bool locked = (l.locks & layer_lock_transparency) != 0;
  if (!known || (!channel && !locked)) {
    vbuffer_write(source, count * bpp, l.pixels, offset);
    return;
  }
  uint8_t* old = scratch(old_row, count * bpp);
  uint8_t* merged = scratch(merged_row, count * bpp);
  if (!vbuffer_read(l.pixels, offset, old, count * bpp)) return;
  std::memcpy(merged, source, static_cast<size_t>(count * bpp));
  for (int64_t i = 0; i < count; ++i)
    keep_channels(layout, merged + i * bpp, old + i * bpp, r.active_channel, locked);
  vbuffer_write(merged, count * bpp, l.pixels, offset);
}

}  // namespace

void undo_get_row(int32_t image, int32_t layer, int32_t target, int32_t x1, int32_t y, int32_t x2,
                  uint8_t* destination) {
  tvbufferlock g;
  const timagerecord* r = image_record(image);
  if (!r || x1 > x2) return;
  const int64_t psize = bytes_per_pixel(*r, target), count = int64_t(x2) - x1 + 1;
  const tlayerrecord* l = image_layer(image, layer);
  int64_t ly, lx1, lx2;
  if (!l || !layer_span(*l, x1, y, x2, ly, lx1, lx2)) {
    std::memset(destination, 255, static_cast<size_t>(count * psize));
    return;
  }
  switch (target) {
    case edit_target_layer: {
      // Only the parts of the row beside the layer are filled: the layer's part is read over.
      const int64_t left = (lx1 + l->x - x1) * psize, bytes = (lx2 - lx1 + 1) * psize;
      std::memset(destination, 255, static_cast<size_t>(left));
      std::memset(destination + left + bytes, 255, static_cast<size_t>(count * psize - left - bytes));
      if (!l->pixels || !vbuffer_read(l->pixels, (ly * l->width + lx1) * psize, destination + left, bytes))
        std::memset(destination + left, 255, static_cast<size_t>(bytes));
      break;
    }
    case edit_target_mask: mask_get_row(image, layer, x1, y, x2, destination); break;
    case edit_target_selection: selection_get_row(image, x1, y, x2, destination); break;
    default: std::memset(destination, 255, static_cast<size_t>(count * psize));
  }
}

void undo_put_row(int32_t image, int32_t layer, int32_t target, int32_t x1, int32_t y, int32_t x2,
                  const uint8_t* source) {
  tvbufferlock g;
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  int64_t ly, lx1, lx2;
  if (!r || !l || x1 > x2 || !layer_span(*l, x1, y, x2, ly, lx1, lx2)) return;
  switch (target) {
    case edit_target_layer: {
      if (!l->pixels) return;
      const int64_t bpp = r->bytes_per_pixel;
      put_layer_pixels(*r, *l, (ly * l->width + lx1) * bpp, lx2 - lx1 + 1, source + (lx1 + l->x - x1) * bpp);
      break;
    }
    case edit_target_mask: {
      if (!r->has_selection) {
        mask_put_row(image, layer, x1, y, x2, source);
        break;
      }
      // Only the selected pixels of the mask are put back.
      const int64_t count = int64_t(x2) - x1 + 1;
      uint8_t* merged = scratch(merged_row, count);
      uint8_t* selected = scratch(selection_row, count);
      mask_get_row(image, layer, x1, y, x2, merged);
      selection_get_row(image, x1, y, x2, selected);
      for (int64_t i = 0; i < count; ++i)
        if (selected[i] != 0) merged[i] = source[i];
      mask_put_row(image, layer, x1, y, x2, merged);
      break;
    }
    case edit_target_selection: selection_put_row(image, x1, y, x2, source); break;
  }
}

// ---- Kind 1 ----

namespace {

// The step's layer when the rectangle is exactly its pixels (layer edit target, a buffer of the
// layer's own size): the kept pixels are then a copy of its whole buffer.
tlayerrecord* covers_layer(const tundocontext& c, int32_t target, const tlayerrecord& rect) {
  tlayerrecord* l = image_layer(c.image, c.layer);
  if (target != edit_target_layer || !l || !l->pixels || rect.x != l->x || rect.y != l->y ||
      rect.width != l->width || rect.height != l->height)
    return nullptr;
  const tvbufferrecord* b = vbuffer_table[l->pixels];
  return b && b->row_width == int64_t(l->width) * c.record.bytes_per_pixel &&
                 b->total_size == int64_t(b->row_width) * l->height
             ? l
             : nullptr;
}

// True when writing the layer keeps bytes of its current pixels (an active channel, a locked
// transparency).
bool keeps_current_bytes(const timagerecord& r, const tlayerrecord& l) {
  return (r.active_channel >= 1 && r.active_channel <= 3) || (l.locks & layer_lock_transparency) != 0;
}

// The kept rows written back through the store's row writer.
void put_back_rows(tundocontext& c, const tlayerrecord& saved, int32_t target) {
  const int64_t row = int64_t(saved.width) * bytes_per_pixel(c.record, target);
  uint8_t* line = thread_row_buffer();
  const int32_t x2 = saved.x + saved.width - 1;
  for (int32_t y = 0; y < saved.height; ++y)
    if (vbuffer_read(saved.pixels, int64_t(y) * row, line, row))
      undo_put_row(c.image, c.layer, target, saved.x, saved.y + y, x2, line);
}

}  // namespace

bool undo_record_pixels(tundocontext& c) {
  const timagerecord& r = c.record;
  const int32_t target = r.edit_target;
  c.snapshot.edit_target = target;
  // Only what lies in the image can change; the rest of the rectangle is not kept.
  const int32_t x1 = std::max(c.x1, 0), y1 = std::max(c.y1, 0);
  const int32_t x2 = std::min(c.x2, r.width - 1), y2 = std::min(c.y2, r.height - 1);
  if (x1 > x2 || y1 > y2 || target < edit_target_layer || target > edit_target_selection) return true;
  const int32_t width = x2 - x1 + 1, height = y2 - y1 + 1;
  const int64_t row = int64_t(width) * bytes_per_pixel(r, target);
  tlayerrecord& saved = undo_new_saved_layers(c.snapshot, 1)[0];
  saved.x = x1;
  saved.y = y1;
  saved.width = width;
  saved.height = height;
  // A rectangle that is exactly the layer is its whole buffer: kept as a clone, page by page, the
  // pages its caller is about to overwrite handed over rather than copied.
  if (const tlayerrecord* whole = covers_layer(c, target, saved)) {
    saved.pixels = undo_overwritten_pages ? vbuffer_clone_handing_over(whole->pixels, *undo_overwritten_pages)
                                          : vbuffer_clone(whole->pixels);
    if (undo_overwritten_pages) undo_pages_taken_into = saved.pixels;
    return saved.pixels != 0 || undo_note_missing_buffer(row * height);
  }
  if (!vbuffer_alloc(saved.pixels, row * height, static_cast<int32_t>(row)))
    return undo_note_missing_buffer(row * height);
  // Every byte is written below: pages need no fill pattern when they first come in.
  vbuffer_table[saved.pixels]->pattern_size = 0;
  uint8_t* line = thread_row_buffer();
  for (int32_t y = y1; y <= y2; ++y) {
    undo_get_row(c.image, c.layer, target, x1, y, x2, line);
    vbuffer_write(line, row, saved.pixels, int64_t(y - y1) * row);
  }
  return true;
}

void undo_restore_pixels(tundocontext& c) {
  if (c.snapshot.layer_count < 1 || !c.snapshot.layers) return;
  tlayerrecord& saved = c.snapshot.layers[0];
  const int32_t target = c.snapshot.edit_target;
  // The whole layer back with nothing of the current pixels to keep: the kept buffer is taken over.
  tlayerrecord* whole = covers_layer(c, target, saved);
  if (whole && !keeps_current_bytes(c.record, *whole)) {
    undo_take_pixels(c.record, *whole, saved.pixels);
  } else {
    put_back_rows(c, saved, target);
  }
  int32_t x1 = saved.x, y1 = saved.y, x2 = saved.x + saved.width - 1, y2 = saved.y + saved.height - 1;
  undo_effects_extent(c.image, c.layer, x1, y1, x2, y2);
  undo_grow_dirty(x1, y1, x2, y2);
}