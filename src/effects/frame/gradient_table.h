// The 256-entry colour table of a gradient (red, green, blue and the stop's transparency byte per
// entry) that the effects colour by: neighbouring stops ramp linearly between their places
// (percent x 2.55, rounded), a later segment overwriting the first entry of its own (the last of
// the one before). Places are clamped to 0..255, at most 16 stops are read, and the entries before
// the first stop's place and after the last one's hold those stops' colours.
#pragma once
#include <cstdint>

#include "app/resources/resource_records.h"

struct tgradienttable {
  uint8_t entries[256][4];
};

// False (the table all zero) for a gradient without stops.
bool build_gradient_table(const tgradientrecord& gradient, tgradienttable& table);

// Entries first..last (0..255) from colour a to colour b (4 bytes each) in single-precision steps
// of (b - a) / (last - first + 1), each entry rounded; nothing when last < first.
void gradient_ramp(tgradienttable& table, int32_t first, int32_t last, const uint8_t a[4], const uint8_t b[4]);
