// Resizing windows with the mouse by their edges, corners or grip, as a dashed outline applied at
// the end or, with "SmoothMovement", solidly. A window never becomes smaller than its min_width by
// min_height; a window whose minimum and maximum width (height) are equal keeps its width
// (height). GUI thread only; flags are -1 and 0.
#pragma once
#include <cstdint>

// Each fixed flag -1 keeps that edge where it is, 0 lets it follow the mouse. relative -1 moves
// the free edges by the mouse's movement since the press (the grip), 0 puts them at the mouse
// position itself (the borders). hold -1 ends at the release of the left button, hold 0 at the
// next left click (the pointer shows the diagonal sizing shape meanwhile). Runs
// solid_resize_window when smooth_movement is on. Pumps events itself.
void resize_window(int32_t window, int32_t hold, int32_t left_fixed, int32_t top_fixed,
                   int32_t right_fixed, int32_t bottom_fixed, int32_t relative);
// The solid form: the window is repainted at its new size at every step and kept on the desktop
// (its top 22 pixels below the desktop's top unless it is fixed).
void solid_resize_window(int32_t window, int32_t hold, int32_t left_fixed, int32_t top_fixed,
                         int32_t right_fixed, int32_t bottom_fixed, int32_t relative);
