// The Rotozoomer: the rectangle turned and zoomed about its centre (moved by the centre offset),
// the angle varying across the picture by the chosen look, sampled from an endless tiling of the
// rectangle (every other tile mirrored on request) or from the rectangle alone in transparent
// white.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "effects/deform/deform_common.h"
#include "render/kernels/kernel_paths.h"

namespace {

struct troto {
  const tdeformsnapshot* snap;
  int32_t w, h;
  bool mirror;
};

const uint8_t roto_clear[4] = {255, 255, 255, 255};

const uint8_t* roto_sample_standard(const troto& r, int32_t i, int32_t j) {
  if (i >= 0 && i < r.w && j >= 0 && j < r.h) return r.snap->at(i, j);
  return roto_clear;
}

const uint8_t* roto_sample_tiled(const troto& r, int32_t i, int32_t j) {
  bool mirror_x = false, mirror_y = false;
  if (r.mirror) {
    mirror_x = (i < 0 || i >= r.w) && (std::abs(i) / r.w) % 2 == 1;
    mirror_y = (j < 0 && (std::abs(j) / r.h) % 2 == 1) || (j >= r.h && (j / r.h) % 2 == 1);
  }
  // The remainder in 0..w - 1 (and 0..h - 1): what adding or taking w as often as needed gives.
  i %= r.w;
  if (i < 0) i += r.w;
  j %= r.h;
  if (j < 0) j += r.h;
  if (mirror_x) i = r.w - 1 - i;
  if (mirror_y) j = r.h - 1 - j;
  return r.snap->at(i, j);
}

// The fraction rule: a negative fraction gets 1 added, an exact 0 becomes 0.4.
float roto_fraction(float v, int32_t truncated) {
  float f = deform_fraction(v, truncated);
  if (f < 0.0f) f += 1.0f;
  return f == 0.0f ? 0.4f : f;
}

struct trotorun {
  troto r;
  bool tiled;
  int32_t look, x1, y1, hw, hh, centre_x, centre_y, width;
  float a, s0, c0, z;
  const float* column_sines;  // looks 3 to 5: s of each column, which depends on the column alone
  // The vector rows' view of the snapshot: row j starts row_offsets[j] bytes after the address base
  // (row_offsets null where the rows lie too far apart for 32-bit offsets, and the vector rows are
  // not taken).
  uintptr_t base;
  const int32_t* row_offsets;
};

// The plain row, kept as the reference of rotozoomer_row (rotozoomer_plain runs it).
void rotozoomer_row_plain(const void* effect, int32_t y, uint8_t* out) {
  const trotorun& q = *static_cast<const trotorun*>(effect);
  constexpr double pi = std::numbers::pi;
  auto sample = q.tiled ? roto_sample_tiled : roto_sample_standard;
  const float a = q.a;
  const float yr = float(y - q.y1 - q.hh + q.centre_y);
  for (int32_t i = 0; i < q.width; ++i) {
    const float xr = float(i - q.hw + q.centre_x);
    float s = q.s0, c = q.c0;
    switch (q.look) {
      case 2:
        s = float(std::sin(pi / 180.0 * double(yr / 4.0f)) + std::sin(double(-a)));
        c = float(std::sin(pi / 180.0 * double(yr / 2.0f)) + std::cos(double(-a)));
        break;
      case 3:
        s = float(std::sin(double(xr * -a / 10.0f)));
        c = float(std::cos(double(yr * -a / 10.0f)));
        break;
      case 4:
        s = float(std::sin(pi / 180.0 * xr - a));
        c = float(std::cos(pi / 180.0 * yr - a));
        break;
      case 5:
        s = float(std::sin(-a + pi * xr / 720.0));
        c = float(std::cos(-a + pi * yr / 720.0));
        break;
      default:
        break;
    }
    const float u = float(q.hw) + q.z * (c * xr - s * yr);
    const float v = float(q.hh) + q.z * (c * yr + s * xr);
    const int32_t iu = deform_trunc(u), iv = deform_trunc(v);
    deform_mix(sample(q.r, iu, iv), sample(q.r, iu, iv + 1), sample(q.r, iu + 1, iv), sample(q.r, iu + 1, iv + 1),
               roto_fraction(u, iu), roto_fraction(v, iv), out + int64_t(i) * 4);
  }
}

// The looks' sine and cosine terms, written as the plain row writes them: s of look 2 and every c
// depend on the row alone, s of looks 3 to 5 on the column alone.
float roto_row_sine(const trotorun& q, float yr) {
  constexpr double pi = std::numbers::pi;
  return q.look == 2 ? float(std::sin(pi / 180.0 * double(yr / 4.0f)) + std::sin(double(-q.a))) : q.s0;
}

float roto_row_cosine(const trotorun& q, float yr) {
  constexpr double pi = std::numbers::pi;
  const float a = q.a;
  switch (q.look) {
    case 2: return float(std::sin(pi / 180.0 * double(yr / 2.0f)) + std::cos(double(-a)));
    case 3: return float(std::cos(double(yr * -a / 10.0f)));
    case 4: return float(std::cos(pi / 180.0 * yr - a));
    case 5: return float(std::cos(-a + pi * yr / 720.0));
    default: return q.c0;
  }
}

float roto_column_sine(const trotorun& q, float xr) {
  constexpr double pi = std::numbers::pi;
  const float a = q.a;
  switch (q.look) {
    case 3: return float(std::sin(double(xr * -a / 10.0f)));
    case 4: return float(std::sin(pi / 180.0 * xr - a));
    case 5: return float(std::sin(-a + pi * xr / 720.0));
    default: return q.s0;
  }
}

// Column i of an endless tiling of n columns (or rows), every other tile turned round when mirror is
// set: what the tiled sampler makes of i, without a division inside the rectangle.
inline int32_t roto_tile(int32_t i, int32_t n, bool mirror) {
  if (i >= 0 && i < n) return i;
  const bool turned = mirror && (std::abs(i) / n) % 2 == 1;
  i %= n;
  if (i < 0) i += n;
  return turned ? n - 1 - i : i;
}

// Pixel i of the row (its angle terms s and c, yr its row's): the position brought into its tile
// once for both of its neighbours, and the four samples mixed without a call per sample.
inline void roto_pixel(const trotorun& q, int32_t i, float yr, float s, float c, uint8_t* out) {
  const int32_t w = q.r.w, h = q.r.h;
  const bool mirror = q.r.mirror;
  const float xr = float(i - q.hw + q.centre_x);
  const float u = float(q.hw) + q.z * (c * xr - s * yr);
  const float v = float(q.hh) + q.z * (c * yr + s * xr);
  const int32_t iu = deform_trunc(u), iv = deform_trunc(v);
  const uint8_t *p00, *p01, *p10, *p11;
  if (q.tiled) {
    const int32_t x0 = roto_tile(iu, w, mirror), x1 = roto_tile(iu + 1, w, mirror);
    const uint8_t* row0 = q.r.snap->at(0, roto_tile(iv, h, mirror));
    const uint8_t* row1 = q.r.snap->at(0, roto_tile(iv + 1, h, mirror));
    p00 = row0 + int64_t(x0) * 4, p01 = row1 + int64_t(x0) * 4, p10 = row0 + int64_t(x1) * 4, p11 = row1 + int64_t(x1) * 4;
  } else {
    p00 = roto_sample_standard(q.r, iu, iv), p01 = roto_sample_standard(q.r, iu, iv + 1);
    p10 = roto_sample_standard(q.r, iu + 1, iv), p11 = roto_sample_standard(q.r, iu + 1, iv + 1);
  }
  deform_mix(p00, p01, p10, p11, roto_fraction(u, iu), roto_fraction(v, iv), out + int64_t(i) * 4);
}

// The row: the angle terms taken per row or from the column table.
void rotozoomer_row(const void* effect, int32_t y, uint8_t* out) {
  const trotorun& q = *static_cast<const trotorun*>(effect);
  const float yr = float(y - q.y1 - q.hh + q.centre_y);
  const float row_s = roto_row_sine(q, yr), c = roto_row_cosine(q, yr);
  for (int32_t i = 0; i < q.width; ++i) roto_pixel(q, i, yr, q.column_sines ? q.column_sines[i] : row_s, c, out);
}

}  // namespace

// ---- The rows on AVX2, eight pixels a step ----

// The instruction set (with FMA, which every processor of the AVX2 kernel path has) is switched on
// for this part of the file alone: kernel_path() decides at run time whether it is taken. Nothing
// here uses a library template, which could otherwise stand in for every file's copy.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace {

// roto_tile of eight columns (or rows). |i| div n in double is exact: for |i| < 2^31 the rounding
// error of the quotient is below 1 / n, no more than its distance from the next integer.
inline __m256i roto_tile8(__m256i i, int32_t n, bool mirror) {
  const __m256i a = _mm256_abs_epi32(i), vn = _mm256_set1_epi32(n), zero = _mm256_setzero_si256();
  const __m256d dn = _mm256_set1_pd(double(n));
  const __m128i k_lo = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(a)), dn));
  const __m128i k_hi = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(a, 1)), dn));
  const __m256i k = _mm256_inserti128_si256(_mm256_castsi128_si256(k_lo), k_hi, 1);
  const __m256i r = _mm256_sub_epi32(a, _mm256_mullo_epi32(k, vn));
  // A negative column with a remainder r lies n - r into its tile.
  const __m256i wrapped = _mm256_andnot_si256(_mm256_cmpeq_epi32(r, zero), _mm256_cmpgt_epi32(zero, i));
  __m256i at = _mm256_blendv_epi8(r, _mm256_sub_epi32(vn, r), wrapped);
  if (mirror) {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i turned = _mm256_cmpeq_epi32(_mm256_and_si256(k, one), one);
    at = _mm256_blendv_epi8(at, _mm256_sub_epi32(_mm256_set1_epi32(n - 1), at), turned);
  }
  return at;
}

// roto_fraction of eight positions v truncated to t.
inline __m256 roto_fraction8(__m256 v, __m256i t) {
  const __m256 zero = _mm256_setzero_ps();
  __m256 f = _mm256_sub_ps(v, _mm256_cvtepi32_ps(t));
  f = _mm256_blendv_ps(f, _mm256_add_ps(f, _mm256_set1_ps(1.0f)), _mm256_cmp_ps(f, zero, _CMP_LT_OQ));
  return _mm256_blendv_ps(f, _mm256_set1_ps(0.4f), _mm256_cmp_ps(f, zero, _CMP_EQ_OQ));
}

// Lanes of i with 0 <= i < n.
inline __m256i roto_within8(__m256i i, int32_t n) {
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), i), _mm256_cmpgt_epi32(_mm256_set1_epi32(n), i));
}

// Channel ch of eight pixel words, each in the low byte of its lane.
inline __m256i roto_channel8(__m256i p, int ch) {
  const int8_t b = int8_t(ch);
  const __m256i pick = _mm256_setr_epi8(b, -1, -1, -1, int8_t(b + 4), -1, -1, -1, int8_t(b + 8), -1, -1, -1, int8_t(b + 12), -1, -1,
                                        -1, b, -1, -1, -1, int8_t(b + 4), -1, -1, -1, int8_t(b + 8), -1, -1, -1, int8_t(b + 12), -1,
                                        -1, -1);
  return _mm256_shuffle_epi8(p, pick);
}

// deform_mix of eight pixels (pixel words p of the samples 00, 01, 10, 11, weights as deform_mix
// makes them), as written: each channel's four products summed in double in the same order, four
// pixels to a register. The weights are products of numbers in 0..1, so a channel's sum lies between
// 0 and 255 and a little (each weight rounds at most half a unit up): no clamp is needed.
inline void roto_exact_mix8(const __m256i* p, const __m256* weights, uint8_t* out) {
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    __m256d w[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) w[k] = _mm256_cvtps_pd(h ? _mm256_extractf128_ps(weights[k], 1) : _mm256_castps256_ps128(weights[k]));
    __m128i word = _mm_setzero_si128();
#pragma GCC unroll 4
    for (int ch = 0; ch < 4; ++ch) {
      __m256d c[4];
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const __m256i plane = roto_channel8(p[k], ch);
        c[k] = _mm256_cvtepi32_pd(h ? _mm256_extracti128_si256(plane, 1) : _mm256_castsi256_si128(plane));
      }
      __m256d sum = _mm256_add_pd(_mm256_mul_pd(c[0], w[0]), _mm256_mul_pd(c[1], w[1]));
      sum = _mm256_add_pd(sum, _mm256_mul_pd(c[2], w[2]));
      sum = _mm256_add_pd(sum, _mm256_mul_pd(c[3], w[3]));
      word = _mm_or_si128(word, _mm_slli_epi32(_mm256_cvtpd_epi32(sum), 8 * ch));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * h), word);
  }
}

// The same mix in single precision, eight pixels to a register, fused: false, with nothing written,
// where it might not round as the double sum does. Each of its four roundings (values below 256,
// since the weights sum to at most 1 and a little) is at most 2^-17 off, the double sum's three at
// most 2^-45: the two lie within 2^-14 of each other. Where the single-precision sum lies further
// than that from every half, the double sum lies on the same side of the same half and is no tie,
// so both round to the same byte; about one channel in 2^13 does not, and its eight pixels are mixed
// as written.
inline bool roto_quick_mix8(const __m256i* p, const __m256* weights, uint8_t* out) {
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 margin = _mm256_set1_ps(0.5f - 0x1p-14f);
  __m256 unsure = _mm256_setzero_ps();
  __m256i word = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (int ch = 0; ch < 4; ++ch) {
    __m256 sum = _mm256_mul_ps(_mm256_cvtepi32_ps(roto_channel8(p[0], ch)), weights[0]);
#pragma GCC unroll 3
    for (int k = 1; k < 4; ++k) sum = _mm256_fmadd_ps(_mm256_cvtepi32_ps(roto_channel8(p[k], ch)), weights[k], sum);
    const __m256i rounded = _mm256_cvtps_epi32(sum);
    const __m256 off = _mm256_and_ps(_mm256_sub_ps(sum, _mm256_cvtepi32_ps(rounded)), magnitude);
    unsure = _mm256_or_ps(unsure, _mm256_cmp_ps(off, margin, _CMP_GE_OQ));
    word = _mm256_or_si256(word, _mm256_slli_epi32(rounded, 8 * ch));
  }
  if (_mm256_movemask_ps(unsure) != 0) return false;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), word);
  return true;
}

// deform_mix of eight pixels from their samples' words and fractions.
inline void roto_mix8(const __m256i* p, __m256 fx, __m256 fy, uint8_t* out) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 gx = _mm256_sub_ps(one, fx), gy = _mm256_sub_ps(one, fy);
  const __m256 weights[4] = {_mm256_mul_ps(gx, gy), _mm256_mul_ps(gx, fy), _mm256_mul_ps(fx, gy), _mm256_mul_ps(fx, fy)};
  if (!roto_quick_mix8(p, weights, out)) roto_exact_mix8(p, weights, out);
}

// The pixel words of eight samples (columns x of rows y0 and y1) and of their right neighbours,
// each sample and its neighbour in one 8-byte read: p[0] row y0, p[1] row y1, p[2] and p[3] their
// neighbours. Plain reads: a gather costs more on the processors we know of. The reads of pixels 0,
// 1, 4, 5 fill one register and those of 2, 3, 6, 7 another, so that taking the pairs apart leaves
// the lanes in order.
inline void roto_pairs8(const trotorun& q, __m256i x, __m256i y0, __m256i y1, __m256i* p) {
  alignas(32) int32_t xs[8], rows0[8], rows1[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(xs), _mm256_slli_epi32(x, 2));
  _mm256_store_si256(reinterpret_cast<__m256i*>(rows0), y0);
  _mm256_store_si256(reinterpret_cast<__m256i*>(rows1), y1);
  constexpr int order[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  __m128i pairs[2][4];
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m)
#pragma GCC unroll 2
    for (int r = 0; r < 2; ++r) {
      const int32_t* rows = r ? rows1 : rows0;
      const int k0 = order[2 * m], k1 = order[2 * m + 1];
      // The rows lie in separate blocks of the snapshot: their places are reckoned as addresses.
      const auto* a = reinterpret_cast<const uint8_t*>(q.base + uintptr_t(q.row_offsets[rows[k0]] + xs[k0]));
      const auto* b = reinterpret_cast<const uint8_t*>(q.base + uintptr_t(q.row_offsets[rows[k1]] + xs[k1]));
      pairs[r][m] = _mm_castpd_si128(
          _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))), reinterpret_cast<const double*>(b)));
    }
#pragma GCC unroll 2
  for (int r = 0; r < 2; ++r) {
    const __m256 front = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairs[r][0]), pairs[r][1], 1));
    const __m256 back = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairs[r][2]), pairs[r][3], 1));
    p[r] = _mm256_castps_si256(_mm256_shuffle_ps(front, back, 0x88));
    p[r + 2] = _mm256_castps_si256(_mm256_shuffle_ps(front, back, 0xDD));
  }
}

// Pixels from .. to - 1 of the row whose terms are yr, row_s and c into out (the row's pixel 0).
void roto_segment_avx2(const trotorun& q, float yr, float row_s, float c, int32_t from, int32_t to, uint8_t* out) {
  const int32_t w = q.r.w, h = q.r.h;
  const __m256 vc = _mm256_set1_ps(c), vyr = _mm256_set1_ps(yr), vz = _mm256_set1_ps(q.z);
  const __m256 vhw = _mm256_set1_ps(float(q.hw)), vhh = _mm256_set1_ps(float(q.hh));
  const __m256 cyr = _mm256_set1_ps(c * yr);
  // Positions from -2^30 to 2^30 truncate as deform_trunc truncates them; others go pixel by pixel.
  const __m256 reach = _mm256_set1_ps(1073741824.0f), magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256i vone = _mm256_set1_epi32(1), all = _mm256_set1_epi32(-1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const int* base = reinterpret_cast<const int*>(q.base);  // the gathers add the offsets
  int32_t i = from;
  for (; i + 8 <= to; i += 8) {
    // The position's terms as roto_pixel takes them, operation for operation (nothing is fused).
    const __m256 xr = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(i - q.hw + q.centre_x), lanes));
    const __m256 s = q.column_sines ? _mm256_loadu_ps(q.column_sines + i) : _mm256_set1_ps(row_s);
    const __m256 u = _mm256_add_ps(vhw, _mm256_mul_ps(vz, _mm256_sub_ps(_mm256_mul_ps(vc, xr), _mm256_mul_ps(s, vyr))));
    const __m256 v = _mm256_add_ps(vhh, _mm256_mul_ps(vz, _mm256_add_ps(cyr, _mm256_mul_ps(s, xr))));
    const __m256 near = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(u, magnitude), reach, _CMP_LE_OQ),
                                      _mm256_cmp_ps(_mm256_and_ps(v, magnitude), reach, _CMP_LE_OQ));
    if (_mm256_movemask_ps(near) != 0xFF) {
      for (int32_t k = 0; k < 8; ++k) roto_pixel(q, i + k, yr, q.column_sines ? q.column_sines[i + k] : row_s, c, out);
      continue;
    }
    const __m256i iu = _mm256_cvttps_epi32(u), iv = _mm256_cvttps_epi32(v);
    const __m256i iu1 = _mm256_add_epi32(iu, vone), iv1 = _mm256_add_epi32(iv, vone);
    // Columns x0, x1 and rows y0, y1 of the samples; in the standard mode the lanes of a sample
    // outside the rectangle read pixel 0 and are made transparent white after.
    __m256i x0 = iu, x1 = iu1, y0 = iv, y1 = iv1;
    __m256i p[4];
    const __m256i in_x0 = roto_within8(iu, w), in_x1 = roto_within8(iu1, w);
    const __m256i in_y0 = roto_within8(iv, h), in_y1 = roto_within8(iv1, h);
    const __m256i inside = _mm256_and_si256(_mm256_and_si256(in_x0, in_x1), _mm256_and_si256(in_y0, in_y1));
    if (_mm256_testc_si256(inside, all)) {
      roto_pairs8(q, x0, y0, y1, p);
    } else if (q.tiled) {
      x0 = roto_tile8(iu, w, q.r.mirror), x1 = roto_tile8(iu1, w, q.r.mirror);
      y0 = roto_tile8(iv, h, q.r.mirror), y1 = roto_tile8(iv1, h, q.r.mirror);
      if (_mm256_testc_si256(_mm256_cmpeq_epi32(x1, _mm256_add_epi32(x0, vone)), all)) {
        roto_pairs8(q, x0, y0, y1, p);
      } else {
        // Some sample's neighbour lies at the other end of the row: each read on its own.
        const __m256i r0 = _mm256_i32gather_epi32(q.row_offsets, y0, 4), r1 = _mm256_i32gather_epi32(q.row_offsets, y1, 4);
        const __m256i c0 = _mm256_slli_epi32(x0, 2), c1 = _mm256_slli_epi32(x1, 2);
        p[0] = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, c0), 1), p[1] = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, c0), 1);
        p[2] = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, c1), 1), p[3] = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, c1), 1);
      }
    } else {
      x0 = _mm256_and_si256(x0, in_x0), x1 = _mm256_and_si256(x1, in_x1);
      y0 = _mm256_and_si256(y0, in_y0), y1 = _mm256_and_si256(y1, in_y1);
      const __m256i r0 = _mm256_i32gather_epi32(q.row_offsets, y0, 4), r1 = _mm256_i32gather_epi32(q.row_offsets, y1, 4);
      const __m256i c0 = _mm256_slli_epi32(x0, 2), c1 = _mm256_slli_epi32(x1, 2);
      const __m256i outside[4] = {_mm256_andnot_si256(_mm256_and_si256(in_x0, in_y0), all),
                                  _mm256_andnot_si256(_mm256_and_si256(in_x0, in_y1), all),
                                  _mm256_andnot_si256(_mm256_and_si256(in_x1, in_y0), all),
                                  _mm256_andnot_si256(_mm256_and_si256(in_x1, in_y1), all)};
      p[0] = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r0, c0), 1), outside[0]);
      p[1] = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r1, c0), 1), outside[1]);
      p[2] = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r0, c1), 1), outside[2]);
      p[3] = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r1, c1), 1), outside[3]);
    }
    roto_mix8(p, roto_fraction8(u, iu), roto_fraction8(v, iv), out + int64_t(i) * 4);
  }
  for (; i < to; ++i) roto_pixel(q, i, yr, q.column_sines ? q.column_sines[i] : row_s, c, out);
}

// Rows y .. y + count - 1 (count at most roto_block), a stretch of columns across all of them at a
// time: turned, a row reads the source along a slant, and the rows just below read the same cache
// lines a pixel or so further on. A whole row's slant touches more cache lines and pages than the
// nearest caches hold, a stretch's does not.
constexpr int32_t roto_block = 16, roto_stretch = 64;

void rotozoomer_rows_avx2(const void* effect, int32_t y, int32_t count, uint8_t* out) {
  const trotorun& q = *static_cast<const trotorun*>(effect);
  float yr[roto_block], row_s[roto_block], c[roto_block];
  for (int32_t k = 0; k < count; ++k) {
    yr[k] = float(y + k - q.y1 - q.hh + q.centre_y);
    row_s[k] = roto_row_sine(q, yr[k]), c[k] = roto_row_cosine(q, yr[k]);
  }
  const int64_t row_bytes = int64_t(q.width) * 4;
  for (int32_t from = 0; from < q.width; from += roto_stretch) {
    const int32_t to = q.width - from > roto_stretch ? from + roto_stretch : q.width;
    for (int32_t k = 0; k < count; ++k) roto_segment_avx2(q, yr[k], row_s[k], c[k], from, to, out + k * row_bytes);
  }
}

}  // namespace

void rotozoomer_mix_eight(const uint8_t* samples, const float* fx, const float* fy, uint8_t* out) {
  __m256i p[4];
  for (int k = 0; k < 4; ++k) p[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + 32 * k));
  roto_mix8(p, _mm256_loadu_ps(fx), _mm256_loadu_ps(fy), out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool rotozoomer_plain = false;

void rotozoomer_rows(tfxrun& run) {
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  trotorun q{};
  const int32_t angle = int32_t(frame_option(run.api, 0, 45));
  const int32_t distance = int32_t(frame_option(run.api, 1, 0));
  q.tiled = frame_option(run.api, 2, 1) == 1;
  q.look = int32_t(frame_option(run.api, 3, 1));
  q.centre_x = int32_t(frame_option(run.api, 4, 0));
  q.centre_y = int32_t(frame_option(run.api, 5, 0));
  q.r = troto{&snap, run.width, run.height, frame_option(run.api, 6, 0) == 1};
  q.a = float(angle) * float(std::numbers::pi / 180.0);
  q.s0 = float(std::sin(double(-q.a)));
  q.c0 = float(std::cos(double(-q.a)));
  q.z = 1.0f + float(distance) / 10.0f;
  q.hw = run.width / 2, q.hh = run.height / 2;
  q.x1 = run.x1, q.y1 = run.y1, q.width = run.width;
  const bool by_column = q.look >= 3 && q.look <= 5;
  thostblock<float> sines(run.api, by_column ? run.width : 0);
  if (by_column && !sines) return;
  for (int32_t i = 0; sines && i < run.width; ++i) sines[i] = roto_column_sine(q, float(i - q.hw + q.centre_x));
  q.column_sines = sines.get();
  // Row j's offset from the lowest row, where every row lies within 2^31 bytes of it.
  const bool vector = kernel_path() >= kernel_path_avx2;
  thostblock<int32_t> offsets(run.api, vector ? run.height : 0);
  if (vector && !offsets) return;
  if (offsets) {
    const auto address = [&](int32_t j) { return reinterpret_cast<uintptr_t>(snap.at(0, j)); };
    uintptr_t lowest = address(0);
    for (int32_t j = 1; j < run.height; ++j) lowest = std::min(lowest, address(j));
    const uintptr_t row_bytes = uintptr_t(run.width) * 4;
    bool near = true;
    for (int32_t j = 0; j < run.height && near; ++j) {
      const uintptr_t at = address(j) - lowest;
      near = at + row_bytes <= uintptr_t(INT32_MAX);
      offsets[j] = int32_t(at);
    }
    if (near) q.base = lowest, q.row_offsets = offsets.get();
  }
  if (!rotozoomer_plain && q.row_offsets) deform_walk_blocks(run, &q, rotozoomer_rows_avx2, roto_block);
  else deform_walk(run, &q, rotozoomer_plain ? rotozoomer_row_plain : rotozoomer_row);
}
