// The selection tool's drags on the canvas: the rectangle, ellipse and line outlines (and the drag
// of an existing selection by a press on its pixels), and the freehand lasso and the polygon,
// combined with the image's selection by the tool mode and the held keys. GUI thread only.
#pragma once
#include <cstdint>

// How a new shape meets the old selection: none (the image rectangle is cleared first, then the
// shape is added), added, inverted (absolute difference) or subtracted. The last three are the
// fill modes of the selection rectangle and ellipse.
constexpr int32_t combine_new = 0;
constexpr int32_t combine_add = 1;
constexpr int32_t combine_invert = 2;
constexpr int32_t combine_subtract = 3;

// The combination of the tool mode (1 new, 2 add, 3 subtract, 4 invert) overridden by the held
// keys in this order, each clearing the others: Alt adds, left Shift subtracts, Ctrl inverts.
int32_t selection_combination(int32_t mode, bool alt, bool left_shift, bool ctrl);

// The press of the rectangle, ellipse or line selection at image point (x, y), the pointer being
// where the press happened; returns after the release (or a right click, which cancels).
void makeselection(int32_t image, int32_t x, int32_t y);
// The press of the freehand lasso (variant 1) or the polygon (2) at image point (x, y).
void makeselection_lasso(int32_t image, int32_t x, int32_t y, int32_t variant);

// The closed outline (screen points) applied to the selection: its anti-aliased coverage combined
// by the tool mode and held keys, one "selection" step. Fewer than three points or an outline
// without width or height deselects instead.
void apply_lasso(int32_t image, const int32_t* screen_xs, const int32_t* screen_ys, int32_t count);
