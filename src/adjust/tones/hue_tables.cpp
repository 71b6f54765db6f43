// The 8-bit hue and saturation of a pixel by table (see hue.h). The colour helpers' conversion
// rounds an exact quotient of integers: the hue's from which channel is largest, the difference of
// the other two and the spread, the saturation's from the largest value and the spread. Only where
// that quotient lies exactly on a half does it let the single-precision channel values decide, so
// the tables hold every other case and mark those, which go through the helpers themselves.
#include <algorithm>
#include <vector>

#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/hue.h"
#include "color/pixel_helpers.h"

namespace {

constexpr uint16_t hue_tie = 0x100;  // on a half: the channel values decide

// hue_by_spread[sector][d][k + 255]: sector 0 red largest, 1 green, 2 blue; k the difference of
// the other two channels in the conversion's order; d the spread.
std::vector<uint16_t> hue_by_spread;
std::vector<uint16_t> saturation_by_spread;  // [max][d]

// Whether n / d lies exactly on a half.
bool hue_on_half(int32_t n, int32_t d) {
  int32_t q = 2 * n / d, rem = 2 * n % d;
  if (rem < 0) rem += d, --q;
  return rem == 0 && (q & 1) != 0;
}

void hue_tables_build() {
  hue_by_spread.assign(size_t(3) * 256 * 511, hue_tie);
  saturation_by_spread.assign(size_t(256) * 256, hue_tie);
  int32_t h = 0, s = 0, v = 0;
  const auto put = [&](int32_t sector, int32_t d, int32_t k, uint8_t r, uint8_t g, uint8_t b) {
    rgb8_to_hsv8(r, g, b, h, s, v);
    const bool tie = hue_on_half(2 * d * 85 * sector + 85 * k, 2 * d);
    hue_by_spread[(size_t(sector) * 256 + size_t(d)) * 511 + size_t(k + 255)] = uint16_t(tie ? hue_tie : h);
  };
  for (int32_t d = 1; d < 256; ++d)
    for (int32_t k = -d; k <= d; ++k) {
      // A pixel of each sector with spread d and difference k, its smallest channel 0.
      const int32_t lo = std::max(0, -k), hi = lo + k;  // the two others, hi - lo = k
      put(0, d, k, uint8_t(d), uint8_t(hi), uint8_t(lo));  // red: k = g - b
      // Green is largest only above red (k > -d), blue only above both (|k| < d).
      if (k > -d) put(1, d, k, uint8_t(lo), uint8_t(d), uint8_t(hi));  // green: k = b - r
      if (k > -d && k < d) put(2, d, k, uint8_t(hi), uint8_t(lo), uint8_t(d));  // blue: k = r - g
    }
  for (int32_t mx = 1; mx < 256; ++mx)
    for (int32_t d = 1; d <= mx; ++d) {
      rgb8_to_hsv8(uint8_t(mx), uint8_t(mx - d), uint8_t(mx - d), h, s, v);
      saturation_by_spread[size_t(mx) * 256 + size_t(d)] = uint16_t(hue_on_half(255 * d, mx) ? hue_tie : s);
    }
}

// The integer six-region conversion back (hue 256 steps a turn), as the colour helpers' for hue,
// saturation and value within 0..255.
inline void hue_hsv_to_rgb(int32_t h, int32_t s, int32_t v, uint8_t* out) {
  if (s == 0) {
    out[0] = out[1] = out[2] = uint8_t(v);
    return;
  }
  const int32_t f = h * 6, region = f >> 8, rem = f & 255;
  const uint8_t p = uint8_t(((255 - s) * v) >> 8);
  const uint8_t q = uint8_t((v * (65535 - s * rem)) >> 16);
  const uint8_t t = uint8_t((v * (65535 - s * (255 - rem))) >> 16);
  const uint8_t V = uint8_t(v);
  switch (region) {
    case 0: out[0] = V, out[1] = t, out[2] = p; break;
    case 1: out[0] = q, out[1] = V, out[2] = p; break;
    case 2: out[0] = p, out[1] = V, out[2] = t; break;
    case 3: out[0] = p, out[1] = q, out[2] = V; break;
    case 4: out[0] = t, out[1] = p, out[2] = V; break;
    default: out[0] = V, out[1] = p, out[2] = q; break;
  }
}

inline void hue_lookup(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& v) {
  const int32_t mx = std::max({r, g, b}), d = mx - std::min({r, g, b});
  v = mx;
  if (d == 0) {
    h = s = 0;
    return;
  }
  // Ties for the largest channel take red before green and green before blue.
  const int32_t sector = r == mx ? 0 : g == mx ? 1 : 2;
  const int32_t k = sector == 0 ? g - b : sector == 1 ? b - r : r - g;
  const uint16_t hue = hue_by_spread[(size_t(sector) * 256 + size_t(d)) * 511 + size_t(k + 255)];
  const uint16_t saturation = saturation_by_spread[size_t(mx) * 256 + size_t(d)];
  if ((hue | saturation) & hue_tie) {
    rgb8_to_hsv8(r, g, b, h, s, v);
    return;
  }
  h = hue, s = saturation;
}

}  // namespace

void hue_rgb8_to_hsv8(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& v) {
  if (hue_by_spread.empty()) hue_tables_build();
  hue_lookup(r, g, b, h, s, v);
}

void hue_pixel8(const uint8_t* in, uint8_t* out, int32_t h, int32_t ds, int32_t dv, bool colorize) {
  if (hue_by_spread.empty()) hue_tables_build();
  int32_t hue = 0, s = 0, v = 0;
  hue_lookup(in[0], in[1], in[2], hue, s, v);
  if (colorize) {
    hue = h;
  } else {
    hue += h;
    if (hue > 255) hue -= 256;
  }
  s = std::clamp(s + ds, 0, 255);
  v = std::clamp(v + dv, 0, 255);
  hue_hsv_to_rgb(hue, s, v, out);
}
