// The Lab-to-RGB transform on double-precision values that the colour picker's Lab fields use:
// L 0..100 and signed a and b in, red, green and blue 0..1 out.
#pragma once

// Nil until init_lab_float_transform made it (only while the engine is loaded).
extern void* lab_float_transform;

// Start-up, after the engine: makes the engine's Lab and sRGB profiles if they are not there yet
// and the transform if it is not made yet; without the engine it does nothing.
void init_lab_float_transform();
// Deletes the transform (the engine's shut-down).
void free_lab_float_transform();
