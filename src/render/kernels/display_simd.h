// The display rows that dominate showing an image, written once over a vector vocabulary V: the
// compositor's 8-bit RGB fast path and the HDR tone map and histogram (the 16-bit RGB rows are in
// display16_simd.h). All give exactly the plain rows' bytes (display_rows.cpp);
// pixels past the last whole vector go to the plain row.
//
// The tone map with a gamma takes a power per channel. The vector row takes none: it finds the byte
// among the map's thresholds (hdr_thresholds_for), the floats at which the plain channel steps up,
// so it gives the plain row's byte for every float. (AVX2 and AVX-512 mostly estimate the byte
// instead: display_hdr_avx2.h, display_hdr_avx512.h.)
//
// Include only from an instruction-set file, after everything else (see compose_simd.h).
#pragma once
#include <cstdint>

#include "render/kernels/compose_simd.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/hdr_count_batches.h"

namespace {

// ---- 8-bit RGB to display pixels ----

template <class V, int32_t Order>
bool fast_display_row(const uint8_t* checker, int32_t first, int32_t n, const uint8_t* s, uint8_t* d,
                      int32_t hidden) {
  using I = typename V::ti;
  using K = tsimd8<V>;
  constexpr int N = V::pixels;
  // The 16 pattern pixels twice, so that N of them from any start are one load.
  uint8_t pattern[32 * 4];
  __builtin_memcpy(pattern, checker, 64);
  __builtin_memcpy(pattern + 64, checker, 64);
  // Red, green and blue land at bytes 2, 1, 0 (normal), 1, 2, 3 (shifted) or 0, 1, 2 (red low).
  const int red_at = Order == display_order_shifted ? 1 : Order == display_order_red_low ? 0 : 2;
  const int blue_at = Order == display_order_shifted ? 3 : Order == display_order_red_low ? 2 : 0;
  const int green_at = Order == display_order_shifted ? 2 : 1;
  uint32_t keep = 0xFFFFFFFFu;
  if (hidden & 1) keep &= ~(0xFFu << (8 * red_at));
  if (hidden & 2) keep &= ~(0xFFu << (8 * green_at));
  if (hidden & 4) keep &= ~(0xFFu << (8 * blue_at));
  const I keep_v = V::set32(static_cast<int32_t>(keep)), kzero = V::zero();
  bool transparent = false;
  int32_t i = 0;
  for (; i + N <= n; i += N) {
    I v = V::load(s + int64_t{i} * 4);
    const I t = V::template srl32<24>(v);
    if (V::movemask(V::eq32(t, kzero)) != V::all_lanes) {
      transparent = true;
      const I k = V::load(pattern + ((first + i) & 15) * 4);
      v = V::pack16(K::lerp(K::spread_lo(t), V::lo8(k), V::lo8(v)), K::lerp(K::spread_hi(t), V::hi8(k), V::hi8(v)));
    }
    // v: red, green, blue, and a byte that must become 0.
    I w;
    if constexpr (Order == display_order_shifted) {
      w = V::template sll32<8>(v);
    } else if constexpr (Order == display_order_red_low) {
      w = V::and_(v, V::set32(0x00FFFFFF));
    } else {
      w = V::or_(V::or_(V::template srl32<16>(V::and_(v, V::set32(0x00FF0000))), V::and_(v, V::set32(0x0000FF00))),
                 V::template sll32<16>(V::and_(v, V::set32(0xFF))));
    }
    V::store(d + int64_t{i} * 4, V::and_(w, keep_v));
  }
  if (i < n && display_fast_scalar(checker, first + i, n - i, s + int64_t{i} * 4, d + int64_t{i} * 4, Order, hidden))
    transparent = true;
  return transparent;
}

template <class V>
bool fast_display(const uint8_t* checker, int32_t first, int32_t count, const uint8_t* source, uint8_t* destination,
                  int32_t order, int32_t hidden) {
  switch (order) {
    case display_order_shifted:
      return fast_display_row<V, display_order_shifted>(checker, first, count, source, destination, hidden);
    case display_order_red_low:
      return fast_display_row<V, display_order_red_low>(checker, first, count, source, destination, hidden);
    default: return fast_display_row<V, display_order_normal>(checker, first, count, source, destination, hidden);
  }
}

// ---- HDR tone map ----

template <class V>
struct thdrtonemap {
  using I = typename V::ti;
  using F = typename V::tf;

  // c x scale rounded and held to 0..255; NaN, and any c not above 0, give 0.
  static I linear(F c, F scale) {
    const F v = V::minf(V::maxf(V::mulf(c, scale), V::setf(0.0f)), V::setf(255.0f));
    return V::round_int(v);
  }

  // The byte of each lane from the thresholds alone: the byte at the start of its bucket, and the
  // step of the threshold inside the bucket where the channel reaches it.
  static I settled(F c, const thdrthresholds& t, I last) {
    const I bits = V::bits(c), ones = V::set32(-1);
    // Only c from the first threshold up to +infinity counts; NaN and the rest give 0.
    const I counted = V::andnot(V::or_(V::gt32(bits, V::set32(0x7F800000)), V::gt32(V::set32(t.first), bits)), ones);
    const I d = V::sub32(bits, V::set32(t.first));
    I k = V::srl32(d, t.shift);
    k = V::select(V::or_(V::gt32(V::zero(), k), V::gt32(k, last)), last, k);
    const I place = V::sub32(d, V::sll32(k, t.shift));
    const I e = V::gather32(reinterpret_cast<const int32_t*>(t.entries.data()), k);
    const I reached = V::andnot(V::gt32(V::template srl32<11>(e), place), ones);
    const I byte = V::add32(V::and_(e, V::set32(255)), V::and_(reached, V::and_(V::template srl32<8>(e), V::set32(7))));
    return V::and_(byte, counted);
  }
};

// The histogram's bytes are the linear tone map's at a scale of 255: round(v x 255) held to 0..255,
// counted in batches (hdr_count_batches.h).
template <class V>
typename V::ti hdr_count_bytes(const uint8_t* s) {
  using F = typename V::tf;
  const F scale = V::setf(255.0f);
  F c[3];
  V::load_hdr(s, c[0], c[1], c[2]);
  const auto byte = [&](F v) { return thdrtonemap<V>::linear(v, scale); };
  return V::or_(V::or_(byte(c[0]), V::template sll32<8>(byte(c[1]))), V::template sll32<16>(byte(c[2])));
}

// The transparency byte (byte 12) of each of four 16-byte pixels.
alignas(64) constexpr uint32_t hdr_transparency_bytes[16] = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};

// True when the transparency byte of one of N pixels is above 0 (N x 16 bytes are whole vectors).
template <class V>
bool hdr_any_transparency(const uint8_t* p) {
  using I = typename V::ti;
  constexpr int per = sizeof(I) / 16;
  I seen = V::zero();
  for (int k = 0; k < V::pixels; k += per) seen = V::or_(seen, V::load(p + 16 * k));
  seen = V::and_(seen, V::load(hdr_transparency_bytes));
  return V::movemask(V::eq32(seen, V::zero())) != V::all_lanes;
}

template <class V>
bool hdr_counts(const uint8_t* s, int32_t n, int32_t* counts) {
  return hdr_counts_in_batches<V::pixels>(s, n, counts, [](const uint8_t* p, uint8_t* out) {
    V::store(out, hdr_count_bytes<V>(p));
    return hdr_any_transparency<V>(p);
  });
}

template <class V>
void hdr_display(const tdisplayrow& row, const uint8_t* s, uint8_t* d, int32_t n) {
  using I = typename V::ti;
  using F = typename V::tf;
  using M = thdrtonemap<V>;
  constexpr int N = V::pixels;
  const thdrthresholds* thresholds = nullptr;
  if (row.tone.gamma != 1.0f) {
    thresholds = hdr_thresholds_for(row.tone);
    if (!thresholds) {
      scalar_kernel_rows().display_hdr(row, s, d, n);
      return;
    }
  }
  // With thresholds but no buckets no channel gives more than 0.
  const bool black = thresholds && thresholds->entries.empty();
  const I last = V::set32(thresholds && !black ? static_cast<int32_t>(thresholds->entries.size()) - 1 : 0);
  const F scale = V::setf(row.tone.scale);
  const I spare = V::set32(static_cast<int32_t>(0xFF000000u));
  int32_t i = 0;
  for (; i + N <= n; i += N) {
    F c[3];
    V::load_hdr(s + int64_t{i} * 16, c[0], c[1], c[2]);
    I v[3];
    for (int ch = 0; ch < 3; ++ch)
      v[ch] = black ? V::zero() : thresholds ? M::settled(c[ch], *thresholds, last) : M::linear(c[ch], scale);
    // Red to byte 2, green to byte 1, blue to byte 0; the fourth byte keeps what it held.
    const I bgr = V::or_(V::or_(V::template sll32<16>(v[0]), V::template sll32<8>(v[1])), v[2]);
    uint8_t* out = d + int64_t{i} * 4;
    V::store(out, V::select(spare, V::load(out), bgr));
  }
  if (i < n) scalar_kernel_rows().display_hdr(row, s + int64_t{i} * 16, d + int64_t{i} * 4, n - i);
}

}  // namespace
