// Joining layers: laying one layer onto the layer below it (the end of every paint stroke, gradient
// and shape, the move tool's drop and "Merge with previous"), replacing all or the visible layers by
// one layer made from the composite ("Flatten layers", "Merge visible"), and refitting a raster
// layer's pixel block to its content and the image. All work on layer pixels whatever the image's
// edit target is. GUI thread only.
#pragma once
#include <cstdint>

// Lays layer n (>= 2) onto layer n - 1 over the image columns x1..x2 and rows y1..y2 (inclusive;
// the rectangle may pass the image and the lower layer, what lies outside the lower layer's pixel
// block is lost): the upper layer's live effects are baked in first (no history step), its blend
// mode applied by the kernel of the image's layout (16-bit images merge as Normal), then the pixels
// laid over by the upper layer's opacity through the lower layer's row writer (selection, active
// channel, locked transparency). The upper layer's mask is not applied. Layer n is then removed and
// n - 1 is current; the image is marked modified. The caller records the history and re-renders.
// False, with nothing changed, for a layer that is not 2..count or a lower layer without pixels.
bool mergelayer_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// "Merge with previous" (Ctrl+E): the current layer merged onto the one below over the whole image
// as one history step (the lower layer's pixels and the removed layer, undone together), then the
// image re-rendered. Nothing on layer 1; a lower layer without pixels is refused with a message, and
// so is the merge when the history cannot take its step.
void mergedown(int32_t image);

// "Flatten layers" (visible_only false: every layer, hidden ones discarded after asking) and "Merge
// visible" (true: the visible layers become one layer "Merged" above the hidden ones, kept in their
// order, after asking). The new layer is the composite as rendered now, made before any layer is
// freed; the whole image is one history step. Refused with "Atleast one layer must be visible."
// when merge visible finds no visible layer; a No leaves the image as it was.
void flattenlayers(int32_t image, bool visible_only);

// Refits a raster layer's pixel block to the union of its content (the pixels not fully
// transparent) and the image: a block covering the image, and its content, stays as it is;
// transparent margins outside the image are dropped. The mask follows. Records no history step
// (the callers do). A buffer the tiled memory cannot give leaves the layer as it was, with the
// memory message.
void layer_optimize(int32_t image, int32_t layer);
