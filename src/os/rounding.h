// The one rounding rule of the program: nearest integer, exact halves to the even neighbour, NaN to
// zero, and the result clamped to the range of the target. Casts and std::round are never used where
// a value is meant to be rounded.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Rounds to the nearest integer (ties to even) and clamps to [lo, hi]; NaN gives 0 clamped.
inline int64_t round_even_clamped(long double v, int64_t lo, int64_t hi) {
  if (std::isnan(v)) v = 0;
  if (v <= static_cast<long double>(lo)) return lo;
  if (v >= static_cast<long double>(hi)) return hi;
  // The x87 store rounds in the current mode (nearest, ties to even) as rintl does, and v is within
  // range here. Converting rintl's result instead switches the control word to truncation and back
  // around the store; in a loop over every pixel those switches cost several times the rest (the
  // hue of Remove color ran 6x slower with them in one build). nearbyintl, which saves and restores
  // the whole floating point state, costs forty times as much again.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  int64_t rounded;
  asm("fistpll %0" : "=m"(rounded) : "t"(v) : "st");
  return rounded;
#else
  return static_cast<int64_t>(std::rintl(v));
#endif
}

// Rounds to the nearest value of the integer type T (ties to even), clamped to T's range.
template <typename T>
inline T round_even(long double v) {
  return static_cast<T>(round_even_clamped(v, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                           static_cast<int64_t>(std::numeric_limits<T>::max())));
}

inline int32_t round_int(long double v) { return round_even<int32_t>(v); }
inline uint8_t round_byte(long double v) { return round_even<uint8_t>(v); }
// The same for a value already within 0..255, without the widening: for loops over every pixel.
// NaN gives 0.
inline uint8_t round_byte_in_range(float v) { return v == v ? static_cast<uint8_t>(std::lrintf(v)) : 0; }
inline uint8_t round_byte_in_range(double v) { return v == v ? static_cast<uint8_t>(std::lrint(v)) : 0; }
// round_int in double precision, for loops over every character or glyph row: held to +-2e9, NaN
// gives 0.
inline int32_t round_int_fast(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::lrint(v < -2e9 ? -2e9 : v > 2e9 ? 2e9 : v));
}

// Opacity in percent to transparency (0 opaque, 255 invisible), integers only: 50 % gives 127.
inline uint8_t percent_to_transparency(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  int scaled = percent * 255;  // the exact value is scaled / 100
  int q = scaled / 100, r = scaled % 100;
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return static_cast<uint8_t>(255 - q);
}

// Transparency to the opacity in percent a dialog shows: 100 - round(t x 100 / 255) (never a tie, 255
// being odd), so that percent_to_transparency of the result gives back a whole percent's t.
inline int transparency_to_percent(int t) {
  if (t < 0) t = 0;
  if (t > 255) t = 255;
  const int scaled = t * 100;
  return 100 - (scaled / 255 + (2 * (scaled % 255) > 255 ? 1 : 0));
}
