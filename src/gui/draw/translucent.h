// Translucent lines and rectangles: the bevels, shadows and highlights of the interface lighten or
// darken whatever lies on the screen instead of drawing fixed colours, so that they suit any skin
// texture and any colour depth. Each routine adds a signed amount to R, G and B of the pixels it
// covers, saturating at 0 and 255, works on whole rows (or one whole column) through the row
// conversion slots, and stays inside the clip rectangle. An amount of 0 or outside -256..255 draws
// nothing; the darkening routines subtract the amount, so they take -255..255. GUI thread only.
#pragma once
#include <cstdint>

// The saturating-add table: row c (a channel value 0..255), entry a + 256 for an amount a of
// -256..255, holds c + a limited to 0..255.
extern uint8_t add_table[256][512];
inline uint8_t add_entry(int32_t channel, int32_t amount) { return add_table[channel][amount + 256]; }
// Fills add_table. It is filled before the program's first drawing already; the desktop's
// initialisation calls this again with the other GUI defaults, which rebuilds the same values.
void build_add_table();

// The rectangle, corners in any order.
void lighten_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
// The rectangle; nothing when x2 < x1 or y2 < y1.
void darken_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
// Row y from x1 to x2; nothing when x2 < x1.
void lighten_hline(int32_t x1, int32_t x2, int32_t y, int32_t amount);
void darken_hline(int32_t x1, int32_t x2, int32_t y, int32_t amount);
// Column x from y1 to y2; nothing when y2 < y1.
void lighten_vline(int32_t x, int32_t y1, int32_t y2, int32_t amount);
void darken_vline(int32_t x, int32_t y1, int32_t y2, int32_t amount);
// Rows y1 and y2 (x1..x2), then columns x1 and x2 (y1..y2): the corner pixels are changed twice.
void lighten_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
void darken_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
// One pixel (inside the drawing target), the amount negative to darken; written clipped.
void lighten_pixel(int32_t x, int32_t y, int32_t amount);
