// Scroll bars of lists, text views, image windows and the desktop: the painter and the mouse
// handling that the click dispatch starts when the left button goes down on a bar. A bar has two
// arrow buttons and a track with a thumb whose length shows the visible share. Skin pieces draw it
// where the skin has them, bevels and shading otherwise. GUI thread only.
#pragma once
#include <cstdint>

// True (-1) at start. drag_scrollbar sets it 0 while its arrow loop runs and -1 when that loop ends;
// in a thumb drag it is -1 only around each repaint, so it stays 0 after a drag that repainted.
extern int32_t scrollbar_idle;

// A repaint procedure receives the bar's rectangle.
using tscrollrepaint = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// One bar: its rectangle, the caller's position and maximum, the window that shows it and how it
// is repainted (the procedure, else the window, only its object area with client_only).
struct tscrollbar {
  int32_t x1, y1, x2, y2;
  int32_t* position;
  int32_t minimum;
  int32_t* maximum;
  int32_t window;
  tscrollrepaint repaint;
  int32_t client_only;
  int32_t page_step;
};

// The thumb of a track: its first and last pixel along the bar.
struct tscrollthumb {
  int32_t start, end;
};

// Horizontal when the bar is wider than high.
inline bool scrollbar_is_horizontal(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return y2 - y1 < x2 - x1;
}
// Thumb length on a track of the given length for the range: the visible share, at least 30 pixels
// but never more than two thirds of the track.
int32_t scrollbar_thumb_length(int32_t track_length, int32_t minimum, int32_t maximum);
// The painter's thumb on the track from track_start to track_end (maximum > minimum).
tscrollthumb scrollbar_thumb(int32_t track_start, int32_t track_end, int32_t position,
                             int32_t minimum, int32_t maximum);

// Paints the bar. The position is clamped to minimum..maximum first. The pressed part and the
// flags do not change the face.
void draw_scrollbar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t position,
                    int32_t minimum, int32_t maximum, int32_t pressed_part, int32_t flags);
// Mouse handling of a press at the pointer on the bar: arrows repeat with a growing step while the
// button is held, the track outside the thumb moves by one page, the thumb is dragged. Returns when
// the left button is released.
void drag_scrollbar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& position,
                    int32_t minimum, int32_t& maximum, int32_t window, tscrollrepaint repaint,
                    int32_t client_only, int32_t page_step);
// Repaints the bar after a change: its repaint procedure, else a redraw of its window.
void scrollbar_repaint(const tscrollbar& bar);
