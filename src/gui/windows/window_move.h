// Moving windows with the mouse: by their title bar, either as a dashed outline applied at the end
// or, with "SmoothMovement", solidly (the window itself follows the mouse). A title press that does
// not move its window is remembered, so that a second one at the same point acts as a double click
// on the title (maximise or restore, dock or undock). GUI thread only; flags are -1 and 0.
#pragma once
#include <cstdint>

// The screen point of the last title press that left its window in place, kept until the next
// such press; title_click_pending is -1 while it waits for its second press. There is no time
// limit between the two.
extern int32_t title_click_pending;
extern int32_t title_click_x, title_click_y;

// Moves the window with the mouse. hold -1: while the left button is held (ends at the release);
// hold 0: the window follows the mouse until the next left click (the window menu's "move"). A
// fixed window (wf_fixed) is not moved. Runs solid_move_window when smooth_movement is on; tool
// windows snap to the other tool windows (snap_windows.h). Pumps events itself.
void move_window(int32_t window, int32_t hold);
// The solid form: the window is repainted at every step from a picture captured at the start,
// over the desktop captured without it. Its title never rises into the 22 pixels below the
// desktop's top.
void solid_move_window(int32_t window, int32_t hold);
