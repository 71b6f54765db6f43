// The colour routines of the interface's own pictures (built-in icons, colour cells, the window
// fade): the primitive table's dithered slots when the setting "RealTimeDithering" is on, else its
// plain ones. The start-up chooses them once the video mode is set, and the resize handler again
// for every new mode (through interface_colors_hook, app/ui/skin.h). GUI thread only.
#pragma once
#include <cstdint>

// Nil until set_interface_colors has run; callers use the wrappers below, which fall back to the
// plain slots. Filled by set_interface_colors (below).
extern int32_t (*interface_pack_color)(uint8_t r, uint8_t g, uint8_t b);
extern void (*interface_convert_row)(const void* source, int32_t source_step, int32_t count,
                                     void* destination);

// Takes the dithered or the plain slots of the current primitive table.
void set_interface_colors(bool dithered);

// interface_pack_color of the colour at (x, y) (the dither position); the plain pack_color while
// none is chosen.
int32_t pack_interface_color(uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y);
