// The desktop behind the windows: its background (a tiled picture or a colour) repainted under a
// rectangle together with every window over it, and scrolling a part of a window on the screen. GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>

// -1: redraw_desktop_area copies its rectangle to the screen at the end. The solid move and resize
// set 0 while they paint.
extern int32_t desktop_update;

// redraw_desktop_area over the whole desktop_area.
void redraw_desktop();
// Repaints the background of a screen rectangle (cut to desktop_area) and every window over it.
void redraw_desktop_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Does nothing: the desktop has no scroll range.
void update_desktop_scrollbars();
// Paints the strip (sx1, sy1, sx2, sy2) of the scrolled rectangle (x1, y1, x2, y2), all in screen
// coordinates; it must paint only inside the strip.
using tscrollpaint = void (*)(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2);
// Scrolls the screen rectangle of the window by (dx, dy): each visible piece is shifted on the
// screen and the paint procedure repaints what the shift uncovered.
void scroll_window_area(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx,
                        int32_t dy, tscrollpaint paint);
