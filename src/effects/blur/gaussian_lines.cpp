// The Gaussian blur's line convolution (see gaussian_lines.h).
#include "effects/blur/gaussian_lines.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "effects/blur/gaussian_lanes.h"
#include "render/kernels/kernel_paths.h"

// Turns pixels into float planes, convolves those planes and rounds the sums back into pixels. The
// layout chosen first steers both conversions, so loading and storing must be given the same one.
// Plain 8-bit RGB goes through vector loops, with a scalar loop for the leftover pixels; other
// layouts are handled channel by channel in scalar code. The convolution itself knows nothing of
// pixels and only picks the AVX2 or the baseline build of one shared body.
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
  // The transparency is a single byte at offset 12, after three four-byte floats; bytes 13 to 15
  // belong to no channel.
  if (image.color_model == color_model_hdr && image.bytes_per_pixel == 16) {
    layout = {16, 3, 12, true, false};
    return true;
  }
  return false;
}

namespace {

// Four-byte pixels of three unsigned colours and the transparency (8-bit RGB), four at a time: the
// bytes widened to floats and turned into one vector per channel.
int64_t load_rgb8(const uint8_t* pixels, int64_t count, float* const* planes, int64_t offset) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 full = _mm_set1_ps(255.0f);
  int64_t i = 0;
  // Stops when fewer than four pixels remain, since each load reads 16 bytes; the returned count
  // tells the caller where to go on.
  for (; i + 4 <= count; i += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i * 4));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    __m128 p0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)), p1 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
    __m128 p2 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)), p3 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
    // Before this each vector holds one pixel's four channels, afterwards one channel of four
    // pixels.
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    _mm_storeu_ps(planes[0] + offset + i, p0);
    _mm_storeu_ps(planes[1] + offset + i, p1);
    _mm_storeu_ps(planes[2] + offset + i, p2);
    _mm_storeu_ps(planes[3] + offset + i, _mm_sub_ps(full, p3));
  }
  return i;
}

// The sums of four such pixels at a time: rounded by the processor's conversion (halves to even),
// 255 at 255 or more; the transparency 255 minus the opacity's rounding.
int64_t store_rgb8(float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels) {
  const __m128 full = _mm_set1_ps(255.0f);
  // The arguments run from the highest lane down, so 255 lands in lane 3, the transparency. For 0
  // to 255, XOR with 255 equals subtracting from 255: opacity 200 becomes 55.
  const __m128i flip = _mm_set_epi32(255, 0, 0, 0);
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128 p0 = _mm_loadu_ps(sums[0] + sum_offset + i), p1 = _mm_loadu_ps(sums[1] + sum_offset + i);
    __m128 p2 = _mm_loadu_ps(sums[2] + sum_offset + i), p3 = _mm_loadu_ps(sums[3] + sum_offset + i);
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    const __m128i v0 = _mm_xor_si128(_mm_cvtps_epi32(_mm_min_ps(p0, full)), flip);
    const __m128i v1 = _mm_xor_si128(_mm_cvtps_epi32(_mm_min_ps(p1, full)), flip);
    const __m128i v2 = _mm_xor_si128(_mm_cvtps_epi32(_mm_min_ps(p2, full)), flip);
    const __m128i v3 = _mm_xor_si128(_mm_cvtps_epi32(_mm_min_ps(p3, full)), flip);
    // The operand order keeps the pixels in sequence while 32-bit lanes narrow to 16 and then 8
    // bits.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v0, v1), _mm_packs_epi32(v2, v3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i * 4), bytes);
  }
  return i;
}

// Four bytes per pixel is not enough of a test: Lab shares that size, but its signed channels
// would be misread by the unsigned widening.
bool plain_rgb8(const tgausslayout& layout) { return layout.bpp == 4 && !layout.hdr && !layout.lab; }

}  // namespace

void load_planes(const tgausslayout& layout, const uint8_t* pixels, int64_t count, float* const* planes,
                 int64_t offset) {
  if (plain_rgb8(layout)) {
    const bool avx2 = kernel_path() >= kernel_path_avx2;
    // Each stage takes what the wider one left: with AVX2, 15 pixels split into 8 here, 4 in the
    // next call and 3 in the scalar loops.
    int64_t done = avx2 ? load_rgb8_avx2(pixels, count, planes, offset) : 0;
    done += load_rgb8(pixels + done * 4, count - done, planes, offset + done);
    // Moving all three past the finished pixels lets the loops below count from zero.
    pixels += done * 4;
    count -= done;
    offset += done;
  }
  const int32_t bpp = layout.bpp;
  for (int32_t c = 0; c < layout.colours; ++c) {
    float* plane = planes[c] + offset;
    if (layout.hdr) {
      for (int64_t i = 0; i < count; ++i) std::memcpy(&plane[i], pixels + i * bpp + 4 * c, 4);
    } else if (layout.lab && c > 0) {
      // The byte is reinterpreted as signed, so 200 loads as -56.
      for (int64_t i = 0; i < count; ++i) plane[i] = float(int8_t(pixels[i * bpp + c]));
    } else {
      for (int64_t i = 0; i < count; ++i) plane[i] = float(pixels[i * bpp + c]);
    }
  }
  // The opacity plane follows the colours, so the caller supplies colours + 1 planes.
  float* opacity = planes[layout.colours] + offset;
  for (int64_t i = 0; i < count; ++i) opacity[i] = float(255 - pixels[i * bpp + layout.t_offset]);
}

namespace {

// The nearest integer, halves to even (the processor's default rounding), without a library call.
inline int32_t nearest(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

}  // namespace

void store_sums(const tgausslayout& layout, float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels) {
  if (plain_rgb8(layout)) {
    const bool avx2 = kernel_path() >= kernel_path_avx2;
    int64_t done = avx2 ? store_rgb8_avx2(sums, sum_offset, count, pixels) : 0;
    done += store_rgb8(sums, sum_offset + done, count - done, pixels + done * 4);
    pixels += done * 4;
    count -= done;
    sum_offset += done;
  }
  const int32_t bpp = layout.bpp;
  for (int32_t c = 0; c < layout.colours; ++c) {
    const float* sum = sums[c] + sum_offset;
    if (layout.hdr) {
      for (int64_t i = 0; i < count; ++i) std::memcpy(pixels + i * bpp + 4 * c, &sum[i], 4);
    } else if (layout.lab && c > 0) {
      for (int64_t i = 0; i < count; ++i) {
        const float s = sum[i];
        // The limits are tested before rounding, so the narrowing to a signed byte cannot wrap;
        // -56.5 rounds to -56 and is stored as byte 200.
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
    // At exactly 255 the HDR test fails, yet the rounding branch also yields 0; above it, this
    // test keeps the subtraction from going negative and wrapping.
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
  // False leaves out the 64-lane blocks: eight sums of eight floats would fill all sixteen SSE
  // registers, leaving none for weights and products. So 45 lanes run as 32, 8 and 5 single ones.
  convolve_lanes_body<false>(source, stride, k, taps, out, lanes);
}
