// The built-in pointer bitmaps, one per shape number, in SDL's cursor format. The table is drawn by
// scripts/generators/cursor_shapes.cpp at build time and compiled into this library; cursors.h shows
// the shapes.
#pragma once
#include <cstdint>

constexpr int32_t cursor_size = 32;
constexpr int32_t cursor_bitmap_bytes = cursor_size / 8 * cursor_size;
constexpr int32_t highest_cursor_shape = 34;

// One shape. Rows of four bytes, leftmost pixel in the highest bit: data 1 and mask 1 is black,
// data 0 and mask 1 white, both 0 clear. The hot spot counts from the top left.
struct tcursorshape {
  bool drawn;  // false: no bitmap of its own, the system arrow stands in (shape 1 and the gaps)
  int32_t hot_x, hot_y;
  uint8_t data[cursor_bitmap_bytes];
  uint8_t mask[cursor_bitmap_bytes];
};

// Indexed by shape number; entry 0 is unused.
extern const tcursorshape cursor_shapes[highest_cursor_shape + 1];
