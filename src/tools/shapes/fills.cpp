// Layer and selection fills: rectangles of colour or pattern, rounded selection rectangles and
// (feathered) ellipses.
#include "tools/shapes/fills.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/config/settings_tools.h"
#include "app/ui/message.h"
#include "gui/surface/lookup_tables.h"
#include "image/kernels/ellipse_mask.h"
#include "image/kernels/plane_blur.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/paint_over.h"
#include "tools/paint/paint_state.h"
#include "tools/shapes/shape_paint.h"

namespace {

// The columns and rows the layer's rows can hold: its pixel block, or the image for a layer
// without pixels of its own. False when the rectangle misses them.
bool clip_to_layer(int32_t image, int32_t layer, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l) return false;
  int32_t lx = 0, ly = 0, lw = r->width, lh = r->height;
  // A layer with its own block limits the rectangle to that block, which may start away from the
  // image's corner. For a block at x = 10 with width 50, columns 0 to 100 are cut to 10 to 59,
  // both ends included.
  if (l->pixels && l->width > 0 && l->height > 0) {
    lx = l->x;
    ly = l->y;
    lw = l->width;
    lh = l->height;
  }
  // The corners may come in any order; they are sorted before the clipping, which relies on x1 and
  // y1 being the smaller ones.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, lx);
  y1 = std::max(y1, ly);
  x2 = std::min(x2, lx + lw - 1);
  y2 = std::min(y2, ly + lh - 1);
  return x1 <= x2 && y1 <= y2;
}

}  // namespace

void layer_fill_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     const uint8_t* colour, int32_t opacity) {
  tdabtarget target;
  // The clipping stands last because it changes the corners in place, and everything below works
  // with the clipped ones. The colour must hold a full pixel of the target's layout.
  if (!colour || opacity <= 0 || !dab_target(image, target) || !clip_to_layer(image, layer, x1, y1, x2, y2)) return;
  const int32_t bpp = target.layout.bytes_per_pixel;
  const int64_t count = int64_t{x2} - x1 + 1;
  std::vector<uint8_t> row(static_cast<size_t>(count * bpp));
  tpatternsource pattern;
  const bool use_pattern = paint_mode == paint_mode_pattern && is_rgb8_rows(target) && pattern_source(pattern);
  // A full-strength plain colour replaces the pixels, so the old rows need not be read. A pattern
  // takes the slower way even at 100 percent, since its colour changes from pixel to pixel.
  if (opacity >= 100 && !use_pattern) {
    for (int32_t y = y1; y <= y2; ++y) {
      // The writer works in place in the row, so the row is laid out afresh for every write.
      for (int64_t i = 0; i < count; ++i) std::memcpy(row.data() + i * bpp, colour, static_cast<size_t>(bpp));
      layer_put_row(image, layer, x1, y, x2, row.data());
    }
    return;
  }
  const int32_t t = percent_to_transparency(opacity);
  // A copy, because the pattern writes each pixel's colour into it and the caller's colour is
  // constant.
  uint8_t paint[16];
  std::memcpy(paint, colour, static_cast<size_t>(bpp));
  const bool rgb8 = is_rgb8_rows(target);
  for (int32_t y = y1; y <= y2; ++y) {
    layer_get_row(image, layer, x1, y, x2, row.data());
    for (int64_t i = 0; i < count; ++i) {
      // The pattern is asked by the pixel's own column and row, not by its distance from the
      // rectangle's corner, so neighbouring fills continue the same pattern.
      if (use_pattern) pattern.pixel(static_cast<int32_t>(x1 + i), y, paint);
      paint_pixel(target, rgb8, row.data() + i * bpp, paint, t);
    }
    layer_put_row(image, layer, x1, y, x2, row.data());
  }
}

namespace {

uint8_t body_byte(int32_t mode, int32_t value, uint8_t old) {
  switch (mode) {
    // Only setting uses the value, held to a byte: 300 becomes 255. Inverting turns 200 into 55,
    // and an unknown mode keeps the old byte.
    case selection_rect_set: return static_cast<uint8_t>(std::clamp(value, 0, 255));
    case selection_rect_invert: return static_cast<uint8_t>(255 - old);
    case selection_rect_clear: return 0;
    default: return old;
  }
}

// How a coverage d combines with a selection byte: added, the difference, or subtracted.
uint8_t coverage_byte(int32_t mode, int32_t d, uint8_t old) {
  switch (mode) {
    // With an old byte of 200 and a coverage of 100, mode 1 gives 255 (300 capped), mode 2 gives
    // 100 and mode 3 gives 100. A coverage of 0 changes nothing in any mode.
    case 1: return static_cast<uint8_t>(std::min(255, old + d));
    case 2: return static_cast<uint8_t>(std::min(255, std::abs(d - old)));
    case 3: return static_cast<uint8_t>(std::max(0, old - d));
    default: return old;
  }
}

}  // namespace

void selection_fill_rect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value,
                         int32_t mode, int32_t radius) {
  const timagerecord* r = image_record(image);
  if (!r || r->selection_width < 1 || r->selection_height < 1) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipped to the selection box, in image coordinates.
  x1 = std::max(x1, r->selection_x);
  // Clipping comes before the rounding, so the round corners sit on the clipped rectangle, not on
  // the one asked for.
  y1 = std::max(y1, r->selection_y);
  x2 = std::min(x2, r->selection_x + r->selection_width - 1);
  y2 = std::min(y2, r->selection_y + r->selection_height - 1);
  if (x1 > x2 || y1 > y2) return;
  const int32_t width = x2 - x1 + 1, height = y2 - y1 + 1;
  // Two radii must fit into both sides, so the radius shrinks until they do: 20 on a 30 x 24
  // rectangle ends as 12. Zero or less gives square corners.
  int32_t c = std::max(radius, 0);
  while (c > 0 && (2 * c > width || 2 * c > height)) --c;
  // One disc of twice the radius serves all four corners, a quarter each.
  const std::vector<uint8_t> disc = c > 0 ? ellipse_mask(2 * c, 2 * c, 16) : std::vector<uint8_t>{};
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int32_t y = y1; y <= y2; ++y) {
    selection_get_row(image, x1, y, x2, row.data());
    // The disc row of a corner row: its upper half for the top corners, its lower half below.
    int32_t disc_row = -1;
    // With rows 10 to 29 and a radius of 4, rows 10 to 13 read disc rows 0 to 3 and rows 26 to 29
    // read 4 to 7. The rows between keep -1 and are filled straight.
    if (c > 0 && y < y1 + c) disc_row = y - y1;
    else if (c > 0 && y > y2 - c) disc_row = c + (y - (y2 - c + 1));
    for (int32_t i = 0; i < width; ++i) {
      const int32_t x = x1 + i;
      int32_t disc_column = -1;
      // Columns follow the same rule, but only in a corner row; a pixel needs both a disc row and
      // a disc column to count as a corner.
      if (disc_row >= 0 && x < x1 + c) disc_column = x - x1;
      else if (disc_row >= 0 && x > x2 - c) disc_column = c + (x - (x2 - c + 1));
      if (disc_column >= 0)
        row[i] = coverage_byte(mode, disc[static_cast<size_t>(disc_row) * (2 * c) + disc_column], row[i]);
      else
        row[i] = body_byte(mode, value, row[i]);
    }
    selection_put_row(image, x1, y, x2, row.data());
  }
}

// Returns how many pixels the feather added on each side, 0 without one, or -1 when nothing was
// done.
int32_t selection_fill_ellipse(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mode) {
  if (!image_record(image)) return -1;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Counted in 64 bits, since the distance between two 32-bit corners may not fit into 32.
  const int64_t w = int64_t{x2} - x1 + 1, h = int64_t{y2} - y1 + 1;
  if (w > INT32_MAX || h > INT32_MAX) {
    memory_error(w * h, 0);
    return -1;
  }
  std::vector<uint8_t> mask =
      ellipse_mask(static_cast<int32_t>(w), static_cast<int32_t>(h), tool_antialias ? 16 : 1);
  if (mask.empty()) {
    memory_error(w * h, 0);
    return -1;
  }
  int32_t reach = 0, mw = static_cast<int32_t>(w), mh = static_cast<int32_t>(h);
  if (selection_feather > 0) {
    float weights[blur_kernel_taps];
    // The kernel is built here only for its reach; the blur is given the feather itself.
    reach = build_blur_kernel(selection_feather, weights);
    // The margin is added before the blur so that the soft edge has room to spread outwards. With
    // a reach of 5, a 100 x 60 mask becomes 110 x 70, and the corners move out by 5 to match.
    mask = pad_plane8(mask.data(), mw, mh, mw + 2 * reach, mh + 2 * reach);
    if (mask.empty()) {
      memory_error((w + 2 * reach) * (h + 2 * reach), 0);
      return -1;
    }
    mw += 2 * reach;
    mh += 2 * reach;
    blur_plane8(mask.data(), mw, mh, selection_feather);
    x1 -= reach;
    y1 -= reach;
    x2 += reach;
    y2 += reach;
  }
  // Painting puts the mask into the image as coverage and leaves the selection bytes alone.
  if (mode == ellipse_paint) {
    paint_coverage(image, x1, y1, mw, mh, mask.data(), tool_opacity, paint_four_byte_pattern);
    return reach;
  }
  std::vector<uint8_t> row(static_cast<size_t>(mw));
  for (int32_t j = 0; j < mh; ++j) {
    const uint8_t* m = mask.data() + static_cast<size_t>(j) * mw;
    // x2 has moved out with the margin, so the row read is exactly as wide as the mask's.
    selection_get_row(image, x1, y1 + j, x2, row.data());
    for (int32_t i = 0; i < mw; ++i) row[i] = coverage_byte(mode, m[i], row[i]);
    selection_put_row(image, x1, y1 + j, x2, row.data());
  }
  return reach;
}
