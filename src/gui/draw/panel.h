// The standard faces of the interface: raised, hovered and pressed panels, bevels, push buttons,
// sunken fields, sliders, gradient bars, group boxes, separators and radio buttons. Each face is
// built from the skin's pieces when the skin has them, else in the classic look: flat colours with
// bevels of translucent lines that lighten or darken what lies beneath. Everything draws into the
// current drawing target. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/primitives.h"

// Five slots of 256 colours, R, G, B in the first three bytes of each entry: 1 the active title bar,
// 2 the inactive title bar, 3 the background of notice boxes and tips, 4 free for the adjustment
// dialogs. Slots 1 to 3 start with the default title and notice colours.
extern uint8_t gradient_slots[5][256][4];

// The built-in radio pictures (put keyed with picture_key_color when the skin has no radio pieces);
// nil until load_radio_pictures, and nothing is drawn for a nil picture.
extern timagebuffer* radio_picture_selected;
extern timagebuffer* radio_picture_unselected;
// Decodes them from the GUI library's built-in pictures (gui_pictures.h) at the screen's depth,
// which sets picture_key_color; the start-up's built-in pictures step calls it. free_radio_pictures
// frees them.
void load_radio_pictures();
void free_radio_pictures();

// Push-button flags.
constexpr uint16_t pb_bold = 0x1;       // caption in face 1
constexpr uint16_t pb_flat = 0x10;      // no drop shadow
constexpr uint16_t pb_bevel = 0x20;     // bevel only, no face
constexpr uint16_t pb_hover = 0x40;     // hovered look
constexpr uint16_t pb_pressed = 0x80;   // pressed look
constexpr uint16_t pb_small = 0x100;    // caption in face 6
constexpr uint16_t pb_focus = 0x1000;   // has the keyboard focus
constexpr uint16_t pb_greyed = 0x8000;  // greyed: grey caption

// Panels: the face with a 3-line raised, 2-line raised (hovered) or 3-line sunken (pressed) bevel.
void draw_raised_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_hover_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_sunken_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The bevel lines of the raised and hovered panels only.
void draw_raised_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_thin_raised_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The same plus a drop shadow right and below (left out where a skin face was drawn).
void draw_raised_panel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_hover_panel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_raised_bevel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_thin_raised_bevel_shadowed(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Three outlines in "Button_Color" and a 3-line sunken bevel: the pressed look of small buttons.
void draw_sunken_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A push button: the face its flags choose, then the caption centred in the given colour (grey
// when greyed). current_face is left as the caption set it.
void draw_push_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                      int32_t color, uint16_t flags);
// The frame of edit fields and lists (corners in any order); nothing when it lies wholly outside
// the clip rectangle.
void draw_sunken_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Sliders: a groove from x1 to x2 (y1 to y2) with a knob at the value's place in minimum..maximum.
void draw_slider_h(int32_t x1, int32_t x2, int32_t y, int32_t value, int32_t minimum,
                   int32_t maximum);
void draw_slider_float(int32_t x1, int32_t x2, int32_t y, float value, float minimum,
                       float maximum);
void draw_slider_v(int32_t x, int32_t y1, int32_t y2, int32_t value, int32_t minimum,
                   int32_t maximum);

// Fills slot with 256 steps from colour 1 towards colour 2 (entry 255 one step short of it).
void set_gradient(int32_t slot, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                  uint8_t b2);
// A horizontal gradient of the slot over the rectangle, dithered; cut to the clip rectangle.
void draw_gradient_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t slot);

// An engraved group frame, broken at the top for its caption.
void draw_group_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption);
// Grey points every third pixel on row y + 1.
void draw_dotted_separator(int32_t x1, int32_t x2, int32_t y);
// A radio button at (x, y) with its text right of it; greyed (0x8000) shows it unselected.
void draw_radio_button(int32_t x, int32_t y, std::string_view text, bool selected, uint16_t flags);
