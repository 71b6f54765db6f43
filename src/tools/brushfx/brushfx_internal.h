// What the generic brush-effect dab hands each row's effect: the rows, the stamp row, the dab's
// geometry and colours. Shared by the dab's frame (brushfx_dabs.cpp) and the built-in effects
// (brushfx_effects.cpp, brushfx_smear.cpp). GUI thread only.
#pragma once
#include <cstdint>

#include "tools/paint/paint_over.h"

struct tfxrow {
  int32_t kind;
  int32_t image, layer;
  tdabtarget target;
  int32_t bpp;
  int32_t x, y;            // dab centre
  int32_t w, h, hw, hh;    // stamp size and half size
  int32_t r;               // dab row, 0-based
  int32_t x_left;          // image x of row position 0 (x - hw - 1)
  int32_t iy;              // image row
  int32_t span;            // pixels of the row span (positions 0 .. span - 1)
  const uint8_t* stamp;    // coverage bytes of row r, dab column c at stamp[c - 1]
  uint8_t* row;            // the dab row
  uint8_t* above;          // two more rows of the same span
  uint8_t* below;
  uint8_t working[4];      // the working colour: foreground or gradient ramp entry
  uint8_t foreground[4];
  uint8_t average[4];      // kind 28: the dab box's average colour
  bool write_back;         // false: the effect wrote its row itself
};

// Kinds with built-in code: 3, 5, 6, 8..13, 15..18, 20..26, 28..30.
inline bool brushfx_builtin(int32_t kind) {
  return kind == 3 || kind == 5 || kind == 6 || (kind >= 8 && kind <= 13) || (kind >= 15 && kind <= 18) ||
         (kind >= 20 && kind <= 26) || (kind >= 28 && kind <= 30);
}
// Runs the built-in effect of a built-in kind other than 3 on one row.
void brushfx_row_effect(tfxrow& f);
// Kind 28's average colour of the whole dab box, coverage ignored.
void brushfx_box_average(tfxrow& f);
// Kind 3: one row into the smear buffer's cells, and the cells written back after the last row.
void smear_row(tfxrow& f, uint8_t* cells);
void smear_write_back(const tfxrow& f, const uint8_t* cells);
// The next number below n of the program's generator.
int32_t brushfx_random_below(int32_t n);
// Each colour byte moved by round(s x (E - v) / 255) towards E; the transparency kept.
void brushfx_pull(uint8_t* pixel, const uint8_t* e, int32_t s);
