// One image's composite as rows of 8-bit R, G, B, T whatever its pixel layout: the single reader
// that the wallpaper, the gallery and printing share. T is the pixel's own transparency byte
// (16-bit pixels keep it as one byte at offset 6, HDR at 12), never rescaled.
#pragma once
#include <cstdint>

// Reads count pixels of row y from column x into destination (4 bytes each). False, destination
// untouched, for an image not in use, a range outside the picture or a layout without a converter.
bool image_composite_rgbt_row(int32_t image, int32_t y, int32_t x, int32_t count, uint8_t* destination);
