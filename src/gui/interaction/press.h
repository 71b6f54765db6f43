// Press feedback: the short mouse loops that show a button pressed while the left button is held
// and report whether it was released over it. Each pumps events itself and returns at the release.
// GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/primitives.h"

// Shows the area pressed (the picture keyed with the close button's key, else the skin's pressed
// face or a sunken bevel) until the release; true when the pointer is inside the area then.
bool track_button_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const timagebuffer* pressed_picture);
// The same for a title button given relative to the window (negative values from its right or
// bottom edge, the right edge being the title tab's under dialog style 2); the piece is put unkeyed.
bool track_title_button(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const timagebuffer* pressed_piece);
// Marks the window's control as pressed while the pointer stays on it and redraws the window at
// each change; true when it was still pressed at the release.
bool track_control_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t window,
                         int32_t control);
// An auto-repeat button: adds the step at once, then, from 100 ms after the press, every 50 ms
// while the pointer is on the button.
void track_repeat_press(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& value,
                        int32_t step, int32_t window);
