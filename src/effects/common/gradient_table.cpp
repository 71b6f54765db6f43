// The gradient colour table (see gradient_table.h).
#include "effects/common/gradient_table.h"

#include <algorithm>
#include <cstring>

#include "app/resources/resource_records.h"
#include "os/rounding.h"

// Turns a gradient's stops into 256 colour entries. build_gradient_table clears the table, fills
// both ends with the outer stops' colours, then has gradient_ramp write each stretch between
// neighbouring stops, so later writes win where stretches share an entry.
void gradient_ramp(tgradienttable& table, int32_t i0, int32_t i1, const int32_t a[4], const int32_t b[4]) {
  if (i1 < i0) return;
  long double value[4], step[4];
  for (int32_t c = 0; c < 4; ++c) {
    value[c] = a[c];
    step[c] = (long double)(b[c] - a[c]) / (long double)(i1 - i0 + 1);
  }
  for (int32_t i = i0; i <= i1; ++i) {
    if (i >= 0 && i <= 255)
      for (int32_t c = 0; c < 4; ++c) table[i][c] = uint8_t(std::clamp(round_int(value[c]), 0, 255));
    // Advances for entries outside the table too, so those inside keep their place on the ramp.
    for (int32_t c = 0; c < 4; ++c) value[c] += step[c];
  }
}

namespace {

// The stop's position as the table index: the byte is a signed percentage.
int32_t gradient_stop_index(const tgradientstop& s) {
  // A byte of 40 gives entry 102; a byte of 200 reads as -56 and is held to 0.
  return std::clamp(round_int((long double)int8_t(s.position) * 2.55L), 0, 255);
}

void gradient_stop_values(const tgradientstop& s, int32_t v[4]) {
  v[0] = s.red;
  v[1] = s.green;
  v[2] = s.blue;
  v[3] = s.transparency;
}

}  // namespace

void build_gradient_table(const tgradientrecord* gradient, tgradienttable& table) {
  std::memset(table, 0, sizeof(tgradienttable));
  if (!gradient || gradient->stop_count < 1) return;
  // With more stops than the limit, the last one kept supplies the upper end's colour. A single
  // stop makes the two fills below cover the whole table and leaves no ramp.
  const int32_t count = std::min<int32_t>(gradient->stop_count, gradient_max_stops);
  int32_t first[4], last[4];
  gradient_stop_values(gradient->stops[0], first);
  gradient_stop_values(gradient->stops[count - 1], last);
  // The ends first, so that the ramps between the stops overwrite their own entries.
  const int32_t low = gradient_stop_index(gradient->stops[0]);
  const int32_t high = gradient_stop_index(gradient->stops[count - 1]);
  for (int32_t i = 0; i <= low; ++i)
    for (int32_t c = 0; c < 4; ++c) table[i][c] = uint8_t(first[c]);
  for (int32_t i = high; i <= 255; ++i)
    for (int32_t c = 0; c < 4; ++c) table[i][c] = uint8_t(last[c]);
  for (int32_t k = 0; k + 1 < count; ++k) {
    int32_t a[4], b[4];
    gradient_stop_values(gradient->stops[k], a);
    gradient_stop_values(gradient->stops[k + 1], b);
    // Each ramp ends a step short of its second stop, but the next ramp starts on that same entry
    // and writes the stop's exact colour. A stop placed before its predecessor gets no ramp.
    gradient_ramp(table, gradient_stop_index(gradient->stops[k]), gradient_stop_index(gradient->stops[k + 1]), a, b);
  }
}
