// The crop tool's frame: a rectangle of image pixels that turns about its centre. It keeps the
// frame's unrotated corners, its rotated corners on the screen for drawing and hit tests, and the
// readouts the tool panels show (centre, rotated first and second corners, angle, size), and it
// draws the frame over its image window as an overlay of the canvas painter: the picture outside
// the frame darkened, the edges as marching inverted dashes, a small square at each corner.
// GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// Half the frame's width and height: the frame, and the image a crop makes, are
// 2 x crop_half_width + 1 by 2 x crop_half_height + 1 pixels.
extern int32_t crop_half_width, crop_half_height;
// The frame's size as the Tool options window shows it: "<width>px x <height>px".
extern string255 crop_size_text;

// The frame of the one crop running: its image (0 while none), its corners before rotation in image
// pixels (top-left, top-right, bottom-right, bottom-left), the same corners rotated about the centre
// in screen pixels, and the phase of the edges' dashes (-1 or 0), which every drawing toggles.
struct tcropframe {
  int32_t image;
  int32_t corner_x[4], corner_y[4];
  int32_t screen_x[4], screen_y[4];
  int32_t phase;
};
extern tcropframe crop_frame;

// Puts the frame up on the image over the corners (x1, y1) and (x2, y2) of image pixels, in order:
// the half sizes, the centre (x1 + half width, y1 + half height), angle 0, crop_active 1 and
// crop_result 0.
void crop_frame_set(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The frame, centre included, moves by (dx, dy) image pixels.
void crop_frame_move(int32_t dx, int32_t dy);
// The frame is taken down: crop_active 0, no image.
void crop_frame_clear();

// The cosine and sine of the angle in degrees; exact at whole quarter turns, so that a frame turned
// by 90, 180 or 270 degrees moves pixels without blending them.
void crop_cos_sin(float angle, double& cos_a, double& sin_a);
// The point (x, y) of image pixels turned by the angle (degrees) about the frame's centre, rounded.
void crop_rotate_point(int32_t x, int32_t y, float angle, int32_t& rx, int32_t& ry);
// The angle brought into 0..360 (a negative one gains 360).
float crop_positive_angle(float angle);
// Recomputes the rotated corners: the readouts of the first two, the screen positions of all four
// and the size text.
void crop_update_corners();

// The angle, searched in half degrees from transform_angle - 180 over one whole turn (each brought
// into 0..359.5), at which the corner (0..3) comes on the screen nearest the pointer (sx, sy),
// counting |dx| + |dy|; the first of equal ones.
float crop_corner_angle(int32_t corner, int32_t sx, int32_t sy);
// The screen point lies inside the rotated frame: its cross products with the four edges, taken
// corner to corner, are all >= 0 or all < 0.
bool crop_point_inside(int32_t sx, int32_t sy);
// The first corner (1..4) within 4 screen pixels of the point on both axes; 0 when none is.
int32_t crop_corner_at(int32_t sx, int32_t sy);

// Draws the frame anew: recomputes the corners and repaints the image window, whose painter calls
// draw_crop_frame; then the dash phase toggles, so that drawing at every timer tick marches the
// edges.
void crop_draw_frame();
// The overlay (the canvas painter's draw_crop_frame_hook): draws the frame when it is up on this
// image, into the picture rectangle (x1, y1, x2, y2) of the drawing target.
void draw_crop_frame(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t scroll_x,
                     int32_t scroll_y);
