// What the filled shapes share when they paint a coverage mask into the current layer: the paint
// (the foreground colour in the layout of the rows the edit target shows, or the active pattern
// tiled in image coordinates) and the row loop that lays it over every covered pixel with the
// transparency the coverage and the tool opacity leave. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/colors.h"
#include "tools/paint/paint_over.h"

// The active pattern, tiled: the pixel of image point (x, y) is the one at (|x| mod width,
// |y| mod height).
struct tpatternsource {
  const uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  // Red, green and blue of the point into paint (its other bytes are left).
  void pixel(int32_t x, int32_t y, uint8_t* paint) const;
};
// False when there is no pattern.
bool pattern_source(tpatternsource& source);

// Rows of four 8-bit bytes in the RGB model (8-bit RGB pixels, or the grey rows of a mask or the
// selection).
bool is_rgb8_rows(const tdabtarget& target);

// paint_over4 (the 8-bit RGB rule on a four-byte pixel) with its two common cases, an opaque pixel
// and a clear one, worked out here: the loops over every pixel of a layer call it.
inline void paint_over4_fast(uint8_t* pixel, const uint8_t* paint, int32_t t) {
  const int32_t u = pixel[3];
  if (t >= 255) return;
  if (u == 0) {
    for (int32_t k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>(pixel[k] + alpha_entry(t, paint[k] - pixel[k]));
  } else if (u == 255) {
    pixel[0] = paint[0];
    pixel[1] = paint[1];
    pixel[2] = paint[2];
    pixel[3] = static_cast<uint8_t>(t);
  } else {
    paint_over4(pixel, paint, t);
  }
}
// paint_over of the target, by paint_over4_fast on 8-bit RGB rows.
inline void paint_pixel(const tdabtarget& target, bool rgb8, uint8_t* pixel, const uint8_t* paint, int32_t t) {
  if (rgb8) paint_over4_fast(pixel, paint, t);
  else paint_over(target, pixel, paint, t);
}

// The foreground colour as a pixel of the target's rows (16 bytes).
void foreground_paint(const tdabtarget& target, uint8_t* paint);

// Where the "Pattern" paint mode puts the pattern in place of the foreground: nowhere, on 8-bit
// RGB rows, or on every row of four 8-bit bytes (8-bit RGB and Lab, mask and selection).
enum tpatternrule : int32_t { paint_no_pattern, paint_rgb8_pattern, paint_four_byte_pattern };

// Lays the paint over the current layer's rows through the edit target: the mask of width x height
// coverage bytes has its top-left at image point (x0, y0); a pixel of coverage m > 0 takes the paint
// with the transparency 255 - round(m x round(opacity x 2.55) / 255). Nothing for an image not in
// use or rows without rules.
void paint_coverage(int32_t image, int32_t x0, int32_t y0, int32_t width, int32_t height, const uint8_t* mask,
                    int32_t opacity, tpatternrule pattern);
