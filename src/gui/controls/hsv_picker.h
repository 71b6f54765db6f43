// The quick HSV field of the colour chooser: a box of all hues by saturation and value at the mouse,
// from which one click picks a colour into the chooser's red, green and blue variables.
// GUI thread only.
#pragma once
#include <cstdint>

// The red, green and blue variables (0..255) of the open colour chooser; a nil entry is not
// written.
extern int32_t* hsv_picker_target[3];

// Integer HSV to RGB (all 0..255) of the compositing kernels; the active colours use it too. While
// it is nil the field shows black. Filled by the compositor's set-up (render_kernels_setup,
// render/compositor/compositor_setup.cpp).
extern void (*hsv_to_rgb_hook)(int32_t h, int32_t s, int32_t v, int32_t& r, int32_t& g, int32_t& b);

// The colour of the field at column c, row r (0..127 each), before it is packed for the screen.
void hsv_field_color(int32_t column, int32_t row, int32_t& r, int32_t& g, int32_t& b);

// Shows the field at the mouse and waits for a left click: one inside the field stores the colour
// under the mouse through hsv_picker_target, one elsewhere picks nothing. The desktop under the box
// is repainted afterwards in either case.
void pick_hsv_color();
