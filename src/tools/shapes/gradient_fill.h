// The gradient tool's colours and its four kinds of blend: the 4096-entry lookup table laid out
// from the active gradient's stops with its repetitions, and the drawing of a linear, circular,
// rectangular or angle blend into the current layer's rows as the edit target shows them. Each
// pixel costs one index computation and one table lookup; colours are never interpolated per
// pixel. GUI thread only.
#pragma once
#include <array>
#include <cstdint>

#include "app/resources/resource_records.h"

constexpr int32_t gradient_lookup_size = 4096;
// Red, green, blue and transparency per entry; 0 is the gradient's start, 4095 its end.
using tgradientlookup = std::array<std::array<uint8_t, 4>, gradient_lookup_size>;

constexpr int32_t gradient_linear = 1, gradient_circular = 2, gradient_rectangular = 3, gradient_angle = 4;
constexpr int32_t gradient_normal = 1, gradient_ping_pong = 2;

// The table for the gradient laid repeat times (1..16) along it, the repetitions following each
// other as they are (type 1) or alternately backwards (type 2; any other type counts as 1).
// Entries before the first stop and after the last hold the end colours.
void build_gradient_lookup(const tgradientrecord& gradient, int32_t repeat, int32_t type, tgradientlookup& lookup);

// The blend's geometry in image pixels: the drag's start and end, and for the circular kind the
// centre and the radius.
struct tgradientgeometry {
  int32_t x1, y1, x2, y2;
  int32_t centre_x, centre_y, radius;
};

// Draws the kind into the current layer of the image over the whole image, reading and writing rows
// through the edit target (four-byte rows only: the caller checks the layout), painting each
// entry's colour with its transparency by the 8-bit over rule; the progress advances by row or
// ring. With outside, pixels beyond the blend's ends take the end entries; with smooth, the index
// bends through the gradient curve (kinds 1 and 2).
void draw_gradient(int32_t image, int32_t kind, const tgradientgeometry& g, const tgradientlookup& lookup,
                   bool outside, bool smooth);
