// The gradient table the effects colour by (see gradient_table.h).
#include "effects/frame/gradient_table.h"

#include <algorithm>
#include <cstring>

#include "os/rounding.h"

namespace {

// round(percent x 2.55) in integers (halves to even), clamped to the table.
int32_t gradient_place(int32_t percent) {
  const int32_t scaled = percent * 255;  // the exact place is scaled / 100
  // Quotient and remainder settle the rounding without floating point: 50 percent gives q 127 and
  // r 50, and the odd q goes up to 128; 30 percent gives q 76 and r 50 and stays at 76.
  int32_t q = scaled / 100, r = scaled % 100;
  // Division truncates towards zero, so a negative remainder is moved into 0..99 before the
  // halfway test.
  if (r < 0) r += 100, --q;
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return std::clamp(q, 0, 255);
}

void stop_colour(const tgradientstop& s, uint8_t out[4]) {
  out[0] = s.red;
  out[1] = s.green;
  out[2] = s.blue;
  out[3] = s.transparency;
}

}  // namespace

void gradient_ramp(tgradienttable& table, int32_t first, int32_t last, const uint8_t a[4], const uint8_t b[4]) {
  first = std::clamp(first, 0, 255);
  last = std::clamp(last, 0, 255);
  if (last < first) return;
  // Dividing by the number of entries leaves the last one a step short of b: 0 to 100 over four
  // entries gives 0, 25, 50, 75.
  const float m = float(last - first + 1);
  for (int32_t c = 0; c < 4; ++c) {
    const float step = float(int32_t(b[c]) - int32_t(a[c])) / m;
    float value = a[c];
    for (int32_t e = first; e <= last; ++e) {
      table.entries[e][c] = round_byte(value);
      value = value + step;
    }
  }
}

bool build_gradient_table(const tgradientrecord& gradient, tgradienttable& table) {
  std::memset(&table, 0, sizeof table);
  const int32_t count = std::min<int32_t>(gradient.stop_count, gradient_max_stops);
  if (count < 1) return false;
  // The stops' places are signed bytes in the file's sense.
  auto place = [&](int32_t l) { return gradient_place(int8_t(gradient.stops[l].position)); };
  uint8_t a[4], b[4];
  stop_colour(gradient.stops[0], a);
  // Where a stop lies before its predecessor gradient_ramp writes nothing, so this fill also
  // covers entries that no ramp reaches.
  for (int32_t e = 0; e < 256; ++e) std::memcpy(table.entries[e], a, 4);
  for (int32_t l = 0; l + 1 < count; ++l) {
    stop_colour(gradient.stops[l], a);
    stop_colour(gradient.stops[l + 1], b);
    gradient_ramp(table, place(l), place(l + 1), a, b);
  }
  stop_colour(gradient.stops[count - 1], b);
  // Overwrites whatever earlier ramps left beyond the last stop's place.
  for (int32_t e = place(count - 1) + 1; e < 256; ++e) std::memcpy(table.entries[e], b, 4);
  return true;
}
