// The move tool: the current layer nudged by the arrow keys or dragged on the canvas; a press on a
// selected pixel first lifts the selected content into a layer of its own (through the image
// commands' cut-and-paste) so that only it moves; Ctrl+Alt drags a duplicate, Ctrl only
// vertically, Alt only horizontally. Shift+click marks the topmost layer under the pointer. One
// history step per move (folded with the lift's three). GUI thread only.
#pragma once
#include <cstdint>

// dx or dy not 0: a nudge by (dx, dy), x and y ignored. Otherwise a press at the image point
// (x, y), dragged until the left button is released.
void movelayer(int32_t image, int32_t x, int32_t y, int32_t dx, int32_t dy);
void objectselect_toggle(int32_t image, int32_t x, int32_t y);
