// The colour conversions of color_convert.h. They start from the single-precision fractions of the
// start-up table and otherwise work in extended precision, rounding to single only where a value is
// stored as a float, so that results are the same on every build.
#include "render/kernels/color_convert.h"

#include <algorithm>

#include "gui/surface/lookup_tables.h"
#include "os/rounding.h"

namespace {

// Channel values outside 0..255 would index past the fraction table; they are taken at the limit.
inline float fraction(int32_t value) {
  return unit_fraction_table[std::clamp<int32_t>(value, 0, 255)];
}

// Both CMYK-to-RGB forms share this; only the widths of their arguments differ.
void cmyk_to_rgb_core(int32_t c, int32_t m, int32_t y, int32_t k, int32_t& r, int32_t& g, int32_t& b) {
  const long double K = fraction(k);
  const float d = static_cast<float>(1.0L - K);
  auto channel = [&](int32_t ink) {
    float t = static_cast<float>(static_cast<long double>(d) * fraction(ink) + K);
    if (t > 1.0f) t = 1.0f;
    return static_cast<int32_t>(round_byte(255.0L * (1.0L - t)));
  };
  r = channel(c);
  g = channel(m);
  b = channel(y);
}

// rgb_to_hsv rounds two quotients of single-precision fractions, s = delta / max * 255 and
// h = x / 6 * 255. Each lies close to a quotient of the byte values, s = 255 d / max and h = 42.5 x
// with x = x0 + k / d; off a half, the fractions move it by well under 0.01 of its distance to the
// nearest half, so the integer quotient rounds the same way. Only on an exact half do the fractions
// decide, and only then are the floating-point steps taken.

// Nearest integer to n / d (d > 0) into q, returning false; or, when n / d lies exactly on a half,
// the odd number 2n / d into q, returning true.
inline bool on_half(int32_t n, int32_t d, int32_t& q) {
  // With 2n = q0 d + rem (floor division, 0 <= rem < d), n / d = q0 / 2 + rem / 2d: a half exactly
  // when rem is 0 and q0 odd, and otherwise nearest to floor((q0 + 1) / 2). One division only.
  int32_t q0 = 2 * n / d, rem = 2 * n % d;
  if (rem < 0) rem += d, --q0;
  if (rem == 0 && (q0 & 1)) {
    q = q0;
    return true;
  }
  q = (q0 + 1) >> 1;
  return false;
}

// Rounds y, known to lie within 0.01 of the half q0 / 2 (q0 odd), to the nearest integer, an exact
// half going to the even neighbour.
inline int32_t round_near_half(long double y, int32_t q0) {
  const int32_t below = q0 >> 1;  // floor(q0 / 2)
  const long double twice = 2.0L * y;
  if (twice > q0) return below + 1;
  if (twice < q0) return below;
  return (below & 1) ? below + 1 : below;
}

}  // namespace

void rgb_to_hsv(int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& s, int32_t& v) {
  r = std::clamp<int32_t>(r, 0, 255);
  g = std::clamp<int32_t>(g, 0, 255);
  b = std::clamp<int32_t>(b, 0, 255);
  const int32_t max = std::max({r, g, b}), d = max - std::min({r, g, b});
  v = max;
  h = s = 0;
  if (d == 0) return;  // grey, black included: no saturation and so no hue
  const float R = unit_fraction_table[r], G = unit_fraction_table[g], B = unit_fraction_table[b];
  const float max_f = unit_fraction_table[max];
  const float delta = max_f - unit_fraction_table[max - d];
  if (on_half(255 * d, max, s)) s = round_near_half(static_cast<long double>(delta) / max_f * 255.0L, s);
  // Ties for the largest channel take red before green and green before blue; base = 42.5 x0.
  int32_t k, base;
  if (r == max)
    k = g - b, base = 0;
  else if (g == max)
    k = b - r, base = 85;
  else
    k = r - g, base = 170;
  if (on_half(2 * d * base + 85 * k, 2 * d, h)) {
    long double x;
    if (r == max)
      x = (static_cast<long double>(G) - B) / delta;
    else if (g == max)
      x = 2.0L + (static_cast<long double>(B) - R) / delta;
    else
      x = 4.0L + (static_cast<long double>(R) - G) / delta;
    h = round_near_half(x / 6.0L * 255.0L, h);
  }
  if (h < 0) h += 256;
}

void hsv_to_rgb(int32_t h, int32_t s, int32_t v, int32_t& r, int32_t& g, int32_t& b) {
  if (s == 0) {
    r = g = b = v;
    return;
  }
  // 64-bit intermediates: callers outside the colour code may pass values beyond 0..255.
  const int64_t h6 = 6 * int64_t{h};
  const int64_t f = h6 % 256, sector = h6 / 256;
  const int64_t S = s, V = v;
  const auto P = static_cast<int32_t>((255 - S) * V / 256);
  const auto Q = static_cast<int32_t>(V * (65535 - S * f) / 65536);
  const auto T = static_cast<int32_t>(V * (65535 - S * (255 - f)) / 65536);
  switch (sector) {
    case 0:
    case 6: r = v, g = T, b = P; break;
    case 2: r = P, g = v, b = T; break;
    case 3: r = P, g = Q, b = v; break;
    case 4: r = T, g = P, b = v; break;
    case 5: r = v, g = P, b = Q; break;
    default: r = Q, g = v, b = P; break;  // sector 1, and any sector out of range
  }
}

void rgb_to_cmyk(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) {
  const long double R = unit_fraction_table[r], G = unit_fraction_table[g], B = unit_fraction_table[b];
  const long double K = std::min({1.0L - R, 1.0L - G, 1.0L - B});
  float d = static_cast<float>(1.0L - K);
  if (d == 0.0f) d = 1e-8f;  // black: no colour left to share out, and no division by zero
  const float C = static_cast<float>((1.0L - R - K) / d);
  const float M = static_cast<float>((1.0L - G - K) / d);
  const float Y = static_cast<float>((1.0L - B - K) / d);
  c = round_byte(255.0L * C);
  m = round_byte(255.0L * M);
  y = round_byte(255.0L * Y);
  k = round_byte(255.0L * K);
}

void cmyk_to_rgb_bytes(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
  int32_t R, G, B;
  cmyk_to_rgb_core(c, m, y, k, R, G, B);
  r = static_cast<uint8_t>(R);
  g = static_cast<uint8_t>(G);
  b = static_cast<uint8_t>(B);
}

void cmyk_to_rgb_ints(int32_t c, int32_t m, int32_t y, int32_t k, int32_t& r, int32_t& g, int32_t& b) {
  cmyk_to_rgb_core(c, m, y, k, r, g, b);
}
