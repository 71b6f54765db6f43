// The skin loader: reads the active skin's "skin.ini" and its BMP pictures into the skin values of
// the GUI library (gui/draw/skin_values.h), one global per key, and applies the skin to the windows on
// the screen. A skin is a folder "<Skins folder>/<ActiveSkin>/" holding "skin.ini" and the pictures
// it names. GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/primitives.h"
#include "os/shortstr.h"

constexpr const char* skin_file_name = "skin.ini";
// The skin shipped with the program, which the start-up falls back to.
constexpr const char* default_skin_name = "Default";

// The key colour of the picture loaded last (its bottom-left pixel, packed for the screen) with
// that picture's width and height. The title-bar buttons and push-button pieces are keyed by it.
extern int32_t icon_key_color;
extern int32_t icon_key_width, icon_key_height;

// True while the program starts: a skin that cannot be read then ends the program. Nil: the
// program is running, and the failure becomes a message while the old skin stays. Filled by the
// start-up (app/run/startup.cpp).
extern bool (*skin_starting_up_hook)();
// Repaints the top bar after a skin change. Nil: nothing. Filled by the interface library's set-up
// (ui_setup, app/ui/ui_setup.cpp) with draw_top_bar.
extern void (*redraw_top_bar_hook)();

// The active skin's folder: the "Skins" folder + "/" + active_skin (empty when the name is not a
// plain name).
string255 skin_folder();

// Loads the active skin. A "skin.ini" that cannot be read, or that holds no key of a skin (empty or
// garbled), counts as missing. At start-up such a skin, or a name that is no plain folder name,
// gives way to the default skin (active_skin becomes "Default" and a start-up warning names the
// file). False when no skin could be loaded (after the start-up's fatal exit or the message, both
// naming the file) and, without a message, before any video mode is set; the previous skin then
// stays in force.
bool load_skin();

// Reads a Windows BMP of 8 bits with a palette or 24 bits, uncompressed, into a picture in the
// screen's format (rows top-down, pack_color of each pixel without the tint). The piece is nil
// first and stays nil when the file cannot be read or is not such a BMP. A picture that loads sets
// icon_key_color (its bottom-left pixel) and icon_key_width / icon_key_height.
void load_skin_bitmap(std::string_view file_name, timagebuffer*& piece);

// The tint "ActiveSkinColor" (skin_tint) applied to a colour, each result limited to 0..255.
void skin_tint_rgb(int32_t& r, int32_t& g, int32_t& b);

// A shadow piece from the skin folder with its size; an empty name gives nil, 0 and 0.
void decode_shadow(std::string_view file_name, timagebuffer*& piece, int32_t& width, int32_t& height);

// Frees every picture of the skin values and sets each to nil.
void free_skin_pictures();

// The keys a skin can set, in the order they are read (for checks of a skin's completeness): the
// number of keys, the name of key i (0-based) and, for a picture key, the picture it loaded (nil
// for the other kinds and for a picture that did not load).
int32_t skin_key_count();
const char* skin_key_name(int32_t index);
bool skin_key_is_picture(int32_t index);
const timagebuffer* skin_key_picture(int32_t index);

// ---- The resize handler of the program's window ----

// The window number of the info bar, which always spans the screen's width. Nil: none. Filled by
// the image windows' set-up (image_window_setup, render/canvas/image_window_setup.cpp).
extern int32_t (*info_bar_window_hook)();
// Repaints the status bar after a resize. Nil: nothing. Filled by the start-up
// (app/run/startup.cpp) with draw_statusbar.
extern void (*redraw_status_bar_hook)();
// Chooses the interface's colour routines for the new mode: dithered when the argument is true
// ("RealTimeDithering"), plain otherwise. Nil: nothing. Filled by the interface library's set-up
// (ui_setup, app/ui/ui_setup.cpp) with set_interface_colors.
extern void (*interface_colors_hook)(bool dithered);

// The resize handler (screen_resize_hook): opens the video mode again at the new size, reloads the
// skin only when the colour depth changed (its pictures are held in the screen's format), resets
// the desktop and maximise areas, keeps the windows on the desktop (a tool window at the right edge
// stays there) and repaints. A call made while one runs is ignored.
void video_resize(int32_t width, int32_t height);

// ---- The image redraw held back by a bubble tip ----

// The image whose window the compositor could not repaint while a bubble tip was up (0 = none).
extern int32_t noted_image;
// The procedure for the compositor's bubble hook: while a bubble is up, notes the image, asks the
// bubble to come down (bubble_done_flag) and returns true; otherwise returns false, and the
// compositor repaints the window itself.
bool note_image_under_bubble(int32_t image);
// The procedure for the bubble help's "done" hook: redraws the noted image's window once the tip
// is gone (its saved pixels put back) and clears the note and the done flag.
void redraw_noted_image();
