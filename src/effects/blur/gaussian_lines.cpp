// The Gaussian blur's line convolution (see gaussian_lines.h).
#include "effects/blur/gaussian_lines.h"

#include <cmath>
#include <cstring>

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

void store_sums(const tgausslayout& layout, float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels) {
  const int32_t bpp = layout.bpp;
  for (int32_t c = 0; c < layout.colours; ++c) {
    const float* sum = sums[c] + sum_offset;
    if (layout.hdr) {
      for (int64_t i = 0; i < count; ++i) std::memcpy(pixels + i * bpp + 4 * c, &sum[i], 4);
    } else if (layout.lab && c > 0) {
      for (int64_t i = 0; i < count; ++i) {
        const float s = sum[i];
        const long v = s >= 127.0f ? 127 : (s <= -128.0f ? -128 : std::lrintf(s));
        pixels[i * bpp + c] = uint8_t(int8_t(v));
      }
    } else {
      for (int64_t i = 0; i < count; ++i) {
        const float s = sum[i];
        pixels[i * bpp + c] = s >= 255.0f ? 255 : uint8_t(std::lrintf(s));
      }
    }
  }
  const float* opacity = sums[layout.colours] + sum_offset;
  for (int64_t i = 0; i < count; ++i) {
    const float s = opacity[i];
    const bool full = layout.hdr ? s > 255.0f : s >= 255.0f;
    pixels[i * bpp + layout.t_offset] = full ? 0 : uint8_t(255 - std::lrintf(s));
  }
}

namespace {

typedef float v8f __attribute__((vector_size(32)));

// Unaligned loads and stores of eight floats, by reference so that no vector crosses a call.
inline void load8(v8f& v, const float* p) { std::memcpy(&v, p, sizeof v); }
inline void store8(float* p, const v8f& v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

// Four vectors of eight lanes at a time, then eight, then lane by lane; every lane adds its taps
// in order from 0.0, so the three paths give the same sums.
__attribute__((target_clones("avx2", "default"))) void convolve_lanes(const float* source, int64_t stride,
                                                                      const float* k, int32_t taps, float* out,
                                                                      int32_t lanes) {
  int32_t l = 0;
  for (; l + 32 <= lanes; l += 32) {
    v8f a0 = {}, a1 = {}, a2 = {}, a3 = {};
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) {
      const v8f w = {k[t], k[t], k[t], k[t], k[t], k[t], k[t], k[t]};
      v8f s0, s1, s2, s3;
      load8(s0, p);
      load8(s1, p + 8);
      load8(s2, p + 16);
      load8(s3, p + 24);
      a0 += w * s0;
      a1 += w * s1;
      a2 += w * s2;
      a3 += w * s3;
    }
    store8(out + l, a0);
    store8(out + l + 8, a1);
    store8(out + l + 16, a2);
    store8(out + l + 24, a3);
  }
  for (; l + 8 <= lanes; l += 8) {
    v8f a0 = {};
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) {
      const v8f w = {k[t], k[t], k[t], k[t], k[t], k[t], k[t], k[t]};
      v8f s0;
      load8(s0, p);
      a0 += w * s0;
    }
    store8(out + l, a0);
  }
  for (; l < lanes; ++l) {
    float sum = 0.0f;
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) sum += k[t] * *p;
    out[l] = sum;
  }
}
