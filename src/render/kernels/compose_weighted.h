// The weighted rule of the 16-bit and HDR compose rows (a layer pixel laid with transparency u
// between 0 and 255 over a composite pixel of transparency ct between 0 and 255) on eight pixels at
// once, on 256-bit registers, beside the other rules by lane masks: the AVX2 rows of compose_simd.h
// hand here every group of eight that is not all laid by the faded rule, the common case being a
// layer and a composite that both have transparency of their own.
//
// The rule, as the plain rows compute it in double per channel, is C (1 - a) b / e + P a / e with
// a = 1 - u / 255, b = 1 - ct / 255 and e = a + b - a b: two divisions per channel. Here the pixel's
// two colour weights low = (1 - a) b / e and up = a / e take one division (HDR pixels read the same
// doubles from hdr_pair_weights(), filled once by these operations), and C low + P up differs
// from the rule's double by a few units of its last place at most: its two terms never have
// opposite signs for floats of one sign, and 16-bit words are within 65536. So it rounds to the
// same word, or the same float, unless it lies within a sliver of a rounding boundary; a group with
// such a value is computed again as the rule is written. Every result is thus the plain rows', bit
// for bit, at a sixth of the divisions (HDR: none). The HDR sum is fused, as on AVX-512 (one
// rounding fewer, so never further from the rule; the column is compiled with FMA for it alone).
//
// HDR groups wait (thdrrow8): a group's weights are prefetched when it comes and the group is laid
// two groups later, when they have arrived.
//
// Include only from compose_simd.h (an instruction-set file's rows); the templates are instantiated
// only by the AVX2 rows.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/kernels/compose_rows.h"

namespace {

// 1 - u / 255 of eight transparencies (0..255) in two halves of four doubles, equal to
// complement_fractions(): that table holds the float nearest u / 255 (made through long double, whose
// rounding never lands on a half-way point between floats: the binary digits of u / 255 repeat u
// every eight places), which is the float division's own correctly rounded quotient. A division of
// eight lanes costs less than gathering eight table entries.
template <class V>
inline void unit_complements8(__m256i u, __m256d& lo, __m256d& hi) {
  const __m256 f = _mm256_div_ps(_mm256_cvtepi32_ps(u), _mm256_set1_ps(255.0f));
  const __m256d one = _mm256_set1_pd(1.0);
  lo = _mm256_sub_pd(one, _mm256_cvtps_pd(_mm256_castps256_ps128(f)));
  hi = _mm256_sub_pd(one, _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1)));
}

// The complements of the last four transparencies met, kept: a layer's own opacity, runs of one
// transparency and a mask's slow ramps give the same four again and again, each half of a group on
// its own (the halves of eight pixels of one mask step often differ, those of the next group do not).
template <class V>
struct tcomplements8 {
  __m128i key = _mm_set1_epi32(-1);
  __m256d value{};
  __m256d half(__m128i u) {
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(u, key)) != 0xFFFF) {
      key = u;
      value = _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_cvtps_pd(_mm_div_ps(_mm_cvtepi32_ps(u), _mm_set1_ps(255.0f))));
    }
    return value;
  }
  void of(__m256i u, __m256d& a_lo, __m256d& a_hi) {
    a_lo = half(_mm256_castsi256_si128(u));
    a_hi = half(_mm256_extracti128_si256(u, 1));
  }
};

// The weights of four pixels from their a (1 - u / 255) and b (1 - ct / 255).
template <class V>
struct tweighted4 {
  __m256d a, b, e, low, up;
  __m128i te;  // the transparency byte of the result: 255 - round(255 e), held to 0..255
  tweighted4(__m256d a_, __m256d b_) : a(a_), b(b_) {
    const __m256d one = _mm256_set1_pd(1.0);
    e = _mm256_sub_pd(_mm256_add_pd(a, b), _mm256_mul_pd(a, b));
    const __m256d r = _mm256_div_pd(one, e);
    low = _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(one, a), b), r);
    up = _mm256_mul_pd(a, r);
    const __m128i rounded = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_set1_pd(255.0), e));
    te = _mm_sub_epi32(_mm_set1_epi32(255), _mm_min_epi32(_mm_max_epi32(rounded, _mm_setzero_si128()), _mm_set1_epi32(255)));
  }
  // The rule as written.
  __m256d exact(__m256d C, __m256d P) const {
    const __m256d one = _mm256_set1_pd(1.0);
    return _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(C, _mm256_sub_pd(one, a)), b), e),
                         _mm256_div_pd(_mm256_mul_pd(P, a), e));
  }
  __m256d quick(__m256d C, __m256d P) const { return _mm256_add_pd(_mm256_mul_pd(C, low), _mm256_mul_pd(P, up)); }
};

// Lanes of a quick 16-bit sum within 2^-20 of a half, where rounding it might not give the rule's word.
template <class V>
inline __m256d near_half(__m256d g) {
  const __m256d off = _mm256_sub_pd(g, _mm256_round_pd(g, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
  return _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), off), _mm256_set1_pd(0.5 - 0x1p-20), _CMP_GT_OQ);
}

// How each of eight pixels is laid, from u and the composite's ct: the cases of the rule as lane
// masks (as tlaycases in compose_simd.h, on 256-bit registers).
template <class V>
struct tlaycases8 {
  __m256i clear, active, under_clear, take_layer, faded, general;
  tlaycases8(__m256i u, __m256i ct) {
    const __m256i k255 = _mm256_set1_epi32(255), kzero = _mm256_setzero_si256();
    clear = _mm256_cmpeq_epi32(u, k255);
    const __m256i opaque = _mm256_cmpeq_epi32(u, kzero);
    under_clear = _mm256_cmpeq_epi32(ct, k255);
    const __m256i under_opaque = _mm256_cmpeq_epi32(ct, kzero);
    active = _mm256_andnot_si256(_mm256_or_si256(clear, opaque), _mm256_set1_epi32(-1));
    take_layer = _mm256_or_si256(opaque, _mm256_and_si256(active, under_clear));
    faded = _mm256_and_si256(active, under_opaque);
    general = _mm256_andnot_si256(_mm256_or_si256(under_opaque, under_clear), active);
  }
  // The general lanes of half h as 64-bit lanes, beside the doubles of that half.
  __m256i general_half(int h) const {
    return _mm256_cvtepi32_epi64(h ? _mm256_extracti128_si256(general, 1) : _mm256_castsi256_si128(general));
  }
  // The transparency byte: the composite's under u 255, 0 for u 0 and over an opaque pixel, u over
  // a fully transparent one, te (255 - round(255 e)) by the weighted rule.
  __m256i transparency(__m256i u, __m256i ct, __m256i te) const {
    __m256i t = _mm256_and_si256(clear, ct);
    t = _mm256_blendv_epi8(t, u, _mm256_and_si256(active, under_clear));
    return _mm256_blendv_epi8(t, te, general);
  }
};

// Half h of channel ch (words) as four doubles: widened again where needed rather than kept in
// registers, of which the rule would need more than there are.
template <class V>
inline __m256d widened_words(const __m256i* v, int ch, int h) {
  return _mm256_cvtepi32_pd(h ? _mm256_extracti128_si256(v[ch], 1) : _mm256_castsi256_si128(v[ch]));
}

// round(u ct / 255) of eight lanes, the t byte of every case of the rule (see weighted16_by_table).
template <class V>
inline __m256i laid_transparency8(__m256i u, __m256i ct, __m256i half = _mm256_set1_epi32(128)) {
  // round(x / 255) of x = u ct <= 65025, exact as in tsimd8::div255_32.
  const __m256i x = _mm256_add_epi32(_mm256_mullo_epi16(u, ct), half);
  return _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 8)), 8);
}

// Eight 16-bit pixels by the layer's weight alone, every case of the rule at once: the word is
// C + (P - C) w with w = a / e, since (1 - a) b / e + a / e = 1, and w from upper_weight_table() in
// 0.30 fixed point (W) makes it F = C + (P - C) W / 2^30, exact in 64-bit integers. The table's 2^30 and
// 0 give the layer's and the composite's words exactly, and for an opaque composite pixel W
// approximates a, the faded rule's weight. The t byte needs no table: 255 e = 255 - 255 (u / 255)
// (ct / 255) to within 2^-14 (two floats within 2^-24 relative each), and u ct / 255 lies at least
// 1/510 from a half, so 255 - round(255 e) is round(u ct / 255) for every pair, the ends included.
//
// Why F rounds as the rule does. Let V = C + (P - C) w in real numbers, a and b being the rule's own
// doubles (exact: 1 minus a float of at most 24 bits at exponent -9 or above needs 32 bits). The
// rule's double R: its e is a + b - a b in three roundings without cancellation beyond a factor 2
// (e >= max(a, b)), so within 2^-50 relative, and its six further roundings of values below 65536
// each add at most 2^-37; |R - V| < 65535 2^-50 + 6 2^-37 < 2^-32. (The faded rule's R is V
// exactly.) The table: |W / 2^30 - w| <= 2^-31 + 2^-62, so |F - V| <= 65535 (2^-31 + 2^-62) < 2^-15.
// Hence |F - R| < 2^-14: where F's fraction lies more than 2^-12 from one half, R lies on the same
// side of the same half, is no tie, and rounds to F's nearest integer. Other lanes, about one in
// 2^11 words, make this return false with nothing written, and the group takes the rule as written.
template <class V, bool Lab>
inline bool weighted16_by_table(__m256i* cw, const __m256i* pw, __m256i u, __m256i ct, const int32_t* upper) {
  const __m256i W = _mm256_i32gather_epi32(upper, _mm256_or_si256(_mm256_slli_epi32(ct, 8), u), 4);
  const __m256i W_odd = _mm256_srli_epi64(W, 32);
  // 4 (P - C) W + 2^31 + 2^20 in two's complement: its high half is floor(F - C + 1/2 + 2^-12) and its
  // low half the fraction of F + 1/2 + 2^-12 in units of 2^-32, below 2^21 (unsigned) just where F lies
  // within 2^-12 of one half; elsewhere the 2^-12 moves no carry into the high half.
  const __m256i offset = _mm256_set1_epi64x((int64_t{1} << 31) + (int64_t{1} << 20));
  // The least such fraction over the channels.
  __m256i nearest = _mm256_set1_epi32(-1);
  __m256i r[3];
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
    const __m256i d = _mm256_slli_epi32(_mm256_sub_epi32(pw[ch], cw[ch]), 2);
    const __m256i even = _mm256_add_epi64(_mm256_mul_epi32(d, W), offset);
    const __m256i odd = _mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(d, 32), W_odd), offset);
    const __m256i whole = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
    nearest = _mm256_min_epu32(nearest, _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA));
    r[ch] = _mm256_add_epi32(cw[ch], whole);
  }
  const __m256i unsure = _mm256_cmpeq_epi32(_mm256_min_epu32(nearest, _mm256_set1_epi32((1 << 21) - 1)), nearest);
  if (!_mm256_testz_si256(unsure, unsure)) return false;
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) cw[ch] = r[ch];
  cw[3] = _mm256_or_si256(_mm256_andnot_si256(_mm256_set1_epi32(255), cw[3]), laid_transparency8<V>(u, ct));
  return true;
}

// Eight 16-bit pixels as four word vectors (lanes in the order of compose_simd.h's eight-pixel rows),
// a and b of the two halves of the lanes, laid by whichever rule each takes: the colour words
// w[0..2] and the t byte of w[3] become the rule's, the rest of w[3] (the byte after t) stays. Words
// 1 and 2 are signed where Lab.
template <class V, bool Lab>
[[gnu::noinline]] void weighted16_eight(__m256i* cw, const __m256i* pw, __m256i u, __m256i ct, __m256d a_lo, __m256d a_hi,
                             __m256d b_lo, __m256d b_hi) {
  const tlaycases8<V> k(u, ct);
  const bool any_faded = _mm256_movemask_epi8(k.faded) != 0;
  const tweighted4<V> w[2] = {tweighted4<V>(a_lo, b_lo), tweighted4<V>(a_hi, b_hi)};
  const __m256i general[2] = {k.general_half(0), k.general_half(1)};
  const auto doubles = widened_words<V>;
  __m256d g[3][2];
  __m256d unsure = _mm256_setzero_pd();
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch)
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
      g[ch][h] = w[h].quick(doubles(cw, ch, h), doubles(pw, ch, h));
      unsure = _mm256_or_pd(unsure, _mm256_and_pd(near_half<V>(g[ch][h]), _mm256_castsi256_pd(general[h])));
    }
  if (_mm256_movemask_pd(unsure) != 0)
    for (int ch = 0; ch < 3; ++ch)
      for (int h = 0; h < 2; ++h) g[ch][h] = w[h].exact(doubles(cw, ch, h), doubles(pw, ch, h));
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
    __m256i v = _mm256_blendv_epi8(cw[ch], pw[ch], k.take_layer);
    if (any_faded) {
      // (P - C) a + C, exact in double, between C and P: no clamp.
      const auto faded = [&](int h, __m256d a) {
        const __m256d C = doubles(cw, ch, h);
        return _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(doubles(pw, ch, h), C), a), C));
      };
      const __m128i f0 = faded(0, a_lo), f1 = faded(1, a_hi);
      v = _mm256_blendv_epi8(v, _mm256_inserti128_si256(_mm256_castsi128_si256(f0), f1, 1), k.faded);
    }
    __m256i r = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_cvtpd_epi32(g[ch][0])), _mm256_cvtpd_epi32(g[ch][1]), 1);
    const bool is_signed = Lab && ch > 0;
    r = _mm256_min_epi32(_mm256_max_epi32(r, _mm256_set1_epi32(is_signed ? -32768 : 0)), _mm256_set1_epi32(is_signed ? 32767 : 65535));
    cw[ch] = _mm256_blendv_epi8(v, r, k.general);
  }
  const __m256i te = _mm256_inserti128_si256(_mm256_castsi128_si256(w[0].te), w[1].te, 1);
  cw[3] = _mm256_or_si256(_mm256_andnot_si256(_mm256_set1_epi32(255), cw[3]), k.transparency(u, ct, te));
}

// The weights (low, up) of four HDR pixels from hdr_pair_weights(), pixel k's pair at w + at[k]: one
// 16-byte read a pixel, the pairs of pixels 0 and 2, and 1 and 3, in the halves of two registers,
// then split. A gather of the same doubles costs several times as much.
template <class V>
inline void fetched_weights4(const double* w, const int32_t* at, __m256d& low, __m256d& up) {
  const __m256d even = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(w + at[0])), _mm_loadu_pd(w + at[2]), 1);
  const __m256d odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(w + at[1])), _mm_loadu_pd(w + at[3]), 1);
  low = _mm256_unpacklo_pd(even, odd);
  up = _mm256_unpackhi_pd(even, odd);
}

// The sign bit of each lane set where some colour channel of the composite (cv) and of the layer
// (pv) have opposite signs.
template <class V>
inline __m256i opposite_signs8(const __m256* cv, const __m256* pv) {
  return _mm256_castps_si256(_mm256_or_ps(_mm256_or_ps(_mm256_xor_ps(cv[0], pv[0]), _mm256_xor_ps(cv[1], pv[1])),
                                          _mm256_xor_ps(cv[2], pv[2])));
}

// The constants of the HDR groups' tests and t bytes, made once per row and read from memory where
// they are used. A group is laid by a call of its own, and a constant made there costs a move and a
// broadcast among the conversions and shuffles on every call; the empty statement hides the values,
// so the compiler reads them rather than making them again.
template <class V>
struct thdrconstants8 {
  __m256i near_add, near_bits, outside_sub, outside_top, low_byte, half;
  // The t bytes of two pixels, and the three bytes after each, which a copied pixel keeps from the
  // composite.
  __m256i t_bytes, after_t;
  thdrconstants8()
      : near_add(_mm256_set1_epi32((1 << 12) - (1 << 28))),
        near_bits(_mm256_set1_epi32((1 << 29) - (1 << 13))),
        outside_sub(_mm256_set1_epi32(0x01000001)),
        outside_top(_mm256_set1_epi32(static_cast<int32_t>(0xFDFFFFFEu))),
        low_byte(_mm256_set1_epi32(255)),
        half(_mm256_set1_epi32(128)),
        t_bytes(_mm256_setr_epi32(0, 0, 0, 0xFF, 0, 0, 0, 0xFF)),
        after_t(_mm256_setr_epi32(0, 0, 0, static_cast<int32_t>(0xFFFFFF00u), 0, 0, 0, static_cast<int32_t>(0xFFFFFF00u))) {
    asm volatile("" : "+m"(*this));
  }
};

// Lanes (in the order of the channels) of eight quick HDR sums g (two halves of doubles, as floats r) whose float
// might not be the rule's, tested in two parts. On the doubles: within 2^12 units of the double's last
// place of a point half-way between two floats (bits 0..28 of such a point are 0x10000000), read from
// the low 32 bits of each double, which for both halves fit one register. On the floats: a magnitude
// of FLT_MIN or less, infinite or NaN, which covers every double outside the normal floats (a double
// just below FLT_MIN may round up to it); and colours of opposite signs (signs: the sign bit of each
// lane set where some channel's colours have opposite signs, as opposite_signs8 gives it).
// InOrder false leaves the lanes in the order 0, 1, 4, 5, 2, 3, 6, 7, for a group whose every lane
// counts, and only each lane's sign bit meaningful, as a movemask reads it.
template <class V, bool InOrder = true>
inline __m256i unsure_floats8(const __m256d (*g)[2], const __m256* r, __m256i signs, const thdrconstants8<V>& k) {
  // The first channel starts the least and the greatest: the compiler does not drop a min with all
  // ones or a max with 0.
  __m256i near{}, outside{};
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
    // The low words of pixels 0, 1, 4, 5 | 2, 3, 6, 7.
    const __m256i words = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(g[ch][0]), _mm256_castpd_ps(g[ch][1]), 0x88));
    const __m256i near_ch = _mm256_and_si256(_mm256_add_epi32(words, k.near_add), k.near_bits);
    // Twice the magnitude's bits less 0x01000001 wraps above every normal float's but FLT_MIN's.
    const __m256i outside_ch = _mm256_sub_epi32(_mm256_slli_epi32(_mm256_castps_si256(r[ch]), 1), k.outside_sub);
    near = ch ? _mm256_min_epu32(near, near_ch) : near_ch;
    outside = ch ? _mm256_max_epu32(outside, outside_ch) : outside_ch;
  }
  __m256i near_lanes = _mm256_cmpeq_epi32(near, _mm256_setzero_si256());
  if constexpr (InOrder) near_lanes = _mm256_permutevar8x32_epi32(near_lanes, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
  const __m256i outside_lanes = _mm256_cmpeq_epi32(_mm256_max_epu32(outside, k.outside_top), outside);
  const __m256i lanes = _mm256_or_si256(near_lanes, outside_lanes);
  if constexpr (!InOrder) return _mm256_or_si256(lanes, signs);
  return _mm256_or_si256(lanes, _mm256_srai_epi32(signs, 31));
}

// The four-by-four transpose within each 128-bit half that takes eight HDR pixels (pixels 2 k and
// 2 k + 1 in register k, as memory holds them) into red, green, blue and the word holding t, and
// back. The lanes of a channel hold pixels 0, 2, 4, 6 | 1, 3, 5, 7.
template <class V>
inline void transposed_hdr8(__m256* v) {
  const __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpackhi_ps(v[0], v[1]);
  const __m256 t2 = _mm256_unpacklo_ps(v[2], v[3]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
  v[0] = _mm256_shuffle_ps(t0, t2, 0x44);
  v[1] = _mm256_shuffle_ps(t0, t2, 0xEE);
  v[2] = _mm256_shuffle_ps(t1, t3, 0x44);
  v[3] = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// Eight HDR pixels from channels back into memory.
template <class V>
inline void stored_hdr8(uint8_t* c, __m256* cv) {
  transposed_hdr8<V>(cv);
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) _mm256_storeu_ps(reinterpret_cast<float*>(c + 32 * k), cv[k]);
}

// Eight HDR pixels that are not all laid by the faded rule, waiting to be laid: their channels (red,
// green, blue; lanes as transposed_hdr8 orders them), the composite's word holding t with the t byte
// round(u ct / 255) already in it (the weighted rule's, laid_transparency8), where they go, and where
// each lane's weights (low, up) lie in hdr_pair_weights(), which also gives u and ct back to the
// groups that take the lane masks. Those are asked for (prefetched) when
// the group starts to wait and read when it is laid: reads from a table of a megabyte, at places that
// the pixels' own transparencies give, mostly miss the nearer caches, and a step that waits for them
// holds up every step after it.
template <class V>
struct thdrwaiting8 {
  __m256 cv[4], pv[3];
  __m256i signs;  // opposite_signs8 of the channels, taken while they are in registers
  alignas(32) int32_t at[8];  // each lane's place in hdr_pair_weights(): 2 (256 ct + u)
  uint8_t* c;
  bool by_weights;  // no composite pixel is opaque: every pixel may be laid by its pair's weights
};

// Half h of channel ch of a waiting group as four doubles, straight from memory: a load, where
// taking the upper half out of a register costs a shuffle, and shuffles and conversions share units.
template <class V>
inline __m256d widened_hdr8(const __m256* v, int ch, int h) {
  return _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(v + ch) + 4 * h));
}

// The quick sums C low + P up of a waiting group's three channels, as doubles (g, both halves) and
// as floats (r). Fused: one rounding fewer than the plain sum, so within the same bound of the rule.
template <class V>
inline void quick_hdr_sums8(const thdrwaiting8<V>& w, const __m256d* low, const __m256d* up, __m256d (*g)[2], __m256* r) {
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h)
      g[ch][h] = _mm256_fmadd_pd(widened_hdr8<V>(w.cv, ch, h), low[h], _mm256_mul_pd(widened_hdr8<V>(w.pv, ch, h), up[h]));
    r[ch] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(g[ch][0])), _mm256_cvtpd_ps(g[ch][1]), 1);
  }
}

// A waiting group over eight composite pixels none of which is opaque (the common case of a layer
// and a composite that both have transparency of their own), laid and stored without lane masks.
// The pixels of the rule's other cases among them take their pair's weights too, which give the
// case's colours exactly or an unsure sum: for u 255, low = b (1 / b) and up 0, so the sum lies
// within two units of the double's last place of C (the colour kept), a float, far from any point
// half-way between floats; for u 0, e = (1 + b) - b is exactly 1 (1 + b has at most 33 bits), low 0
// and up 1, so the sum is P (the colour taken); over a fully transparent pixel, low 0 and up a (1 / a),
// so the sum lies as near P. A zero, subnormal, infinite or NaN colour makes the sum unsure (u and ct
// both 255 give e 0 and NaN weights), so the group takes the lane masks. The t byte round(u ct / 255),
// already in the group's word, is ct for u 255, 0 for u 0 and u over a fully transparent pixel, as
// those cases give it. Over an
// opaque pixel the faded rule rounds differently, so such groups are not laid here. False, with
// nothing written, where some sum is unsure.
template <class V>
inline bool weighted_hdr_all8(thdrwaiting8<V>& w, const __m256d* low, const __m256d* up, const thdrconstants8<V>& k) {
  __m256d g[3][2];
  __m256 r[4];
  quick_hdr_sums8(w, low, up, g, r);
  if (_mm256_movemask_ps(_mm256_castsi256_ps(unsure_floats8<V, false>(g, r, w.signs, k))) != 0) return false;
  r[3] = w.cv[3];
  stored_hdr8<V>(w.c, r);
  return true;
}

// The same as weighted16_eight for a waiting group of eight HDR pixels, then stored: the colours and
// the t byte become the rule's, the word's other bytes stay. The weighted rule's weights were computed
// with the operations of tweighted4, so C low + P up is the same quick sum and the same sliver test
// holds; the t byte is round(u ct / 255), which is 255 - round(255 e) for every pair (see
// weighted16_by_table).
template <class V>
[[gnu::noinline]] void weighted_hdr_eight(thdrwaiting8<V>& w, const double* weights, const thdrconstants8<V>& constants) {
  __m256d low[2], up[2];
  fetched_weights4<V>(weights, w.at, low[0], up[0]);
  fetched_weights4<V>(weights, w.at + 4, low[1], up[1]);
  if (w.by_weights && weighted_hdr_all8<V>(w, low, up, constants)) return;
  __m256* cv = w.cv;
  const __m256* pv = w.pv;
  const __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.at));
  const __m256i u = _mm256_and_si256(_mm256_srli_epi32(at, 1), constants.low_byte), ct = _mm256_srli_epi32(at, 9);
  const tlaycases8<V> k(u, ct);
  const bool any_faded = _mm256_movemask_epi8(k.faded) != 0;
  const bool any_general = _mm256_movemask_epi8(k.general) != 0;
  __m256 r[3];
  if (any_general) {
    __m256d g[3][2];
    quick_hdr_sums8(w, low, up, g, r);
    const __m256i unsure = _mm256_and_si256(unsure_floats8<V>(g, r, w.signs, constants), k.general);
    if (!_mm256_testz_si256(unsure, unsure)) {
      // The rule as written, C (1 - a) b / e + P a / e, for every weighted lane.
      __m256d a[2], b[2];
      unit_complements8<V>(u, a[0], a[1]);
      unit_complements8<V>(ct, b[0], b[1]);
      const tweighted4<V> tw[2] = {tweighted4<V>(a[0], b[0]), tweighted4<V>(a[1], b[1])};
      for (int ch = 0; ch < 3; ++ch)
        r[ch] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(tw[0].exact(widened_hdr8<V>(cv, ch, 0), widened_hdr8<V>(pv, ch, 0)))),
                                     _mm256_cvtpd_ps(tw[1].exact(widened_hdr8<V>(cv, ch, 1), widened_hdr8<V>(pv, ch, 1))), 1);
    }
  }
  __m256d a_lo{}, a_hi{};
  if (any_faded) unit_complements8<V>(u, a_lo, a_hi);
  __m256 out[4];
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
    __m256 v = _mm256_blendv_ps(cv[ch], pv[ch], _mm256_castsi256_ps(k.take_layer));
    if (any_faded) {
      // (P - C) a + C, exact in double, between C and P: no clamp.
      const auto faded = [&](int h, __m256d a) {
        const __m256d C = widened_hdr8<V>(cv, ch, h);
        return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(widened_hdr8<V>(pv, ch, h), C), a), C));
      };
      const __m128 f0 = faded(0, a_lo), f1 = faded(1, a_hi);
      v = _mm256_blendv_ps(v, _mm256_insertf128_ps(_mm256_castps128_ps256(f0), f1, 1), _mm256_castsi256_ps(k.faded));
    }
    if (any_general) v = _mm256_blendv_ps(v, r[ch], _mm256_castsi256_ps(k.general));
    out[ch] = v;
  }
  out[3] = _mm256_castsi256_ps(_mm256_or_si256(_mm256_andnot_si256(_mm256_set1_epi32(255), _mm256_castps_si256(cv[3])),
                                               k.transparency(u, ct, laid_transparency8<V>(u, ct))));
  stored_hdr8<V>(w.c, out);
}

// What the AVX2 HDR row keeps from step to step: the layer's last complements (for the faded rule)
// and the groups waiting for the weighted rule, each laid two groups after it came, once its
// weights have arrived. Every group is laid by the end of the row (finish()); the groups' pixels
// are apart, so the order they are written in does not matter.
template <class V>
struct thdrrow8 {
  tcomplements8<V> complements;
  const double* weights = hdr_pair_weights();
  thdrconstants8<V> constants;
  static constexpr int32_t slots = 3;
  thdrwaiting8<V> slot[slots];
  // The slot the next group fills: the one laid last, or one never filled (c null). Every other
  // slot holds a group still waiting, or none.
  thdrwaiting8<V>* fill = slot;
  // Written out, so that a row's state starts without clearing the slots (over a kilobyte, a
  // noticeable part of a short or opaque row): only their places are marked empty.
  thdrrow8() {
    for (thdrwaiting8<V>& w : slot) w.c = nullptr;
  }
  // The slot for a group to fill before hand().
  thdrwaiting8<V>& fresh() { return *fill; }
  // The filled group's weights asked for, and the oldest group laid once every slot is taken. A
  // pointer and a test of the oldest slot per group, where counting the waiting groups and finding
  // a slot by its number cost a dozen operations among the group's own.
  void hand(__m256i u, __m256i ct) {
    thdrwaiting8<V>& w = *fill;
    const __m256i idx = _mm256_slli_epi32(_mm256_or_si256(_mm256_slli_epi32(ct, 8), u), 1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w.at), idx);
    // The prefetches take the places from the register, two lanes a move: read back from memory
    // at once, the lanes wait for the store above to be written.
    const __m128i lo = _mm256_castsi256_si128(idx), hi = _mm256_extracti128_si256(idx, 1);
    const uint64_t q[4] = {static_cast<uint64_t>(_mm_cvtsi128_si64(lo)), static_cast<uint64_t>(_mm_extract_epi64(lo, 1)),
                           static_cast<uint64_t>(_mm_cvtsi128_si64(hi)), static_cast<uint64_t>(_mm_extract_epi64(hi, 1))};
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      _mm_prefetch(reinterpret_cast<const char*>(weights + static_cast<uint32_t>(q[k])), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(weights + (q[k] >> 32)), _MM_HINT_T0);
    }
    // The slot after this one holds the oldest group, laid now and filled next.
    thdrwaiting8<V>* oldest = fill + 1 == slot + slots ? slot : fill + 1;
    fill = oldest;
    if (oldest->c) weighted_hdr_eight<V>(*oldest, weights, constants);
  }
  void finish() {
    for (thdrwaiting8<V>& w : slot)
      if (&w != fill && w.c) weighted_hdr_eight<V>(w, weights, constants);
  }
};

}  // namespace
