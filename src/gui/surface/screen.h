// The screen: starts and stops the media layer (SDL 1.2), opens and re-opens the video mode at the
// desktop's colour depth, finds the pixel layout the media layer gave, and keeps the description of
// the current drawing target (size, depth, first pixel, bytes per row, row table) that every
// primitive reads. Also the 8-bit palette, full screen, the window caption, and off-screen surfaces
// with blits between them and the drawing target. Nothing here draws pixels itself: drawing goes
// through the primitive table (primitives.h), which the mode setting fills for the depth it found.
// GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// The product's full title: the window's caption after every mode setting.
constexpr const char* product_title = "Gavro Atelier";

// The surface SDL_SetVideoMode returned (the display).
extern SDL_Surface* primary_surface;
// The current drawing target: the primary surface, or a back buffer or off-screen surface made the
// target by set_draw_target.
extern SDL_Surface* screen_surface;
// Size of the video mode.
extern int32_t screen_width, screen_height;
// Width - 1 and height - 1 of the current drawing target.
extern int32_t screen_max_x, screen_max_y;
// Colour depth of the screen: 8, 15, 16, 24 or 32.
extern int32_t screen_bpp;
// 1, 2, 3 or 4 (set by install_primitives).
extern int32_t screen_bytes_per_pixel;
// -1 when red lies in the low bits (red shift 0, blue shift above 0).
extern int32_t red_low_order;
// -1 when the red, green and blue shifts are 8, 16 and 24 (pixel value 0xBBGGRR00).
extern int32_t shifted_order;
// First pixel and bytes per row of the drawing target.
extern uint8_t* screen_pixels;
extern int32_t screen_pitch;
// Entry y = screen_pixels + y x screen_pitch for y = 0 .. screen_max_y; a pixel lies at
// row_table[y] + x x screen_bytes_per_pixel. A drawing target has at most row_table_capacity rows
// (taller surfaces are drawn on in their first row_table_capacity rows only).
constexpr int32_t row_table_capacity = 16384;
extern uint8_t* row_table[row_table_capacity];
// Bytes from the first pixel to the end of the last pixel of the drawing target.
extern int64_t screen_data_size;
// -1 after setscreenmode succeeded; 0 again after etolvan_shutdown.
extern int32_t video_ready;
// -1 while the program runs full screen (read from the configuration before the screen opens).
extern int32_t fullscreen_on;
// The window size to return to when full screen is left (kept in the configuration).
extern int32_t windowed_width, windowed_height;
// The fixed 3-3-2 palette, 256 entries (red, green, blue, 0), made by setscreenmode on an 8-bit
// desktop; nil otherwise. Entry r x 32 + g x 4 + b is (round(r x 255 / 7), round(g x 255 / 7), b x 85).
extern SDL_Color* screen_palette;
// The caption last given through set_window_caption.
extern string255 last_caption;

// The desktop's size and colour depth as the mode setting and the full-screen switch see them.
// Nil: display_size_and_depth (os/os_window.h). Filled by tests only, with a desktop of their own.
extern void (*desktop_mode_hook)(int32_t& width, int32_t& height, int32_t& bits_per_pixel);

// ---- The media layer and the video mode ----

// Starts the media layer (timer and video, no parachute). Unless SDL_VIDEODRIVER names another
// driver, the X11 driver is the one (named to the media layer when nothing is named): an X display
// that is slow to take a client is asked again for up to display_wait_ms, and when none answers the
// start stops with "Error while initializing video library: " and "Cannot open the display
// "<DISPLAY>"." in the message box (at once when nobody serves the display). Otherwise false after
// showing that first part with the media layer's own error. Installs reopen_screen as the event
// pump's screen-resize hook unless a resize handler is installed already.
bool etolvan_init();
// How long the start waits for an X display that is slow to take a client.
constexpr int32_t display_wait_ms = 5000;

// The smallest window the window manager is asked to allow (the desktop's size, when smaller).
constexpr int32_t min_window_width = 640, min_window_height = 480;

// Opens the video mode at the desktop's depth (24 asked as 32; an 8-bit desktop gets the 3-3-2
// palette). A window (not full screen) larger than the desktop is made the desktop's size, and a
// resizable one asks the window manager for at least min_window_width x min_window_height. Caption, x, y and reserved are not used: the window is always titled product_title.
// Exactly SDL_NOFRAME as flags sets SDL_VIDEO_WINDOW_POS=center and SDL_VIDEO_CENTERED=1; any
// other flags remove both. On a first opening (reopen false) a refused mode returns false and a
// mode that opens is cleared to black; on a re-opening it is retried every 10 ms, keeping the event
// pump alive, until it opens, and nothing is cleared. The window's handle goes to main_window. False
// also, after a message, when the surface needs locking; a display below 8 bits shows a message and
// ends the program (exit 0).
bool setscreenmode(const char* caption, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t flags, int32_t reserved, bool reopen);

// Takes a surface as the primary surface and drawing target: finds its depth (16 bits with losses
// 3, 3, 3 is depth 15) and channel order, sets the screen globals and the clip rectangle, installs
// the primitives and builds the dither tables. setscreenmode calls it for the video surface; tests
// and benchmarks use it to draw into software surfaces of any pixel layout.
void use_screen_surface(SDL_Surface* surface);

// What the program does when the display changed its size (display_changed): a window larger
// than the new screen is made to fit it through the screen-resize hook (which keeps the windows on
// the desktop and repaints), and full screen takes the new size. Nothing without the hook.
void follow_display_change();

// The resize handler the event pump calls until a fuller one is installed: frees the dither tables,
// re-opens the mode at the new size (resizable, re-open) and shows the whole screen. A call made
// while one runs is ignored.
void reopen_screen(int32_t width, int32_t height);

// Gives screen_palette to the media layer as the logical and the physical palette of the screen,
// puts the window's colour map on the display (install_window_colormap, os/os_window.h) and shows
// the whole screen; nothing when there is no palette. A refusal shows "Error while trying to set
// color palette.".
void setscreenpalette();
// Switches between window and full screen through the event pump's screen-resize hook; nothing
// without the hook or while the desktop's size is unknown.
void toggle_fullscreen();
// Sets the window caption when it differs from last_caption (equal texts cause no media-layer call).
void set_window_caption(std::string_view text);
// Gives the window the program's icon (set_window_icon, os/os_window.h).
void set_screen_icon();

// ---- Drawing targets and surfaces ----

// Makes a surface the drawing target: its size, pitch, first pixel and row table; the clip
// rectangle becomes the whole surface and the clip stack empty (the media layer's own clip
// rectangle of the surface with it).
void set_draw_target(SDL_Surface* surface);
// An off-screen surface of the primary surface's format (an 8-bit one with the same palette), so
// that blits between it and the screen need no conversion. A surface that cannot be created or
// would need locking ends the program with run-time error 80.
SDL_Surface* create_surface(int32_t width, int32_t height);
SDL_Surface* new_surface(int32_t width, int32_t height);
void free_surface(SDL_Surface* surface);
void dispose_surface(SDL_Surface* surface);
// Copies a whole surface onto the drawing target with its top-left corner at (x, y), cut to the
// target's media-layer clip rectangle.
void blit_surface(SDL_Surface* surface, int32_t x, int32_t y);
void put_surface(int32_t x, int32_t y, SDL_Surface* surface);
// Copies a rectangle of the drawing target to another place of the same target.
void copy_screen_area(int32_t source_x, int32_t source_y, int32_t destination_x,
                      int32_t destination_y, int32_t width, int32_t height);
// Copies x1..x2, y1..y2 of the drawing target into the surface at (0, 0).
void grab_surface(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SDL_Surface* surface);
struct timagebuffer;
// Reads a rectangle (corners in any order) of the drawing target into the buffer, cut to the
// target's bounds; a rectangle wholly outside gives width and height 0.
void get_image_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, timagebuffer* buffer);

// Stops the media layer (nothing unless video_ready): frees the dither tables, stops the event
// pump's timer, ends the clipboard (refusing what other programs still wait for) and quits SDL.
void etolvan_shutdown();
