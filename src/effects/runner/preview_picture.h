// Pictures of image pixels for the effect window's preview and the explorer's thumbnails: each pixel
// of any layout turned into red, green and blue (16-bit channels as round(v / 257), Lab through the
// display's Lab conversion, CMYK through the CMYK-to-RGB conversion, HDR scaled by 255 x the image's
// exposure) and laid over a checkerboard of 4 x 4-pixel squares (255 and 192) by its transparency.
#pragma once
#include <cstdint>

#include "gui/surface/primitives.h"

struct timagerecord;

// One pixel of the image's layout as red, green, blue (0..255) and its transparency.
void preview_pixel_rgb(const timagerecord& image, const uint8_t* pixel, int32_t& r, int32_t& g, int32_t& b,
                       int32_t& t);
// Row r of the picture from count pixels of the source row, step bytes apart.
void picture_row(const timagerecord& image, const uint8_t* source, int64_t step, int32_t count, int32_t r,
                 timagebuffer* picture);
