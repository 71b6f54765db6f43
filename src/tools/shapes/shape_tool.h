// The line, ellipse and rectangle tools: the user drags the shape out on the canvas (a dashed
// outline in screen pixels) and at the release it is drawn in image pixels as the tool's variant
// says: stroked with the brush, BrushFX or spray dab, filled with the foreground colour, or made a
// vector path; one history step "line", "circle" or "rectangle". GUI thread only.
#pragma once
#include <cstdint>

constexpr int32_t shape_line = 1, shape_ellipse = 2, shape_rectangle = 3;

// The drag from the press (the image point is not used: the drag starts at the pointer). Alt keeps
// a line's row and Shift its column; Alt makes an ellipse a circle and a rectangle a square along
// the pointer's diagonal. A right press ends the tool without a change.
void render_object(int32_t image, int32_t x, int32_t y, int32_t shape);

// The drawing of a finished drag from screen point (sx, sy) to (cx, cy), by the shape and the
// variant its tool has (line_mode, circle_mode, rectangle_mode).
void draw_object(int32_t image, int32_t shape, int32_t sx, int32_t sy, int32_t cx, int32_t cy);
