// The desktop scroll bars the main loop offers: their positions and ranges, and the procedures that
// paint a bar and shift the windows when it is dragged. GUI thread only.
#pragma once
#include <cstdint>

// Position, range and the position at the last scroll. Nothing sets a range (the desktop's
// update_desktop_scrollbars does nothing), so they stay 0.
extern int32_t desktop_hscroll_pos, desktop_hscroll_max, desktop_hscroll_last;
extern int32_t desktop_vscroll_pos, desktop_vscroll_max, desktop_vscroll_last;

// Paint-and-scroll procedures of the two desktop bars, handed to drag_scrollbar as its repaint
// procedure: paint the bar in its rectangle and shift the windows by the change of position.
void desktop_hscroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void desktop_vscroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

