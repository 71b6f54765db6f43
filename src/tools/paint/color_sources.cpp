// The colour sources of the paint modes (see color_sources.h).
#include "tools/paint/color_sources.h"

#include <algorithm>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/gradients.h"
#include "app/resources/patterns.h"
#include "app/run/startup_state.h"
#include "os/rounding.h"

namespace {

// Any other value of gradient_cycling starts the ramp again at entry 0 after its end.
constexpr int32_t cycling_stop = 1, cycling_back_and_forth = 3;

uint32_t next_seed() {
  // A linear congruential step modulo 2^32 through unsigned wrap-around. Callers take the high
  // bits, as the low bits of such a generator repeat after short periods.
  random_seed = random_seed * 1664525u + 1013904223u;
  return random_seed;
}

int32_t ramp_length() { return std::clamp(gradient_points, 1, gradient_ramp_capacity); }

}  // namespace

int32_t random_byte() { return static_cast<int32_t>(next_seed() >> 24); }

void gradient_ramp_build() {
  if (active_gradient < 1 || active_gradient > gradient_count) return;
  const tgradientrecord& g = gradient_at(active_gradient);
  // Stop positions are percentages: with 256 points the factor is 2.55, so position 40 falls on
  // entry 102.
  const float s = static_cast<float>(ramp_length() - 1) / 100.0f;
  const int32_t stops = std::min<int32_t>(g.stop_count, gradient_max_stops);
  for (int32_t i = 0; i + 1 < stops; ++i) {
    const tgradientstop& a = g.stops[i];
    const tgradientstop& b = g.stops[i + 1];
    const int32_t j = round_int(static_cast<float>(a.position) * s);
    const int32_t v = std::min(round_int(static_cast<float>(b.position) * s), gradient_ramp_capacity - 1);
    // Skips stops out of order and pairs that start beyond the table, and keeps the divisor below
    // at 1 or more.
    if (v < j || j < 0) continue;
    const uint8_t from[4] = {a.red, a.green, a.blue, a.transparency};
    const uint8_t to[4] = {b.red, b.green, b.blue, b.transparency};
    for (int32_t c = 0; c < 4; ++c) {
      // Dividing by the number of entries stops one step short of the second colour: 0 to 100 over
      // four entries gives 0, 25, 50, 75. The next pair starts on that shared entry and overwrites
      // it with the stop's exact colour.
      const float step = static_cast<float>(to[c] - from[c]) / static_cast<float>(v - j + 1);
      float value = from[c];
      for (int32_t k = j; k <= v; ++k) {
        gradient_ramp[k][c] = round_byte(value);
        value += step;
      }
    }
  }
}

bool gradient_ramp_step() {
  const int32_t n = ramp_length();
  if (gradient_cycling != cycling_back_and_forth) {
    // A stopping ramp leaves the position past the end, so later calls fail too until
    // prepare_paint_sources resets it.
    if (++ramp_position > n - 1) {
      if (gradient_cycling == cycling_stop) return false;
      ramp_position = 0;
    }
    return true;
  }
  // Five entries run 0, 1, 2, 3, 4, 3, 2, 1, 2 and so on: the way back turns at entry 1. The clamp
  // below holds the position inside very short ramps, such as one of a single entry.
  if (ramp_direction == 1) {
    ++ramp_position;
    if (ramp_position + 1 >= n) ramp_direction = 2;
  } else {
    const int32_t before = ramp_position--;
    if (before <= 2) ramp_direction = 1;
  }
  ramp_position = std::clamp(ramp_position, 0, n - 1);
  return true;
}

void color_jitter(int32_t& red, int32_t& green, int32_t& blue) {
  for (int32_t* channel : {&red, &green, &blue}) {
    // The upper 16 bits times 3, shifted down by 16, give 0, 1 or 2, and subtracting 1 centres the
    // step: 40000 gives 120000 >> 16 = 1, so the channel stays.
    const uint32_t x = next_seed();
    *channel = std::clamp(*channel + static_cast<int32_t>(((x >> 16) * 3) >> 16) - 1, 0, 255);
  }
}

void prepare_paint_sources(int32_t mode) {
  // Done before the mode's own sources, because the random colour below starts as a copy of
  // stroke_color.
  for (int32_t k = 0; k < 3; ++k) {
    stroke_color[k] = foreground_color.rgb.bytes[k];
    stroke_color_hdr[k] = color_float(foreground_color.hdr, k);
  }
  if (mode == paint_mode_gradient || mode == paint_mode_pattern_gradient) {
    gradient_ramp_build();
    ramp_position = 0;
    ramp_direction = 1;
  } else if (mode == paint_mode_random_color) {
    for (int32_t k = 0; k < 3; ++k) random_color[k] = stroke_color[k];
  }
}

bool active_pattern_pixels(const uint8_t*& pixels, int32_t& width, int32_t& height) {
  if (!load_pattern_pixels(active_pattern)) return false;
  const tpatternrecord& p = pattern_at(active_pattern);
  // Three bytes for each pixel must be there, since the tiled reads in pixel_paint rely on width
  // and height alone. The outputs are set only after this test.
  if (p.width < 1 || p.height < 1 || p.pixels.size() < static_cast<size_t>(p.width) * p.height * 3) return false;
  pixels = p.pixels.data();
  width = p.width;
  height = p.height;
  return true;
}
