// The slice tool (tool 25): in select mode a press picks a slice or drags a handle of the current
// one, moving the neighbours that share the dragged edge; in draw mode a drag draws a new slice and
// the slices under it are split around it. Each change of the list is one undo step (kind 14).
// GUI thread only.
#pragma once
#include <cstdint>

// The tool's press at image pixel (x, y); returns when the left button is up.
void slice_tool(int32_t image, int32_t x, int32_t y);

// Puts the rectangle in order (x1 <= x2, y1 <= y2) and inside a width x height image.
void order_and_clamp(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t width, int32_t height);
// Removes the slices under the rectangle and appends the pieces of each that lie outside it: above,
// left, right and below. The rectangle itself is not added.
void split_slices_around(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
