// The Colors window: a floating tool window with the pages "Color" (the foreground and background
// wells, the colour-model sliders and the spectrum bar), "Swatch" (the colours of one swatch set),
// "Style" (the installed layer styles) and "Histogram" (the current image's level histogram). The
// window edits the active colours (app/config/active_colors.h) and keeps no colour of its own but
// the slider values (color_components). Its number is colors_window and the model it shows
// color_panel_model (render/canvas/image_window_hooks.h). GUI thread only.
#pragma once
#include <cstdint>

#include "app/config/active_colors.h"
#include "os/shortstr.h"

// ---- The window ----

// The page shown: 1 "Color", 2 "Swatch", 3 "Style", 4 "Histogram"; 1 at every opening.
extern int32_t colors_page;
// 1 while the colour shown is not web safe (shared with the custom colour picker).
extern int32_t web_unsafe;
// The spectrum bar: 0 HSV spectrum, 1 grey ramp, 2 the active gradient.
extern int32_t spectrum_type;
// The HSV spectrum's height at its last painting.
extern int32_t spectrum_height;

// The window's width (it only changes height) and its minimum heights.
constexpr int32_t colors_window_width = 201;
constexpr int32_t colors_min_height = 127;
constexpr int32_t colors_min_height_cmyk = 147;

// Opens the window; an open docked window is undocked, an open one left as it is.
void opencolorselector();
// The close procedure: remembers the place and closes the window.
void closecolorselector();
// The wheel (key -1 up, -2 down): scrolls the swatch list by 13 and the style grid by 33 pixels.
void colors_keys(int32_t window, int32_t key);
// Redraws the window when it is open.
void redraw_colors_window();

// ---- The Color page ----

// Chooses the colour model of the sliders (1 RGB, 2 Lab, 3 CMYK, 4 Gray, 5 HDR, 10 HSV), loads the
// sliders from the foreground and fits the window's minimum height. Lab is refused while colour
// management is not loaded.
void choose_color_model(int32_t model);
// True while the Lab model can be chosen.
bool lab_model_available();
// After a slider moved: the foreground colour from the sliders in the model shown.
void color_slider_changed();
// The model pop-up's choice (1 Gray, 2 RGB, 3 HSV, 4 CMYK, 5 Lab, 6 HDR) as a model number; 0 none.
int32_t color_model_of_popup_item(int32_t item);

// The value of column i (0..92) of a slider track: 255/93 per column, 511/93 in HDR, at most 255.
int32_t track_column_value(int32_t model, int32_t column);
// The colour of column i of track t (1..4) for the foreground colour in the model.
void track_column_color(int32_t model, int32_t track, int32_t column, const tactivecolor& color, uint8_t rgb[3]);
// One track's 93 columns at once (rgb holds 93 x 3 bytes); the painter and the benchmark use it.
void track_colors(int32_t model, int32_t track, const tactivecolor& color, uint8_t* rgb);
// The painter of the wells and slider tracks, for the area's top-left corner.
void draw_color_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The spectrum bar's painter; with paint false it only picks: the colour at (pick_x, pick_y),
// relative to the bar, becomes the foreground.
void draw_spectrum(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void spectrum_pick(int32_t pick_x, int32_t pick_y, int32_t width, int32_t height);
// The bar's click: picks while the left button is held, following the pointer, clamped to the bar.
void clickedspectrum(int32_t x, int32_t y);

// The web-safe value of a channel (0, 51, 102, 153, 204 or 255; the first threshold is 22).
int32_t snap_web_channel(int32_t value);
// "Find nearest matching web safe color" of the picker and the Colors window; returns after the
// left button is up.
void snap_web_safe(int32_t x, int32_t y);

// ---- The Swatch page ----

// Swatch list painter and click of both the Colors window and the picker (told apart by the
// window painted or clicked); the panel's tip; the picker's strip; the options pop-up.
void draw_swatches(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void clickedswatch(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void swatch_tip(int32_t x, int32_t y, string255& text);
void draw_swatch_strip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void swatch_menu(int32_t x, int32_t y);
// Runs a chosen item of the swatch pop-up (1 names, 3 list, 4 icons, 6.. a set).
void swatch_menu_choose(int32_t item);
// True while the swatches can be shown: a valid set and colour management with its transform.
bool swatches_usable();
// A swatch entry's L, a, b as screen RGB bytes.
void swatch_rgb(const float lab[3], uint8_t rgb[3]);
// The entry under (dx, dy) of the panel's list or icons; 0 for none.
int32_t swatch_at_point(int32_t dx, int32_t dy, int32_t area_width);
// The swatch scroll offsets and maxima of the panel and the picker.
extern int32_t swatch_scroll, swatch_scroll_max;
extern int32_t picker_swatch_scroll, picker_swatch_scroll_max;
// The entry highlighted in the picker's list, 0 none.
extern int32_t picker_swatch;

// ---- The Style page ----

extern int32_t style_scroll, style_scroll_max;
void draw_style_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void clickedstyle(int32_t x, int32_t y);
// Applies style n to the current layer of the image as one undo step ("style").
void apply_style(int32_t image, int32_t style);
// Asks, deletes the style's file and removes it from the table; false when kept.
bool delete_style(int32_t style);
// The question asked before a deletion.
std::string delete_style_question(int32_t style);

// ---- The Histogram page ----

// 1 histogram only, 2 with statistics.
extern int32_t histogram_view;
// 1 while the histogram drawn last was not up to date.
extern int32_t histogram_stale;
// 1 all channels (0 drawn as 1), n + 1 colour channel n.
extern int32_t histogram_channel;
// Draws the current image's histogram into the rectangle over what is there (the Levels and Curves
// dialogs use it too): transparency 0..255 of the channel colours, channel as histogram_channel.
void draw_histogram(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t transparency, int32_t channel);
void draw_histogram_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_histogram_statistics(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void refresh_histogram(int32_t x, int32_t y);
void histogram(int32_t x, int32_t y);
// Runs a chosen item of the histogram pop-up.
void histogram_menu_choose(int32_t item);
