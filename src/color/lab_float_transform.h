// The Lab-to-RGB transform on double-precision values that the colour picker's Lab fields use:
// L 0..100 and signed a and b in, red, green and blue 0..1 out.
// It is one of the engine's fixed transforms (fixed_transforms.h).
#pragma once

// Start-up, after the engine: makes the transform if the engine's worker has not made it yet
// (fixed_transform of transform_labdouble_to_rgbdouble); without the engine it does nothing.
void init_lab_float_transform();
