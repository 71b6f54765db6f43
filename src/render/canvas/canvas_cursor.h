// The pointer shape over an image window's canvas: the arrow outside the picture, the busy shape
// while an effect runs on the image, else the current tool's shape, changed over the things that
// tool acts on (guides, the handles and inside of the current slice, image map or text box), and
// the pan shape while a modal window is active (a press then pans). GUI thread only.
#pragma once
#include <cstdint>

// Pointer shapes that the canvas chooses besides the tool's own.
constexpr int32_t cursor_effect_busy = 4;
constexpr int32_t cursor_guide_horizontal = 18;
constexpr int32_t cursor_guide_vertical = 19;
constexpr int32_t cursor_move_box = 14;

// The hover procedure of the canvas area: (x, y) is the pointer on the screen, the window the one
// being hovered (callback_window). Leaves the shape as it was for a window without an image.
void canvas_cursor(int32_t x, int32_t y, int32_t& shape);
