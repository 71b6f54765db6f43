// The skin values: one global for every key of the active skin's "skin.ini", read by the painters of
// the GUI library (panels, frames, scroll bars, menus, controls, progress). The skin loader is the
// only writer once the program runs; until it has run the values keep the defaults below (the
// start-up's defaults for bevel amounts and title colours, nil for every picture, 0 for the
// rest), and the painters fall back to their classic look wherever a picture is nil.
//
// Names follow the keys: "Window_TitleBarColor1" is window_titlebar_color1, "ScrollBarH_Knob" is
// scrollbar_h_knob, and so on. Colours are screen pixel values (pack_color) unless said otherwise;
// switches are -1 (on) and 0 (off). GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/primitives.h"

// The value of a key colour argument that means "no key": every pixel of the piece is copied.
constexpr int32_t no_color_key = 12345;

// A colour held as three integers (gradient colours keep the skin's tinted r, g, b for set_gradient).
struct tskinrgb {
  int32_t r, g, b;
};

// An area relative to a window: a value >= 0 counts from the window's left or top edge, a negative
// one from its right or bottom edge (-1 is the last column or row).
struct tskinarea {
  int32_t x1, y1, x2, y2;
};

// The skin's extra frame widths ("Window_SizeTop", "Window_SizeLeft", "Window_SizeRight",
// "Window_SizeBottom"): a window's frame is these plus 3 (plus 18 at the top).
struct tbordersizes {
  int32_t top, left, right, bottom;
};
extern tbordersizes window_border_sizes;

// ---- General ----
extern int32_t dialog_style;   // "DialogStyle": 1 (default), 2 = title bars as wide as the title
extern int32_t texture_style;  // "TextureStyle": 1 = corner texture style of tile_image

// The key colour of the built-in pictures (check boxes, radio buttons, arrows): the pixel value
// their decoder gives the transparent colour. Not a skin key.
extern int32_t picture_key_color;

// The three general bevel amounts A1, A2, A3 of fields, separators, grips and scroll bars (60, 30,
// 15; the start-up sets 80, 40, 20 on an 8-bit screen). Not a skin key.
extern int32_t bevel_amounts[3];

// ---- Textures ----
extern timagebuffer* background_texture;  // "BackgroundTexture" (the desktop)
extern timagebuffer* window_texture;      // "Window_Texture"
extern timagebuffer* button_texture;      // "Button_Texture"
extern timagebuffer* menu_texture;        // "Menu_Texture"

// ---- Colours ----
extern int32_t skin_background_color;  // "BackgroundColor": the desktop without a texture
extern int32_t text_color;             // "TextColor"
extern int32_t desktop_color;          // "DesktopColor"
extern int32_t active_object_color;    // "ActiveObject"
extern int32_t active_object_border;   // "ActiveObjectBorder" (integer)
extern int32_t edit_color;             // "EditColor"
extern int32_t edit_background;        // "EditBackground"
extern int32_t edit_selected;          // "EditSelected"
extern int32_t edit_rounded_corners;   // "EditRoundedCorners" (switch)

// ---- Title buttons ----
// Pictures and the key colour each was given from "Window_ButtonTransparent".
extern timagebuffer* window_close;
extern timagebuffer* window_minimize;
extern timagebuffer* window_maximize;
extern timagebuffer* window_dialogtip;
extern int32_t window_close_key, window_minimize_key, window_maximize_key, window_dialogtip_key;
extern timagebuffer* window_close_clicked;
extern timagebuffer* window_minimize_clicked;
extern timagebuffer* window_maximize_clicked;
extern timagebuffer* window_dialogtip_clicked;
extern timagebuffer* window_close_button;
extern timagebuffer* window_minimize_button;
extern timagebuffer* window_maximize_button;
extern timagebuffer* window_close_button_disabled;
extern timagebuffer* window_minimize_button_disabled;
extern timagebuffer* window_maximize_button_disabled;

// ---- Areas of the frame ----
extern tskinarea window_close_area, window_minimize_area, window_maximize_area, window_move_area;
extern tskinarea window_resize_top, window_resize_left, window_resize_left_top,
    window_resize_left_bottom, window_resize_right, window_resize_right_top,
    window_resize_right_bottom, window_resize_bottom;

// ---- Shadows (read by the loader, drawn by nobody) ----
extern uint8_t shadow_color[3];
extern timagebuffer* shadow_bottom_left;
extern timagebuffer* shadow_bottom;
extern timagebuffer* shadow_bottom_right;
extern timagebuffer* shadow_right;
extern timagebuffer* shadow_top_right;

// ---- Windows ----
extern int32_t window_color;               // "Window_Color"
extern int32_t window_text_color;          // "Window_TextColor"
extern int32_t window_title_color;         // "Window_TitleColor" (2147483647 until a skin sets it)
extern int32_t window_title_dim_color;     // "Window_TitleDimColor"
extern int32_t window_title_shadow_color;  // "Window_TitleShadowColor"
extern int32_t window_title_shadow;        // "Window_TitleShadow" (switch)
extern int32_t window_title_background;    // "Window_TitleBackground"
extern int32_t window_title_background_set;  // -1 when the key had a value
extern int32_t window_title_position;      // "Window_TitlePosition"
extern int32_t window_title_left;          // "Window_TitleLeft"
extern int32_t window_title_right;         // "Window_TitleRight"
extern int32_t window_title_left_tool;     // "Window_TitleLeftTool"
extern int32_t window_title_right_tool;    // "Window_TitleRightTool"
extern int32_t window_title_center;        // "Window_TitleCenter" (switch)
extern int32_t window_title_light;         // "Window_TitleLight" (15 by default)
extern timagebuffer* window_title_background_bitmap;  // "Window_TitleBackgroundBitmap"
// Gradient colours of the title bars (also in gradient slots 1 and 2, gui/draw/panel.h).
extern tskinrgb window_titlebar_color1, window_titlebar_color2;
extern tskinrgb window_titlebar_inactive_color1, window_titlebar_inactive_color2;

// ---- Buttons ----
extern timagebuffer* button_normal;
extern timagebuffer* button_clicked;
extern timagebuffer* button_over;
extern int32_t button_normal_key, button_clicked_key, button_over_key;
extern timagebuffer* button_small_normal;
extern timagebuffer* button_small_clicked;
extern timagebuffer* button_small_over;
extern int32_t button_color;         // "Button_Color"
extern int32_t button_text_color;    // "Button_TextColor"
extern int32_t button_shadow;        // "Button_Shadow" S (16 by default)
extern int32_t button_shadow_third;  // S div 3
extern int32_t button_hover;         // "Button_MouseOver" (switch, on by default)
extern int32_t button_oversize;      // "Button_OverSize"
extern int32_t button_highlight;     // "Button_Highlight"

// ---- Menus ----
extern int32_t menu_color;
extern int32_t menu_text_color;
extern int32_t menu_text_disabled;
extern int32_t menu_use_button_hilight;
extern int32_t menu_item_hilight;
extern timagebuffer* menu_over;
extern int32_t menu_over_text_color;

// ---- Bevel amounts: first, second and third line ----
extern int32_t menu_lighten[3], menu_darken[3];
extern int32_t window_lighten[3], window_darken[3];  // 60, 30, 15 by default
extern int32_t button_lighten[3], button_darken[3];  // 60, 30, 15 by default

// ---- Notice boxes ----
extern int32_t help_border_color;
extern tskinrgb help_background_color1, help_background_color2;

// ---- Controls ----
extern timagebuffer* checkbox_on;
extern timagebuffer* checkbox_off;
extern timagebuffer* radio_on;
extern timagebuffer* radio_off;
extern timagebuffer* edit_box;         // "EditBox"
extern timagebuffer* edit_box_slider;  // "EditBox_Slider"
extern timagebuffer* menu_select;
extern timagebuffer* menu_select_ex;
extern int32_t menu_select_offset;

// ---- Title and border pieces ----
extern timagebuffer* window_title;
extern timagebuffer* window_title_dim;
extern timagebuffer* window_title_tool;
extern timagebuffer* window_title_tool_dim;
extern timagebuffer* window_title_dock;
extern int32_t window_title_repeat_area1, window_title_repeat_area2;
extern timagebuffer* window_left;
extern timagebuffer* window_right;
extern timagebuffer* window_bottom;
extern timagebuffer* window_bottom2;
extern timagebuffer* window_top;

// ---- Scroll bars ----
extern int32_t scrollbar_no_decoration;
extern int32_t scrollbar_hide_empty;
extern timagebuffer* scrollbar_h_left;
extern timagebuffer* scrollbar_h_left_empty;
extern timagebuffer* scrollbar_h_knob;
extern timagebuffer* scrollbar_h_right_empty;
extern timagebuffer* scrollbar_h_right;
extern timagebuffer* scrollbar_v_top;
extern timagebuffer* scrollbar_v_top_empty;
extern timagebuffer* scrollbar_v_knob;
extern timagebuffer* scrollbar_v_bottom_empty;
extern timagebuffer* scrollbar_v_bottom;

// ---- Tabs ----
extern timagebuffer* tab_background;
extern timagebuffer* tab_active;
extern timagebuffer* tab_inactive;
extern int32_t tab_relative_size, tab_title_position;
extern int32_t tab_fill_bottom;
extern int32_t tab_fill_color, tab_inactive_color;
extern int32_t tab_select, tab_select_low;
// The amounts by which lists lighten their current row ("Tab_Select") and the rows that belong with
// it ("Tab_SelectLow"); without a skin the medium and low bevel amounts. A light skin gives negative
// amounts, which darken, because lightening a near-white row shows nothing.
int32_t select_amount();
int32_t select_low_amount();
extern int32_t tab_native;

// ---- Progress ----
extern timagebuffer* progress_state;
extern timagebuffer* progress_background;
extern int32_t progress_color, progress_background_color;
extern int32_t progress_animate;
extern int32_t progress_animate_repeat;
