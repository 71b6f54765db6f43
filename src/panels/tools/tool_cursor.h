// The pointer shape of the current tool over the canvas: chosen once per pass of the main loop from
// the tool, its variant and what lies under the pointer (the current layer's box handles, a note's
// title strip and corner, the inside of the selection, the points of vector paths), and stored in
// tool_cursor (render/canvas/image_window_hooks.h), which the canvas's cursor procedure shows.
// GUI thread only.
#pragma once
#include <cstdint>

// The shape for the current image under the pointer (mouse_x, mouse_y), into tool_cursor.
void choose_tool_cursor();
// The same decision for a given image and pointer in image pixels with the modifier keys given
// (SDL's modifier bits); returns the shape. 1 without an image.
int32_t tool_cursor_for(int32_t image, int32_t ix, int32_t iy, int32_t modifiers);
