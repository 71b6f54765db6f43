// Super Nova's colour arithmetic: hue, saturation and value on 0..255 and back, and the glow curve
// that sets how strongly the ray colour shows at each distance.
#include <algorithm>
#include <cstdlib>

#include "effects/render/render_effects.h"
#include "os/rounding.h"

void rgb_to_hsv255(int32_t red, int32_t green, int32_t blue, int32_t& h, int32_t& s, int32_t& v) {
  const long double r = red / 255.0L, g = green / 255.0L, b = blue / 255.0L;
  const long double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  v = round_int(255 * mx);
  s = mx == 0 ? 0 : round_int((mx - mn) / mx * 255);
  if (s == 0) {
    h = 0;
    return;
  }
  const long double d = mx - mn;
  if (r == mx) h = round_int((g - b) / d / 6 * 255);
  else if (g == mx) h = round_int(((b - r) / d + 2) / 6 * 255);
  else h = round_int(((r - g) / d + 4) / 6 * 255);
  if (h < 0) h += 256;
}

void hsv255_to_rgb(int32_t h, int32_t s, int32_t v, int32_t& red, int32_t& green, int32_t& blue) {
  if (s == 0) {
    red = green = blue = v;
    return;
  }
  const int32_t f = (6 * h) % 256, sector = (6 * h) / 256;
  const int32_t p = ((255 - s) * v) / 256;
  const int32_t q = int32_t((int64_t(65535 - s * f) * v) / 65536);
  const int32_t t = int32_t((int64_t(65535 - s * (255 - f)) * v) / 65536);
  switch (sector) {
    case 1: red = q, green = v, blue = p; break;
    case 2: red = p, green = v, blue = t; break;
    case 3: red = p, green = q, blue = v; break;
    case 4: red = t, green = p, blue = v; break;
    case 5: red = v, green = p, blue = q; break;
    default: red = v, green = t, blue = p; break;
  }
}

namespace {

// One digital straight line, both ends included, each point written into the curve.
void nova_line(uint8_t curve[256], int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  const int32_t dx = std::abs(xb - xa), dy = std::abs(yb - ya);
  const int32_t sx = xb >= xa ? 1 : -1, sy = yb >= ya ? 1 : -1;
  const bool steep = dy > dx;
  const int32_t longer = steep ? dy : dx, shorter = steep ? dx : dy;
  int32_t error = 2 * shorter - longer;
  int32_t x = xa, y = ya;
  for (int32_t i = 0; i <= longer; ++i) {
    curve[std::clamp(x, 0, 255)] = uint8_t(std::clamp(y, 0, 255));
    if (error >= 0) {
      if (steep) x += sx;
      else y += sy;
      error -= 2 * longer;
    }
    error += 2 * shorter;
    if (steep) y += sy;
    else x += sx;
  }
}

}  // namespace

void nova_curve_table(uint8_t curve[256]) {
  std::fill(curve, curve + 256, 0);
  int32_t px = 0, py = 0;
  // The parameter is a 32-bit float that grows in steps of 0.01 (not exact in binary).
  float r = 0;
  while (r <= 1) {
    r += 0.01f;
    const long double t = r, u = 1 - t;
    const int32_t x = round_int(255 * (3 * t * t * u + t * t * t));
    const int32_t y = round_int(255 * (3 * t * u * u + 3 * t * t * u + t * t * t));
    nova_line(curve, px, py, x, y);
    px = x;
    py = y;
  }
}
