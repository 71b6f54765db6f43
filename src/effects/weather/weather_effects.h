// The weather plug-in's workers and their frame (8-bit RGB layers only).
#pragma once
#include <cstdint>

#include "effects/frame/row_bands.h"
#include "effects/weather/weather_plugin.h"

void weather_snow(intptr_t n);
void weather_rain(intptr_t n);
void weather_fog(intptr_t n);
void weather_animated_snow(intptr_t n);

template <void (*body)(tfxrun&)>
void weather_worker(intptr_t n) {
  tfxrun run;
  if (fx_begin(weather_frame, int32_t(n), run) && fx_is_rgb8(run)) body(run);
  frame_done(weather_frame, int32_t(n));
}

// One falling flake of Animated snow.
struct tsnowflake {
  int32_t x;          // image column
  int32_t radius;     // 1..16
  int32_t direction;  // 0 drifting left, 1 drifting right
  float y;            // image row, fractional
  float fall_speed;   // rows per frame
};
