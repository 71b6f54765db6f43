// The compose rows written once over a vector vocabulary V (simd_sse2.h, simd_avx2.h), and the 8-bit
// arithmetic the other vector rows share. Every value equals the plain rows' (compose_rows.cpp): the
// table entries those read are computed here exactly (round(a b / 255) never meets a half), the over
// weights come from over_table itself, and the 16-bit rule runs the same double operations in the
// same order (HDR: the float rule in the same double operations; on AVX2 the weighted rule as
// compose_weighted.h computes it, to the same words and floats). Pixels past the last whole vector
// go to the plain row.
//
// Include only from an instruction-set file, after everything else it includes: all of it has
// internal linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "gui/surface/lookup_tables.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/compose_weighted.h"
#include "render/kernels/kernel_paths.h"
#include "render/kernels/simd_sse2.h"

namespace {

// 8-bit helpers. 16-bit lanes hold channel values of 4-byte pixels as lo8 / hi8 give them; 32-bit
// lanes hold one value per pixel.
template <class V>
struct tsimd8 {
  using I = typename V::ti;
  // round(x / 255) for products x <= 65025 in 16-bit lanes (exact: x / 255 is never a half).
  static I div255_16(I x) {
    x = V::add16(x, V::set16(128));
    return V::template srl16<8>(V::add16(x, V::template srl16<8>(x)));
  }
  // The same in 32-bit lanes.
  static I div255_32(I x) {
    x = V::add32(x, V::set32(128));
    return V::template srl32<8>(V::add32(x, V::template srl32<8>(x)));
  }
  // round(a b / 255) of values 0..255 in 32-bit lanes (the 16-bit product of the low halves).
  static I mul255_32(I a, I b) { return div255_32(V::mul16(a, b)); }
  // A per-pixel value (32-bit lanes, 0..255) in the four 16-bit lanes of its pixel, for the lo8 and
  // hi8 halves.
  static I spread_lo(I v) {
    const I w = V::or_(v, V::template sll32<16>(v));
    return V::lo32(w, w);
  }
  static I spread_hi(I v) {
    const I w = V::or_(v, V::template sll32<16>(v));
    return V::hi32(w, w);
  }
  // p laid with transparency u over c: c + round((255 - u)(p - c) / 255) = round((u c + (255 - u) p) / 255).
  static I lerp(I u, I c, I p) {
    return div255_16(V::add16(V::mul16(u, c), V::mul16(V::sub16(V::set16(255), u), p)));
  }
  // The over rule: round(c wl / 255) + round(p wu / 255), at most 255.
  static I weighted(I wl, I wu, I c, I p) {
    return V::min16(V::add16(div255_16(V::mul16(c, wl)), div255_16(V::mul16(p, wu))), V::set16(255));
  }
};

// How a row takes the layer's transparency: through the mask, not at all (layer transparency 0), or
// as the layer's opacity.
enum tcomposemode { compose_masked, compose_plain, compose_faded };

inline int32_t held_transparency(int32_t t) { return t < 0 ? 0 : t > 255 ? 255 : t; }

// ---- 8 bits, 4-byte pixels (RGB, and Lab with a and b flipped to their offset form) ----

template <class V, bool Lab, int Mode>
int32_t compose8_body(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count, int32_t opacity) {
  using I = typename V::ti;
  using K = tsimd8<V>;
  constexpr int N = V::pixels;
  const I k255 = V::set32(255), kzero = V::zero(), kop = V::set32(opacity), ones = V::set32(-1);
  const I flip = V::set32(Lab ? 0x00808000 : 0), colours = V::set32(0x00FFFFFF);
  const int32_t* over = nullptr;
  int32_t i = 0;
  bool in_run = true;
  for (; i + N <= count; i += N) {
    if constexpr (Mode == compose_plain) {
      // Opaque layer pixels replace the composite's whole: within a run of them (after a vector of
      // opaque pixels), four vectors are tried and copied at once.
      while (in_run && i + 4 * N <= count) {
        const uint8_t* p = layer + int64_t{i} * 4;
        const I a = V::load(p), b = V::load(p + 4 * N), d = V::load(p + 8 * N), e = V::load(p + 12 * N);
        const I t_bytes = V::and_(V::or_(V::or_(a, b), V::or_(d, e)), V::set32(static_cast<int32_t>(0xFF000000u)));
        if (V::movemask(V::eq32(t_bytes, kzero)) != V::all_lanes) {
          in_run = false;
          break;
        }
        uint8_t* c = composite + int64_t{i} * 4;
        V::store(c, a);
        V::store(c + 4 * N, b);
        V::store(c + 8 * N, d);
        V::store(c + 12 * N, e);
        i += 4 * N;
      }
      if (i + N > count) break;
    }
    uint8_t* c = composite + int64_t{i} * 4;
    const I P = V::load(layer + int64_t{i} * 4);
    const I t = V::template srl32<24>(P);
    I u;
    if constexpr (Mode == compose_masked) {
      const I shown = K::mul255_32(V::sub32(k255, t), V::bytes32(mask + i));
      u = V::sub32(k255, K::mul255_32(shown, kop));
    } else if constexpr (Mode == compose_plain) {
      u = t;
    } else {
      u = V::sub32(k255, K::mul255_32(V::sub32(k255, t), kop));
    }
    const I clear = V::eq32(u, k255), opaque = V::eq32(u, kzero);
    if (V::movemask(clear) == V::all_lanes) continue;
    in_run = Mode == compose_plain && V::movemask(opaque) == V::all_lanes;
    if (in_run) {
      V::store(c, P);
      continue;
    }
    const I C = V::load(c);
    const I ct = V::template srl32<24>(C);
    const I Cs = V::xor_(C, flip), Ps = V::xor_(P, flip);
    const I c_lo = V::lo8(Cs), c_hi = V::hi8(Cs), p_lo = V::lo8(Ps), p_hi = V::hi8(Ps);
    // u 0, u 255 and an opaque composite pixel: one interpolation; the transparency stays the
    // composite's for u 255 and is 0 otherwise.
    I out_lo = K::lerp(K::spread_lo(u), c_lo, p_lo), out_hi = K::lerp(K::spread_hi(u), c_hi, p_hi);
    I t_out = V::and_(clear, ct);
    const I general = V::andnot(V::or_(V::or_(clear, opaque), V::eq32(ct, kzero)), ones);
    if (V::movemask(general) != 0) {
      // Over a fully transparent composite pixel the layer's colour with transparency u; over any
      // other the weights and transparency of over_table.
      I wl = kzero, wu = k255, to = u;
      const I looked_up = V::andnot(V::eq32(ct, k255), general);
      if (V::movemask(looked_up) != 0) {
        if (!over) over = reinterpret_cast<const int32_t*>(packed_over_table());
        const I o = V::gather32(over, V::add32(V::template sll32<8>(ct), u));
        wl = V::select(looked_up, V::and_(o, k255), wl);
        wu = V::select(looked_up, V::and_(V::template srl32<8>(o), k255), wu);
        to = V::select(looked_up, V::template srl32<16>(o), to);
      }
      out_lo = V::select(V::lo32(general, general), K::weighted(K::spread_lo(wl), K::spread_lo(wu), c_lo, p_lo), out_lo);
      out_hi = V::select(V::hi32(general, general), K::weighted(K::spread_hi(wl), K::spread_hi(wu), c_hi, p_hi), out_hi);
      t_out = V::select(general, to, t_out);
    }
    const I out = V::xor_(V::pack16(out_lo, out_hi), flip);
    V::store(c, V::or_(V::and_(out, colours), V::template sll32<24>(t_out)));
  }
  return i;
}

// ---- 16 bits, 8-byte pixels (RGB, and Lab with signed a and b words); t the low byte of word 3,
// whose high byte stays the composite's ----

// Words of four 8-byte pixels (two vectors) as four vectors of 32-bit lanes, one per word.
struct twords {
  __m128i w[4];
};

inline twords split_words(__m128i a, __m128i b, bool signed_ab) {
  const __m128i x = _mm_unpacklo_epi16(a, b), y = _mm_unpackhi_epi16(a, b);
  const __m128i rg = _mm_unpacklo_epi16(x, y), bw = _mm_unpackhi_epi16(x, y);
  const __m128i z = _mm_setzero_si128();
  twords r;
  r.w[0] = _mm_unpacklo_epi16(rg, z);
  r.w[1] = signed_ab ? _mm_srai_epi32(_mm_unpackhi_epi16(rg, rg), 16) : _mm_unpackhi_epi16(rg, z);
  r.w[2] = signed_ab ? _mm_srai_epi32(_mm_unpacklo_epi16(bw, bw), 16) : _mm_unpacklo_epi16(bw, z);
  r.w[3] = _mm_unpackhi_epi16(bw, z);
  return r;
}

// The low 16 bits of each lane of four word vectors, back into two vectors of pixels. Lanes hold
// values within 0..65535, and words 1 and 2 of signed pixels values within -32768..32767.
template <class V, bool signed_ab>
inline void join_words(const twords& r, __m128i& a, __m128i& b) {
  const __m128i rg = V::template low_words<signed_ab>(r.w[0], r.w[1]);
  const __m128i bw = V::template low_words<signed_ab>(r.w[2], r.w[3]);
  const __m128i x = _mm_unpacklo_epi16(rg, bw), y = _mm_unpackhi_epi16(rg, bw);
  a = _mm_unpacklo_epi16(x, y);
  b = _mm_unpackhi_epi16(x, y);
}

// 1 - unit_fraction_table[u] in double for every u, the weight every 16-bit and HDR rule starts
// from: a lookup instead of a gather and a subtraction per group of pixels.
inline const double* complement_fractions() {
  static const double* table = [] {
    auto* t = new double[256];
    for (int u = 0; u < 256; ++u) t[u] = 1.0 - static_cast<double>(unit_fraction_table[u]);
    return t;
  }();
  return table;
}

inline __m128i select128(__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
inline __m128i clamp32(__m128i v, int32_t lo, int32_t hi) {
  const __m128i l = _mm_set1_epi32(lo), h = _mm_set1_epi32(hi);
  v = select128(_mm_cmpgt_epi32(v, h), h, v);
  return select128(_mm_cmpgt_epi32(l, v), l, v);
}

// The transparency u each of four layer pixels (transparency t) is laid with, by the row's mode.
template <int Mode>
inline __m128i laid_transparency(__m128i t, const uint8_t* mask, __m128i opacity) {
  using K = tsimd8<tsse2>;
  const __m128i k255 = _mm_set1_epi32(255);
  if constexpr (Mode == compose_masked) {
    const __m128i shown = K::mul255_32(_mm_sub_epi32(k255, t), tsse2::bytes32(mask));
    return _mm_sub_epi32(k255, K::mul255_32(shown, opacity));
  } else if constexpr (Mode == compose_plain) {
    return t;
  } else {
    return _mm_sub_epi32(k255, K::mul255_32(_mm_sub_epi32(k255, t), opacity));
  }
}

// How each of four pixels is laid, from u and the composite's transparency ct: the rule's cases
// as lane masks.
struct tlaycases {
  __m128i clear, opaque, under_clear, active, faded, general, take_layer;
  tlaycases(__m128i u, __m128i ct) {
    const __m128i k255 = _mm_set1_epi32(255), kzero = _mm_setzero_si128();
    clear = _mm_cmpeq_epi32(u, k255);
    opaque = _mm_cmpeq_epi32(u, kzero);
    under_clear = _mm_cmpeq_epi32(ct, k255);
    const __m128i under_opaque = _mm_cmpeq_epi32(ct, kzero);
    active = _mm_andnot_si128(_mm_or_si128(clear, opaque), _mm_set1_epi32(-1));
    faded = _mm_and_si128(active, under_opaque);
    general = _mm_andnot_si128(_mm_or_si128(under_opaque, under_clear), active);
    // Whole layer colour: u 0, or a fully transparent composite pixel.
    take_layer = _mm_or_si128(opaque, _mm_and_si128(active, under_clear));
  }
  // The transparency byte: kept under u 255, 0 for u 0 and over an opaque pixel, u over a fully
  // transparent one, 255 - round(255 e) otherwise (te, read only when some lane is general).
  __m128i transparency(__m128i u, __m128i ct, __m128i te, bool any_general) const {
    __m128i t_out = _mm_and_si128(clear, ct);
    t_out = select128(_mm_and_si128(active, under_clear), u, t_out);
    return any_general ? select128(general, te, t_out) : t_out;
  }
};

// The weights of the last group of four pixels a row looked up, by the transparencies they came
// from: neighbouring pixels mostly share them (a layer's own opacity, runs of one transparency), and
// a comparison costs less than four table reads.
template <class V>
struct tweightcache {
  using Q = typename V::tq;
  __m128i u = _mm_set1_epi32(-1), ct = _mm_set1_epi32(-1);
  Q a{}, b{};
  static bool same(__m128i x, __m128i y) { return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF; }
  Q weight_a(const double* complement, __m128i v) {
    if (!same(v, u)) u = v, a = V::qlookup(complement, v);
    return a;
  }
  Q weight_b(const double* complement, __m128i v) {
    if (!same(v, ct)) ct = v, b = V::qlookup(complement, v);
    return b;
  }
};

// Whether each of four pixels takes the faded rule: laid with u strictly between 0 and 255 over an
// opaque composite pixel (ct 0).
inline bool all_faded_lanes(__m128i u, __m128i ct) {
  const __m128i kzero = _mm_setzero_si128();
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi32(u, kzero), _mm_cmpeq_epi32(u, _mm_set1_epi32(255)));
  return _mm_movemask_epi8(_mm_andnot_si128(ends, _mm_cmpeq_epi32(ct, kzero))) == 0xFFFF;
}

// The double weights of four pixels: a = 1 - u / 255, and where some lane takes the weighted rule
// b = 1 - ct / 255 and e = a + b - a b.
template <class V>
struct tlayweights {
  using Q = typename V::tq;
  Q a, b{}, e{};
  bool any_faded, any_general;
  bool all_faded;  // every lane takes the faded rule: its result needs no selection
  tlayweights(const tlaycases& k, __m128i u, __m128i ct, const double* complement, tweightcache<V>& cache)
      : a(cache.weight_a(complement, u)),
        any_faded(_mm_movemask_epi8(k.faded) != 0),
        any_general(_mm_movemask_epi8(k.general) != 0),
        all_faded(_mm_movemask_epi8(k.faded) == 0xFFFF) {
    if (!any_general) return;
    b = cache.weight_b(complement, ct);
    e = V::qsub(V::qadd(a, b), V::qmul(a, b));
  }
};

// Eight 16-bit pixels at once on 256-bit registers (the AVX2 rows only): all by the faded rule where
// every one takes it, else each by its own rule (compose_weighted.h). False, with nothing written,
// where every pixel is opaque or hidden: the four-pixel rules copy or skip those whole. Each 128-bit
// half splits and joins its pixels as split_words and join_words do, so the lanes hold pixels
// 0, 1, 4, 5 | 2, 3, 6, 7 and the mask bytes are put in that order; every lane computes what the
// four-pixel group computes.
template <class V, bool Lab, int Mode>
inline bool lay16_eight(uint8_t* c, const uint8_t* p, const uint8_t* mask, int32_t opacity, const double* complement,
                        const int32_t* upper, tweightcache<V>& cache) {
  using K = tsimd8<V>;
  const __m256i k255 = _mm256_set1_epi32(255), kzero = _mm256_setzero_si256();
  const __m256i P0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i P1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const auto split = [](__m256i a, __m256i b, __m256i* w) {
    const __m256i x = _mm256_unpacklo_epi16(a, b), y = _mm256_unpackhi_epi16(a, b);
    const __m256i rg = _mm256_unpacklo_epi16(x, y), bw = _mm256_unpackhi_epi16(x, y);
    const __m256i z = _mm256_setzero_si256();
    w[0] = _mm256_unpacklo_epi16(rg, z);
    w[1] = Lab ? _mm256_srai_epi32(_mm256_unpackhi_epi16(rg, rg), 16) : _mm256_unpackhi_epi16(rg, z);
    w[2] = Lab ? _mm256_srai_epi32(_mm256_unpacklo_epi16(bw, bw), 16) : _mm256_unpacklo_epi16(bw, z);
    w[3] = _mm256_unpackhi_epi16(bw, z);
  };
  __m256i pw[4], cw[4];
  split(P0, P1, pw);
  const __m256i t = _mm256_and_si256(pw[3], k255);
  __m256i u;
  if constexpr (Mode == compose_masked) {
    const __m256i m = _mm256_permutevar8x32_epi32(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask))), _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const __m256i shown = K::mul255_32(_mm256_sub_epi32(k255, t), m);
    u = _mm256_sub_epi32(k255, K::mul255_32(shown, _mm256_set1_epi32(opacity)));
  } else if constexpr (Mode == compose_plain) {
    u = t;
  } else {
    u = _mm256_sub_epi32(k255, K::mul255_32(_mm256_sub_epi32(k255, t), _mm256_set1_epi32(opacity)));
  }
  const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi32(u, kzero), _mm256_cmpeq_epi32(u, k255));
  // Known before the composite is read.
  const int end_lanes = _mm256_movemask_epi8(ends);
  if (end_lanes == -1) return false;
  const __m256i C0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
  const __m256i C1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32));
  split(C0, C1, cw);
  const __m256i ct = _mm256_and_si256(cw[3], k255);
  // Over opaque pixels only, the faded rule serves every pixel; opaque and hidden layer pixels then
  // take the layer's or keep the composite's colour, and every t is 0.
  const bool all_faded = _mm256_movemask_epi8(_mm256_cmpeq_epi32(ct, kzero)) == -1;
  if (!all_faded) {
    if (!weighted16_by_table<V, Lab>(cw, pw, u, ct, upper)) {
      const __m256d a_lo = cache.weight_a(complement, _mm256_castsi256_si128(u));
      const __m256d a_hi = cache.weight_a(complement, _mm256_extracti128_si256(u, 1));
      __m256d b_lo, b_hi;
      unit_complements8<V>(ct, b_lo, b_hi);
      weighted16_eight<V, Lab>(cw, pw, u, ct, a_lo, a_hi, b_lo, b_hi);
    }
  } else {
    const __m256d a_lo = cache.weight_a(complement, _mm256_castsi256_si128(u));
    const __m256d a_hi = cache.weight_a(complement, _mm256_extracti128_si256(u, 1));
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) {
      const __m256d c_lo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(cw[ch]));
      const __m256d c_hi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(cw[ch], 1));
      const __m256d p_lo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(pw[ch]));
      const __m256d p_hi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(pw[ch], 1));
      const __m128i r_lo = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p_lo, c_lo), a_lo), c_lo));
      const __m128i r_hi = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p_hi, c_hi), a_hi), c_hi));
      __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(r_lo), r_hi, 1);
      if (end_lanes != 0)
        v = _mm256_blendv_epi8(_mm256_blendv_epi8(v, pw[ch], _mm256_cmpeq_epi32(u, kzero)), cw[ch], _mm256_cmpeq_epi32(u, k255));
      cw[ch] = v;
    }
    cw[3] = _mm256_andnot_si256(k255, cw[3]);
  }
  if constexpr (Lab) {
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    cw[1] = _mm256_and_si256(cw[1], low);
    cw[2] = _mm256_and_si256(cw[2], low);
  }
  const __m256i rg = _mm256_packus_epi32(cw[0], cw[1]), bw = _mm256_packus_epi32(cw[2], cw[3]);
  const __m256i x = _mm256_unpacklo_epi16(rg, bw), y = _mm256_unpackhi_epi16(rg, bw);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(c), _mm256_unpacklo_epi16(x, y));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(c + 32), _mm256_unpackhi_epi16(x, y));
  return true;
}

template <class V, bool Lab, int Mode>
int32_t compose16_body(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count, int32_t opacity) {
  using Q = typename V::tq;
  const __m128i k255 = _mm_set1_epi32(255), kzero = _mm_setzero_si128(), kop = _mm_set1_epi32(opacity);
  // Bytes 0..6 of each pixel from the layer, byte 7 from the composite.
  const __m128i from_layer = _mm_set_epi32(0x00FFFFFF, -1, 0x00FFFFFF, -1);
  const Q one = V::qset(1.0), k255d = V::qset(255.0);
  const double* complement = complement_fractions();
  [[maybe_unused]] const int32_t* upper = V::pixels == 8 ? upper_weight_table() : nullptr;
  tweightcache<V> cache;
  int32_t i = 0;
  [[maybe_unused]] int32_t eight_rest = 0;  // groups left before the eight-pixel rule is tried again
  for (; i + 4 <= count; i += 4) {
    uint8_t* c = composite + int64_t{i} * 8;
    const uint8_t* p = layer + int64_t{i} * 8;
    if constexpr (V::pixels == 8) {
      // After a group of only opaque or hidden pixels, the next few go straight to the four-pixel
      // rules: runs of them never fit the eight-pixel rules and should not pay for trying.
      if (eight_rest > 0) {
        --eight_rest;
      } else if (i + 8 <= count) {
        if (lay16_eight<V, Lab, Mode>(c, p, Mode == compose_masked ? mask + i : nullptr, opacity, complement,
                                      upper, cache)) {
          i += 4;  // and four more by the loop
          continue;
        }
        eight_rest = 7;
      }
    }
    const __m128i P0 = tsse2::load(p), P1 = tsse2::load(p + 16);
    const twords pw = split_words(P0, P1, Lab);
    const __m128i u = laid_transparency<Mode>(_mm_and_si128(pw.w[3], k255), mask + i, kop);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(u, k255)) == 0xFFFF) continue;
    const __m128i C0 = tsse2::load(c), C1 = tsse2::load(c + 16);
    if (Mode == compose_plain && _mm_movemask_epi8(_mm_cmpeq_epi32(u, kzero)) == 0xFFFF) {
      tsse2::store(c, select128(from_layer, P0, C0));
      tsse2::store(c + 16, select128(from_layer, P1, C1));
      continue;
    }
    twords cw = split_words(C0, C1, Lab);
    const __m128i ct = _mm_and_si128(cw.w[3], k255);
    if (all_faded_lanes(u, ct)) {
      // A layer laid at its opacity (or its pixels' own) over opaque pixels, the common case of a
      // faded or masked layer: the faded rule in every lane, transparency 0, without the cases.
      const Q a = cache.weight_a(complement, u);
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const Q C = V::qfrom(cw.w[ch]), Pd = V::qfrom(pw.w[ch]);
        cw.w[ch] = V::qround(V::qadd(V::qmul(V::qsub(Pd, C), a), C));
      }
      cw.w[3] = _mm_andnot_si128(k255, cw.w[3]);
      __m128i out0, out1;
      join_words<V, Lab>(cw, out0, out1);
      tsse2::store(c, out0);
      tsse2::store(c + 16, out1);
      continue;
    }
    const tlaycases k(u, ct);
    const __m128i faded = k.faded, general = k.general, take_layer = k.take_layer;
    const tlayweights<V> w(k, u, ct, complement, cache);
    const Q a = w.a, b = w.b, e = w.e;
    const bool any_faded = w.any_faded, any_general = w.any_general;
    if (w.all_faded) {
      // A layer laid at its opacity over opaque pixels: the faded rule in every lane.
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const Q C = V::qfrom(cw.w[ch]), Pd = V::qfrom(pw.w[ch]);
        cw.w[ch] = V::qround(V::qadd(V::qmul(V::qsub(Pd, C), a), C));
      }
    }
    // Left rolled: unrolled, the 16-bit rows measured slower.
    for (int ch = 0; ch < 3 && !w.all_faded; ++ch) {
      const __m128i cv = cw.w[ch], pv = pw.w[ch];
      __m128i v = select128(take_layer, pv, cv);
      if (any_faded || any_general) {
        const Q C = V::qfrom(cv), Pd = V::qfrom(pv);
        // (P - C) a + C is exact in double (a has at most 32 bits) and lies between C and P, so its
        // rounding needs no clamp; the weighted rule's quotients are not exact and do.
        if (any_faded) v = select128(faded, V::qround(V::qadd(V::qmul(V::qsub(Pd, C), a), C)), v);
        if (any_general) {
          const Q g = V::qadd(V::qdiv(V::qmul(V::qmul(C, V::qsub(one, a)), b), e), V::qdiv(V::qmul(Pd, a), e));
          const bool is_signed = Lab && ch > 0;
          v = select128(general, clamp32(V::qround(g), is_signed ? -32768 : 0, is_signed ? 32767 : 65535), v);
        }
      }
      cw.w[ch] = v;
    }
    const __m128i te = any_general ? _mm_sub_epi32(k255, clamp32(V::qround(V::qmul(k255d, e)), 0, 255)) : kzero;
    const __m128i t_out = k.transparency(u, ct, te, any_general);
    cw.w[3] = _mm_or_si128(_mm_andnot_si128(k255, cw.w[3]), t_out);
    __m128i out0, out1;
    join_words<V, Lab>(cw, out0, out1);
    tsse2::store(c, out0);
    tsse2::store(c + 16, out1);
  }
  return i;
}

// ---- HDR, 16-byte pixels: three floats, t the byte at offset 12, whose three bytes after it stay
// the composite's; the float rule in double as the plain row computes it ----

// Four pixels as four vectors: red, green, blue and the word holding t, one lane per pixel.
inline void split_hdr(const uint8_t* p, __m128& r, __m128& g, __m128& b, __m128& w) {
  r = _mm_loadu_ps(reinterpret_cast<const float*>(p));
  g = _mm_loadu_ps(reinterpret_cast<const float*>(p + 16));
  b = _mm_loadu_ps(reinterpret_cast<const float*>(p + 32));
  w = _mm_loadu_ps(reinterpret_cast<const float*>(p + 48));
  _MM_TRANSPOSE4_PS(r, g, b, w);
}

inline void join_hdr(uint8_t* p, __m128 r, __m128 g, __m128 b, __m128 w) {
  _MM_TRANSPOSE4_PS(r, g, b, w);
  _mm_storeu_ps(reinterpret_cast<float*>(p), r);
  _mm_storeu_ps(reinterpret_cast<float*>(p + 16), g);
  _mm_storeu_ps(reinterpret_cast<float*>(p + 32), b);
  _mm_storeu_ps(reinterpret_cast<float*>(p + 48), w);
}

// Eight HDR pixels at once on 256-bit registers (the AVX2 rows only), as lay16_eight lays 16-bit
// ones. Register k holds pixels 2 k and 2 k + 1 as memory has them, whole loads and stores, so after
// the transpose within each 128-bit half the lanes hold pixels 0, 2, 4, 6 | 1, 3, 5, 7 (the order of
// hdr8_lanes) and the mask bytes are put in that order; every lane computes what the four-pixel group
// computes.
template <class V, int Mode>
inline bool lay_hdr_eight(uint8_t* c, const uint8_t* p, const uint8_t* mask, int32_t opacity, thdrrow8<V>& row) {
  using K = tsimd8<V>;
  // 255 from the row's constants: made here, it would be made again on every group.
  const __m256i k255 = row.constants.low_byte, kzero = _mm256_setzero_si256();
  // The same four-by-four transpose takes pixels into channels and channels back into pixels.
  const auto load = [&](const uint8_t* q, __m256* v) {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) v[k] = _mm256_loadu_ps(reinterpret_cast<const float*>(q + 32 * k));
    transposed_hdr8<V>(v);
  };
  __m256 pv[4], cv[4];
  load(p, pv);
  const __m256i t = _mm256_and_si256(_mm256_castps_si256(pv[3]), k255);
  __m256i u;
  if constexpr (Mode == compose_masked) {
    const __m256i m = _mm256_cvtepu8_epi32(
        _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)), _mm_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, -1, -1, -1, -1, -1, -1, -1, -1)));
    // Opaque layer pixels and a layer without transparency of its own show through the mask alone:
    // round(255 s / 255) is s.
    const __m256i shown = _mm256_testz_si256(t, t) ? m : K::mul255_32(_mm256_sub_epi32(k255, t), m);
    u = _mm256_sub_epi32(k255, opacity == 255 ? shown : K::mul255_32(shown, _mm256_set1_epi32(opacity)));
  } else if constexpr (Mode == compose_plain) {
    u = t;
  } else {
    u = _mm256_sub_epi32(k255, K::mul255_32(_mm256_sub_epi32(k255, t), _mm256_set1_epi32(opacity)));
  }
  const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi32(u, kzero), _mm256_cmpeq_epi32(u, k255));
  const int end_lanes = _mm256_movemask_epi8(ends);
  if (end_lanes == -1) return false;
  load(c, cv);
  const __m256i ct = _mm256_and_si256(_mm256_castps_si256(cv[3]), k255);
  // Over opaque pixels only, the faded rule serves every pixel; opaque and hidden layer pixels then
  // take the layer's or keep the composite's colour, and every t is 0.
  const int opaque_under = _mm256_movemask_epi8(_mm256_cmpeq_epi32(ct, kzero));
  if (opaque_under != -1) {
    // Laid a step later, once its weights have been read (thdrrow8).
    thdrwaiting8<V>& w = row.fresh();
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      w.cv[k] = cv[k];
      w.pv[k] = pv[k];
    }
    // The t byte of the weighted rule, from u and ct while they are in registers.
    w.cv[3] = _mm256_castsi256_ps(
        _mm256_or_si256(_mm256_andnot_si256(k255, _mm256_castps_si256(cv[3])), laid_transparency8<V>(u, ct, row.constants.half)));
    w.signs = opposite_signs8<V>(cv, pv);
    w.c = c;
    w.by_weights = opaque_under == 0;
    row.hand(u, ct);
    return true;
  }
  {
    __m256d a_lo, a_hi;
    row.complements.of(u, a_lo, a_hi);
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) {
      const __m256d c_lo = _mm256_cvtps_pd(_mm256_castps256_ps128(cv[ch]));
      const __m256d c_hi = _mm256_cvtps_pd(_mm256_extractf128_ps(cv[ch], 1));
      const __m256d p_lo = _mm256_cvtps_pd(_mm256_castps256_ps128(pv[ch]));
      const __m256d p_hi = _mm256_cvtps_pd(_mm256_extractf128_ps(pv[ch], 1));
      const __m128 r_lo = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p_lo, c_lo), a_lo), c_lo));
      const __m128 r_hi = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p_hi, c_hi), a_hi), c_hi));
      __m256 v = _mm256_insertf128_ps(_mm256_castps128_ps256(r_lo), r_hi, 1);
      if (end_lanes != 0)
        v = _mm256_blendv_ps(_mm256_blendv_ps(v, pv[ch], _mm256_castsi256_ps(_mm256_cmpeq_epi32(u, kzero))), cv[ch],
                             _mm256_castsi256_ps(_mm256_cmpeq_epi32(u, k255)));
      cv[ch] = v;
    }
    cv[3] = _mm256_castsi256_ps(_mm256_andnot_si256(k255, _mm256_castps_si256(cv[3])));
  }
  stored_hdr8<V>(c, cv);
  return true;
}

template <class V, int Mode>
int32_t compose_hdr_body(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count, int32_t opacity) {
  using Q = typename V::tq;
  const __m128i k255 = _mm_set1_epi32(255), kzero = _mm_setzero_si128(), kop = _mm_set1_epi32(opacity);
  // Bytes 0..12 of a pixel from the layer, 13..15 from the composite.
  const __m128i from_layer = _mm_set_epi32(0xFF, -1, -1, -1);
  const Q one = V::qset(1.0), k255d = V::qset(255.0);
  const double* complement = complement_fractions();
  tweightcache<V> cache;
  [[maybe_unused]] std::conditional_t<V::pixels == 8, thdrrow8<V>, int> row8{};
  int32_t i = 0;
  [[maybe_unused]] int32_t eight_rest = 0;
  // Whether a run of opaque layer pixels may start here: at the row's start and after a group of
  // eight without a pixel to lay by the rule. Looking for one after every group that had such a
  // pixel would cost two loads and a test per group of a row of random transparencies.
  [[maybe_unused]] bool opaque_run = true;
  for (; i + 4 <= count; i += 4) {
    if constexpr (V::pixels == 8 && Mode == compose_plain) {
      // A run of opaque layer pixels (every t byte 0) is copied four pixels a step, the bytes after
      // each t kept from the composite, without moving pixels into channels.
      // From the row's constants in memory: made here, they would hold two registers across the
      // groups' calls and be read again after each.
      const __m256i& t_bytes = row8.constants.t_bytes;
      const __m256i& from_composite = row8.constants.after_t;
      for (; opaque_run && i + 4 <= count; i += 4) {
        uint8_t* c = composite + int64_t{i} * 16;
        const uint8_t* p = layer + int64_t{i} * 16;
        const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        if (!_mm256_testz_si256(_mm256_or_si256(p0, p1), t_bytes)) break;
        const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
        const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(c), _mm256_blendv_epi8(p0, c0, from_composite));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(c + 32), _mm256_blendv_epi8(p1, c1, from_composite));
      }
      if (i + 4 > count) break;
    }
    uint8_t* c = composite + int64_t{i} * 16;
    const uint8_t* p = layer + int64_t{i} * 16;
    if constexpr (V::pixels == 8) {
      if (eight_rest > 0) {
        --eight_rest;
      } else if (i + 8 <= count) {
        if (lay_hdr_eight<V, Mode>(c, p, Mode == compose_masked ? mask + i : nullptr, opacity, row8)) {
          opaque_run = false;
          i += 4;  // and four more by the loop
          continue;
        }
        opaque_run = true;
        eight_rest = 7;
      }
    }
    __m128 pr, pg, pb, pw;
    split_hdr(p, pr, pg, pb, pw);
    const __m128i u = laid_transparency<Mode>(_mm_and_si128(_mm_castps_si128(pw), k255), mask + i, kop);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(u, k255)) == 0xFFFF) continue;
    if (Mode == compose_plain && _mm_movemask_epi8(_mm_cmpeq_epi32(u, kzero)) == 0xFFFF) {
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k)
        tsse2::store(c + 16 * k, select128(from_layer, tsse2::load(p + 16 * k), tsse2::load(c + 16 * k)));
      continue;
    }
    __m128 cr, cg, cb, cw;
    split_hdr(c, cr, cg, cb, cw);
    const __m128i ct = _mm_and_si128(_mm_castps_si128(cw), k255);
    if (all_faded_lanes(u, ct)) {
      // As at 16 bits: the faded rule in every lane, transparency 0.
      const Q a = cache.weight_a(complement, u);
      cr = V::qtof(V::qadd(V::qmul(V::qsub(V::qfromf(pr), V::qfromf(cr)), a), V::qfromf(cr)));
      cg = V::qtof(V::qadd(V::qmul(V::qsub(V::qfromf(pg), V::qfromf(cg)), a), V::qfromf(cg)));
      cb = V::qtof(V::qadd(V::qmul(V::qsub(V::qfromf(pb), V::qfromf(cb)), a), V::qfromf(cb)));
      join_hdr(c, cr, cg, cb, _mm_castsi128_ps(_mm_andnot_si128(k255, _mm_castps_si128(cw))));
      continue;
    }
    const tlaycases k(u, ct);
    const __m128i faded = k.faded, general = k.general, take_layer = k.take_layer;
    const tlayweights<V> w(k, u, ct, complement, cache);
    const Q a = w.a, b = w.b, e = w.e;
    const bool any_faded = w.any_faded, any_general = w.any_general;
    __m128* cv[3] = {&cr, &cg, &cb};
    const __m128 pv[3] = {pr, pg, pb};
    if (w.all_faded)
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const Q C = V::qfromf(*cv[ch]), P = V::qfromf(pv[ch]);
        *cv[ch] = V::qtof(V::qadd(V::qmul(V::qsub(P, C), a), C));
      }
    if (!w.all_faded) {
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const __m128i cbits = _mm_castps_si128(*cv[ch]), pbits = _mm_castps_si128(pv[ch]);
        __m128i v = select128(take_layer, pbits, cbits);
        if (any_faded || any_general) {
          const Q C = V::qfromf(*cv[ch]), P = V::qfromf(pv[ch]);
          if (any_faded) v = select128(faded, _mm_castps_si128(V::qtof(V::qadd(V::qmul(V::qsub(P, C), a), C))), v);
          if (any_general) {
            const Q g = V::qadd(V::qdiv(V::qmul(V::qmul(C, V::qsub(one, a)), b), e), V::qdiv(V::qmul(P, a), e));
            v = select128(general, _mm_castps_si128(V::qtof(g)), v);
          }
        }
        *cv[ch] = _mm_castsi128_ps(v);
      }
    }
    const __m128i te = any_general ? _mm_sub_epi32(k255, clamp32(V::qround(V::qmul(k255d, e)), 0, 255)) : kzero;
    const __m128i t_out = k.transparency(u, ct, te, any_general);
    cw = _mm_castsi128_ps(_mm_or_si128(_mm_andnot_si128(k255, _mm_castps_si128(cw)), t_out));
    join_hdr(c, cr, cg, cb, cw);
  }
  if constexpr (V::pixels == 8) row8.finish();
  return i;
}

// ---- The row of either depth ----

template <class V, bool Lab, int Stride, int Mode>
int32_t compose_body(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count, int32_t opacity) {
  if constexpr (Stride == 4) return compose8_body<V, Lab, Mode>(composite, layer, mask, count, opacity);
  else if constexpr (Stride == 8) return compose16_body<V, Lab, Mode>(composite, layer, mask, count, opacity);
  else return compose_hdr_body<V, Mode>(composite, layer, mask, count, opacity);
}

// Stride 4: 8-bit pixels, 8: 16-bit pixels, 16: HDR pixels.
template <class V, bool Lab, int Stride>
void compose_vector_row(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count,
                        int32_t layer_transparency, bool use_mask) {
  const int32_t lt = held_transparency(layer_transparency);
  if (count <= 0 || lt == 255) return;
  int32_t done;
  if (use_mask) done = compose_body<V, Lab, Stride, compose_masked>(composite, layer, mask, count, 255 - lt);
  else if (lt == 0) done = compose_body<V, Lab, Stride, compose_plain>(composite, layer, mask, count, 255);
  else done = compose_body<V, Lab, Stride, compose_faded>(composite, layer, mask, count, 255 - lt);
  if (done < count) {
    const tkernelrows& plain = scalar_kernel_rows();
    const tcomposecore row = Stride == 4   ? (Lab ? plain.compose_lab8 : plain.compose_rgb8)
                             : Stride == 8 ? (Lab ? plain.compose_lab16 : plain.compose_rgb16)
                                           : plain.compose_hdr;
    row(composite + int64_t{done} * Stride, layer + int64_t{done} * Stride, use_mask ? mask + done : mask,
        count - done, layer_transparency, use_mask);
  }
}

}  // namespace
