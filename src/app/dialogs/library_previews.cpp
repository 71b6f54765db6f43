// Previews of brushes, patterns and gradients (see library_previews.h).
#include "app/dialogs/library_previews.h"

#include <algorithm>
#include <string>

#include "app/config/settings_app.h"
#include "app/resources/brushes.h"
#include "app/resources/gradients.h"
#include "app/resources/patterns.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/rounding.h"

namespace {

// Paints library items pixel by pixel, testing against the global clip rectangle as it goes.
// Brushes and gradients mix their colours through blend_over, where transparency 0 gives the plain
// colour and 255 the untouched base. A brush is blended over the fixed window colour, a gradient
// over the pixels already on screen, so whatever should show through a gradient must be drawn
// before it. The infobar methods at the end only pick the active item and pass their rectangle on.
constexpr int32_t label_face = 6;
constexpr int32_t checker_square = 4;
constexpr uint8_t checker_grey = 192;

// True as well when the clip rectangle itself is empty (its first edge past its last). Both
// rectangles include their edge pixels, so touching by one column still counts as inside.
bool outside_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 > clip_x2 || y1 > clip_y2 || x2 < clip_x1 || y2 < clip_y1 || clip_x1 > clip_x2 || clip_y1 > clip_y2;
}

bool inside_clip(int32_t x, int32_t y) { return x >= clip_x1 && x <= clip_x2 && y >= clip_y1 && y <= clip_y2; }

// Rounds up for a >= 0 and b >= 1: 33 / 16 becomes (33 + 15) / 16 = 3.
int32_t ceil_div(int32_t a, int32_t b) { return (a + b - 1) / b; }

// "<s>x" with a halo in the desktop colour, so that it reads over any shape.
void draw_scale_label(int32_t x, int32_t y, int32_t scale) {
  const std::string label = std::to_string(scale) + "x";
  // The text is drawn in the global current_face, so the caller's face is kept and put back at the
  // end.
  const int32_t kept_face = current_face;
  current_face = label_face;
  // Eight copies, each shifted by one pixel, form the halo. The real text comes last, or the halo
  // would cover it.
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) draw_text_clipped(x + dx, y + dy, label, desktop_color);
  draw_text_clipped(x, y, label, text_color);
  current_face = kept_face;
}

void draw_brush(int32_t brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool label) {
  if (brush < 1 || brush > brush_count) return;
  const tbrushrecord& b = brush_at(brush);
  const uint8_t* source = b.pixels;
  // preview_frame counts from 1 and frames from 0. It is checked against both frame_count and the
  // frames really held; if either check fails, the brush's own pixels are used.
  if (b.animated && b.preview_frame >= 1 && b.preview_frame <= b.frame_count &&
      static_cast<size_t>(b.preview_frame) <= b.frames.size())
    source = b.frames[static_cast<size_t>(b.preview_frame - 1)].data();
  if (!source || b.width < 1 || b.height < 1 || outside_clip(x1, y1, x2, y2)) return;
  const int32_t w = b.width, h = b.height;
  const int32_t s = brush_preview_scale(w, h, x2 - x1, y2 - y1);
  // Half the scaled size is taken off the rectangle's middle. A brush 100 wide in x = 0..40 has s
  // = 3, so left = 20 - 33 / 2 = 4.
  const int32_t left = x1 + (x2 - x1) / 2 - (w / s) / 2, top = y1 + (y2 - y1) / 2 - (h / s) / 2;
  int32_t base_r = 0, base_g = 0, base_b = 0;
  unpack_color(window_color, base_r, base_g, base_b);
  // A colour brush holds red, green, blue and transparency for a pixel, any other brush one byte
  // of coverage.
  const int32_t bytes = b.colour ? 4 : 1;
  // The early returns all lie above this line, which keeps push_clip and pop_clip paired.
  push_clip(x1, y1, x2, y2);
  // Testing j * s, the source row, rather than j keeps the sampling inside the brush when the
  // height is no multiple of s.
  for (int32_t j = 0; j * s < h; ++j) {
    const int32_t y = top + j;
    for (int32_t i = 0; i * s < w; ++i) {
      const int32_t x = left + i;
      if (!inside_clip(x, y)) continue;
      const uint8_t* p = source + (static_cast<size_t>(j * s) * static_cast<size_t>(w) + static_cast<size_t>(i * s)) * bytes;
      if (b.colour) {
        if (p[3] == 255) continue;
        put_pixel(x, y, pack_color(static_cast<uint8_t>(blend_over(base_r, p[0], p[3])),
                                   static_cast<uint8_t>(blend_over(base_g, p[1], p[3])),
                                   static_cast<uint8_t>(blend_over(base_b, p[2], p[3]))));
      } else {
        if (p[0] == 0) continue;
        // Coverage is the reverse of transparency: 255 becomes 0, which draws solid black, and
        // lower values let more of the window colour through.
        const int32_t t = 255 - p[0];
        put_pixel(x, y, pack_color(static_cast<uint8_t>(blend_over(base_r, 0, t)),
                                   static_cast<uint8_t>(blend_over(base_g, 0, t)),
                                   static_cast<uint8_t>(blend_over(base_b, 0, t))));
      }
    }
  }
  pop_clip();
  // Drawn after pop_clip, so the label isn't cut at the preview's own rectangle.
  if (s > 1 && label) draw_scale_label(x1, y1, s);
}

// Each value is worked out from the start, not from the column before, so rounding errors don't
// add up. From 0 with step 63.75, columns 0 to 3 give 0, 64, 128 and 191.
uint8_t channel_at(long double start, long double step, int32_t k) {
  return static_cast<uint8_t>(round_even_clamped(start + step * k, 0, 255));
}

}  // namespace

// Adds to base the table's share of the difference, which is negative when c is darker than base.
int32_t blend_over(int32_t base, int32_t c, int32_t t) { return base + alpha_entry(t, c - base); }

// The result is at least 1, since draw_brush divides by it and steps by it. In a rectangle without
// width or height the larger side is the scale, which leaves a single sampled pixel. A brush of
// 100 x 40 in 40 x 40 gives max(3, 1) = 3.
int32_t brush_preview_scale(int32_t w, int32_t h, int32_t rw, int32_t rh) {
  if (rw < 1 || rh < 1) return std::max(w, h) > 0 ? std::max(w, h) : 1;
  if (w <= rw && h <= rh) return 1;
  return std::max(ceil_div(w, rw), ceil_div(h, rh));
}

void draw_brush_preview(int32_t brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_brush(brush, x1, y1, x2, y2, brush_preview_scale_label != 0);
}

void draw_brush_preview_plain(int32_t brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_brush(brush, x1, y1, x2, y2, false);
}

void draw_pattern_preview(int32_t pattern, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!load_pattern_pixels(pattern)) return;
  const tpatternrecord& p = pattern_at(pattern);
  // Three bytes a pixel. A shorter buffer draws nothing, as the index below relies on this size.
  const size_t expected = static_cast<size_t>(p.preview_width) * static_cast<size_t>(p.preview_height) * 3;
  if (p.preview_pixels.size() < expected || outside_clip(x1, y1, x2, y2)) return;
  // The pattern isn't repeated: with a preview 64 wide at x1 = 10 the last column is 73, and
  // anything to its right stays as it was.
  const int32_t right = std::min(x2, x1 + p.preview_width - 1), bottom = std::min(y2, y1 + p.preview_height - 1);
  for (int32_t y = y1; y <= bottom; ++y)
    for (int32_t x = x1; x <= right; ++x) {
      if (!inside_clip(x, y)) continue;
      const uint8_t* c = &p.preview_pixels[(static_cast<size_t>(y - y1) * static_cast<size_t>(p.preview_width) +
                                            static_cast<size_t>(x - x1)) * 3];
      put_pixel(x, y, pack_color(c[0], c[1], c[2]));
    }
}

void draw_checkerboard(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t grey = pack_color(checker_grey, checker_grey, checker_grey);
  for (int32_t row = 0; y1 + row * checker_square <= y2; ++row)
    for (int32_t column = 0; x1 + column * checker_square <= x2; ++column) {
      // Squares at the right and bottom are cut to fit: across x = 0..9 they start at 0, 4 and 8,
      // and the last covers 8..9.
      const int32_t sx = x1 + column * checker_square, sy = y1 + row * checker_square;
      const bool white = (row + column) % 2 == 0;
      fill_rect_clipped(sx, sy, std::min(sx + checker_square - 1, x2), std::min(sy + checker_square - 1, y2),
                        white ? color_white : grey);
    }
}

void draw_gradient_run(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t start_red, int32_t start_green,
                       int32_t start_blue, int32_t start_transparency, int32_t end_red, int32_t end_green,
                       int32_t end_blue, int32_t end_transparency) {
  if (x2 < x1 || y2 < y1) return;
  // Past the check above n is at least 1. Being a long double, it also keeps the steps below from
  // being cut to whole numbers. The last column stops one step short of the end values.
  const long double n = static_cast<long double>(x2) - x1 + 1;
  const long double step_r = (end_red - start_red) / n, step_g = (end_green - start_green) / n,
                    step_b = (end_blue - start_blue) / n, step_t = (end_transparency - start_transparency) / n;
  for (int32_t x = x1; x <= x2; ++x) {
    const int32_t k = x - x1;
    const uint8_t r = channel_at(start_red, step_r, k), g = channel_at(start_green, step_g, k),
                  b = channel_at(start_blue, step_b, k), t = channel_at(start_transparency, step_t, k);
    // An opaque column needs no look at the pixels below it and goes out as one line.
    if (t == 0) {
      vline_clipped(x, y1, y2, pack_color(r, g, b));
      continue;
    }
    for (int32_t y = y1; y <= y2; ++y) {
      if (!inside_clip(x, y)) continue;
      int32_t br = 0, bg = 0, bb = 0;
      unpack_color(get_pixel(x, y), br, bg, bb);
      put_pixel(x, y, pack_color(static_cast<uint8_t>(blend_over(br, r, t)), static_cast<uint8_t>(blend_over(bg, g, t)),
                                 static_cast<uint8_t>(blend_over(bb, b, t))));
    }
  }
}

void draw_gradient_preview(int32_t gradient, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (gradient < 1 || gradient > gradient_count) return;
  const tgradientrecord& g = gradient_at(gradient);
  // The second limit keeps i + 1 within the stops array even if stop_count is larger. A gradient
  // with fewer than two stops draws nothing.
  for (int32_t i = 0; i + 1 < g.stop_count && i + 1 < gradient_max_stops; ++i) {
    const tgradientstop& a = g.stops[i];
    const tgradientstop& b = g.stops[i + 1];
    // Positions are percentages of the width: 25 between x1 = 10 and x2 = 210 gives 10 + 50 = 60.
    const int32_t from = x1 + round_int(static_cast<long double>(a.position) * (x2 - x1) / 100);
    const int32_t to = x1 + round_int(static_cast<long double>(b.position) * (x2 - x1) / 100);
    draw_gradient_run(from, to, y1, y2, a.red, a.green, a.blue, a.transparency, b.red, b.green, b.blue,
                      b.transparency);
  }
}

void draw_gradient_swatch(int32_t gradient, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The refresh must come before the stops are read, and the checkerboard before the gradient that
  // blends over it.
  refresh_gradient_colors();
  draw_checkerboard(x1, y1, x2, y2);
  draw_gradient_preview(gradient, x1, y1, x2, y2);
}

void infobar_brush_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_brush_preview_plain(active_brush, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void infobar_pattern_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_pattern_preview(active_pattern, x1, y1, x2, y2);
}

void infobar_gradient_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_gradient_swatch(active_gradient, x1, y1, x2, y2);
  const int32_t black = pack_color(0, 0, 0);
  // Each row loses a pixel at both ends, giving widths of 5, 3 and 1: with x2 = 100 they are
  // 90..94, 91..93 and 92.
  for (int32_t row = 0; row < 3; ++row) hline_clipped(x2 - 10 + row, x2 - 6 - row, y1 + 7 + row, black);
}
