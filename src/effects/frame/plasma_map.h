// The plasma fractal that Clouds and Volumetric fog grow their height maps with: four random
// corners, then each rectangle's edge midpoints and centre set from the average of its corners,
// displaced at random by an amount that shrinks with the rectangle, recursing into the quarters.
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

struct tplasmamap {
  uint8_t* map = nullptr;  // width x height bytes, row by row, 0 = not set yet
  int32_t width = 0, height = 0;
  int32_t cap = 255;             // displaced values are held to 1..cap
  bool wide_quotient = false;    // false: the displaced quotient is taken as a signed 16-bit value
  int32_t roughness = 100;       // percent of the displacement spread used
  tpluginframe* frame = nullptr; // whose random source is drawn from
};

inline uint8_t& plasma_at(const tplasmamap& m, int32_t x, int32_t y) { return m.map[int64_t(y) * m.width + x]; }

// The corners (0, 0), (0, H - 1), (W - 1, 0), (W - 1, H - 1), in that order, each random(192) + 1.
void plasma_corners(tplasmamap& m);
// One draw r = random(2 x spread); (sum + spread - r) div divisor, held to 1..cap.
int32_t plasma_displace(tplasmamap& m, int32_t spread, int32_t sum, int32_t divisor);
// Fills the unset entries of the rectangle and of its quarters, recursively.
void plasma_subdivide(tplasmamap& m, int32_t left, int32_t top, int32_t bottom, int32_t right);
