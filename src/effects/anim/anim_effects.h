// The animation plug-in's workers and their frame (8-bit RGB layers only).
#pragma once
#include <cstdint>

#include "effects/anim/anim_plugin.h"
#include "effects/frame/row_bands.h"

void anim_panning(intptr_t n);
void anim_component_cycle(intptr_t n);
void anim_transition(intptr_t n);
void anim_lattice(intptr_t n);
void anim_motion_blur(intptr_t n);
void anim_reconstruct_background(intptr_t n);
void anim_water_drops(intptr_t n);
void anim_stream(intptr_t n);

template <void (*body)(tfxrun&)>
void anim_worker(intptr_t n) {
  tfxrun run;
  if (fx_begin(anim_frame, int32_t(n), run) && fx_is_rgb8(run)) body(run);
  frame_done(anim_frame, int32_t(n));
}

// One line of pixels (4 bytes each, count of them) moved by a pixels towards its start (left) or
// its end; the uncovered end left as it was (undefined 1), filled with the last moved pixel (2) or
// given the colour's red, green and blue (3). a is held to count - 1.
void lattice_line(uint8_t* line, int32_t count, int32_t a, bool left, int32_t undefined, const int32_t color[3]);
