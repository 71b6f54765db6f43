// Bubble help: while the mouse rests, a box of help text for the status-bar field, title-bar part
// or window object under it, taken down again (the screen restored) when the user does anything.
// GUI thread only; flags are -1 and 0.
#pragma once
#include <cstdint>
#include <string_view>

extern int32_t bubble_visible;    // -1 while a bubble is on screen
extern int32_t bubble_done_flag;  // set by others to take a bubble down early
// Run after a bubble is taken down while the flag is set. Filled by the interface library's set-up
// (ui_setup, app/ui/ui_setup.cpp) with redraw_noted_image (app/ui/skin.h).
extern void (*bubble_done_hook)();

// Shows the bubble due at the mouse position and waits until it is taken down: -1 when a window
// object's tip was shown (overlapping tips one after the other), 0 after a title-bar or status-bar
// bubble and when nothing was shown. While a modal window is active only its own title and tips
// (and the status bar's fields) have bubbles.
int32_t check_bubble_help();
// The status-bar or title-bar help text for the point, or empty when none is due there (a title
// bar other than the active modal window's has none).
std::string bubble_text_at(int32_t x, int32_t y);
// Shows the text (parts separated by ';' on lines of their own) at the mouse and waits.
void show_bubble(std::string_view text);
// The box the text would take: its width and height.
void bubble_size(std::string_view text, int32_t& width, int32_t& height);
// Where the box is put for a mouse position: below and right of the mouse, moved left and up to
// stay on the screen; over the status bar always above the bar, clear of the field it explains.
void bubble_position(int32_t mouse_x, int32_t mouse_y, int32_t width, int32_t height, int32_t& x,
                     int32_t& y);
