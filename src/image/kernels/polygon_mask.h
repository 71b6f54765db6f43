// Filled polygons by the even-odd rule: an anti-aliased 8-bit coverage mask of the polygon's box
// (16 sub-scanlines a row, 1/16-pixel precision across) for the polygon and wide-line tools, the
// lasso and vector paths, and the same scan at whole pixels handing each filled run to the caller
// (the crop tool's rotated rectangle). Any thread.
#pragma once
#include <cstdint>
#include <vector>

// The box of the points: the smallest x and y searched from 999999, the largest from 0, so the box
// always reaches coordinate 0 on both axes (the lasso's own box agrees with it).
struct polygon_box {
  int32_t min_x, min_y, max_x, max_y;
};
polygon_box polygon_bounds(int32_t count, const int32_t* xs, const int32_t* ys);

// The mask of (max x - min x + 1) x (max y - min y + 1) pixels of the box above; width and height
// receive its size. The point arrays are changed: translated so that the box starts at 0, then
// multiplied by 16. Integer corners include the pixels they name. Fewer than one point, or a box
// too large to allocate, gives an empty mask and sizes 0 (the points are then left as they were).
std::vector<uint8_t> polygon_mask(int32_t count, int32_t* xs, int32_t* ys, int32_t& width, int32_t& height);

// Called with a run x1..x2 on row y; the runs of horizontal edges may come with x1 > x2.
using polygon_span_proc = void (*)(void* context, int32_t x1, int32_t y, int32_t x2);

// The scan at whole pixels: every run is handed to the procedure in the translated coordinates
// plus the offsets (pass the box's smallest x and y to get the caller's coordinates back). The
// point arrays are translated in place.
void polygon_spans(int32_t x_offset, int32_t y_offset, int32_t count, int32_t* xs, int32_t* ys,
                   polygon_span_proc procedure, void* context);
