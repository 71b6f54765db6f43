// The fills that the shape, gradient and selection tools build on: a rectangle of a layer filled
// with a colour or the active pattern at an opacity, a rectangle with rounded corners applied to the
// selection, and a filled ellipse (anti-aliased and feathered by the tool options) applied to the
// selection or painted into the current layer. Every write goes through the row access
// (image/records/rows.h), so the edit target, the selection, the active channel and a locked
// transparency apply. GUI thread only.
#pragma once
#include <cstdint>

// The rectangle's rows y1..y2, columns x1..x2 (corners in any order), of the layer's rows as the
// edit target shows them. colour is a pixel of the rows' layout (16 bytes read at most). At 100 %
// without the "Pattern" paint mode every pixel becomes the colour; below, the colour is laid over
// each pixel with the transparency 255 - round(opacity x 2.55) by the over rule of the layout; 0 %
// changes nothing. The "Pattern" paint mode paints the active pattern instead on 8-bit RGB rows
// (and the colour where there is no pattern or the rows have another layout).
void layer_fill_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     const uint8_t* colour, int32_t opacity);

// Selection modes of the rectangle: body bytes set to value, inverted, or cleared; the corner
// discs add, take the difference or subtract their coverage.
constexpr int32_t selection_rect_set = 1;
constexpr int32_t selection_rect_invert = 2;
constexpr int32_t selection_rect_clear = 3;

// Applies the rectangle, clipped to the selection box (nothing when it misses it), with corners
// rounded by radius (lowered until twice it fits the clipped width and height; 0 square).
void selection_fill_rect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value,
                         int32_t mode, int32_t radius);

// Ellipse modes: added to the selection, the difference with it, subtracted from it, or painted
// into the current layer with the foreground colour (or the pattern) at the tool opacity.
constexpr int32_t ellipse_add = 1;
constexpr int32_t ellipse_difference = 2;
constexpr int32_t ellipse_subtract = 3;
constexpr int32_t ellipse_paint = 4;

// The ellipse inscribed in the rectangle (corners in any order), anti-aliased when tool_antialias
// is on and feathered by selection_feather. Returns how far the soft edge reaches beyond the
// rectangle (the feather's reach, 0 without feather), or -1 when nothing was done: an empty
// rectangle, or a mask too large for the memory (the memory message is shown).
int32_t selection_fill_ellipse(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mode);
