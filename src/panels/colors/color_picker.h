// The custom colour picker: the window "Custom color picker..." that chooses one colour precisely
// on a 256 x 256 field with a slider (one channel of HSV or RGB on the slider, the other two over
// the field), number fields for HSV, RGB and CMYK, a web field, a web-safe hint, an eyedropper over
// the image windows, the system palette and the swatch list. It runs as a tool window for the
// active colours (Apply, Close) or modally for any caller through pick_custom_color (OK, Cancel).
// GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

struct timagebuffer;

// The working values (0..255; the inks 0..100 percent) and the web text.
extern int32_t picker_hue, picker_saturation, picker_value;
extern int32_t picker_red, picker_green, picker_blue;
extern int32_t picker_cyan, picker_magenta, picker_yellow, picker_black;
extern string255 picker_web_text;
// The channel on the slider: 1 hue, 2 saturation, 3 value, 4 red, 5 green, 6 blue.
extern int32_t picker_field_mode;
// 1 "Color", 2 "System palette", 3 "Swatch".
extern int32_t picker_page;
// -1 while pick_custom_color runs the picker.
extern int32_t picker_modal;
// -1 while the picker edits the background colour.
extern int32_t picker_for_background;
extern int32_t colorpicker_window;

// Opens the picker for the foreground (or, after opencolorpicker_background, the background);
// an open picker is only activated. The arguments are not used.
void opencolorpicker(int32_t x, int32_t y);
void opencolorpicker_background(int32_t x, int32_t y);
// The Tools window's wells: 1 foreground, 2 background.
void edit_active_color(int32_t which);
// "Apply" / "OK" and "Close" / "Cancel" (also the close box).
void picker_apply();
void picker_close();
void picker_keys(int32_t window, int32_t key);

// Runs the picker modally from the colour; the colour it shows when it closes, as
// red x 65536 + green x 256 + blue. The foreground is as it was before the call afterwards.
int32_t pick_custom_color(uint8_t red, uint8_t green, uint8_t blue);
// The eyedropper over the image windows until a left click over an image, a right click or Esc;
// the colour under the pointer then, or the given colour when the pointer is off every image.
int32_t pick_color_from_image(uint8_t red, uint8_t green, uint8_t blue);
// The colour of image point (x, y) as 8-bit RGB (any layout), or the given colour for a point off
// the image or an image that cannot be read.
int32_t image_color_at(int32_t image, int32_t x, int32_t y, int32_t given);

// Brings the other models in line with the one the user changed (HSV, then RGB, then CMYK, then the
// web text), as the painter does before it draws.
void picker_sync();
// Takes the working values as they stand as the ones the user has not changed yet.
void picker_remember_values();
// The web text parsed as the picker reads it: blanks removed, "#" put in front, pairs 2-3, 4-5 and
// 6-7 read as hexadecimal (0 for a pair that is not).
void parse_web_text(const string255& text, int32_t& red, int32_t& green, int32_t& blue);
string255 web_text_of(int32_t red, int32_t green, int32_t blue);

// The field's 256 x 256 and the slider's 20 x 256 pictures for the current mode and values, made
// anew; they belong to the picker (freed when it closes).
void build_picker_field(timagebuffer*& field);
void build_picker_slider(timagebuffer*& slider);
// Paint procedures of the field with its slider and of the comparison box; the drags.
void draw_picker_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_picker_compare(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_system_palette(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void picker_field_drag(int32_t x, int32_t y);
void picker_slider_drag(int32_t x, int32_t y);
void picker_restore(int32_t x, int32_t y);
// Frees the field and slider pictures.
void free_picker_pictures();
