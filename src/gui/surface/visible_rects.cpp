// The list of visible rectangles and its subtraction.
#include "gui/surface/visible_rects.h"

#include <algorithm>

// Tracks which part of an area is still uncovered, by cutting rectangles out of a list. A reset
// lists the whole area as one entry, and each subtraction replaces the entries it touches with
// what remains of them. The window functions run the same routines on visible_list that callers
// can run on their own lists. Entry 0 is a placeholder, so rects holds count + 1 elements and both
// must change together.
tvisiblerects visible_list;
int32_t& back_buffer_width = visible_list.width;
int32_t& back_buffer_height = visible_list.height;
std::vector<tpixelrect>& visible_rects = visible_list.rects;
int32_t& visible_rect_count = visible_list.count;

namespace {

void delete_entry(tvisiblerects& list, int32_t i) {
  list.rects.erase(list.rects.begin() + i);
  --list.count;
}

void append_piece(tvisiblerects& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1 || y2 < y1) return;
  list.rects.push_back({x1, y1, x2, y2});
  ++list.count;
}

}  // namespace

void reset_rect_list(tvisiblerects& list, int32_t width, int32_t height) {
  list.width = width;
  list.height = height;
  list.count = 1;
  list.rects.assign(1, tpixelrect{});
  list.rects.push_back({0, 0, width - 1, height - 1});
}

void subtract_rect_from_list(tvisiblerects& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < 0 || y2 < 0 || x1 >= list.width || y1 >= list.height) return;
  // Crossed corners cover nothing; taking them as a rectangle would make overlapping pieces.
  if (x2 < x1 || y2 < y1) return;
  // Each pass removes one entry that meets the cut. The pieces put back lie outside the cut, so
  // the loop ends.
  for (;;) {
    int32_t i = 1;
    while (i <= list.count) {
      const tpixelrect& e = list.rects[i];
      if (!(x1 > e.x2 || y1 > e.y2 || x2 < e.x1 || y2 < e.y1)) break;
      ++i;
    }
    if (i > list.count) return;
    // A copy, because erasing and appending would invalidate a reference into the vector.
    const tpixelrect e = list.rects[i];
    delete_entry(list, i);
    if (x1 <= e.x1 && y1 <= e.y1 && x2 >= e.x2 && y2 >= e.y2) continue;
    // Cutting (20, 30, 49, 59) from (0, 0, 99, 99) leaves (0, 0, 99, 29), (0, 30, 19, 59), (50,
    // 30, 99, 59) and (0, 60, 99, 99).
    const int32_t ix1 = std::max(x1, e.x1), iy1 = std::max(y1, e.y1);
    const int32_t ix2 = std::min(x2, e.x2), iy2 = std::min(y2, e.y2);
    append_piece(list, e.x1, e.y1, e.x2, iy1 - 1);  // above
    append_piece(list, e.x1, iy1, ix1 - 1, iy2);    // left
    append_piece(list, ix2 + 1, iy1, e.x2, iy2);    // right
    append_piece(list, e.x1, iy2 + 1, e.x2, e.y2);  // below
  }
}

void reset_visible_rects(int32_t width, int32_t height) {
  reset_rect_list(visible_list, width, height);
}

void subtract_visible_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  subtract_rect_from_list(visible_list, x1, y1, x2, y2);
}

void clear_visible_rects() {
  visible_list.count = 0;
  visible_list.rects.resize(1);
}
