// The Gaussian blur's line convolution (see gaussian_lines.h).
#include "effects/blur/gaussian_lines.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "effects/blur/gaussian_lanes.h"
#include "render/kernels/kernel_paths.h"

bool gauss_layout_of(const timagerecord& image, tgausslayout& layout) {
  if (image.bytes_per_channel == 1 && image.bytes_per_pixel == 4 &&
      (image.color_model == color_model_rgb || image.color_model == color_model_lab)) {
    layout = {4, 3, 3, false, image.color_model == color_model_lab};
    return true;
  }
  if (image.bytes_per_channel == 1 && image.bytes_per_pixel == 8 && image.color_model == color_model_cmyk) {
    layout = {8, 4, 4, false, false};
    return true;
  }
  if (image.color_model == color_model_hdr && image.bytes_per_pixel == 16) {
    layout = {16, 3, 12, true, false};
    return true;
  }
  return false;
}

void load_planes(const tgausslayout& layout, const uint8_t* pixels, int64_t count, float* const* planes,
                 int64_t offset) {
  const int32_t bpp = layout.bpp;
  for (int32_t c = 0; c < layout.colours; ++c) {
    float* plane = planes[c] + offset;
    if (layout.hdr) {
      for (int64_t i = 0; i < count; ++i) std::memcpy(&plane[i], pixels + i * bpp + 4 * c, 4);
    } else if (layout.lab && c > 0) {
      for (int64_t i = 0; i < count; ++i) plane[i] = float(int8_t(pixels[i * bpp + c]));
    } else {
      for (int64_t i = 0; i < count; ++i) plane[i] = float(pixels[i * bpp + c]);
    }
  }
  float* opacity = planes[layout.colours] + offset;
  for (int64_t i = 0; i < count; ++i) opacity[i] = float(255 - pixels[i * bpp + layout.t_offset]);
}

namespace {

// The nearest integer, halves to even (the processor's default rounding), without a library call.
inline int32_t nearest(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

}  // namespace

void store_sums(const tgausslayout& layout, float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels) {
  const int32_t bpp = layout.bpp;
  for (int32_t c = 0; c < layout.colours; ++c) {
    const float* sum = sums[c] + sum_offset;
    if (layout.hdr) {
      for (int64_t i = 0; i < count; ++i) std::memcpy(pixels + i * bpp + 4 * c, &sum[i], 4);
    } else if (layout.lab && c > 0) {
      for (int64_t i = 0; i < count; ++i) {
        const float s = sum[i];
        const int32_t v = s >= 127.0f ? 127 : (s <= -128.0f ? -128 : nearest(s));
        pixels[i * bpp + c] = uint8_t(int8_t(v));
      }
    } else {
      for (int64_t i = 0; i < count; ++i) {
        const float s = sum[i];
        pixels[i * bpp + c] = s >= 255.0f ? 255 : uint8_t(nearest(s));
      }
    }
  }
  const float* opacity = sums[layout.colours] + sum_offset;
  for (int64_t i = 0; i < count; ++i) {
    const float s = opacity[i];
    const bool full = layout.hdr ? s > 255.0f : s >= 255.0f;
    pixels[i * bpp + layout.t_offset] = full ? 0 : uint8_t(255 - nearest(s));
  }
}

void convolve_lanes(const float* source, int64_t stride, const float* k, int32_t taps, float* out, int32_t lanes) {
  if (kernel_path() >= kernel_path_avx2) convolve_lanes_avx2(source, stride, k, taps, out, lanes);
  else convolve_lanes_baseline(source, stride, k, taps, out, lanes);
}

void convolve_lanes_baseline(const float* source, int64_t stride, const float* k, int32_t taps, float* out,
                             int32_t lanes) {
  convolve_lanes_body(source, stride, k, taps, out, lanes);
}
