// The shape tools' upward hooks (see shape_hooks.h).
#include "tools/shapes/shape_hooks.h"

void (*path_from_ellipse_hook)(int32_t image, float x1, float y1, float x2, float y2) = nullptr;
void (*path_from_rectangle_hook)(int32_t image, float x1, float y1, float x2, float y2) = nullptr;
