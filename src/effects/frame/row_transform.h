// The row skeleton of effects that change each row from its own pixels: every row of the rectangle
// read, changed and written back, with progress (y - y1 of y2 - y1) and the cancel test before each
// row; the rows may be shared among threads (effect_bands.h), each thread with a row buffer of its
// own, since no row reads another.
#pragma once
#include <cstdint>

#include "effects/frame/effect_run.h"

// Changes row y (image row; pixels x1 .. x2 of the run) in place; false leaves the row unwritten.
using trowproc = bool (*)(const void* context, const teffectrun& run, int32_t y, uint8_t* row);

// True when every row was done; false when the run was stopped or memory failed.
bool transform_rows(const teffectrun& run, trowproc proc, const void* context, bool parallel);
