// The dashed ellipse outline of the drawing feedback, stepped by the midpoint algorithm. The shape
// tools drive their brush along an ellipse with the same stepping by putting their own plotter in
// ellipse_plot_hook and calling rubber_ellipse with a mode other than 1. GUI thread only.
#pragma once
#include <cstdint>

// Called once per step with the centre and the offsets (x, y) of the point in the first quadrant;
// the plotter draws the four mirrored points. Nil draws nothing. Filled by its users while they
// step an ellipse: by rubber_ellipse's mode 1 with dashed_ellipse_plot (below), and by the shape
// tool's outlined ellipse with its brush dab for the length of one ellipse
// (tools/shapes/shape_tool.cpp).
extern void (*ellipse_plot_hook)(int32_t cx, int32_t cy, int32_t x, int32_t y);
// Set to 0 at the start of every rubber_ellipse; the dashed plotter adds 4 per step.
extern int32_t ellipse_step;

// The dashed plotter: black for four steps, white for the next four, and so on, from the top and
// bottom of the ellipse; puts (cx + x, cy + y), (cx - x, cy + y), (cx + x, cy - y), (cx - x, cy - y)
// clipped, in this order.
void dashed_ellipse_plot(int32_t cx, int32_t cy, int32_t x, int32_t y);

// Steps the ellipse outline of radii rx and ry about (cx, cy) through ellipse_plot_hook; mode 1
// first makes the dashed plotter the hook, any other mode keeps the caller's. Nothing when a radius
// is 0. The display is not updated (the caller does). Callers pass 0 as the unused value.
void rubber_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t unused, uint8_t mode);
