// Bounding boxes: the rectangle that really holds something, inclusive, in image
// pixels: the selected pixels, a layer's non-transparent pixels (cached in the layer record and
// optionally grown by its live effects), and the selection found by scanning inward.
#pragma once
#include <cstdint>

// The box of the non-zero selection bytes plus the selection box's position; the whole image
// without a selection; an inverted box (x1 > x2, y1 > y2) for a mask of zeros.
void selection_box(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// The box of the layer's pixels whose transparency is not 255 (the whole layer when there are
// none), cached until the image's change stamp moves; with_effects adds the extents of the live
// effects that have an extent procedure. In image coordinates.
void layer_content_box(int32_t image, int32_t layer, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                       bool with_effects);
// The selected pixels found by scanning the mask inward from its four sides (whatever the
// has-selection flag says); the whole image when nothing is selected.
void selection_tight_box(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
