// The desktop behind the windows: its background (a tiled picture or a colour) repainted under a
// rectangle together with every window over it, the desktop scroll bars the main loop offers, and
// scrolling a part of a window on the screen. GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>

// -1: redraw_desktop_area copies its rectangle to the screen at the end. The solid move and resize
// set 0 while they paint.
extern int32_t desktop_update;

// The desktop scroll bars: position, range and the position at the last scroll. Nothing sets a
// range (update_desktop_scrollbars does nothing), so they stay 0.
extern int32_t desktop_hscroll_pos, desktop_hscroll_max, desktop_hscroll_last;
extern int32_t desktop_vscroll_pos, desktop_vscroll_max, desktop_vscroll_last;

// redraw_desktop_area over the whole desktop_area.
void redraw_desktop();
// Repaints the background of a screen rectangle (cut to desktop_area) and every window over it.
void redraw_desktop_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Does nothing: the desktop has no scroll range.
void update_desktop_scrollbars();
// Paint-and-scroll procedures of the two desktop bars, handed to drag_scrollbar as its repaint
// procedure: paint the bar in its rectangle and shift the windows by the change of position.
void desktop_hscroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void desktop_vscroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Paints the strip (sx1, sy1, sx2, sy2) of the scrolled rectangle (x1, y1, x2, y2), all in screen
// coordinates; it must paint only inside the strip.
using tscrollpaint = void (*)(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2);
// Scrolls the screen rectangle of the window by (dx, dy): each visible piece is shifted on the
// screen and the paint procedure repaints what the shift uncovered.
void scroll_window_area(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx,
                        int32_t dy, tscrollpaint paint);
