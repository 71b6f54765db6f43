// The special plug-in's workers and the tables and rules they share: the brightness of a pixel,
// the triangle wave of the chrome effects and the luminance of the disc filters.
#pragma once
#include <array>
#include <cstdint>

#include "effects/frame/row_bands.h"
#include "effects/extras/extras_plugin.h"

void worker_stroke_alpha(intptr_t n);
void worker_bump_mapping(intptr_t n);
void worker_emboss(intptr_t n);
void worker_emboss_mono(intptr_t n);
void worker_chrome_texture(intptr_t n);
void worker_water_paper(intptr_t n);
void worker_blizzard(intptr_t n);
void worker_maximum_filter(intptr_t n);
void worker_minimum_filter(intptr_t n);
void worker_median_filter(intptr_t n);
void worker_chromatic_aberration(intptr_t n);

// The worker body run inside the special plug-in's frame: the done flag is set after the body has
// freed what it took. Only 8-bit RGB layers are worked on.
template <void (*body)(tfxrun&)>
void extras_worker(intptr_t n) {
  tfxrun run;
  if (fx_begin(extras_frame, int32_t(n), run) && fx_is_rgb8(run)) body(run);
  frame_done(extras_frame, int32_t(n));
}

// (red + green + blue) div 3.
inline int32_t extras_brightness(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }
inline uint8_t extras_clamp(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The triangle wave: 0, 4 .. 252, then 255, 251 .. 3, twice.
extern const std::array<uint8_t, 256> triangle_wave;

// Whether the Median filter runs its plain row, the reference its own row equals (tests set it).
extern bool disc_median_plain;

// round(0.2126 red + 0.7152 green + 0.0722 blue), halves to even, in extended precision.
uint8_t disc_luminance(uint8_t red, uint8_t green, uint8_t blue);
