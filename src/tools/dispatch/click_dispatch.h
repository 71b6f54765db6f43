// The canvas click dispatch: a mouse press on an image window's canvas area first serves what the
// window draws there besides the picture (the rulers, the two scroll bars with the zoom field and
// the size grip, the view tabs of web images, the frame bar of animations), then refuses presses on
// a busy image, converts the point to image pixels and hands it to the current tool, whose routine
// runs its own drag until the button is released. GUI thread only.
#pragma once
#include <cstdint>

struct timagerecord;

// The press at (x, y) relative to the canvas area's top-left corner (the image window's mouse
// procedure, through clickedimage_hook) on the current image.
void clickedimage(int32_t x, int32_t y);

// The image pixel of the view point (vx, vy) (relative to the picture's corner) at the image's
// scroll position and zoom: divided by a magnifying code in single precision and rounded (ties to
// even), multiplied by a reducing one. fx, fy keep the unrounded values (the path tool's).
void view_to_image(const timagerecord& image, int32_t vx, int32_t vy, int32_t& x, int32_t& y, float& fx,
                   float& fy);

// The press on the canvas's furniture at screen point (sx, sy): a ruler (a new guide), the zoom
// field, a scroll bar or the size grip. False when the point lies on none of them.
bool canvas_furniture_press(int32_t image, int32_t x, int32_t y, int32_t sx, int32_t sy);

// The current tool's routine for the press at image point (x, y) (fx, fy unrounded); right: the
// press was made with the right button.
void dispatch_tool(int32_t image, int32_t x, int32_t y, float fx, float fy, bool right);

// The colour picker: the composite pixel under (x, y) becomes the foreground colour in the image's
// colour model and depth; a point off the image keeps the colour.
void pick_color(int32_t image, int32_t x, int32_t y);
