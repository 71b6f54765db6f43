// The two small pop-ups behind colour buttons and picker buttons (window-object types 36 and 37):
// the swatch pop-up of choosecolor, which writes the clicked palette colour into the caller's red,
// green and blue variables, and the grid pop-up of choose_from_grid, which writes the clicked item
// number. Both are modal windows built from window objects; their state is global and valid while
// they run, and only one of each kind runs at a time. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/controls/object_stream.h"

struct tbmpimage;

// ---- Hooks into the colour panels (nil until their set-up fills them) ----
// The custom colour picker, run modally from the given colour: the chosen colour as 0x00RRGGBB
// (the start colour when cancelled). While it is nil the pop-up offers "Other..." (the quick HSV
// field) instead of "Custom...". Filled by the tool panels' set-up (panels_setup,
// panels/windows/panels_setup.cpp) with the custom colour picker's pick_custom_color.
extern int32_t (*pick_custom_color_hook)(uint8_t red, uint8_t green, uint8_t blue);
// The eyedropper over the image windows until a click: the colour as 0x00RRGGBB (the given colour
// when cancelled). While it is nil the pop-up has no pipette button. Filled by the tool panels'
// set-up (panels_setup, panels/windows/panels_setup.cpp) with the eyedropper, pick_color_from_image.
extern int32_t (*pick_color_from_image_hook)(uint8_t red, uint8_t green, uint8_t blue);
// The pipette's picture, drawn at half size on its button; nil draws none. Set by the layers unit's
// set-up (init_proc1, layers/window/layers_setup.cpp).
extern const tbmpimage* pipette_picture;

// ---- The swatch pop-up ----
// Its window (0 while closed), first visible palette row and largest first row (never below 0).
extern int32_t color_popup_window;
extern int32_t color_popup_first_row;
extern int32_t color_popup_max_row;

// The pop-up with its top-left corner at (x, y) (moved onto the desktop), over the palette of
// palette_size red, green, blue triples; the flags are not used. Returns when it has closed.
void choosecolor(int32_t x, int32_t y, const uint8_t* palette, int32_t palette_size, int32_t& red,
                 int32_t& green, int32_t& blue, int32_t flags);

// ---- The grid pop-up ----
extern int32_t grid_popup_window;
extern int32_t grid_popup_first_row;
extern int32_t grid_popup_max_row;

// The grid of columns x rows cells of cell_width x cell_height at (x, y) over count items, drawn by
// the painter (item number, x1, y1, x2, y2); value is the 1-based item chosen. The flags are not
// used.
void choose_from_grid(int32_t x, int32_t y, int32_t cell_width, int32_t cell_height, int32_t columns,
                      int32_t rows, int32_t& value, int32_t& count, tcellpainter painter,
                      int32_t flags);
