// Shared between the parts of the primitive table: the fillers of the per-depth slot groups.
#pragma once
#include <cstdint>

// Slots 5..7, 10..13 and 20..30: the drawing routines for 1, 2, 3 or 4 bytes a pixel.
void install_drawing_slots(int32_t bytes_per_pixel);
// Slots 14..19: the colour conversions for a depth (8, 15, 16, 24, 32) and channel order.
void install_color_slots(int32_t depth, bool red_low, bool shifted);
