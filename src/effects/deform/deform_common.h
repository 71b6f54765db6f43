// What the deformation plug-in's workers share: the plug-in's frame, a snapshot of the rectangle
// held in the host's memory, the bilinear mix of four samples and the checked conversions of
// computed positions to pixel indexes (a NaN or an infinity never reaches a cast).
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "os/intrinsics.h"

#include "effects/frame/row_bands.h"
#include "os/rounding.h"

extern tpluginframe deform_frame;

// Toward zero, held to +-2^30 so that index arithmetic cannot overflow; NaN gives 0.
inline int32_t deform_trunc(float v) {
  if (!(v == v)) return 0;
  if (v > 1073741824.0f) return 1073741824;
  if (v < -1073741824.0f) return -1073741824;
  return static_cast<int32_t>(v);
}
inline int32_t deform_round(long double v) {
  return static_cast<int32_t>(round_even_clamped(v, -1073741824, 1073741824));
}

// The fraction of v above (toward zero from) its truncation.
inline float deform_fraction(float v, int32_t truncated) { return v - static_cast<float>(truncated); }

// Each of the four bytes: round(p00 (1 - fx)(1 - fy) + p01 (1 - fx) fy + p10 fx (1 - fy) + p11 fx fy),
// halves to even, held to 0 .. 255 (NaN 0). The weights are single-precision products and the sum
// is taken in double precision in that order, two channels to a register: each lane does what the
// plain sum of its channel does, so the bytes are the same.
inline void deform_mix(const uint8_t* p00, const uint8_t* p01, const uint8_t* p10, const uint8_t* p11, float fx,
                       float fy, uint8_t* out) {
  const float gx = 1.0f - fx, gy = 1.0f - fy;
  const float w00 = gx * gy, w01 = gx * fy, w10 = fx * gy, w11 = fx * fy;
  const __m128i zero = _mm_setzero_si128();
  const auto channels = [&](const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
  };
  const __m128i c00 = channels(p00), c01 = channels(p01), c10 = channels(p10), c11 = channels(p11);
  const __m128d a00 = _mm_set1_pd(w00), a01 = _mm_set1_pd(w01), a10 = _mm_set1_pd(w10), a11 = _mm_set1_pd(w11);
  const auto half = [&](int32_t shift) {
    const auto d = [&](__m128i c) { return _mm_cvtepi32_pd(shift ? _mm_srli_si128(c, 8) : c); };
    __m128d v = _mm_add_pd(_mm_mul_pd(d(c00), a00), _mm_mul_pd(d(c01), a01));
    v = _mm_add_pd(v, _mm_mul_pd(d(c10), a10));
    v = _mm_add_pd(v, _mm_mul_pd(d(c11), a11));
    // max takes its second operand for a NaN: NaN gives 0, as the rounding helper gives it.
    v = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255.0));
    return _mm_cvtpd_epi32(v);
  };
  const __m128i both = _mm_unpacklo_epi64(half(0), half(1));
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(both, zero), zero));
  std::memcpy(out, &bytes, 4);
}

// The rectangle's pixels (4 bytes each, rows of width pixels) as they were before the run wrote
// anything, in the host's memory; empty when the host gives none. The rows lie in blocks of a few
// rows each, small enough that the heap keeps them when they are given back: the next run's
// snapshot then takes memory already in use instead of fresh pages, whose first touch costs more
// than the copy (a snapshot of 4000 x 3000 pixels is 48 MB).
struct tdeformsnapshot {
  int32_t width = 0, height = 0;
  tdeformsnapshot(const tfxrun& run, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  ~tdeformsnapshot();
  tdeformsnapshot(const tdeformsnapshot&) = delete;
  tdeformsnapshot& operator=(const tdeformsnapshot&) = delete;
  explicit operator bool() const { return ok_; }
  // Pixel i of row j; the pixels of a row lie one after another.
  const uint8_t* at(int32_t i, int32_t j) const {
    return blocks_[j >> shift_] + (int64_t(j & ((1 << shift_) - 1)) * width + i) * 4;
  }

 private:
  const tpluginapi* api_;
  thostblock<uint8_t*> blocks_;
  int32_t shift_ = 0;  // rows of a block: 1 << shift_
  int32_t count_ = 0;
  bool ok_ = false;
};

// Whether the Rotozoomer runs its plain row, the reference its own row equals (tests set it).
extern bool rotozoomer_plain;
// deform_mix of eight pixels as the Rotozoomer's AVX2 rows mix them (only where the kernel path is
// AVX2 or better): samples holds the words of the eight pixels' samples 00, then 01, 10 and 11;
// fx and fy their fractions.
void rotozoomer_mix_eight(const uint8_t* samples, const float* fx, const float* fy, uint8_t* out);

// The rows of run's rectangle computed by row(effect, y, out) (pixels x1..x2 of row y) and written
// with the record's row writer. The rows read only what the effect holds (its snapshot), so they go
// to band_thread_count threads in bands; progress and the cancel test as the band walk does them.
using tdeformrow = void (*)(const void* effect, int32_t y, uint8_t* out);
void deform_walk(const tfxrun& run, const void* effect, tdeformrow row);

// The same walk with the rows computed a block at a time by rows(effect, y, count, out) (rows y ..
// y + count - 1 of at most block rows, never past the band's last; row y + k at out + k x the
// rectangle's width x 4 bytes), each thread holding its block's rows until they are written: for
// effects whose reads keep the nearer caches when a few rows are made side by side, a stretch of
// columns at a time.
using tdeformrows = void (*)(const void* effect, int32_t y, int32_t count, uint8_t* out);
void deform_walk_blocks(const tfxrun& run, const void* effect, tdeformrows rows, int32_t block);

// Progress of the row (0-based) of total rows, then the cancel test: true to stop.
inline bool deform_step(const tfxrun& run, int32_t done, int32_t total) { return effect_step(run, done, total); }

// A worker of the plug-in: the body runs on an 8-bit RGB layer only; the done flag is set last.
template <void (*body)(tfxrun&)>
void deform_worker(intptr_t n) {
  tfxrun run;
  if (fx_begin(deform_frame, int32_t(n), run) && fx_is_rgb8(run)) body(run);
  frame_done(deform_frame, int32_t(n));
}

// The workers' bodies.
void lens_rows(tfxrun& run);
void twirl_rows(tfxrun& run);
void water_ripples_rows(tfxrun& run);
void wave_distort_rows(tfxrun& run);
void zigzag_rows(tfxrun& run);
void rotozoomer_rows(tfxrun& run);
void pattern_displace_rows(tfxrun& run);
void glass_rows(tfxrun& run);
void wind_rows(tfxrun& run);
void blinds_rows(tfxrun& run);
void radial_pixelate_rows(tfxrun& run);

// The pattern displacement's prepare step on the GUI thread: the active pattern's pixels loaded,
// or an error without a pattern.
void pattern_displace_prepare(tpluginapi* api);
