// The custom colour picker's window: its globals, opening with the working values taken from the
// edited colour, its three pages' controls, the buttons, the close procedure and the wheel (see
// color_picker.h). The field and its slider are color_picker_field.cpp; the modal run and the
// eyedropper color_picker_modal.cpp.
#include "panels/colors/color_picker.h"

#include <algorithm>
#include <cstdlib>

#include "app/config/active_colors.h"
#include "app/config/settings_panels.h"
#include "app/resources/swatches.h"
#include "gui/controls/object_stream.h"
#include "gui/surface/primitives.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "panels/colors/colors_internal.h"
#include "panels/colors/colors_window.h"
#include "panels/tools/panel_pictures.h"

// Builds the colour picker's window and takes its result back into the program's active colours.
// The controls of its three pages are given the addresses of shared working values, which opening
// fills from the foreground or background colour before the window is created. One flag selects
// which of the two colours is read and written. Another makes the window modal: applying then
// closes it and leaves the result in the working values for the caller, while otherwise applying
// writes the active colour and keeps the window open. Both ways of closing save the window's
// place, free the pictures and go back to editing the foreground.
int32_t picker_hue = 0, picker_saturation = 0, picker_value = 0;
int32_t picker_red = 0, picker_green = 0, picker_blue = 0;
int32_t picker_cyan = 0, picker_magenta = 0, picker_yellow = 0, picker_black = 0;
string255 picker_web_text;
// 1 to 6 for H, S, V, R, G and B, in the order of the table in add_picker_color_page.
int32_t picker_field_mode = 1;
// 1 is the colour page, 2 the system palette and 3 the swatches; picker_keys relies on the 3.
int32_t picker_page = 1;
int32_t picker_modal = 0;
// Any nonzero value means the background; opencolorpicker_background stores -1.
int32_t picker_for_background = 0;
int32_t colorpicker_window = 0;

namespace {

constexpr int32_t picker_width = 400, picker_height = 357;
constexpr int32_t field_cursor = 15;
constexpr int32_t picker_label_right = 0x8;  // the label ends at its x

// The "Swatch" page's L, a and b fields show no value.
float unused_lab[3] = {0, 0, 0};

void eyedropper(int32_t, int32_t) {
  // The answer is packed with red on top: 0x336699 splits into 51, 102 and 153.
  const int32_t c = pick_color_from_image(uint8_t(picker_red), uint8_t(picker_green), uint8_t(picker_blue));
  picker_red = (c >> 16) & 255, picker_green = (c >> 8) & 255, picker_blue = c & 255;
  if (window_in_use(colorpicker_window)) redraw_window(colorpicker_window);
}

// Negative coordinates count from the window's bottom edge, so a larger row_offset moves the row
// down: 2 puts the label at -17 instead of -19.
void add_web_row(int32_t row_offset) {
  add_label(32, -19 + row_offset, tr("Web:"), 0, picker_label_right);
  add_edit(37, -23 + row_offset, 97, -6 + row_offset, &picker_web_text, ef_string);
  // Ties the warning and its text to web_unsafe being 1, the value load_working_values stores for
  // a colour off the web-safe grid.
  begin_subpage(0, 0, -1, -1, "", 1, &web_unsafe, of_greyed);
  add_warning_area(103, -22 + row_offset, 102, -23 + row_offset, 119, -6 + row_offset, snap_web_safe,
                   tr("Find nearest matching web safe color"));
  add_label(124, -19 + row_offset, tr("Color is not web safe"), 0, 0);
  end_subpage();
}

struct tpickerfield {
  const char* label;
  int32_t label_y;
  // The control works on this variable directly, so it must outlive the window.
  int32_t* value;
  int32_t minimum, maximum;
};

void add_picker_color_page() {
  // Static because the cursor area is given its address, which must stay valid after this function
  // returns.
  static const int32_t field_shape = field_cursor;
  add_title_tab(tr("Color"), &picker_page);
  add_label(7, 24, picker_for_background ? tr("Pick new background color:") : tr("Pick new foreground color:"), 0, 0);
  add_paint_area(5, 40, 264, 299, draw_picker_field);
  // 7 to 262 and 42 to 297 are 256 pixels each way, one for each value from 0 to 255. The painted
  // area around it is 2 pixels larger on every side.
  add_mouse_area(7, 42, 262, 297, picker_field_drag);
  add_cursor_area(7, 42, 262, 297, &field_shape);
  add_mouse_area(271, 42, 290, 297, picker_slider_drag);
  add_mouse_area(313, 41, 335, 63, eyedropper);
  add_image(313, 40, panel_picture("eyedropper"), panel_picture_key, picture_keyed);
  add_tip(313, 41, 335, 63, tr("Load color from picture"));
  add_paint_area(342, 40, 382, 83, draw_picker_compare);
  // Only the lower half, which shows the original colour, reacts to a click; the upper half just
  // has a tip.
  add_mouse_area(344, 62, 380, 81, picker_restore);
  add_tip(344, 42, 380, 61, tr("Current color"));
  add_tip(344, 62, 380, 81, tr("Original color, click to restore"));
  // The labels are stored untranslated and go through tr when the page is built, so they follow
  // the language in use at that time.
  static const tpickerfield fields[] = {
      {"H:", 92, &picker_hue, 0, 255},       {"S:", 112, &picker_saturation, 0, 255},
      {"V:", 132, &picker_value, 0, 255},    {"R:", 159, &picker_red, 0, 255},
      {"G:", 179, &picker_green, 0, 255},    {"B:", 199, &picker_blue, 0, 255},
  };
  for (size_t i = 0; i < std::size(fields); ++i) {
    const tpickerfield& f = fields[i];
    // The radio value is the table position plus one, so reordering the rows would change what
    // each picker_field_mode means.
    add_radio(307, f.label_y, tr(f.label), int32_t(i) + 1, &picker_field_mode, 0);
    add_int_spin(337, f.label_y - 4, 382, f.label_y + 13, f.value, f.minimum, f.maximum, ef_small);
  }
  // Percentages, unlike the 0 to 255 of the fields above, and without radio buttons because the
  // field has no mode for them.
  static const tpickerfield inks[] = {
      {"C:", 226, &picker_cyan, 0, 100},
      {"M:", 246, &picker_magenta, 0, 100},
      {"Y:", 266, &picker_yellow, 0, 100},
      {"K:", 286, &picker_black, 0, 100},
  };
  for (const tpickerfield& f : inks) {
    add_label(321, f.label_y, tr(f.label), 0, 0);
    add_int_spin(337, f.label_y - 4, 382, f.label_y + 13, f.value, f.minimum, f.maximum, ef_small);
  }
  add_web_row(0);
}

void add_palette_page() {
  add_title_tab(tr("System palette"), &picker_page);
  add_paint_area(7, 24, 279, -30, draw_system_palette);
  add_plain_button(-87, 24, -7, 41, tr("Add color"), 0);
  add_plain_button(-87, 44, -7, 61, tr("Add gradient"), 0);
  add_plain_button(-87, 64, -7, 81, tr("Delete"), 0);
}

void add_swatch_page() {
  add_title_tab(tr("Swatch"), &picker_page);
  add_label(58, 28, tr("Swatches:"), 0, picker_label_right);
  add_dropdown_var(63, 24, 258, 41, &swatch_sets_menu, &swatch_set);
  add_paint_area(5, 44, 242, -36, draw_swatches);
  // Lies 2 pixels inside the painted area, so clicks on its border are not taken as swatches.
  add_click_area(7, 46, 240, -38, clickedswatch);
  add_paint_area(265, 44, 293, -36, draw_swatch_strip);
  // Shares its position variable with picker_keys and find_nearest_swatch, which scroll the list
  // by writing it.
  add_scrollbar(245, 44, 258, -36, &picker_swatch_scroll, 0, &picker_swatch_scroll_max);
  static const char* const labels[3] = {"L:", "a:", "b:"};
  for (int i = 0; i < 3; ++i) {
    add_label(311, 92 + 20 * i, tr(labels[i]), 0, 0);
    add_float_spin(327, 88 + 20 * i, 382, 105 + 20 * i, &unused_lab[i], -500, 500, 2, of_greyed);
  }
  add_web_row(2);
}

// The picker's working values from a colour; every previous copy equal.
void load_working_values(const tactivecolor& c) {
  picker_hue = color_int(c.hsv, 0), picker_saturation = color_int(c.hsv, 1), picker_value = color_int(c.hsv, 2);
  picker_red = c.rgb.bytes[0], picker_green = c.rgb.bytes[1], picker_blue = c.rgb.bytes[2];
  int32_t* inks[4] = {&picker_cyan, &picker_magenta, &picker_yellow, &picker_black};
  // Turns a byte into a percentage: 255 gives 100, and 128 gives 50.2, rounded to 50.
  for (int i = 0; i < 4; ++i) *inks[i] = round_int(c.cmyk.bytes[i] / 2.55);
  picker_web_text = web_text_of(picker_red, picker_green, picker_blue);
  // Comes after the values and the web text are set, because the remembered copies have to equal
  // them.
  picker_remember_values();
  // Web-safe channels are multiples of 51. 51, 102, 153 gives 0; changing the 51 to 52 gives 1.
  web_unsafe = picker_red % 51 || picker_green % 51 || picker_blue % 51 ? 1 : 0;
}

// The swatch nearest the foreground in Lab, scrolled into the fourth visible row.
void find_nearest_swatch() {
  // Swatches are numbered from 1, and 0 means none, which is what remains when the set cannot be
  // used.
  picker_swatch = 0;
  if (!swatches_usable()) return;
  tcolorvalue lab{};
  get_active_color(1, color_model_lab, 1, lab);
  // L is an unsigned byte, but a and b are signed: a stored 200 means -56.
  const int32_t L = lab.bytes[0], a = int8_t(lab.bytes[1]), b = int8_t(lab.bytes[2]);
  const tswatchset& set = swatch_at(swatch_set);
  int32_t best = 65535;
  // Stops at the shorter of the stated count and the entries really present, so a wrong count
  // cannot read past the vector.
  for (int32_t i = 1; i <= set.entry_count && i <= int32_t(set.entries.size()); ++i) {
    const float* e = set.entries[size_t(i - 1)].components;
    // The sum of the three absolute differences, not a Euclidean distance: 50, 10, -20 against 52,
    // 7, -20 gives 5.
    const int32_t d = std::abs(L - round_int(e[0])) + std::abs(a - round_int(e[1])) + std::abs(b - round_int(e[2]));
    // The strict comparison keeps the first of several equally near swatches.
    if (d < best) best = d, picker_swatch = i;
  }
  // Rows are 26 pixels high. Swatch 10 starts at 234 and the scroll becomes 156, so it appears 78
  // pixels down, below three full rows.
  if (picker_swatch) picker_swatch_scroll = 26 * picker_swatch - 104;
}

}  // namespace

void opencolorpicker(int32_t, int32_t) {
  // An open picker is only brought forward; its working values are not loaded again.
  if (window_in_use(colorpicker_window)) {
    activate_window(colorpicker_window);
    return;
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const twindowplacement& p = color_picker_window_placement;
  // A saved corner of 0, 0 counts as no saved place, and place_window then chooses one.
  if (p.x1 != 0 || p.y1 != 0) {
    // Only the corner is taken from the saved place; the size is fixed. Corners are inclusive, so
    // x1 = 100 gives x2 = 499.
    x1 = p.x1, y1 = p.y1, x2 = x1 + picker_width - 1, y2 = y1 + picker_height - 1;
  } else {
    place_window(picker_width, picker_height, x1, y1, x2, y2);
  }
  keep_on_desktop(x1, y1, x2, y2);
  load_working_values(picker_for_background ? background_color : foreground_color);
  picker_page = 1;
  find_nearest_swatch();
  const int32_t window = create_window(x1, y1, x2, y2, tr("Custom color picker..."), wf_close | (picker_modal ? wf_tool : 0));
  if (!window) return;
  colorpicker_window = window;
  twinrecord& w = window_table[window];
  w.close_proc = picker_close;
  // Hooks up the wheel, which arrives as key codes -1 and -2.
  w.key_proc = picker_keys;
  begin_objects();
  add_button(-138, -23, -78, -6, picker_modal ? tr("OK") : tr("Apply"), picker_apply, 0);
  add_button(-73, -23, -13, -6, picker_modal ? tr("Cancel") : tr("Close"), picker_close, 0);
  add_picker_color_page();
  add_palette_page();
  add_swatch_page();
  end_objects(window);
  color_picker_window_placement.window = window;
  show_window(window);
}

void opencolorpicker_background(int32_t x, int32_t y) {
  // Set before opening, since opencolorpicker uses it to choose the colour to load and the
  // heading.
  picker_for_background = -1;
  opencolorpicker(x, y);
}

void edit_active_color(int32_t which) {
  if (which == 2)
    opencolorpicker_background(0, 0);
  else
    opencolorpicker(0, 0);
}

void picker_apply() {
  if (picker_modal) {
    // The modal caller reads the colour before the foreground goes back to what it was.
    picker_sync();
    if (window_in_use(colorpicker_window)) {
      // The placement is taken while the window still exists, so this has to precede close_window.
      remember_window_placement(color_picker_window_placement, colorpicker_window);
      close_window(colorpicker_window);
    }
    free_picker_pictures();
    picker_for_background = 0;
    return;
  }
  picker_sync();
  set_active_color_rgb(picker_for_background ? 2 : 1, uint8_t(picker_red), uint8_t(picker_green), uint8_t(picker_blue));
  sliders_follow_foreground();
  redraw_desktop();
}

// Serves both the second button and the window's own close control. The working colour goes into
// the edited active colour before anything is torn down.
void picker_close() {
  picker_sync();
  set_active_color_rgb(picker_for_background ? 2 : 1, uint8_t(picker_red), uint8_t(picker_green), uint8_t(picker_blue));
  sliders_follow_foreground();
  if (window_in_use(colorpicker_window)) {
    remember_window_placement(color_picker_window_placement, colorpicker_window);
    close_window(colorpicker_window);
  }
  colorpicker_window = 0;
  free_picker_pictures();
  // Reset only after the colour was written above, because the flag chose which of the two active
  // colours received it.
  picker_for_background = 0;
  redraw_colors_window();
  redraw_colour_users();
}

void picker_keys(int32_t, int32_t key) {
  if (picker_page != 3 || (key != -1 && key != -2)) return;
  // One notch moves one 26-pixel row, and from 10 a step up stops at 0. The inner max keeps the
  // upper bound from falling below 0, for which std::clamp is undefined.
  picker_swatch_scroll = std::clamp(picker_swatch_scroll + (key == -1 ? -26 : 26), 0, std::max(0, picker_swatch_scroll_max));
  if (window_in_use(colorpicker_window)) redraw_window(colorpicker_window);
}
