// The object painter: paints one window, its frame or background and then every window object of
// its stream (gui/controls/object_stream.h) in stream order, honouring title tabs, tab pages, sub-pages, clip
// groups and greyed objects, and last the captions of its title tabs. redraw_window and
// show_window (gui/windows/redraw.h) call it through draw_objects_hook. GUI thread only.
#pragma once
#include <cstdint>

// The window being painted (set on entry), and the window whose paint procedure runs (set just
// before each paint area's procedure, and before each cursor callback by the hover tracking). Only
// those procedures may read callback_window: at a click it names whichever window was painted or
// hovered last; a mouse area's procedure has its window in event_window (gui/interaction/dispatch.h).
extern int32_t painting_window;
extern int32_t callback_window;

// Paints the window with its outer rectangle at (x1, y1, x2, y2) of the drawing target (the screen
// or a back buffer). Nothing for numbers outside 1..128, free slots, hidden or minimised windows.
// Spin fields and scroll bars write their clamped values back to the caller's variables.
void draw_objects(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Installs the object painter in the window unit's hook draw_objects_hook. gui_setup calls it.
void window_objects_setup();
