// Outlines and lines of the interface and of the drawing tools' feedback: rectangle outlines and
// Bresenham lines (solid, dotted, dashed and inverting), and dashed horizontal and vertical lines
// whose dashes stay in place on the screen. Everything draws through the primitive table on the
// current drawing target and, unless told otherwise, only inside the clip rectangle. The dashed
// feedback is white (color_white) and black (0) in runs of four pixels. GUI thread only.
#pragma once
#include <cstdint>

// Outline with the unclipped line slots: the whole rectangle must lie inside the drawing target.
// Nothing when x2 < x1 or y2 < y1.
void draw_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);
// Outline with the clipped line slots. Nothing when x2 < x1 or y2 < y1.
void draw_rectangle_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);

// The lines below all visit the same points from (x1, y1) to (x2, y2), both included: one point
// per step along the longer axis, numbered k = 1, 2, ... from the start.

// Solid line.
void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);
// The points k = 1, 3, 5, ... only.
void draw_dotted_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);
// White where k mod 8 is 4..7, black elsewhere (three black points, then runs of four white and
// four black); then the line's box, cut to the clip rectangle, is shown on the display.
void draw_dashed_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Inverts the points where k mod 8 is 4..7 (phase 0) or 0..3 (any other phase): the pixel becomes
// $7FFFFFFF minus its value. Drawing it twice with the same phase restores the target. Nothing is
// shown on the display.
void invert_dashed_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t phase);
// Inverts the colour of x1..x2 on row y / y1..y2 on column x (each of red, green and blue becomes 255
// minus itself), so that the same span inverted again restores the target. Points outside the clip
// rectangle are left alone; nothing when the end lies before the start. Nothing is shown on the
// display.
void invert_hspan(int32_t x1, int32_t x2, int32_t y);
void invert_vspan(int32_t x, int32_t y1, int32_t y2);

// Dashed lines x1..x2 at y and y1..y2 at x, white where the coordinate's low three bits are 4..7
// (also for negative coordinates), so that the dashes lie still on the screen wherever the line
// starts; then shown on the display.
void dashed_hline(int32_t x1, int32_t y, int32_t x2);
void dashed_vline(int32_t x, int32_t y1, int32_t y2);
