// The three pop-up windows through which the user picks and edits the active brush, pattern and
// gradient. They open under the tool options bar (or from the Window menu), are modal, fixed and
// close when the user clicks outside them; the main loop serves them. Their pages are title tabs.
// GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// ---- Brush pop-up ----

extern int32_t brush_popup;       // window number, 0 while closed
extern int32_t brush_popup_page;  // 1 "Preset", 2 "Shape", 3 "Dynamics", 4 "Tablet"; kept
extern int32_t brush_list_scroll, brush_list_scroll_max;
extern tmenurecord* brush_shape_menu;    // "circle", "rectangle"
extern tmenurecord* tablet_device_menu;  // the tablet devices' names
// The pen-pressure brush scale (0..100) of the "Dynamics" page, which the painting stroke reads.
extern int32_t pen_pressure_brush_scale;

void open_brush_popup();
// Closes the window, frees its two menus, rebuilds the brush outline and, when brushes were made
// or changed, asks whether to save them ("Yes" saves).
void brush_popup_close();

// The "Shape" field: an ordinary active brush takes the seven editing values and its shape is
// rebuilt (brush_spacing follows the spacing), then it is drawn 2 pixels inside the field.
void brush_shape_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The stroke field: the active brush in squares as high as the field, the first 7 pixels from the
// left, each next one spacing / g further (g = brush height / field height, at least 1; at least
// one pixel), while a square still fits with 5 pixels to spare. Returns the squares' left edges.
int32_t brush_stroke_squares(int32_t field_x1, int32_t field_x2, int32_t field_height, int32_t brush_height,
                             int32_t spacing, int32_t* lefts, int32_t capacity);
void brush_stroke_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- Pattern pop-up ----

extern int32_t pattern_popup;
extern int32_t pattern_popup_page;  // 1 "Pattern", 2 "Offset"; kept
extern int32_t pattern_list_scroll, pattern_list_scroll_max;
extern int32_t pattern_offset_x, pattern_offset_y;  // -1024..1024

void open_pattern_popup();
void pattern_popup_close();

// ---- Gradient pop-up ----

extern int32_t gradient_popup;
extern int32_t gradient_popup_page;  // 1 "Gradient", 2 "Edit"; kept
extern int32_t gradient_list_scroll, gradient_list_scroll_max;
extern float gradient_zoom;  // 1..10 in steps of 0.25
extern int32_t gradient_bar_scroll, gradient_bar_scroll_max, gradient_bar_width;
extern int32_t selected_stop;  // 1-based stop of the active gradient being edited, 0 none
extern int32_t stop_editing;   // 1 while the selected stop has its own colour
extern int32_t stop_red, stop_green, stop_blue, stop_opacity;

void open_gradient_popup();
void gradient_popup_close();

// The zoom buttons: "1:1", "-" (0.25 less while above 1) and "+" (0.25 more while below 10).
void gradient_zoom_reset();
void gradient_zoom_out();
void gradient_zoom_in();
// The selected stop takes the sliders' colour and the transparency 255 - round(opacity x 2.55)
// while stop_editing is 1 (the bar's painting does this first).
void apply_stop_sliders();
// A press at x (relative to the bar's left edge, visible width v): the stop whose marker lies
// within 5 pixels is selected; otherwise a stop of the foreground colour is inserted before the
// first stop whose marker lies at or right of x (after the last when none does; nothing on a full
// gradient). Returns the selected stop, 0 when nothing was selected.
int32_t gradient_bar_press(int32_t x, int32_t v);
// Moves a selected inner stop by a mouse movement of dx pixels from its position at the press,
// kept between its neighbours; the first and last stops do not move.
void gradient_stop_drag(int32_t stop, int32_t position_at_press, int32_t dx, int32_t v);
// A stop's marker on the bar: round(position x zoom x v / 100) - scroll.
int32_t gradient_marker_x(int32_t stop, int32_t v);
// "Remove": deletes the selected stop when it is neither the first nor the last.
void gradient_remove_stop();

// ---- All three ----

// The wheel's pseudo-keys in a pop-up's list: a step towards the user adds 15 pixels, away
// subtracts 15, within 0 and the maximum.
void scroll_popup_list(int32_t key, int32_t& scroll, int32_t maximum);
// The pop-ups' set-up: the brush library's hooks into the brush pop-up.
void library_popups_setup();
