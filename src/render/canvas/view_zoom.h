// What part of an image its window shows and at what size: setting the zoom (directly, by a zoom
// rectangle, from the zoom pop-up, by the zoom tool's zoom-out click), the window size an image
// needs at its zoom, the zoom that fits the desktop, and dragging the view (pan), also while a
// modal window is active. Zoom codes and the transforms are render/canvas/view_coords.h. GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// Built-in pointer shapes of the zoom and pan loops.
constexpr int32_t cursor_zoom_rect = 16;
constexpr int32_t cursor_zoom_out = 17;

// Sets the zoom and centres the view on the image point under (x, y). Interactive: with the left
// button down the user drags a zoom rectangle whose size chooses the code; from the keyboard (no
// button down) a rectangle is dragged at each left press while the key is held, each starting from
// the step asked for; with the right button down the call first waits for its release.
// The code is kept within -8..64. With resize the window (unless maximised) takes the size the
// image needs. Nothing for an image slot that is not in use.
void image_setzoom(int32_t image, int32_t x, int32_t y, int32_t zoom, bool interactive, bool resize);
// The zoom pop-up of an image window, at the pointer.
void zoom_popup(int32_t image);
// The pop-up's menu for an image at the code: "800%" .. "25%" and the code -6 (the image's code
// checked), a separator, "Zoom in", "Zoom out", "Fit to screen", "Actual pixels", each greyed where
// it could not change the code. The caller frees it.
tmenurecord* zoom_popup_menu(int32_t current);
// The code that the menu's answer asks for; false for no choice.
bool zoom_popup_code(int32_t image, int32_t current, int32_t chosen, int32_t& code);
// Zooms out one step at each left click while the zoom-out key is held; ends at the key's release.
void zoomout_click(int32_t image);

// The outer window size that shows the whole image at its zoom (borders, scroll bars of the skin's
// thickness, rulers, frame bar and web-view tabs included; at least 150 x 100 and the window's
// minimum size). 0 x 0 for an image slot that is not in use.
void image_viewsize(int32_t image, int32_t& width, int32_t& height);
// The zoom code at which the image's window fits the largest free area of the desktop, searched from
// the image's code (down to -8 while too big, then up in steps of 2 while it fits, never past 0
// from below). The image's own code is left as it was.
int32_t zoom_fittoscreen(int32_t image);

// Drags the view with the pointer until the button (or, without one, the key) that started it is
// released. With both directions the picture follows the pointer; with one direction (a scroll
// bar's thumb) the scroll position moves by factor x the pointer's movement. A picture that fits its
// view on an axis is moved inside the view instead (the window's picture offset).
void image_pan(int32_t image, bool horizontal, bool vertical, float factor);
// Shows the view after the image's scroll position changed from (old_scroll_x, old_scroll_y): at
// 100 % on the Original and Optimized views the shown pixels move on the screen and only the strips
// they uncover are repainted (true); otherwise the window's client area is redrawn (false).
bool pan_repaint_step(int32_t image, int32_t old_scroll_x, int32_t old_scroll_y);
// Repaints the screen strip (x1, y1, x2, y2) of the window's picture that a pan step uncovered.
void pan_repaint_strip(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Procedure for presses on an image window while a modal window is active: the title strip moves
// the window, the picture pans; the window is the one under the pointer.
void image_window_modal_click();
