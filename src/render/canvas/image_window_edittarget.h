// Which plane of an image the tools edit: the current layer's pixels, its mask or the selection.
// Switching redraws the panels that show the target and, since the selection is shown as a tint
// by the compositor, re-renders the image when selection editing starts or ends. GUI thread only.
#pragma once
#include <cstdint>

// target 0 layer pixels, 1 layer mask, 2 selection. The selection without a selection becomes the
// layer; an adjustment, fill or text layer with a mask always edits its mask. Nothing for an image
// slot that is not in use.
void image_set_edittarget(int32_t image, int32_t target);
