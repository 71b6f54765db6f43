// Bounding boxes. Rows are read with vbuffer_read (never-written pages cost nothing),
// columns with the column readers; scratch rows are the calling thread's own.
#include "image/records/bounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/records/images.h"
#include "image/memory/vbuffer.h"

namespace {

// One buffer serves every scan on this thread. It only grows, and each use overwrites the bytes of
// the one before.
thread_local std::vector<uint8_t> bounds_row;

// The pointer holds only until the next call on the same thread: a larger request may move the
// buffer, and any request reuses it. Finish testing one row or column before fetching another.
uint8_t* bounds_scratch(int64_t bytes) {
  if (static_cast<int64_t>(bounds_row.size()) < bytes) bounds_row.resize(static_cast<size_t>(bytes));
  return bounds_row.data();
}

// Where a pixel's transparency byte lies (for 16-bit layouts the low byte of the word); -1 for an
// unknown layout.
int32_t transparency_byte(const timagerecord& r) {
  tpixellayout layout;
  // The record's own pixel size must agree with the layout, otherwise the offset would point at
  // the wrong byte of each pixel.
  if (!pixel_layout(r.color_model, r.bytes_per_channel, layout) ||
      layout.bytes_per_pixel != r.bytes_per_pixel)
    return -1;
  return layout.transparency_offset;
}

// Picks the reader by pixel size in bytes. Any other size returns false, which layer_content_box
// takes as an empty column.
bool read_column(tvbufferhandle h, int32_t element, int64_t offset, uint8_t* d, int32_t count) {
  switch (element) {
    case 1: return vbuffer_read_column8(h, offset, d, count);
    case 2: return vbuffer_read_column16(h, offset, d, count);
    case 4: return vbuffer_read_column32(h, offset, d, count);
    case 8: return vbuffer_read_column64(h, offset, d, count);
    case 16: return vbuffer_read_column128(h, offset, d, count);
  }
  return false;
}

// True when every pixel (bpp bytes) holds 255 in its transparency byte t.
bool all_transparent(const uint8_t* p, int64_t count, int32_t bpp, int32_t t) {
  for (int64_t i = 0; i < count; ++i)
    if (p[i * bpp + t] != 255) return false;
  return true;
}

bool all_zero(const uint8_t* p, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (p[i]) return false;
  return true;
}

}  // namespace

void selection_box(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  if (!r) return;
  if (!r->has_selection) {
    x1 = 0;
    y1 = 0;
    x2 = r->width - 1;
    y2 = r->height - 1;
    return;
  }
  const int32_t w = r->selection_width, h = r->selection_height;
  // Starts inverted so the first selected row sets all four sides: with w = 10 and bytes 3 to 6
  // set in row 2, x1 goes from 9 to 3, x2 from 0 to 6, and y1 and y2 become 2.
  x1 = w - 1;
  y1 = h - 1;
  x2 = 0;
  y2 = 0;
  uint8_t* row = bounds_scratch(std::max(w, 1));
  for (int32_t i = 0; i < h; ++i) {
    // A failed read ends the scan and keeps the box gathered so far.
    if (!vbuffer_read(r->selection_mask, int64_t(i) * w, row, w)) break;
    int32_t first = 0;
    while (first < w && row[first] == 0) ++first;
    if (first == w) continue;
    // Needs no lower bound, because the forward scan has already found a non-zero byte in this
    // row.
    int32_t last = w - 1;
    while (row[last] == 0) --last;
    x1 = std::min(x1, first);
    x2 = std::max(x2, last);
    y1 = std::min(y1, i);
    y2 = std::max(y2, i);
  }
  x1 += r->selection_x;
  x2 += r->selection_x;
  y1 += r->selection_y;
  y2 += r->selection_y;
}

void layer_content_box(int32_t image, int32_t layer, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                       bool with_effects) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l) return;
  // The cached box is relative to the layer and excludes effects, so one scan serves both values
  // of with_effects.
  if (l->box_stamp != r->change_stamp) {
    l->box_stamp = r->change_stamp;
    const int32_t w = l->width, h = l->height, bpp = r->bytes_per_pixel, t = transparency_byte(*r);
    int32_t bx1 = 0, by1 = 0, bx2 = w - 1, by2 = h - 1;
    if (l->pixels && t >= 0 && w > 0 && h > 0) {
      const int64_t row_bytes = int64_t(w) * bpp;
      auto row_empty = [&](int32_t y) {
        uint8_t* p = bounds_scratch(row_bytes);
        if (!vbuffer_read(l->pixels, y * row_bytes, p, row_bytes)) return true;
        return all_transparent(p, w, bpp, t);
      };
      // Tests only rows by1 to by2, so the row scans must run first. When they found nothing,
      // count is 0 and the column counts as empty.
      auto column_empty = [&](int32_t x) {
        int32_t count = by2 - by1 + 1;
        if (count <= 0) return true;
        uint8_t* p = bounds_scratch(int64_t(count) * bpp);
        if (!read_column(l->pixels, bpp, by1 * row_bytes + int64_t(x) * bpp, p, count)) return true;
        return all_transparent(p, count, bpp, t);
      };
      // Stops at the last row without testing it; the upward scan tests that one. For a fully
      // transparent layer with h = 5, by1 ends at 4 and by2 at 3, and this inversion is what marks
      // the layer as empty below.
      by1 = 0;
      while (by1 < h - 1 && row_empty(by1)) ++by1;
      by2 = h - 1;
      while (by2 > 0 && by2 >= by1 && row_empty(by2)) --by2;
      bx1 = 0;
      while (bx1 < w - 1 && column_empty(bx1)) ++bx1;
      bx2 = w - 1;
      while (bx2 > 0 && bx2 >= bx1 && column_empty(bx2)) --bx2;
      if (bx1 > bx2) {
        bx1 = 0;
        bx2 = w - 1;
      }
      if (by1 > by2) {
        by1 = 0;
        by2 = h - 1;
      }
    }
    l->box_x1 = bx1;
    l->box_y1 = by1;
    l->box_x2 = bx2;
    l->box_y2 = by2;
  }
  x1 = l->box_x1;
  y1 = l->box_y1;
  x2 = l->box_x2;
  y2 = l->box_y2;
  if (with_effects && l->effects) {
    // Each effect receives the plain content box, so extents are united, not compounded: content
    // 10 to 20 with effects reaching 5 to 20 and 10 to 30 gives 5 to 30.
    const int32_t cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    for (int32_t e = 1; e <= l->effect_count; ++e) {
      teffectextentproc extent = l->effects[e - 1].extent;
      if (!extent) continue;
      // Preset to the content box, so a side the procedure leaves unwritten adds nothing.
      int32_t ex1 = cx1, ey1 = cy1, ex2 = cx2, ey2 = cy2;
      extent(image, layer, e, cx1, cy1, cx2, cy2, &ex1, &ey1, &ex2, &ey2);
      x1 = std::min(x1, ex1);
      y1 = std::min(y1, ey1);
      x2 = std::max(x2, ex2);
      y2 = std::max(y2, ey2);
      l = image_layer(image, layer);  // an extent procedure must not move the array, but be safe
      if (!l) break;
    }
  }
  const tlayerrecord* lr = image_layer(image, layer);
  if (!lr) return;
  x1 += lr->x;
  x2 += lr->x;
  y1 += lr->y;
  y2 += lr->y;
}

void selection_tight_box(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  if (!r) return;
  const int32_t w = r->selection_width, h = r->selection_height;
  const tvbufferhandle mask = r->selection_mask;
  auto row_empty = [&](int32_t y) {
    if (w < 1) return true;
    uint8_t* p = bounds_scratch(w);
    if (!vbuffer_read(mask, int64_t(y) * w, p, w)) return true;
    return all_zero(p, w);
  };
  auto column_empty = [&](int32_t x) {
    if (h < 1) return true;
    uint8_t* p = bounds_scratch(h);
    if (!vbuffer_read_column8(mask, x, p, h)) return true;
    return all_zero(p, h);
  };
  // Unlike the layer scan, this may run past the end: a zero mask with h = 5 leaves y1 = 5 and y2
  // = 4.
  y1 = 0;
  while (y1 < h && row_empty(y1)) ++y1;
  y2 = h - 1;
  while (y2 >= 0 && y2 > y1 && row_empty(y2)) --y2;
  x1 = 0;
  while (x1 < w && column_empty(x1)) ++x1;
  x2 = w - 1;
  while (x2 >= 0 && x2 > x1 && column_empty(x2)) --x2;
  x1 += r->selection_x;
  x2 += r->selection_x;
  y1 += r->selection_y;
  y2 += r->selection_y;
  // Adding the position shifted both sides equally, so an inverted pair is still inverted here and
  // selects the image's full width.
  if (x2 < x1) {
    x1 = 0;
    x2 = r->width - 1;
  }
  if (y2 < y1) {
    y1 = 0;
    y2 = r->height - 1;
  }
}
