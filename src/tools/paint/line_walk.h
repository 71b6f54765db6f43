// The segment walkers of strokes, shapes and curves: the points of the Bresenham line between two
// image points, both ends included, each handed to a dab when the brush spacing lets it through.
// Every visited point advances spacing_counter (paint_state.h), also a point the clipped walker
// does not hand on, so the spacing runs on across segments and clipping. While painting_active is
// set the walkers pump waiting events at each point, so pointer samples keep arriving during long
// segments. GUI thread only.
#pragma once
#include <cstdint>

#include "tools/paint/paint_state.h"

// Visits (x1, y1) .. (x2, y2). With the airbrush as the current tool a segment of more than one point
// leaves out its last point, where the next segment begins.
void line_walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tdabproc dab);
// The same, handing on only the points inside rx1..rx2, ry1..ry2 (inclusive).
void line_walk_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx1, int32_t ry1, int32_t rx2,
                       int32_t ry2, tdabproc dab);
