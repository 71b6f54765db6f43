// Gaussian softening of 8-bit coverage planes (one byte a pixel, 0 empty, 255 full, rows without
// padding): the one weight builder that every Gaussian blur of the program shares, the in-place
// blur, and the blur that first enlarges the plane by the blur's reach so that a soft edge can
// spread outwards (brush tips, feathered selections and polygons). Any thread.
#pragma once
#include <cstdint>
#include <vector>

// Weights for offsets -100..100 (index offset + 100).
constexpr int32_t blur_kernel_taps = 201;
constexpr int32_t blur_kernel_centre = 100;

// Builds the weights for a radius (the standard deviation is radius / 10 pixels, single precision)
// and returns the reach n (1..100): only offsets -n..n are used. The tails beyond n weigh less than
// 1/510; the kept weights other than the centre are normalised once more over -n..n, the centre
// keeps its first normalisation. A radius of 0 or below gives no usable weights: reach 1, and
// every weight 0 (callers do not blur then).
int32_t build_blur_kernel(int32_t radius, float weights[blur_kernel_taps]);
// The same weights for any standard deviation (single precision); one of 0 or below gives reach 1
// and every weight 0.
int32_t build_blur_kernel_sigma(float sigma, float weights[blur_kernel_taps]);

// Blurs the plane in place, rows first and then columns, repeating the border pixels beyond the
// edges; returns the reach. A radius of 0 or below leaves the plane unchanged (reach 1).
int32_t blur_plane8(uint8_t* plane, int32_t width, int32_t height, int32_t radius);

// A new plane of (width + 2n) x (height + 2n) holding the input at (n, n) on zero and then blurred;
// new_width and new_height receive its size. The input is not changed. A radius of 0 or below
// gives the input unblurred inside a one-pixel border of zeros. An empty input (a side of 0 or
// below) or a result too large (plane_size.h) gives an empty plane and sizes 0.
std::vector<uint8_t> blur_plane8_grow(const uint8_t* plane, int32_t width, int32_t height, int32_t radius,
                                      int32_t& new_width, int32_t& new_height);

// A new zero plane of new_width x new_height with the input copied to column
// (new_width - width) / 2 and row (new_height - height) / 2 (halves truncated toward zero), so that
// a blur of it fades out at the old edges. Parts that fall outside the new plane are cut off; a
// side of 0 or below on either plane, or a new plane too large (plane_size.h), gives an empty result.
std::vector<uint8_t> pad_plane8(const uint8_t* plane, int32_t width, int32_t height, int32_t new_width,
                                int32_t new_height);

// The brush library's name for the growing blur.
inline std::vector<uint8_t> soften_mask(const uint8_t* mask, int32_t width, int32_t height, int32_t radius,
                                        int32_t& new_width, int32_t& new_height) {
  return blur_plane8_grow(mask, width, height, radius, new_width, new_height);
}
