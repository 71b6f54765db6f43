// Coordinate transforms and snapping of the image windows: between screen pixels and image pixels
// at an image's zoom and scroll position, and the snapping of dragged points and rectangles to the
// grid, to slice edges and to guides. Pure functions of the image record, its window record (the
// picture rectangle that the canvas painter stored) and the view settings (view_settings.h).
//
// Zoom code z: 0 is 100 %; z > 0 magnifies z times (an image pixel is a z x z block); z < 0 reduces
// by m = -z (one screen pixel per m x m block). The zoom routines keep it within -8..64, even.
// Scroll positions are screen pixels of the zoomed picture, never negative. Divisions truncate
// toward zero and "mod" has the sign of the dividend.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"
#include "os/shortstr.h"

struct timagerecord;
struct twinrecord;

constexpr int32_t zoom_code_min = -8;
constexpr int32_t zoom_code_max = 64;

// The screen rectangle of the window's shown picture: its picture rectangle moved by the window's
// corner.
tpixelrect picture_screen_rect(const twinrecord& w);
// True when the screen point lies on the window's shown picture, edges included.
bool on_picture(const twinrecord& w, int32_t x, int32_t y);

// The zoom's label without the "%": "100" at 0, z x 100 at a magnifying code, the scale shown at a
// reducing one: "50", "25", "16.7" (code -6 shows one pixel of six) and "12.5" (one of eight).
// The one label routine of the window title, the zoom pop-up and the canvas's zoom field.
string15 zoom_label(int32_t zoom);

// A length of image pixels at the zoom: itself at 0, length x z magnified, length div m reduced.
int32_t zoomed_length(int32_t length, int32_t zoom);

// The screen point where image pixel (0, 0) of an unscrolled view lies: the window's corner plus the
// picture rectangle's corner; (0, 0) for an image without a window.
void canvas_origin(const timagerecord& image, int32_t& x, int32_t& y);

// Nothing is written for an image slot that is not in use.
void screen_to_image(int32_t image, int32_t screen_x, int32_t screen_y, int32_t& image_x,
                     int32_t& image_y);
// Both corners at once: the visible part of the image for the adjustment previews.
void screenrect_to_image(int32_t image, int32_t screen_x1, int32_t screen_y1, int32_t screen_x2,
                         int32_t screen_y2, int32_t& image_x1, int32_t& image_y1,
                         int32_t& image_x2, int32_t& image_y2);
// The screen point of the pixel's top-left corner (at a reducing zoom, of the display pixel that
// shows it).
void image_to_screen(int32_t image, int32_t image_x, int32_t image_y, int32_t& screen_x,
                     int32_t& screen_y);

// The point snapped to the grid (shown and "Snap to grid"), to slice edges ("Snap to slice") and to
// guides ("Snap to guidelines"), in screen pixels; at a magnifying zoom the middle of its block.
void snap_screenpoint(int32_t image, int32_t screen_x, int32_t screen_y, int32_t& snapped_x,
                      int32_t& snapped_y);
// The same for a rectangle: slices snap the first corner to their left and top edges and the second
// to their right and bottom; at a magnifying zoom the second corner covers its whole block.
void snap_screenrect(int32_t image, int32_t screen_x1, int32_t screen_y1, int32_t screen_x2,
                     int32_t screen_y2, int32_t& snapped_x1, int32_t& snapped_y1,
                     int32_t& snapped_x2, int32_t& snapped_y2);
// The rectangle's corners snapped in place by the same rules, in image pixels.
void snap_imagerect(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
