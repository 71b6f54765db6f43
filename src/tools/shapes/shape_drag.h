// What the dragging and clicking tools share on screen: the rectangle of the image window's picture
// their marks stay in, the dashed rubber line, ellipse and box that leave the screen as it was, the
// segments a polygon keeps drawn until it ends and their taking away, a screen length turned into
// image pixels, and the end of an edit (modified flag, change stamp, layer panels, the rectangle
// re-rendered). GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"

// The rectangle a tool's marks are clipped to: the image window's shown picture (the whole screen
// without a window), taken once when the tool starts.
tpixelrect picture_clip(int32_t image);

// The feedback below draws each call as one step inside the rectangle given (tclipstep), so that a
// tool keeps no clip pushed while it pumps events between them; a hide takes the rectangle its show
// took. The box is show_rubber_box (gui/draw/rubber_shapes.h).

// The rubber line from (x1, y1) to (x2, y2): the pixels under it saved and the line drawn dashed.
void show_rubber_line(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Puts the pixels under the rubber line back.
void hide_rubber_line(const tpixelrect& clip);

// The dashed ellipse inscribed in the screen rectangle (sorted corners), the pixels under it saved;
// hide_rubber_ellipse puts them back.
void show_rubber_ellipse(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void hide_rubber_ellipse(const tpixelrect& clip);

// A segment the tool keeps drawn until it ends: dashed, with 3 x 3 black point marks at both ends
// (without them for a freehand outline's pieces), shown on the display.
void draw_kept_segment(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool point_marks);
// Takes the kept segments away when the tool ends: the image window is repainted, and with it
// every window in front of it over the rectangle, on which the marks may have been drawn too.
void erase_kept_segments(int32_t image, const tpixelrect& clip);

// Scrolls the view for the drag's moving end (autoscroll) and moves the start by the scroll's
// change, so that it stays on the same image point.
void autoscroll_drag(int32_t image, int32_t end_x, int32_t end_y, int32_t& start_x, int32_t& start_y);

// A length in screen pixels as image pixels at the image's zoom.
int32_t screen_length_to_image(int32_t image, int32_t length);

// The image is modified with a new change stamp, the layer panels refresh, and the rectangle
// (cut to the image) is composited again before this returns.
void finish_shape_edit(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
