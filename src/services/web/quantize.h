// The median-cut colour quantiser behind the optimiser's "Auto" palette: pixels are counted into a
// 32 x 32 x 32 histogram of 5-bit cells, boxes of cells are split at the population's median until
// the wanted number of splits is used, and each box gives one colour and its cells' map entries.
// The state lives in one record that a caller begins, feeds, solves and ends; nothing is shared.
#pragma once
#include <cstdint>
#include <vector>

struct tquantbox {
  int16_t r_min, r_max, g_min, g_max, b_min, b_max;  // inclusive cell bounds 0..31
  int32_t cells;
  int32_t population;
  int16_t mean_r, mean_g, mean_b;  // cell coordinates 0..31
};

constexpr int32_t quantize_cell_count = 32 * 32 * 32;

struct tquantizestate {
  std::vector<int32_t> quantize_histogram;  // [r5][g5][b5], flat r5 x 1024 + g5 x 32 + b5
  int16_t quantize_wanted = 0;              // splits allowed
  tquantbox quantize_boxes[256] = {};
  int16_t quantize_last = 0;
  uint8_t quantize_colors[256][4] = {};  // R, G, B; the fourth byte is not written
  std::vector<uint8_t> quantize_map;     // one box index per cell, 255 for an uncovered cell
};

// Clears the histogram; count 255 or more allows 254 splits.
void quantize_begin(tquantizestate& q, int16_t count);
void quantize_add(tquantizestate& q, uint8_t red, uint8_t green, uint8_t blue);
// Builds boxes, colours and map; returns quantize_last (colours made - 1).
int16_t quantize_palette(tquantizestate& q);
// Frees the histogram and the map; the colours stay readable.
void quantize_end(tquantizestate& q);
