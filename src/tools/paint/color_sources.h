// The colour sources of the paint modes: the gradient ramp built from the active gradient and its
// stepping from dab to dab, the random walk of the "Random color" mode, the active pattern tiled in
// image coordinates, and the preparation that every dab selector makes of them. GUI thread only.
#pragma once
#include <cstdint>

#include "tools/paint/paint_state.h"

// Fills gradient_ramp entries 0..gradient_points - 1 from the active gradient's stops: each pair of
// neighbouring stops interpolates its entries in single precision, rounded; entries no pair covers
// keep what they held.
void gradient_ramp_build();
// One step of the ramp after a dab took its entry. False when a stopping ramp ("GradientCycling"
// 1) ran past its end: that dab and every later one of the stroke paint nothing.
bool gradient_ramp_step();
// Moves each of red, green and blue by -1, 0 or +1, each by a fresh draw of the program's generator
// (random_seed), and keeps them within 0..255.
void color_jitter(int32_t& red, int32_t& green, int32_t& blue);
// The next draw of the program's generator: its new state's top byte (0..255).
int32_t random_byte();

// The foreground colour into stroke_color and stroke_color_hdr, and the sources of the mode
// prepared: the ramp built and started (modes 4 and 5), the random colour started at the stroke
// colour (mode 6).
void prepare_paint_sources(int32_t mode);

// The active pattern's full pixels (red, green, blue, row-major) and size, loaded first when needed;
// false when there is no pattern.
bool active_pattern_pixels(const uint8_t*& pixels, int32_t& width, int32_t& height);
