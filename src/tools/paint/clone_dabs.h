// The stamp tool's dab, which paints the pixels of a source place through the brush at the clone
// offset, its selector, the choosing of the source, and the symmetric dab that lays a brush or
// brush-effect dab at the four mirror points of an ellipse point for the shape tool. GUI thread
// only.
#pragma once
#include <cstdint>

#include "tools/paint/paint_state.h"

// The source chosen at image point (x, y): the image's current layer, clone_state 1 (the next
// stroke fixes the offset).
void set_clone_source(int32_t image, int32_t x, int32_t y);

// The stamp tool's selector: the foreground colour into the stroke colours, then dab_clone, or nil
// after a refusal (shown, and the left button's release awaited): no source chosen, its image
// closed or its layer removed since ("First select clone source by right clicking in image."), or a
// source whose rows are of another colour model or depth than the painted rows (as a layer's mask
// or the selection shows them while edited; the composite with "Clone all layers"). Reads
// stroke_image.
void assign_clonetool(tdabproc& dab);

// The source place's pixels at the clone offset laid over the target through the stamp: the
// paint's transparency is 255 - round(c x opacity of the source pixel / 255), after the fade. The
// source is the source image's composite with "Clone all layers" (composite_read_override while the
// stroke froze its own image's), else the source layer, found by its id.
void dab_clone(int32_t x, int32_t y);

// Lays the dab of circle_mode at (cx + a, cy + b), (cx - a, cy + b), (cx + a, cy - b) and
// (cx - a, cy - b): 2 the brush's "Color" dab, 3 the brush effects' dab; any other mode nothing.
void dab_symmetric4(int32_t cx, int32_t cy, int32_t a, int32_t b);
