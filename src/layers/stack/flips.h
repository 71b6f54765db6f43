// Mirroring layers left-right or top-bottom and aligning the current layer's content within the
// image. Flipping one layer is one history step; flipping every layer of an image of several layers
// erases the image's history and records none. Layers without pixels keep their (image-sized)
// place; their mask, when they have one, is mirrored with the others. GUI thread only.
#pragma once
#include <cstdint>

// The current image's current layer (all false) or every layer (all true; an image of one layer
// takes the single-layer way), with its mask; the single layer is then refitted to its content and
// the image (layer_optimize). Progress "Flipping"; the image is re-rendered.
void image_flip_horiz(bool all);
void image_flip_vert(bool all);

// Edit > Transform: the selected pixels of the current layer lifted into a layer of their own by
// the image commands' cut-and-paste, then that layer flipped; one undo takes back the flip and the
// cut-and-paste together. Without the cut-and-paste (not built) the current layer is flipped whole.
void transform_flip_horiz(int32_t image);
void transform_flip_vert(int32_t image);

// Moves the current layer of the current image so that its content (with the reach of its live
// effects) lies at the place of mode: 1 centre, 2 horizontal centre, 3 vertical centre, 4 left, 5
// right, 6 top, 7 bottom (halves rounded toward zero). One history step that moves it back.
void layer_align(int32_t mode);
