// Animated brushes in a stroke: the dab is wrapped so that successive dabs stamp the brush's frames
// 1, 2, ..., n, 1, ... from the start of every stroke, each put in place of the brush's own shape
// for that one dab. GUI thread only.
#pragma once
#include <cstdint>

#include "tools/paint/paint_state.h"

// The dab that animbrush_dab calls. Filled by animbrush_install while a stroke paints with an
// animated brush.
extern tdabproc animbrush_inner;

// Keeps dab in animbrush_inner, sets the active brush's frame counter to 1 and installs
// animbrush_dab in its place.
void animbrush_install(tdabproc& dab);
// Puts the counter's frame into the active brush's shape (when the counter lies within 1..frame
// count and the brush has its frames), calls the inner dab, puts the brush's own shape back and
// moves the counter on, back to 1 after the last frame.
void animbrush_dab(int32_t x, int32_t y);
