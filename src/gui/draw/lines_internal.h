// The line walk shared by the line routines and the saved feedback line, and the display update cut
// to the clip rectangle that several feedback shapes end with.
#pragma once
#include <cstdint>
#include <cstdlib>

// Calls visit(k, x, y) for the points k = 1 .. n of the line from (x1, y1) to (x2, y2) by
// Bresenham's algorithm: the longer axis steps every time, the shorter one when the error term is
// not negative (ties step diagonally). Works in 64 bits, so no coordinate of the int32 range
// overflows the error term.
template <class Visit>
inline void walk_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit&& visit) {
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
  const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const int64_t straight = 2 * minor, diagonal = 2 * (minor - major);
  int64_t d = 2 * minor - major;
  int64_t x = x1, y = y1;
  for (int64_t k = 1; k <= major + 1; ++k) {
    visit(k, static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (d < 0) {
      if (x_major) x += sx;
      else y += sy;
      d += straight;
    } else {
      x += sx;
      y += sy;
      d += diagonal;
    }
  }
}

// The number of points walk_line visits.
inline int64_t line_point_count(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
  return (dx >= dy ? dx : dy) + 1;
}

// Shows the box of the two corners (in any order) cut to the clip rectangle; nothing when none of
// it lies inside.
void update_rect_in_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
