// What the dragging shape tools share on screen: the clip of the image window's picture, a dashed
// rubber line that leaves the screen as it was, a screen length turned into image pixels, and the
// end of an edit (modified flag, change stamp, layer panels, the rectangle re-rendered). GUI
// thread only.
#pragma once
#include <cstdint>

// Pushes the clip of the image window's shown picture (the whole screen without a window); a
// matching pop_clip follows.
void push_picture_clip(int32_t image);

// The rubber line from (x1, y1) to (x2, y2): the pixels under it saved and the line drawn dashed.
void show_rubber_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Puts the pixels under the rubber line back.
void hide_rubber_line();

// The dashed ellipse inscribed in the screen rectangle (sorted corners), the pixels under it saved;
// hide_rubber_ellipse puts them back.
void show_rubber_ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void hide_rubber_ellipse();

// Scrolls the view for the drag's moving end (autoscroll) and moves the start by the scroll's
// change, so that it stays on the same image point.
void autoscroll_drag(int32_t image, int32_t end_x, int32_t end_y, int32_t& start_x, int32_t& start_y);

// A length in screen pixels as image pixels at the image's zoom.
int32_t screen_length_to_image(int32_t image, int32_t length);

// The image is modified with a new change stamp, the layer panels refresh, and the rectangle
// (cut to the image) is composited again before this returns.
void finish_shape_edit(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
