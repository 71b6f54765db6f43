// The engine's fixed transforms of single colours between its own Lab (D50) and sRGB profiles:
// 8-bit and 16-bit each way, and Lab to RGB on doubles for the colour picker's Lab fields. Each
// takes milliseconds of the engine's precalculation, so none is made while the start-up waits for
// it: the engine's start-up starts a worker that makes the two the start-up needs (the double one
// and 8-bit RGB to Lab, for the active colours), and after the first frame another makes the
// other three. A reader that comes before its transform is made waits for it, or makes it itself
// when no worker does. Safe from every thread.
#pragma once
#include <cstdint>

// The transform of the kind (transform_rgb8_to_lab8 ... transform_labdouble_to_rgbdouble,
// app/config/active_colors.h); nil without the engine's two profiles or when the engine cannot
// make it (tried once).
void* fixed_transform(int32_t kind);
// The engine's start-up, once the two profiles are made: starts the worker of the start-up's two.
void start_fixed_transforms();
// After the first frame: starts the worker of the other three.
void make_remaining_fixed_transforms();
// Shut-down, before the profiles close: waits for the workers and deletes every transform made.
void free_fixed_transforms();
// How many of the five are made now (tests).
int32_t fixed_transforms_made();
