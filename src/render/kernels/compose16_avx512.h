// The 16-bit RGB and Lab compose rows on 512-bit registers: sixteen pixels a step, every case of the
// rule by one integer formula, each word the plain row's (compose_rows.cpp, lay16).
//
// The formula. Every case of the plain rule is C + (P - C) w for the layer's weight w: the faded
// rule over an opaque composite pixel (w = f = 1 - u / 255, the float quotient), the weighted rule
// C (1 - a) b / e + P a / e (w = a / e, as (1 - a) b / e + a / e = 1), the copy over a fully
// transparent pixel or for u 0 (w = 1) and u 255 (w = 0). Here w is W / 2^31, W an integer from a
// table indexed by the two transparencies, and the word is the nearest integer to
// F = C + (P - C) W / 2^31, exact in 64-bit integers. Why each case gives the plain row's word:
// - Faded: f is a multiple of 2^-31 below 1 (one minus a float of exponent -9 or more), so W is f
//   itself and the plain row's double, (P - C) f + C, is F exactly. F is never a half for any u and
//   word difference (its fraction lies near a multiple of 1/255; the tests check every pair), so
//   its nearest integer is also the nearest-even one: no boundary to fall back from.
// - Copy and keep: W = 2^31 - 1 (2^31 would not fit the signed multiplication) moves F below P by
//   |P - C| 2^-31 < 2^-14, which rounds to P; W = 0 gives C.
// - Weighted: W = round(2^31 a / e) (a and b exact in long double, one rounded division), within
//   2^-32 of w, so |F - V| < 65535 2^-32 < 2^-16 for V = C + (P - C) w in real numbers, and the
//   plain row's double R is within 2^-32 of V (compose_weighted.h works it out): |F - R| < 2^-16 +
//   2^-32. Where F's fraction lies more than 2^-15 from one half, R lies on the same side of the
//   same half and rounds to F's nearest integer; a pixel with a word closer than that (about one
//   word in 16000) is laid by the plain row instead.
// The t byte of every case is round(u ct / 255) (compose_weighted.h, laid_transparency8), the byte
// after it stays the composite's.
//
// Lanes: a step's 16 pixels are split into two vectors of 32-bit lanes, lane k holding pixel k's
// words 0 and 1, and words 2 and 3; each word is then widened in place. Products of 32-bit lanes are
// taken even and odd lanes apart. A row's last pixels (fewer than 16) go through the same step under
// lane masks, and a plain layer's runs of opaque pixels are copied 32 pixels at a time.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set. Nothing here instantiates a template of a shared
// header, whose copy the linker might give to code that runs without AVX-512.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "gui/surface/lookup_tables.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/kernel_paths.h"
#include "render/kernels/simd_avx512.h"

namespace {

// How a row takes the layer's transparency: through the mask, not at all (layer transparency 0), or
// as the layer's opacity.
enum twide16mode { wide16_masked, wide16_plain, wide16_faded };

// W of every composite transparency ct and laid transparency u, at entry ct x 256 + u (see above).
// Made on first use.
inline const int32_t* wide16_weights() {
  static const int32_t* table = make_pair_weights(31);
  return table;
}

// What a row keeps from step to step.
struct twide16row {
  const int32_t* weights;
  __m512i key;            // the table indices of the weights held (-1: none yet)
  __m512i w_even, w_odd;  // W of the even lanes, and of the odd lanes moved down to them
  __m512i t, u;           // the last layer transparencies and what they were laid with (faded rows)
  __m512i opacity;        // 255 - the layer's transparency
  const uint8_t* mask;    // the row's mask (masked rows)
  int32_t layer_transparency;
  bool use_mask;
};

// The words of one channel: the layer's p, the composite's c, and the step's weights: the word of
// the rule in each lane. Check: the sums are moved up by 2^17 (2^-15 of a word), which changes no
// whole part except where F lies within 2^-15 below a half; the least low half over the channels,
// kept for even lanes (near_even) and odd lanes (near_odd) in their even 32-bit lanes, then lies
// below 2^18 just where a word lies within 2^-15 of a half.
template <bool Check>
[[gnu::always_inline]] inline __m512i wide16_channel(__m512i c, __m512i p, const twide16row& s, __m512i& near_even,
                                                     __m512i& near_odd) {
  // 2 (P - C) W + 2^31: the high half is the whole part of F - C + 1/2 and the low half its
  // fraction in units of 2^-32; even lanes first, odd lanes moved down.
  const __m512i d = _mm512_sub_epi32(p, c);
  const __m512i d2 = _mm512_add_epi32(d, d);
  const __m512i half = _mm512_set1_epi64((int64_t{1} << 31) + (Check ? int64_t{1} << 17 : 0));
  const __m512i even = _mm512_add_epi64(_mm512_mul_epi32(d2, s.w_even), half);
  const __m512i odd = _mm512_add_epi64(_mm512_mul_epi32(_mm512_srli_epi64(d2, 32), s.w_odd), half);
  const __m512i whole = _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(even, 32), odd);
  if constexpr (Check) {
    near_even = _mm512_min_epu32(near_even, even);
    near_odd = _mm512_min_epu32(near_odd, odd);
  }
  return _mm512_add_epi32(c, whole);
}

// The weights of the table indices key, read again only where they changed: a layer's own opacity
// over an opaque composite, or runs of one transparency, keep them.
inline void wide16_weights_of(__m512i key, twide16row& s) {
  if (_mm512_cmpneq_epi32_mask(key, s.key) != 0) {
    s.key = key;
    s.w_even = _mm512_i32gather_epi32(key, s.weights, 4);
    s.w_odd = _mm512_srli_epi64(s.w_even, 32);
  }
}

// The colour words of 16 pixels (lanes as in wide16_step) laid over the composite's, with the
// words of t, back into two vectors of pixels; unsure: the pixels left for the plain row. Opaque:
// every composite pixel is opaque, so no pixel takes the weighted rule and every t is 0; otherwise
// a word of any rule within 2^-15 of a half leaves its pixel to the plain row (the faded rule's
// words nearly never are).
template <bool Lab, bool Opaque>
[[gnu::always_inline]] inline void wide16_lay(__m512i cw01, __m512i cw23, __m512i pw01, __m512i pw23, __m512i u,
                                              __m512i ct, __mmask16 valid, twide16row& s, __m512i& R0, __m512i& R1,
                                              __mmask16& unsure) {
  const __m512i low = _mm512_set1_epi32(0xFFFF);
  wide16_weights_of(Opaque ? u : _mm512_or_si512(_mm512_slli_epi32(ct, 8), u), s);
  // Words 1 and 2 of Lab are signed; word 0 (and every RGB word) is not.
  const __m512i c0 = _mm512_and_si512(cw01, low), p0 = _mm512_and_si512(pw01, low);
  const __m512i c1 = Lab ? _mm512_srai_epi32(cw01, 16) : _mm512_srli_epi32(cw01, 16);
  const __m512i p1 = Lab ? _mm512_srai_epi32(pw01, 16) : _mm512_srli_epi32(pw01, 16);
  const __m512i c2 = Lab ? _mm512_srai_epi32(_mm512_slli_epi32(cw23, 16), 16) : _mm512_and_si512(cw23, low);
  const __m512i p2 = Lab ? _mm512_srai_epi32(_mm512_slli_epi32(pw23, 16), 16) : _mm512_and_si512(pw23, low);
  __m512i near_even = _mm512_set1_epi32(-1), near_odd = near_even;
  const __m512i r0 = wide16_channel<!Opaque>(c0, p0, s, near_even, near_odd);
  const __m512i r1 = wide16_channel<!Opaque>(c1, p1, s, near_even, near_odd);
  const __m512i r2 = wide16_channel<!Opaque>(c2, p2, s, near_even, near_odd);
  // Words 0 and 1; word 2 and the word of t (t from the rule, the byte after it the composite's).
  const __m512i spare = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  __m512i tword;
  if constexpr (Opaque) {
    unsure = 0;
    tword = _mm512_and_si512(cw23, spare);
  } else {
    const __m512i limit = _mm512_set1_epi32(1 << 18);
    unsure = (_mm512_mask_cmplt_epu32_mask(0x5555, near_even, limit) |
              static_cast<__mmask16>(_mm512_mask_cmplt_epu32_mask(0x5555, near_odd, limit) << 1)) &
             valid;
    // round(u ct / 255) (as mul255_512) in bits 16..23 of each lane; the bits below go with word 2.
    const __m512i x = _mm512_add_epi32(_mm512_mullo_epi16(u, ct), _mm512_set1_epi32(128));
    const __m512i t_high = _mm512_slli_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 8)), 8);
    tword = _mm512_ternarylogic_epi32(spare, cw23, t_high, 0xCA);  // spare ? cw23 : t_high
  }
  const __m512i out01 = _mm512_mask_blend_epi16(0xAAAAAAAA, r0, _mm512_slli_epi32(r1, 16));
  const __m512i out23 = _mm512_mask_blend_epi16(0x55555555, tword, r2);
  R0 = _mm512_permutex2var_epi32(out01, _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
                                 out23);
  R1 = _mm512_permutex2var_epi32(out01, _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31),
                                 out23);
}

// Lays 16 pixels (the lanes of valid; Tail: some may be missing, nothing outside valid is read or
// written). Returns the pixels left for the plain row (their composite untouched); copied is set
// where every pixel was an opaque copy.
template <bool Lab, int Mode, bool Tail>
[[gnu::always_inline]] inline __mmask16 wide16_step(uint8_t* c, const uint8_t* p, int32_t i, __mmask16 valid,
                                                    twide16row& s, bool& copied) {
  const __m512i k255 = _mm512_set1_epi32(255);
  const __mmask8 valid_lo = static_cast<__mmask8>(valid), valid_hi = static_cast<__mmask8>(valid >> 8);
  const __m512i even_dwords = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odd_dwords = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  copied = false;
  const __m512i P0 = Tail ? _mm512_maskz_loadu_epi64(valid_lo, p) : _mm512_loadu_si512(p);
  const __m512i P1 = Tail ? _mm512_maskz_loadu_epi64(valid_hi, p + 64) : _mm512_loadu_si512(p + 64);
  // Lane k: pixel k's words 0 and 1 (pw01), words 2 and 3 (pw23).
  const __m512i pw01 = _mm512_permutex2var_epi32(P0, even_dwords, P1);
  const __m512i pw23 = _mm512_permutex2var_epi32(P0, odd_dwords, P1);
  const __m512i t = _mm512_and_si512(_mm512_srli_epi32(pw23, 16), k255);
  __m512i u;
  if constexpr (Mode == wide16_masked) {
    const __m128i bytes =
        Tail ? _mm_maskz_loadu_epi8(valid, s.mask + i) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.mask + i));
    const __m512i shown = mul255_512(_mm512_sub_epi32(k255, t), _mm512_cvtepu8_epi32(bytes));
    u = _mm512_sub_epi32(k255, mul255_512(shown, s.opacity));
  } else if constexpr (Mode == wide16_plain) {
    u = t;
  } else {
    // Mostly the same transparencies again (an opaque layer at its opacity).
    if (_mm512_cmpneq_epi32_mask(t, s.t) != 0) {
      s.t = t;
      s.u = _mm512_sub_epi32(k255, mul255_512(_mm512_sub_epi32(k255, t), s.opacity));
    }
    u = s.u;
  }
  // Hidden pixels keep the composite's; a group of them alone is not even read.
  if ((_mm512_cmpeq_epi32_mask(u, k255) | static_cast<__mmask16>(~valid)) == 0xFFFF) return 0;
  if constexpr (Mode == wide16_plain && !Tail) {
    // Opaque layer pixels: bytes 0..6 of each from the layer, byte 7 stays.
    if (_mm512_test_epi32_mask(u, u) == 0) {
      _mm512_mask_storeu_epi8(c, 0x7F7F7F7F7F7F7F7Full, P0);
      _mm512_mask_storeu_epi8(c + 64, 0x7F7F7F7F7F7F7F7Full, P1);
      copied = true;
      return 0;
    }
  }
  const __m512i C0 = Tail ? _mm512_maskz_loadu_epi64(valid_lo, c) : _mm512_loadu_si512(c);
  const __m512i C1 = Tail ? _mm512_maskz_loadu_epi64(valid_hi, c + 64) : _mm512_loadu_si512(c + 64);
  const __m512i cw01 = _mm512_permutex2var_epi32(C0, even_dwords, C1);
  const __m512i cw23 = _mm512_permutex2var_epi32(C0, odd_dwords, C1);
  const __m512i ct = _mm512_and_si512(_mm512_srli_epi32(cw23, 16), k255);
  __m512i R0, R1;
  __mmask16 unsure;
  if (_mm512_test_epi32_mask(ct, ct) == 0)
    wide16_lay<Lab, true>(cw01, cw23, pw01, pw23, u, ct, valid, s, R0, R1, unsure);
  else wide16_lay<Lab, false>(cw01, cw23, pw01, pw23, u, ct, valid, s, R0, R1, unsure);
  if (!Tail && unsure == 0) {
    _mm512_storeu_si512(c, R0);
    _mm512_storeu_si512(c + 64, R1);
  } else {
    const __mmask16 stored = valid & static_cast<__mmask16>(~unsure);
    _mm512_mask_storeu_epi64(c, static_cast<__mmask8>(stored), R0);
    _mm512_mask_storeu_epi64(c + 64, static_cast<__mmask8>(stored >> 8), R1);
  }
  return unsure;
}

// The pixels of a step that the formula left, each by the plain row. The row's record stays out of
// it, so that the row keeps its fields in registers.
template <bool Lab>
[[gnu::noinline]] void wide16_plain_pixels(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t i,
                                           uint32_t pixels, int32_t layer_transparency, bool use_mask) {
  const tcomposecore row = Lab ? scalar_kernel_rows().compose_lab16 : scalar_kernel_rows().compose_rgb16;
  for (; pixels != 0; pixels &= pixels - 1) {
    const int32_t k = i + __builtin_ctz(pixels);
    row(composite + int64_t{k} * 8, layer + int64_t{k} * 8, use_mask ? mask + k : mask, 1, layer_transparency,
        use_mask);
  }
}

template <bool Lab, int Mode>
void wide16_body(uint8_t* composite, const uint8_t* layer, int32_t count, twide16row& s) {
  int32_t i = 0;
  bool in_run = true;  // after a step of opaque pixels: the next ones are tried as a run
  bool copied = false;
  for (; i + 16 <= count; i += 16) {
    if constexpr (Mode == wide16_plain) {
      const __m512i t_bytes = _mm512_set1_epi64(0x00FF000000000000);
      while (in_run && i + 32 <= count) {
        const uint8_t* p = layer + int64_t{i} * 8;
        const __m512i a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + 64);
        const __m512i d = _mm512_loadu_si512(p + 128), e = _mm512_loadu_si512(p + 192);
        if (_mm512_test_epi64_mask(_mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(d, e)), t_bytes) != 0) {
          in_run = false;
          break;
        }
        uint8_t* c = composite + int64_t{i} * 8;
        _mm512_mask_storeu_epi8(c, 0x7F7F7F7F7F7F7F7Full, a);
        _mm512_mask_storeu_epi8(c + 64, 0x7F7F7F7F7F7F7F7Full, b);
        _mm512_mask_storeu_epi8(c + 128, 0x7F7F7F7F7F7F7F7Full, d);
        _mm512_mask_storeu_epi8(c + 192, 0x7F7F7F7F7F7F7F7Full, e);
        i += 32;
      }
      if (i + 16 > count) break;
    }
    const __mmask16 left =
        wide16_step<Lab, Mode, false>(composite + int64_t{i} * 8, layer + int64_t{i} * 8, i, 0xFFFF, s, copied);
    if (left != 0) wide16_plain_pixels<Lab>(composite, layer, s.mask, i, left, s.layer_transparency, s.use_mask);
    in_run = copied;
  }
  if (i < count) {
    const __mmask16 valid = static_cast<__mmask16>((1u << (count - i)) - 1);
    const __mmask16 left =
        wide16_step<Lab, Mode, true>(composite + int64_t{i} * 8, layer + int64_t{i} * 8, i, valid, s, copied);
    if (left != 0) wide16_plain_pixels<Lab>(composite, layer, s.mask, i, left, s.layer_transparency, s.use_mask);
  }
}

template <bool Lab>
void wide16_row(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count,
                int32_t layer_transparency, bool use_mask) {
  const int32_t lt = layer_transparency < 0 ? 0 : layer_transparency > 255 ? 255 : layer_transparency;
  if (count <= 0 || lt == 255) return;
  twide16row s;
  s.weights = wide16_weights();
  s.key = _mm512_set1_epi32(-1);
  s.w_even = s.w_odd = _mm512_setzero_si512();
  s.t = _mm512_set1_epi32(-1);
  s.u = _mm512_setzero_si512();
  s.opacity = _mm512_set1_epi32(255 - lt);
  s.mask = mask;
  s.layer_transparency = layer_transparency;
  s.use_mask = use_mask;
  if (use_mask) wide16_body<Lab, wide16_masked>(composite, layer, count, s);
  else if (lt == 0) wide16_body<Lab, wide16_plain>(composite, layer, count, s);
  else wide16_body<Lab, wide16_faded>(composite, layer, count, s);
}

// The column's 16-bit entries.
constexpr void add_compose16_avx512(tkernelrows& rows) {
  rows.compose_rgb16 = wide16_row<false>;
  rows.compose_lab16 = wide16_row<true>;
}

}  // namespace
