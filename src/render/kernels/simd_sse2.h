// The SSE2 vocabulary of the vector rows: the operations the row templates of compose_simd.h,
// blend_simd.h and display_simd.h are written in, on 128-bit registers (4 pixels of 4 bytes, 4
// floats, 4 doubles as two halves). SSE2 is part of every x86-64 processor, so this needs no
// run-time check. Everything here has internal linkage: each instruction-set file keeps its own
// copies, which the linker never merges with another file's.
#pragma once
#include <emmintrin.h>

#include <cstdint>

namespace {

struct tsse2 {
  using ti = __m128i;
  using tf = __m128;
  static constexpr int pixels = 4;        // 4-byte pixels per integer vector
  static constexpr int all_lanes = 0xFFFF;  // movemask of a vector of all ones

  // ---- Integers ----
  static ti zero() { return _mm_setzero_si128(); }
  static ti set32(int32_t v) { return _mm_set1_epi32(v); }
  static ti set16(int16_t v) { return _mm_set1_epi16(v); }
  static ti load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, ti v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  // pixels bytes, each zero-extended into its 32-bit lane.
  static ti bytes32(const uint8_t* p) {
    int32_t w;
    __builtin_memcpy(&w, p, 4);
    const ti b = _mm_cvtsi32_si128(w);
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero()), zero());
  }
  static ti add16(ti a, ti b) { return _mm_add_epi16(a, b); }
  static ti sub16(ti a, ti b) { return _mm_sub_epi16(a, b); }
  static ti mul16(ti a, ti b) { return _mm_mullo_epi16(a, b); }
  static ti min16(ti a, ti b) { return _mm_min_epi16(a, b); }
  static ti gt16(ti a, ti b) { return _mm_cmpgt_epi16(a, b); }
  static ti add32(ti a, ti b) { return _mm_add_epi32(a, b); }
  static ti sub32(ti a, ti b) { return _mm_sub_epi32(a, b); }
  static ti eq32(ti a, ti b) { return _mm_cmpeq_epi32(a, b); }
  static ti gt32(ti a, ti b) { return _mm_cmpgt_epi32(a, b); }
  static ti and_(ti a, ti b) { return _mm_and_si128(a, b); }
  static ti or_(ti a, ti b) { return _mm_or_si128(a, b); }
  static ti xor_(ti a, ti b) { return _mm_xor_si128(a, b); }
  static ti andnot(ti a, ti b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static ti select(ti m, ti a, ti b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
  template <int N> static ti srl16(ti v) { return _mm_srli_epi16(v, N); }
  template <int N> static ti srl32(ti v) { return _mm_srli_epi32(v, N); }
  template <int N> static ti sll32(ti v) { return _mm_slli_epi32(v, N); }
  static ti srl32(ti v, int32_t n) { return _mm_srl_epi32(v, _mm_cvtsi32_si128(n)); }
  static ti sll32(ti v, int32_t n) { return _mm_sll_epi32(v, _mm_cvtsi32_si128(n)); }
  // Bytes of the first (lo8) or second half of each 128-bit lane widened to 16 bits; pack16
  // undoes both.
  static ti lo8(ti v) { return _mm_unpacklo_epi8(v, zero()); }
  static ti hi8(ti v) { return _mm_unpackhi_epi8(v, zero()); }
  static ti pack16(ti lo, ti hi) { return _mm_packus_epi16(lo, hi); }
  static ti lo32(ti a, ti b) { return _mm_unpacklo_epi32(a, b); }
  static ti hi32(ti a, ti b) { return _mm_unpackhi_epi32(a, b); }
  static int movemask(ti v) { return _mm_movemask_epi8(v); }
  static ti gather32(const int32_t* base, ti index) {
    const int32_t k0 = _mm_cvtsi128_si32(index), k1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 0x55));
    const int32_t k2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 0xAA)), k3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 0xFF));
    return _mm_set_epi32(base[k3], base[k2], base[k1], base[k0]);
  }

  // ---- Floats ----
  static tf loadf(const void* p) { return _mm_loadu_ps(static_cast<const float*>(p)); }
  static tf setf(float v) { return _mm_set1_ps(v); }
  static tf mulf(tf a, tf b) { return _mm_mul_ps(a, b); }
  // The second operand where either is NaN.
  static tf maxf(tf a, tf b) { return _mm_max_ps(a, b); }
  static tf minf(tf a, tf b) { return _mm_min_ps(a, b); }
  static ti bits(tf v) { return _mm_castps_si128(v); }
  static ti round_int(tf v) { return _mm_cvtps_epi32(v); }  // to nearest, ties to even
  static void storef(void* p, tf v) { _mm_storeu_ps(static_cast<float*>(p), v); }
  static tf addf(tf a, tf b) { return _mm_add_ps(a, b); }
  static tf subf(tf a, tf b) { return _mm_sub_ps(a, b); }
  static tf divf(tf a, tf b) { return _mm_div_ps(a, b); }
  static tf fromi(ti v) { return _mm_castsi128_ps(v); }
  // Lane masks of comparisons (false where either is NaN), and a lane-wise choice by mask.
  static ti ltf(tf a, tf b) { return _mm_castps_si128(_mm_cmplt_ps(a, b)); }
  static ti eqf(tf a, tf b) { return _mm_castps_si128(_mm_cmpeq_ps(a, b)); }
  static tf selectf(ti m, tf a, tf b) { return fromi(select(m, bits(a), bits(b))); }
  // Lane K of each group of four floats, in all four.
  template <int K> static tf spreadf(tf v) { return _mm_shuffle_ps(v, v, K * 0x55); }
  // The red, green and blue floats of pixels 16-byte HDR pixels, one vector each.
  static void load_hdr(const uint8_t* p, tf& r, tf& g, tf& b) {
    const tf a0 = loadf(p), a1 = loadf(p + 16), a2 = loadf(p + 32), a3 = loadf(p + 48);
    const tf rg01 = _mm_unpacklo_ps(a0, a1), bw01 = _mm_unpackhi_ps(a0, a1);
    const tf rg23 = _mm_unpacklo_ps(a2, a3), bw23 = _mm_unpackhi_ps(a2, a3);
    r = _mm_shuffle_ps(rg01, rg23, 0x44);
    g = _mm_shuffle_ps(rg01, rg23, 0xEE);
    b = _mm_shuffle_ps(bw01, bw23, 0x44);
  }

  // The low 16 bits of the eight 32-bit lanes of a and b, in lane order; every lane holds a value
  // within -32768..65535 (lanes that may be negative are marked by the caller for the AVX2 form).
  template <bool Negative>
  static __m128i low_words(__m128i a, __m128i b) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
  }

  // ---- Doubles: four lanes as two halves ----
  struct tq {
    __m128d lo, hi;
  };
  static tq qset(double v) { return {_mm_set1_pd(v), _mm_set1_pd(v)}; }
  static tq qadd(tq a, tq b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
  static tq qsub(tq a, tq b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
  static tq qmul(tq a, tq b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
  static tq qdiv(tq a, tq b) { return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)}; }
  // Four int32 lanes of a 128-bit vector.
  static tq qfrom(__m128i v) { return {_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE))}; }
  // To nearest, ties to even; NaN and values beyond int32 give INT32_MIN.
  static __m128i qround(tq v) { return _mm_unpacklo_epi64(_mm_cvtpd_epi32(v.lo), _mm_cvtpd_epi32(v.hi)); }
  // Four floats widened, and four doubles narrowed to floats (to nearest, as a cast does).
  static tq qfromf(__m128 v) { return {_mm_cvtps_pd(v), _mm_cvtps_pd(_mm_movehl_ps(v, v))}; }
  static __m128 qtof(tq v) { return _mm_movelh_ps(_mm_cvtpd_ps(v.lo), _mm_cvtpd_ps(v.hi)); }
  // table[index] of four int32 indices (0..255), as they stand.
  static tq qlookup(const double* table, __m128i index) {
    alignas(16) int32_t k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
    return {_mm_set_pd(table[k[1]], table[k[0]]), _mm_set_pd(table[k[3]], table[k[2]])};
  }
};

}  // namespace
