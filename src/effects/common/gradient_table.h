// The 256-entry colour table that the render and gradient effects look their colours up in, built
// from a gradient record's stops: a linear ramp between each pair of neighbouring stops, entries
// outside the stops holding the end colours.
#pragma once
#include <cstdint>

struct tgradientrecord;

// Four bytes an entry: red, green, blue and the stop's fourth value (a transparency).
using tgradienttable = uint8_t[256][4];

// Fills table from the gradient (nil or without stops: every entry 0). At most 16 stops are read;
// positions outside 0..100 % are held to the ends of the table.
void build_gradient_table(const tgradientrecord* gradient, tgradienttable& table);

// One ramp of the table's rule: entries i0..i1 from the four values a towards b, each running
// value growing by (b - a) / (i1 - i0 + 1) per entry, so entry i1 stops one step short of b.
// Nothing when i1 < i0. Indexes are held to 0..255.
void gradient_ramp(tgradienttable& table, int32_t i0, int32_t i1, const int32_t a[4], const int32_t b[4]);
