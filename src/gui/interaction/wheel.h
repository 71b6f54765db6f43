// The mouse wheel over a window: steps the integer spin fields and sliders under the mouse.
// GUI thread only.
#pragma once
#include <cstdint>

// Adds step to every integer spin field and integer slider under the mouse that is not greyed, kept within its
// limits, and redraws the window when one changed. Nothing for window 0, a window without objects
// or a docked window.
void wheel_window(int32_t window, int32_t step);
