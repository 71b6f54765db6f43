// The AVX2 vocabulary of the vector rows, the same operations as simd_sse2.h on 256-bit registers
// (8 pixels of 4 bytes, 8 floats, 4 doubles). Included only by the file compiled for AVX2, after it
// has switched the instruction set on; like the SSE2 one, everything here has internal linkage.
// The byte and word unpacking works within each 128-bit half, and pack16 undoes it the same way, so
// the lanes of a pixel stay together.
#pragma once
#include <immintrin.h>

#include <cstdint>

namespace {

struct tavx2 {
  using ti = __m256i;
  using tf = __m256;
  static constexpr int pixels = 8;
  static constexpr int all_lanes = -1;

  // ---- Integers ----
  static ti zero() { return _mm256_setzero_si256(); }
  static ti set32(int32_t v) { return _mm256_set1_epi32(v); }
  static ti set16(int16_t v) { return _mm256_set1_epi16(v); }
  static ti load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void store(void* p, ti v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static ti bytes32(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }
  static ti add16(ti a, ti b) { return _mm256_add_epi16(a, b); }
  static ti sub16(ti a, ti b) { return _mm256_sub_epi16(a, b); }
  static ti mul16(ti a, ti b) { return _mm256_mullo_epi16(a, b); }
  static ti min16(ti a, ti b) { return _mm256_min_epi16(a, b); }
  static ti gt16(ti a, ti b) { return _mm256_cmpgt_epi16(a, b); }
  static ti add32(ti a, ti b) { return _mm256_add_epi32(a, b); }
  static ti sub32(ti a, ti b) { return _mm256_sub_epi32(a, b); }
  static ti eq32(ti a, ti b) { return _mm256_cmpeq_epi32(a, b); }
  static ti gt32(ti a, ti b) { return _mm256_cmpgt_epi32(a, b); }
  static ti and_(ti a, ti b) { return _mm256_and_si256(a, b); }
  static ti or_(ti a, ti b) { return _mm256_or_si256(a, b); }
  static ti xor_(ti a, ti b) { return _mm256_xor_si256(a, b); }
  static ti andnot(ti a, ti b) { return _mm256_andnot_si256(a, b); }
  static ti select(ti m, ti a, ti b) { return _mm256_blendv_epi8(b, a, m); }
  template <int N> static ti srl16(ti v) { return _mm256_srli_epi16(v, N); }
  template <int N> static ti srl32(ti v) { return _mm256_srli_epi32(v, N); }
  template <int N> static ti sll32(ti v) { return _mm256_slli_epi32(v, N); }
  static ti srl32(ti v, int32_t n) { return _mm256_srl_epi32(v, _mm_cvtsi32_si128(n)); }
  static ti sll32(ti v, int32_t n) { return _mm256_sll_epi32(v, _mm_cvtsi32_si128(n)); }
  static ti lo8(ti v) { return _mm256_unpacklo_epi8(v, zero()); }
  static ti hi8(ti v) { return _mm256_unpackhi_epi8(v, zero()); }
  static ti pack16(ti lo, ti hi) { return _mm256_packus_epi16(lo, hi); }
  static ti lo32(ti a, ti b) { return _mm256_unpacklo_epi32(a, b); }
  static ti hi32(ti a, ti b) { return _mm256_unpackhi_epi32(a, b); }
  static int movemask(ti v) { return _mm256_movemask_epi8(v); }
  static ti gather32(const int32_t* base, ti index) { return _mm256_i32gather_epi32(base, index, 4); }

  // ---- Floats ----
  static tf setf(float v) { return _mm256_set1_ps(v); }
  static tf mulf(tf a, tf b) { return _mm256_mul_ps(a, b); }
  static tf maxf(tf a, tf b) { return _mm256_max_ps(a, b); }
  static tf minf(tf a, tf b) { return _mm256_min_ps(a, b); }
  static ti bits(tf v) { return _mm256_castps_si256(v); }
  static ti round_int(tf v) { return _mm256_cvtps_epi32(v); }
  static tf loadf(const void* p) { return _mm256_loadu_ps(static_cast<const float*>(p)); }
  static void storef(void* p, tf v) { _mm256_storeu_ps(static_cast<float*>(p), v); }
  static tf addf(tf a, tf b) { return _mm256_add_ps(a, b); }
  static tf subf(tf a, tf b) { return _mm256_sub_ps(a, b); }
  static tf divf(tf a, tf b) { return _mm256_div_ps(a, b); }
  static tf fromi(ti v) { return _mm256_castsi256_ps(v); }
  static ti ltf(tf a, tf b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LT_OQ)); }
  static ti eqf(tf a, tf b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_EQ_OQ)); }
  static tf selectf(ti m, tf a, tf b) { return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(m)); }
  template <int K> static tf spreadf(tf v) { return _mm256_shuffle_ps(v, v, K * 0x55); }
  // The red, green and blue floats of pixels 16-byte HDR pixels, one vector each: pixels k and k + 4
  // share a vector, whose halves are then transposed alike.
  static void load_hdr(const uint8_t* p, tf& r, tf& g, tf& b) {
    const auto pair = [p](int k) {
      return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(p + 16 * k))),
                                  _mm_loadu_ps(reinterpret_cast<const float*>(p + 16 * (k + 4))), 1);
    };
    const tf a0 = pair(0), a1 = pair(1), a2 = pair(2), a3 = pair(3);
    const tf rg01 = _mm256_unpacklo_ps(a0, a1), bw01 = _mm256_unpackhi_ps(a0, a1);
    const tf rg23 = _mm256_unpacklo_ps(a2, a3), bw23 = _mm256_unpackhi_ps(a2, a3);
    r = _mm256_shuffle_ps(rg01, rg23, 0x44);
    g = _mm256_shuffle_ps(rg01, rg23, 0xEE);
    b = _mm256_shuffle_ps(bw01, bw23, 0x44);
  }

  // As tsse2::low_words, by an unsigned pack: lanes that may be negative keep their low 16 bits first.
  template <bool Negative>
  static __m128i low_words(__m128i a, __m128i b) {
    if constexpr (Negative) {
      const __m128i low = _mm_set1_epi32(0xFFFF);
      a = _mm_and_si128(a, low);
      b = _mm_and_si128(b, low);
    }
    return _mm_packus_epi32(a, b);
  }

  // ---- Doubles ----
  using tq = __m256d;
  static tq qset(double v) { return _mm256_set1_pd(v); }
  static tq qadd(tq a, tq b) { return _mm256_add_pd(a, b); }
  static tq qsub(tq a, tq b) { return _mm256_sub_pd(a, b); }
  static tq qmul(tq a, tq b) { return _mm256_mul_pd(a, b); }
  static tq qdiv(tq a, tq b) { return _mm256_div_pd(a, b); }
  static tq qfrom(__m128i v) { return _mm256_cvtepi32_pd(v); }
  static __m128i qround(tq v) { return _mm256_cvtpd_epi32(v); }
  static tq qfromf(__m128 v) { return _mm256_cvtps_pd(v); }
  static __m128 qtof(tq v) { return _mm256_cvtpd_ps(v); }
  static tq qlookup(const double* table, __m128i index) { return _mm256_i32gather_pd(table, index, 8); }
};

}  // namespace
