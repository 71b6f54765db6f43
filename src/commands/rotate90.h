// Quarter turns: every layer of an image (and the image with them) or the current layer alone,
// clockwise or counter-clockwise. Pixels and masks move exactly; a layer alone turns about its
// centre, all layers turn with the image's rectangle. The selection, guides, maps, slices, notes
// and paths stay as they are. The undo store and the file opener (EXIF orientation) turn images
// through image_rotate_left_hook / image_rotate_right_hook without recording; an image without a
// window turns without progress and without repainting. GUI thread only.
#pragma once
#include <cstdint>

void image_rotate_right(int32_t image, bool all_layers, bool record_undo);
void image_rotate_left(int32_t image, bool all_layers, bool record_undo);

// Edit > Transform: the selected pixels lifted into their own layer, then that layer turned; one
// undo takes back the turn and the lift.
void transform_rotate_right(int32_t image);
void transform_rotate_left(int32_t image);
