// The Bezier curve, the polygon and poly line, and the wide line: three tools that start with the
// press point and paint straight into the current layer (or a new layer with "New layer"). The
// curve is stroked with the brush or BrushFX dab through four clicked points ("beziere"); the
// polygon collects clicked vertices until the outline is closed and fills it ("polygon"), or
// strokes each clicked segment at once ("poly line"); the wide line is a rectangle of the
// "Width:" around the dragged segment, filled ("line"). GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

void bezier_tool(int32_t image, int32_t x, int32_t y);
void render_lines(int32_t image, int32_t x, int32_t y);
void wide_line(int32_t image, int32_t x, int32_t y);

// Sample k (0..100) of the cubic Bezier curve through p1 and p4 pulled by p2 and p3: the weights of
// t = k / 100 in single precision, the sums in extended precision, rounded; sample 100 is p4.
void bezier_sample(const int32_t (&xs)[4], const int32_t (&ys)[4], int32_t k, int32_t& x, int32_t& y);
// Walks the curve through the 101 samples with the dab (line_walk from each sample to the next).
void bezier_curve(const int32_t (&xs)[4], const int32_t (&ys)[4], void (*dab)(int32_t, int32_t));

// The wide line's outline in screen pixels: the rectangle of the width around the segment from
// (sx, sy) to (ex, ey) along its whole-degree direction, five points, the first repeated last.
void wide_line_outline(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t width, int32_t (&xs)[5],
                       int32_t (&ys)[5]);

// Fills the polygon (image pixels, changed in place) into the current layer as one history step of
// the description: coverage from the even-odd mask, softened outwards by the feather (0 none),
// painted with the foreground (or, where the rule lets it, the pattern) at the tool opacity. False
// with nothing changed for a box without width or height, a mask too large for the memory (with
// the memory message) or a step that cannot be recorded.
bool fill_polygon(int32_t image, std::vector<int32_t>& xs, std::vector<int32_t>& ys, int32_t feather,
                  bool pattern, const char* description);
