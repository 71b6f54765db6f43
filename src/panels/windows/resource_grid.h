// The grid of library thumbnails that the Brushes and Patterns windows share: cells of
// resource_cell pixels with a black outline, the active entry raised, rows scrolled by their first
// entry, and the hit test of a click. A grid may keep entry 1 in a fixed cell at its top left, with
// the scrolled columns to the right of it. GUI thread only.
#pragma once
#include <cstdint>

struct tresourcegrid {
  int32_t count;          // entries 1..count
  int32_t columns;        // scrolled columns
  int32_t scrolled_left;  // x of the scrolled columns from the grid's left edge
  bool fixed_first;       // entry 1 in its own cell at the top left (then scrolling starts at 2)
  bool clip_preview;      // the thumbnail is clipped to its cell's inside
  int32_t active;
  void (*draw_preview)(int32_t entry, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int32_t* first;         // the entry in the first scrolled cell
  int32_t* scroll_max;    // the largest useful first, recomputed by every paint
  int32_t* visible_rows;  // the whole rows the last paint fitted, read by the hit test
};

// Paints the grid into the screen rectangle; nothing without entries.
void resource_grid_paint(const tresourcegrid& grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The entry whose cell's inside holds the point (relative to the grid's corner), 0 for none.
int32_t resource_grid_hit(const tresourcegrid& grid, int32_t x, int32_t y);
