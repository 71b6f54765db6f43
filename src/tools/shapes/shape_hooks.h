// Calls from the shape tools up to the vector paths, whose owner lies above them. Nil: the vector
// variants of the ellipse and rectangle tools draw nothing and record nothing.
#pragma once
#include <cstdint>

// Adds an elliptical (inscribed in the box) or a rectangular vector path to the image, creating
// its path list when it has none (tools/paths/paths.h). Filled by the canvas tools' set-up
// (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*path_from_ellipse_hook)(int32_t image, float x1, float y1, float x2, float y2);
extern void (*path_from_rectangle_hook)(int32_t image, float x1, float y1, float x2, float y2);
