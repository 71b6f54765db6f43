// The visible part of a window that others partly cover, as a list of disjoint rectangles in the
// window's own coordinates: the window manager starts from the whole window and takes away every
// window above it, then copies only what is left from the back buffer to the screen. GUI thread
// only.
#pragma once
#include <cstdint>
#include <vector>

#include "gui/surface/screen_clip.h"

// The list: entries 1..count (entry 0 is not used). The rectangles never overlap; their order only
// decides the order of the copies. The list grows as pieces are added (each subtraction can turn
// one entry into four), so however many windows overlap, every visible piece is listed.
struct tvisiblerects {
  int32_t width = 0, height = 0;  // the area the list covers at first
  int32_t count = 0;
  std::vector<tpixelrect> rects = std::vector<tpixelrect>(1);  // entry 0 unused
};

// The list of the window being drawn, and its fields under their own names: the size given to
// begin_back_buffer or reset_visible_rects, the rectangles and their count.
extern tvisiblerects visible_list;
extern int32_t& back_buffer_width;
extern int32_t& back_buffer_height;
extern std::vector<tpixelrect>& visible_rects;
extern int32_t& visible_rect_count;

// Records the size and makes the list the one rectangle (0, 0, width - 1, height - 1).
void reset_visible_rects(int32_t width, int32_t height);
// Removes the rectangle from the visible area: each listed rectangle it meets is replaced by the
// pieces above, left of, right of and below it, in that order. A rectangle outside the area, or one
// with its corners crossed, changes nothing.
void subtract_visible_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Empties the list.
void clear_visible_rects();

// The same on a list of the caller's.
void reset_rect_list(tvisiblerects& list, int32_t width, int32_t height);
void subtract_rect_from_list(tvisiblerects& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
