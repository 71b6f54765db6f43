// "Current Screen capture...": the whole X screen copied into a new untitled image. The program's
// window is iconified for 3 seconds so it is not in the picture, the root window is read in one
// request and the window is mapped again. Without an X11 display the command says it is not
// supported. GUI thread only.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

// Sides of a capture above this are refused (an image cannot be larger).
constexpr int32_t capture_max_side = 16000;
// How long the screen is left without the program's window before it is read.
constexpr uint32_t capture_delay_ms = 3000;

// The R, G, B of the image's pixel under the visual's masks, each scaled to 0..255 (a mask of 5
// bits gives 0, 8, ..., 255).
void capture_pixel_rgb(unsigned long pixel, const Visual& visual, uint8_t& r, uint8_t& g, uint8_t& b);
// Reads the root window's width x height pixels with one XGetImage into rows of R, G, B, T (T 0,
// opaque). False when the display refused.
bool capture_root(Display* display, int32_t width, int32_t height, std::vector<uint8_t>& rgbt);
struct tx11session;
// Iconifies the program's window, waits capture_delay_ms, reads the root (capture_root) and maps
// the window again, raised. False when the read failed.
bool capture_session_screen(tx11session& s, int32_t width, int32_t height, std::vector<uint8_t>& rgbt);
// The menu command: asks first when ask is set, then captures into a new image with its window.
// The new image's number, 0 when nothing was made.
int32_t capture_screen(bool ask);
void import_screencapture(bool ask);
