// The program's main window and the desktop display, through SDL 1.2's window-manager
// information on X11.
#pragma once
#include <cstdint>
#include <string_view>

// The operating-system handle of the program's window (the X11 window that the window manager
// frames); 0 until the screen layer stores find_window's result here.
extern uintptr_t main_window;

// The X11 window of the SDL video window when its caption is exactly caption; 0 otherwise (also
// while the video is not up, or with a video driver that is not X11). Only the program's own
// window is looked for: FindWindowA's search of every top-level window has no use here.
uintptr_t find_window(std::string_view caption);
// Does nothing.
void maximize_main_window(std::string_view caption);
// The screen rectangle of main_window (right and bottom exclusive, as a Windows RECT); all 0 when
// main_window is 0 or not the SDL window.
void main_window_rect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
// Asks the window manager to keep the SDL window at least width x height (its normal size
// hints); nothing while the video is not up on X11.
void set_main_window_min_size(int32_t width, int32_t height);
// Puts the colour map of the SDL window on the screen when it is not there: on an indexed display
// the palette lives in the window's own map, which the X server shows only while it is installed.
// A window manager installs the map of the window it gives the focus; without one nobody else
// would. Nothing while the video is not up on X11 or the window has the display's default map.
void install_window_colormap();
// The program's icon: program_folder + "/System/icon.bmp" becomes the window's icon
// (SDL_WM_SetIcon). False when the video is not up or the file is missing.
bool set_window_icon();

// Sets display_changed (input_state.h) whenever the X screen changes its size: asks the X server
// (through XRandR, loaded by soname) for its screen-change events on the SDL window's display and
// handles them as a window-system event (event_pump.h). Once per display; false while the video is
// not up on X11 or the server has no XRandR.
bool watch_display_changes();
// Asks the X server to repeat a held key without a release before each repeat (XKB's detectable
// auto-repeat) on SDL's connection. SDL drops such a repeat as the press of a key that is down, so
// a held key repeats only by SDL's own key repeat: key-downs with no key-up between, which the pump
// marks (event_pump.h). Otherwise the server's repeats are releases and presses, and SDL, which
// tells them from the hand's only when it reads the two together, passes some on as a release and
// a new press. False while the video is not up on X11 or the server cannot.
bool detectable_key_repeat();
// True when the X display named by DISPLAY can be opened. A display that cannot be opened yet is
// asked again every x_display_retry_ms until wait_ms have passed, as long as a server listens on
// its local socket (one too busy to take a client at once) or it lies on another host; false at
// once without DISPLAY or when nobody listens on the local display's socket.
bool x_display_reachable(int32_t wait_ms = 0);
constexpr int32_t x_display_retry_ms = 50;
// Whether a server listens on the local socket of the display named ("[unix]:<n>[.<screen>]",
// Linux's abstract socket or /tmp/.X11-unix/X<n>): 1 yes, 0 nobody, -1 not a local display.
int32_t x_display_listening(const char* display);
// Width, height and bits per pixel of the desktop display (the X11 default screen; SDL's video
// information when no X display can be opened). False, with zeros, when neither is available.
bool display_size_and_depth(int32_t& width, int32_t& height, int32_t& bits_per_pixel);
// Width, height and refresh rate in Hz (through XRandR, loaded by soname; 0 when unknown). Returns
// true (-1 in records) whenever the size is known.
bool display_size_and_refresh(int32_t& width, int32_t& height, int32_t& refresh_hz);
