// Geometry the dragging tools share: the whole-degree direction of a drag, found the way the user
// sees it on screen (counter-clockwise from the right, y pointing down), and a point moved along
// such a direction.
#pragma once
#include <cstdint>

// The whole degree 0..359 whose point at the drag's length from the start lies nearest (by the sum
// of the absolute coordinate differences) to the end; the first one on ties. The angles are
// accumulated in single-precision steps of one degree.
int32_t drag_angle(int32_t start_x, int32_t start_y, int32_t end_x, int32_t end_y);
// The drag's length in single precision.
float drag_length(int32_t start_x, int32_t start_y, int32_t end_x, int32_t end_y);
// (round(x + distance cos a), round(y - distance sin a)) for the whole degree a.
void point_along(int32_t x, int32_t y, float distance, float degrees, int32_t& out_x, int32_t& out_y);
// The multiple of 45 degrees nearest to the angle, 0..315 without wrapping round (338..359 give
// 315).
int32_t angle_to_45(int32_t degrees);
