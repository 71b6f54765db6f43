// Drawing skin pieces (the bitmaps of a skin, already in the screen's format) over boxes of any
// size: the texture tiler, rows and columns of whole pieces, and three-slice drawing, which keeps a
// piece's two ends and repeats a strip of its middle between them. Pieces are copied, never
// blended: with a colour key (pixels of that value are left out) or, with no_color_key
// (gui/draw/skin_values.h), every pixel. Rectangles include both corners. Every routine draws only
// inside its box and the clip rectangle, pushing clip rectangles of its own and popping them again.
// A piece without pixels draws nothing. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/primitives.h"

// Covers the rectangle with a texture piece. With the skin's texture_style 1 the piece is put once
// at the top-left corner, its top-right quarter repeated along the top and its bottom-left quarter
// down the left side, and the rest (from half the piece's size inward) filled with window_color;
// any other style tiles the piece from the top-left corner. Nothing for a nil piece.
void tile_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* piece);

// Stretches a piece over the box in both directions: 20-pixel end caps, piece columns 15 .. W - 21
// repeated between them; vertically the top and bottom five rows kept and rows 6 .. H - 7 repeated
// between them (the piece is put once when it is as high as the box or less than 6 rows high).
// Nothing for an empty box.
void draw_skin_face(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* piece,
                    int32_t key);
// The same with 4-pixel end caps (columns 4 .. W - 5 repeated) and without a key; vertically the
// top four rows at the box's top and the piece bottom-aligned below them.
void draw_skin_face_small(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* piece);
// A title bar from x1 to x2, as high as the piece: end caps of L = 25 and R = 90 columns (for the
// skin's window_title and window_title_dim pieces its repeat areas, where not 0), columns
// L + 1 .. W - R - 2 repeated between them.
void draw_skin_title(int32_t x1, int32_t y, int32_t x2, const timagebuffer* piece, int32_t key);
// Bars with 5-pixel end caps and the piece's columns (rows) 6 .. W - 7 (H - 7) repeated between
// them: horizontal from x1 to x2 as high as the piece, vertical from y1 to y2 as wide as it.
void draw_skin_hbar(int32_t x1, int32_t y, int32_t x2, const timagebuffer* piece, int32_t key);
void draw_skin_vbar(int32_t x, int32_t y1, int32_t y2, const timagebuffer* piece, int32_t key);
// Whole copies of the piece from x1 (y1) on, the last one cut at x2 (y2). Nil draws nothing.
void tile_image_row(int32_t x1, int32_t y, int32_t x2, const timagebuffer* piece);
void tile_image_column(int32_t x, int32_t y1, int32_t y2, const timagebuffer* piece);

// Where a piece is too small to have a middle strip, its middle column (row) is repeated instead.
