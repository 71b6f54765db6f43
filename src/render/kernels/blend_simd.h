// The 8-bit RGB blend rows that dominate renders (Multiply, Screen, Overlay, Soft light), written
// once over a vector vocabulary V. Each formula is the plain kernel's (blend_rows8.cpp) in 16-bit
// lanes: the table lookups are computed exactly, the divisions by 128 and 256 are shifts of values
// that are never negative. Layer pixels with transparency 255 and every transparency byte stay as
// they were; pixels past the last whole vector go to the plain row.
//
// Include only from an instruction-set file, after everything else (see compose_simd.h).
#pragma once
#include <cstdint>

#include "image/records/blend_codes.h"
#include "render/kernels/compose_simd.h"

namespace {

template <class V>
struct tblendops {
  using I = typename V::ti;
  using K = tsimd8<V>;
  static I multiply(I l, I c) { return K::div255_16(V::mul16(c, l)); }
  static I screen(I l, I c) { return V::sub16(V::add16(c, l), K::div255_16(V::mul16(c, l))); }
  static I overlay(I l, I c) {
    const I k255 = V::set16(255);
    const I low = V::template srl16<7>(V::mul16(c, l));
    const I high = V::sub16(k255, V::template srl16<7>(V::mul16(V::sub16(k255, c), V::sub16(k255, l))));
    return V::select(V::gt16(c, V::set16(127)), high, low);
  }
  // s >= m for every pair of bytes, so (s - m) c / 256 is a shift.
  static I softlight(I l, I c) {
    const I k255 = V::set16(255);
    const I m = V::template srl16<8>(V::mul16(c, l));
    const I s = V::sub16(k255, V::template srl16<8>(V::mul16(V::sub16(k255, c), V::sub16(k255, l))));
    return V::add16(m, V::template srl16<8>(V::mul16(V::sub16(s, m), c)));
  }
  static I apply(int32_t code, I l, I c) {
    switch (code) {
      case blend_multiply: return multiply(l, c);
      case blend_screen: return screen(l, c);
      case blend_overlay: return overlay(l, c);
      default: return softlight(l, c);
    }
  }
};

template <class V, int32_t Code>
void blend_rgb8_row(uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y, int32_t count) {
  using I = typename V::ti;
  using O = tblendops<V>;
  constexpr int N = V::pixels;
  const I k255 = V::set32(255), t_byte = V::set32(static_cast<int32_t>(0xFF000000u));
  int32_t i = 0;
  for (; i + N <= count; i += N) {
    uint8_t* l = layer + int64_t{i} * 4;
    const I L = V::load(l), C = V::load(composite + int64_t{i} * 4);
    const I blended = V::pack16(O::apply(Code, V::lo8(L), V::lo8(C)), O::apply(Code, V::hi8(L), V::hi8(C)));
    const I keep = V::or_(V::eq32(V::template srl32<24>(L), k255), t_byte);
    V::store(l, V::select(keep, L, blended));
  }
  if (i < count)
    blend_table_rgb8_scalar()[Code](layer + int64_t{i} * 4, composite + int64_t{i} * 4, x + i, y, count - i);
}

// The blend table of the path: these four codes, the others null.
template <class V>
constexpr tblendtable blend_rgb8_vector_table() {
  tblendtable t{};
  t[blend_multiply] = &blend_rgb8_row<V, blend_multiply>;
  t[blend_screen] = &blend_rgb8_row<V, blend_screen>;
  t[blend_overlay] = &blend_rgb8_row<V, blend_overlay>;
  t[blend_softlight] = &blend_rgb8_row<V, blend_softlight>;
  return t;
}

}  // namespace
