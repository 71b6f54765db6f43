// What lies under the pointer, for the info bar (the tool options bar) and the navigator's
// information page: the image position, a dragged rectangle's position and size, the pixel's value
// as text with a colour swatch, or a free text. These routines fill the shared information state and
// ask those windows to repaint; their paint procedures format and show it. update_pointerinfo passes
// the pointer to the magnifiers that follow it (the zoom tool's compact options, the Quick Zoom
// window, the navigator's magnifier). GUI thread only; flags are -1 and 0.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// ---- The information state (read by the info bar's and the navigator's painters) ----

extern int32_t infobar_show_position;
extern int32_t infobar_show_rect;
extern int32_t infobar_show_pixel;
extern int32_t infobar_show_text;
// Image position under the pointer; both -1 = none.
extern int32_t infobar_pointer_x, infobar_pointer_y;
// Size of the dragged rectangle in image pixels.
extern int32_t infobar_rect_width, infobar_rect_height;
extern string255 infobar_pixel_text;
extern string255 infobar_text;
// Red, green and blue (0..255) of the pixel for the colour swatch, and its transparency.
extern int32_t infobar_swatch[3];
extern int32_t infobar_transparency;
// The pixel's bytes as the native composite stores them.
extern uint8_t infobar_pixel_raw[16];

// Hides the position, rectangle and pixel (and the text with them) and repaints, when any of the
// three was shown; otherwise nothing. The stored values stay.
void infobar_clear();
// Shows the position and the value of the composite pixel under the screen point.
void infobar_showpixel(int32_t image, int32_t x, int32_t y);
// Shows the image position under the screen point and a rectangle size (image pixels) as given.
void infobar_showrect(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
// The same from the rectangle's two screen corners.
void infobar_showrect2(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Shows only the text (at most 255 characters).
void infobar_showtext(std::string_view text);

// Passes the pointer (screen) to the magnifiers that follow it and repaints them.
void update_pointerinfo(int32_t x, int32_t y);

// The text, swatch and transparency of one pixel in the image's layout (model, bytes per channel,
// channel count with the transparency, HDR exposure). A layout the text has no form for (16-bit
// Lab) leaves text and swatch as they were.
void infobar_pixel_value(const uint8_t* pixel, int32_t model, int32_t bytes_per_channel,
                         int32_t channels, float hdr_exposure, string255& text, int32_t swatch[3],
                         int32_t& transparency);
