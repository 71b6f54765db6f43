// The lookup tables and the Bezier curve-table writer that builds the gradient curve.
#include "gui/surface/lookup_tables.h"

#include <cmath>
#include <cstdlib>

#include "os/rounding.h"

uint8_t cosine_table[256];
float unit_fraction_table[256];
uint8_t gradient_curve_table[256];

// round(i + j - i j / 255) = i + j - round(i j / 255): i + j is whole.
constinit tlookuptables lookup_tables = [] {
  tlookuptables t{};
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) {
      const int32_t m = odd_div_round(i * j, 255);
      t.multiply[i][j] = m;
      t.screen[i][j] = static_cast<uint8_t>(i + j - m);
      t.inverse_multiply[i][j] = static_cast<uint8_t>(255 - m);
      t.transparency[i][j] = 255 - m;
    }
  return t;
}();

namespace {
constexpr long double pi_extended = 3.141592653589793238462643383279502884L;

// Walks the integer line from (x1, y1) to (x2, y2), both ends included, writing table[x] := y with
// both clamped to 0..255.
void curve_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* table) {
  const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int32_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int32_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int32_t d = 2 * minor - major;
  const int32_t straight = 2 * minor, diagonal = 2 * (minor - major);
  int32_t x = x1, y = y1;
  for (int32_t k = 0; k <= major; ++k) {
    const int32_t cx = x < 0 ? 0 : (x > 255 ? 255 : x);
    const int32_t cy = y < 0 ? 0 : (y > 255 ? 255 : y);
    table[cx] = static_cast<uint8_t>(cy);
    if (d < 0) {
      d += straight;
      if (x_major) x += sx; else y += sy;
    } else {
      d += diagonal;
      x += sx;
      y += sy;
    }
  }
}
}  // namespace

void bezier_curve_table(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t x3, int32_t y3, uint8_t* table) {
  int32_t px = x0, py = y0;
  float t = 0;
  while (t <= 1) {
    t = static_cast<float>(t + 0.01L);
    const long double u = 1.0L - t, tt = t;
    const long double w0 = u * u * u, w1 = 3 * u * u * tt, w2 = 3 * u * tt * tt, w3 = tt * tt * tt;
    const int32_t x = round_int(w0 * x0 + w1 * x1 + w2 * x2 + w3 * x3);
    const int32_t y = round_int(w0 * y0 + w1 * y1 + w2 * y2 + w3 * y3);
    curve_line(px, py, x, y, table);
    px = x;
    py = y;
  }
}

void init_lookup_tables() {
  for (int i = 0; i < 256; ++i) {
    cosine_table[i] = round_byte(64 - 64 * std::cos(i * pi_extended / 255));
    unit_fraction_table[i] = static_cast<float>(i / 255.0L);
  }
  for (int i = 0; i < 256; ++i) gradient_curve_table[i] = 0;
  bezier_curve_table(0, 0, 0, 255, 255, 255, 255, 255, gradient_curve_table);
  // The curve leaves (0, 0) straight upwards, so the samples whose x rounds to 0 climb to 18; a
  // gradient must still begin at its first colour, which is the curve's own value at x = 0.
  gradient_curve_table[0] = 0;
}
