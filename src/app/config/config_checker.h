// The transparency checkerboard that the image windows lay under transparent pixels: for each of
// eight pixel formats two rows (A and B) of 32 pixels in that format's layout, built from the
// settings "ImageBackground", "ImageBackgroundColor1" and "ImageBackgroundColor2". Cells are 8
// pixels wide; row B is the row under row A. Transparency is 0 (opaque) in every pixel.
#pragma once
#include <cstdint>

// The formats, in this order: 8-bit RGB, CMYK, gray, Lab; 16-bit RGB, CMYK, gray; floating-point
// RGB.
enum : int32_t {
  checker_rgb8,
  checker_cmyk8,
  checker_gray8,
  checker_lab8,
  checker_rgb16,
  checker_cmyk16,
  checker_gray16,
  checker_hdr,
  checker_format_count
};
constexpr int32_t checker_row_pixels = 32;
constexpr int32_t checker_pixel_bytes = 16;  // the widest layout; narrower pixels lie packed

// [format][0 row A, 1 row B][pixel bytes, packed at the format's own pixel size].
extern uint8_t background_rows[checker_format_count][2][checker_row_pixels * checker_pixel_bytes];

// Bytes per pixel of a checkerboard format.
int32_t checker_pixel_size(int32_t format);

// Rebuilds the rows from the settings: pattern 1 light and dark grey, 2 light grey and white, 3 rows
// of both, 4 the two custom colours. Any other pattern leaves the rows as they are.
void build_checker_rows();
