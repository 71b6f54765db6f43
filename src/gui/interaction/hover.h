// Hover tracking: the pointer shape the window or object under the mouse asks for (resize arrows
// at the borders, cursor areas) and the highlight of the push button under the mouse.
// GUI thread only; flags are -1 and 0.
#pragma once
#include <cstdint>

// The window under the mouse for bubble help and hover: the frontmost shown tool window
// containing the point, else the frontmost other shown window; 0 when none.
int32_t window_under_mouse(int32_t x, int32_t y);
// The pointer shape a resizable window's border asks for at the point; 0 when none.
int32_t border_shape(int32_t window, int32_t x, int32_t y);
// Follows the mouse over the windows and sets the pointer shape; with highlight 0 the button
// highlight is left off for this call.
void track_hover(int32_t highlight);
