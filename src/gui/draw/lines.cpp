// Rectangle outlines, Bresenham lines and the dashed lines of the drawing feedback.
#include "gui/draw/lines.h"

#include <utility>

#include "gui/draw/lines_internal.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"

namespace {

// White on the second half of every run of eight: the dash pattern of all feedback lines.
inline int32_t dash_color(int64_t position) { return (position & 7) >= 4 ? color_white : 0; }

}  // namespace

void update_rect_in_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > clip_x2 || y1 > clip_y2 || x2 < clip_x1 || y2 < clip_y1) return;
  if (x1 < clip_x1) x1 = clip_x1;
  if (y1 < clip_y1) y1 = clip_y1;
  if (x2 > clip_x2) x2 = clip_x2;
  if (y2 > clip_y2) y2 = clip_y2;
  // After the overlap test above, the cut corners can cross only when the clip rectangle itself is
  // empty (clip_x1 > clip_x2 or clip_y1 > clip_y2).
  if (x1 > x2 || y1 > y2) return;
  update_rect(x1, y1, x2, y2);
}

void draw_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  if (x2 < x1 || y2 < y1) return;
  hline(x1, x2, y1, pixel);
  hline(x1, x2, y2, pixel);
  vline(x1, y1, y2, pixel);
  vline(x2, y1, y2, pixel);
}

void draw_rectangle_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  if (x2 < x1 || y2 < y1) return;
  hline_clipped(x1, x2, y1, pixel);
  hline_clipped(x1, x2, y2, pixel);
  vline_clipped(x1, y1, y2, pixel);
  vline_clipped(x2, y1, y2, pixel);
}

void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  walk_line(x1, y1, x2, y2, [pixel](int64_t, int32_t x, int32_t y) { put_pixel_clipped(x, y, pixel); });
}

void draw_dotted_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  walk_line(x1, y1, x2, y2, [pixel](int64_t k, int32_t x, int32_t y) {
    // k starts at 1, so the start point is drawn: a row from x = 10 to 14 gets 10, 12 and 14.
    if (k & 1) put_pixel_clipped(x, y, pixel);
  });
}

void draw_dashed_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  walk_line(x1, y1, x2, y2,
            [](int64_t k, int32_t x, int32_t y) { put_pixel_clipped(x, y, dash_color(k)); });
  // The walk never leaves the box of its two end points, so this box covers every pixel put above.
  update_rect_in_clip(x1, y1, x2, y2);
}

void invert_dashed_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t phase) {
  // The two phases pick complementary halves of each run of eight, so drawing both inverts every
  // point once. For k = 5, phase 0 gives 5 - 4 = 1 and inverts; another phase gives 5 and skips
  // it.
  const int64_t inverted_half = phase == 0 ? 4 : 0;
  walk_line(x1, y1, x2, y2, [inverted_half](int64_t k, int32_t x, int32_t y) {
    if ((k & 7) - inverted_half < 0 || (k & 7) - inverted_half > 3) return;
    // $7FFFFFFF minus the value, taken modulo 2^32 so that 32-bit values with the top bit set
    // invert too; the same as flipping the low 31 bits, so twice gives the pixel back.
    const uint32_t value = 0x7FFFFFFFu - static_cast<uint32_t>(get_pixel(x, y));
    put_pixel_clipped(x, y, static_cast<int32_t>(value));
  });
}

namespace {

void invert_point(int32_t x, int32_t y) {
  // Tested before get_pixel, so no pixel outside the clip rectangle is read.
  if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) return;
  int32_t r = 0, g = 0, b = 0;
  unpack_color(get_pixel(x, y), r, g, b);
  // 255 - c undoes itself, 200 to 55 and back to 200, which is what lets a second pass remove the
  // span.
  put_pixel_clipped(x, y, pack_color(static_cast<uint8_t>(255 - r), static_cast<uint8_t>(255 - g),
                                     static_cast<uint8_t>(255 - b)));
}

}  // namespace

void invert_hspan(int32_t x1, int32_t x2, int32_t y) {
  // The 64-bit counter lets the loop end even when x2 is the largest int32 value, where a 32-bit
  // one would overflow.
  for (int64_t x = x1; x <= x2; ++x) invert_point(static_cast<int32_t>(x), y);
}

void invert_vspan(int32_t x, int32_t y1, int32_t y2) {
  for (int64_t y = y1; y <= y2; ++y) invert_point(x, static_cast<int32_t>(y));
}

void dashed_hline(int32_t x1, int32_t y, int32_t x2) {
  // The colour follows x itself, not the distance from x1: 8 to 11 are black and 12 to 15 white
  // for any start, and -4 to -1 are white because & 7 maps them to 4 to 7.
  for (int64_t x = x1; x <= x2; ++x) put_pixel_clipped(static_cast<int32_t>(x), y, dash_color(x));
  update_rect(x1, y, x2, y);
}

void dashed_vline(int32_t x, int32_t y1, int32_t y2) {
  for (int64_t y = y1; y <= y2; ++y) put_pixel_clipped(x, static_cast<int32_t>(y), dash_color(y));
  update_rect(x, y1, x, y2);
}
