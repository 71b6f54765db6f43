// The Navigator: a tool window with four title tabs, "Info" (the pointer readout of the image
// windows, render/canvas/infobar.h, and the status text), "Navigator" (the current image reduced,
// the visible part marked, a zoom slider and "1:1"; dragging the picture scrolls the image window),
// "Zoom" (the magnifier) and "EXIF" (the image's EXIF tags). Its number is navigator_window and its
// page navigator_mode (render/canvas/image_window_hooks.h), its place the "NavigatorWindow"
// placement. The magnifier's settings are the Quick Zoom window's (render/canvas/quick_zoom.h) and
// its lock the main loop's (quickzoom_locked, app/run/main_loop.h). Also the painters other windows
// take: the magnifier (draw_zoom_view, with zoom_view_half), the navigator's picture with its drag
// (the pan tool's page of the Tool options window) and the tiled preview (the Texture preview
// window). GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "os/shortstr.h"

// The zoom slider's position (1..16) and the zoom text beside it.
extern int32_t navigator_zoom_position;
extern string255 navigator_zoom_text;
// The EXIF list's scroll offset and its largest value, in pixels.
extern int32_t navigator_exif_scroll, navigator_exif_scroll_max;
// The Info pop-up's colour choices (kept for the run; the Info page does not read them).
extern int32_t navigator_first_color, navigator_second_color;

// The height of one EXIF row.
constexpr int32_t exif_row_height = 15;

// Opens the window (undocks it when it is open and docked).
void opennavigator();
// Keeps the client rectangle in the placement and closes the window.
void closenavigator();
// The wheel (-1 up, -2 down): the zoom slider on the Navigator page, the list on the EXIF page.
void navigator_keys(int32_t window, int32_t key);

// The painters of the pages over their screen rectangles.
void draw_navigator_info(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_navigator_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_exif_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The press on the navigator's picture (x, y relative to the area's corners): scrolls the image
// window while the left button is held.
void clickednavigator(int32_t press_x, int32_t press_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The pointer's shape over the picture's area: the hand over the picture, else the arrow.
void navigator_cursor(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& shape);
// The zoom slider moved: the image takes the slider's zoom code.
void navigator_zoom_changed();

// The smallest whole reduction f for which the image of width x height fits an area of aw x ah
// (width div f <= aw and height div f <= ah); 0 when the area has no room (below 1 pixel).
int32_t navigator_reduction(int32_t width, int32_t height, int32_t aw, int32_t ah);
// The slider position and text a zoom code gives; false (both left alone) for other codes.
bool navigator_zoom_readout(int32_t zoom, int32_t& position, string255& text);
// The zoom code of slider position p (1..16).
inline int32_t navigator_zoom_code(int32_t p) { return 2 * p - 10; }

// The magnifier around the pointer's image position (or the locked point), for any window.
void draw_zoom_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Registered before a magnifier's controls: at each painting an odd magnifier_zoom above 1 is raised
// by 1.
void zoom_view_half(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The current image shown three times across and down as a seamless texture tiles, with its
// reduction in a label.
void draw_navigator_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The box of the magnifier's and the tiled preview's labels ("4:1", "1:3") at the area's corner.
void draw_corner_label(int32_t x1, int32_t y1, const std::string& text);
// The screen pixel of a display-composite pixel as it is stored.
int32_t display_to_screen_pixel(uint32_t value);
