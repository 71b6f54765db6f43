// Storage of the skin values with their defaults before any skin is loaded (see skin_values.h).
#include "gui/draw/skin_values.h"

// Defines the globals that hold the look of the GUI and gives each its starting value, so that
// painters can read them before a skin is loaded. The initialisers are constants, so the values
// are in place before constructors of other globals run. Painters read the variables directly, and
// only the two selection amounts go through functions, which choose between a skin's value and a
// general bevel amount at each call. Nothing here links related values: whoever changes one must
// also change those derived from it.
tbordersizes window_border_sizes = {0, 0, 0, 0};

int32_t dialog_style = 1;
// Only 1 selects the corner style in tile_image; 0, like other values, tiles the whole piece.
int32_t texture_style = 0;
int32_t picture_key_color = 0;
// The second and third entries also serve as fallbacks for select_amount and select_low_amount, so
// changing them alters list highlights too.
int32_t bevel_amounts[3] = {60, 30, 15};

// These are plain pointers, and assigning a new picture does not free the old one. tile_image
// draws nothing for nil, so a painter has to choose its own fallback.
timagebuffer* background_texture = nullptr;
timagebuffer* window_texture = nullptr;
timagebuffer* button_texture = nullptr;
timagebuffer* menu_texture = nullptr;

int32_t skin_background_color = 0;
int32_t text_color = 0;
int32_t desktop_color = 0;
int32_t active_object_color = 0;
int32_t active_object_border = 0;
int32_t edit_color = 0;
int32_t edit_background = 0;
int32_t edit_selected = 0;
int32_t edit_rounded_corners = 0;

timagebuffer* window_close = nullptr;
timagebuffer* window_minimize = nullptr;
timagebuffer* window_maximize = nullptr;
timagebuffer* window_dialogtip = nullptr;
// A key of 0 is a real key, which leaves out pixels of value 0. To copy every pixel the value must
// be no_color_key.
int32_t window_close_key = 0, window_minimize_key = 0, window_maximize_key = 0,
        window_dialogtip_key = 0;
timagebuffer* window_close_clicked = nullptr;
timagebuffer* window_minimize_clicked = nullptr;
timagebuffer* window_maximize_clicked = nullptr;
timagebuffer* window_dialogtip_clicked = nullptr;
timagebuffer* window_close_button = nullptr;
timagebuffer* window_minimize_button = nullptr;
timagebuffer* window_maximize_button = nullptr;
timagebuffer* window_close_button_disabled = nullptr;
timagebuffer* window_minimize_button_disabled = nullptr;
timagebuffer* window_maximize_button_disabled = nullptr;

// Zeroes do not mean an empty area: as offsets from the left and top with both corners included,
// they name the single pixel at the window's top-left corner.
tskinarea window_close_area{}, window_minimize_area{}, window_maximize_area{}, window_move_area{};
tskinarea window_resize_top{}, window_resize_left{}, window_resize_left_top{},
    window_resize_left_bottom{}, window_resize_right{}, window_resize_right_top{},
    window_resize_right_bottom{}, window_resize_bottom{};

uint8_t shadow_color[3] = {0, 0, 0};
timagebuffer* shadow_bottom_left = nullptr;
timagebuffer* shadow_bottom = nullptr;
timagebuffer* shadow_bottom_right = nullptr;
timagebuffer* shadow_right = nullptr;
timagebuffer* shadow_top_right = nullptr;

// Also fills the inner part of the box when tile_image uses the corner style.
int32_t window_color = 0;
int32_t window_text_color = 0;
int32_t window_title_color = 2147483647;
int32_t window_title_dim_color = 0;
int32_t window_title_shadow_color = 0;
int32_t window_title_shadow = 0;
int32_t window_title_background = 0;
// Needed because 0 is also a possible pixel value, so the colour alone can't tell whether the skin
// gave one.
int32_t window_title_background_set = 0;
int32_t window_title_position = 0;
int32_t window_title_left = 0;
int32_t window_title_right = 0;
int32_t window_title_left_tool = 0;
int32_t window_title_right_tool = 0;
int32_t window_title_center = 0;
int32_t window_title_light = 15;
timagebuffer* window_title_background_bitmap = nullptr;
// Components are in the order r, g, b and stay unpacked, unlike the pixel values above.
tskinrgb window_titlebar_color1 = {0, 79, 90}, window_titlebar_color2 = {0, 146, 161};
tskinrgb window_titlebar_inactive_color1 = {70, 70, 70},
         window_titlebar_inactive_color2 = {127, 127, 127};

timagebuffer* button_normal = nullptr;
timagebuffer* button_clicked = nullptr;
timagebuffer* button_over = nullptr;
int32_t button_normal_key = 0, button_clicked_key = 0, button_over_key = 0;
// The small pieces have no key colours beside them, unlike the three larger ones.
timagebuffer* button_small_normal = nullptr;
timagebuffer* button_small_clicked = nullptr;
timagebuffer* button_small_over = nullptr;
int32_t button_color = 0;
int32_t button_text_color = 0;
int32_t button_shadow = 16;
// Integer division gives 5. It is computed from the literal and not from button_shadow, so a new
// shadow value must be followed by a new third.
int32_t button_shadow_third = 16 / 3;
int32_t button_hover = -1;
int32_t button_oversize = 0;
int32_t button_highlight = 0;

int32_t menu_color = 0;
int32_t menu_text_color = 0;
int32_t menu_text_disabled = 0;
int32_t menu_use_button_hilight = 0;
int32_t menu_item_hilight = 0;
timagebuffer* menu_over = nullptr;
int32_t menu_over_text_color = 0;

// Menu amounts start at zero, while those of windows and buttons start with the same numbers as
// bevel_amounts. They are separate copies, so a later change to bevel_amounts does not reach them.
int32_t menu_lighten[3] = {0, 0, 0}, menu_darken[3] = {0, 0, 0};
int32_t window_lighten[3] = {60, 30, 15}, window_darken[3] = {60, 30, 15};
int32_t button_lighten[3] = {60, 30, 15}, button_darken[3] = {60, 30, 15};

int32_t help_border_color = 0;
// The second colour is the first with 64 taken from each component.
tskinrgb help_background_color1 = {255, 255, 191}, help_background_color2 = {191, 191, 127};

timagebuffer* checkbox_on = nullptr;
timagebuffer* checkbox_off = nullptr;
timagebuffer* radio_on = nullptr;
timagebuffer* radio_off = nullptr;
timagebuffer* edit_box = nullptr;
timagebuffer* edit_box_slider = nullptr;
timagebuffer* menu_select = nullptr;
timagebuffer* menu_select_ex = nullptr;
int32_t menu_select_offset = 0;

timagebuffer* window_title = nullptr;
timagebuffer* window_title_dim = nullptr;
timagebuffer* window_title_tool = nullptr;
timagebuffer* window_title_tool_dim = nullptr;
timagebuffer* window_title_dock = nullptr;
// Zero keeps the built-in cap of draw_skin_title, 25 columns left or 90 right, and each side is
// decided separately. With 40 and 0, a piece 200 wide gets caps of 40 and 90 and repeats its
// columns 41 .. 108.
int32_t window_title_repeat_area1 = 0, window_title_repeat_area2 = 0;
timagebuffer* window_left = nullptr;
timagebuffer* window_right = nullptr;
timagebuffer* window_bottom = nullptr;
timagebuffer* window_bottom2 = nullptr;
timagebuffer* window_top = nullptr;

int32_t scrollbar_no_decoration = 0;
int32_t scrollbar_hide_empty = 0;
timagebuffer* scrollbar_h_left = nullptr;
timagebuffer* scrollbar_h_left_empty = nullptr;
timagebuffer* scrollbar_h_knob = nullptr;
timagebuffer* scrollbar_h_right_empty = nullptr;
timagebuffer* scrollbar_h_right = nullptr;
timagebuffer* scrollbar_v_top = nullptr;
timagebuffer* scrollbar_v_top_empty = nullptr;
timagebuffer* scrollbar_v_knob = nullptr;
timagebuffer* scrollbar_v_bottom_empty = nullptr;
timagebuffer* scrollbar_v_bottom = nullptr;

timagebuffer* tab_background = nullptr;
timagebuffer* tab_active = nullptr;
timagebuffer* tab_inactive = nullptr;
int32_t tab_relative_size = 0, tab_title_position = 0;
int32_t tab_fill_bottom = 0;
int32_t tab_fill_color = 0, tab_inactive_color = 0;
// Zero stands for not set, so a skin can't ask for no highlight at all this way.
int32_t tab_select = 0, tab_select_low = 0;
// Tests for non-zero and not for positive, so that a darkening amount such as -20 is returned as
// it is. With the defaults the result is 30.
int32_t select_amount() { return tab_select != 0 ? tab_select : bevel_amounts[1]; }
// Falls back independently of tab_select: a skin that sets only that one still gets 15 here by
// default.
int32_t select_low_amount() { return tab_select_low != 0 ? tab_select_low : bevel_amounts[2]; }
int32_t tab_native = 0;

timagebuffer* progress_state = nullptr;
timagebuffer* progress_background = nullptr;
int32_t progress_color = 0, progress_background_color = 0;
int32_t progress_animate = 0;
int32_t progress_animate_repeat = 0;
