// The filled ellipse inscribed in a width x height box as an 8-bit coverage mask (one byte a pixel,
// 0 outside, 255 inside, rows without padding): hard-edged with sub-sampling 1, anti-aliased with
// 16 x 16 samples a pixel with sub-sampling 16. Brush tips, elliptic selections and rounded
// corners are made from it. Any thread.
#pragma once
#include <cstdint>
#include <vector>

// Empty when width or height is 0 or below or the plane too large (plane_size.h; nothing is
// allocated). Sub-sampling other than 1 is taken as 16.
std::vector<uint8_t> ellipse_mask(int32_t width, int32_t height, int32_t subsampling);
