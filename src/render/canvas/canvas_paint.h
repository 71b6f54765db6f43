// The canvas painter of the image windows: paint_canvas is the paint procedure of the canvas area
// (declared by the image window builders). It lays the area out (rulers, picture, scroll bars, zoom
// field, size label, frame bar), centres a picture smaller than the area, computes and enforces the
// scroll limits, stores where the picture lies in the window record (view_x1..view_y2,
// picture_offset_x/y, hscroll_shown/vscroll_shown) for the transforms, the quick repaint and the
// click dispatch, copies the display composite at the zoom and draws grid, guides and overlays.
// It never renders: until the render state says the composite is ready the picture is left as it
// was. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"
#include "image/records/images.h"

// Frame bar of the window painted last: 0 none, 1 the bar with its controls, 2 the label "This
// animation is being processed, please wait..." (an effect runs on the animation). The builders'
// frame-bar pages follow the canvas in the stream, so they see the value of their own window.
extern int32_t frame_bar_state;

// Per image: 1 while the Preview tab's pane being painted shows the web-optimised picture. The
// image window's status strip writes it (from its own width) before each pane paints; read here.
extern int32_t web_output_flag[image_slot_count + 1];

// Layout sizes.
constexpr int32_t ruler_size = 18;        // the picture area starts this far in with rulers on
constexpr int32_t ruler_band = 16;        // drawn width of a ruler
constexpr int32_t frame_bar_height = 20;  // taken from the bottom for an animation's frame bar
constexpr int32_t zoom_field_width = 31;
// How far a picture that fits grows towards each side before the scroll bars take bar + 2 pixels
// back: 8 for the classic 14-pixel bars. Taken from the bar's thickness, so that the picture keeps
// its whole size with any skin.
constexpr int32_t centring_margin(int32_t bar) { return (bar + 3) / 2; }

// The thickness of the image windows' scroll bars: the skin's scroll-bar piece, else 14.
int32_t canvas_scrollbar_size();

// Where the canvas area's furniture lies on the drawing target, for the area (x1, y1, x2, y2) of an
// image: the room left for the picture (right of and below the rulers, above the frame bar), the
// zoom field, the horizontal bar (with its arrows), the vertical bar, the size grip between them,
// and the bars' thickness. The painter draws them there and the click dispatch finds them there.
struct tcanvasparts {
  tpixelrect room;
  tpixelrect zoom_field;
  tpixelrect bottom_strip;  // the row of the zoom field, size label and horizontal bar
  tpixelrect hbar, vbar;
  tpixelrect grip;
  int32_t bar;
};
tcanvasparts canvas_parts(const timagerecord& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The paint procedure: the area's inclusive rectangle on the drawing target (window-relative while
// the GUI library draws the window into a back buffer). Works on the image of callback_window.
void paint_canvas(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// One dot of the size grip: (x, y) darkened and (x + 1, y + 1) lightened by the bevel amount.
void draw_grip_dot(int32_t x, int32_t y);
