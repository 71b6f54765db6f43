// The ruler, grid & guides and slices & maps settings dialogs (see view_dialogs.h).
#include "render/overlays/view_dialogs.h"

#include <string_view>

#include "app/config/settings_render.h"
#include "app/resources/units.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"

// Three settings dialogs share one window. open_dialog closes the previous one, creates the new
// window and adds its OK button; the setup function then adds its controls, and finish_dialog ends
// the object list and shows the window. The controls get the addresses of the settings themselves,
// so there is no copy to commit, and view_dialog_ok only has to close the window and redraw.
tmenurecord* line_style_menu = nullptr;
// 0 until a dialog is first opened, and again when create_window finds no free window.
int32_t view_dialog_window = 0;

namespace {

constexpr int32_t dialog_width = 280;
constexpr int32_t label_right = 8, label_centred = 0x10, view_default_button = 1;

// The right edge is fixed at 193 to line up with the dropdowns and spins; y = 43 gives a button
// from 43 to 60.
void add_colour(int32_t x1, int32_t y, tcolorsetting& c) {
  add_color_button(x1, y, 193, y + 17, nullptr, 0, &c.red, &c.green, &c.blue, 0);
}

// Translates the text itself, so callers pass the plain English. Callers put y 4 below the top of
// the control beside it, as 22 for a control at 18.
void label(int32_t x, int32_t y, std::string_view text) { add_label(x, y, tr(text), text_color, label_right); }

// Opens the dialog window of the height with the title; false when no window is free.
bool open_dialog(int32_t height, std::string_view title) {
  // Must come before create_window overwrites the number, or the window still open could no longer
  // be closed from here.
  if (view_dialog_window != 0) close_window(view_dialog_window);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(dialog_width, height, x1, y1, x2, y2);
  view_dialog_window = create_window(x1, y1, x2, y2, tr(title), wf_modal);
  // Leaves before begin_objects, so a caller that gets false must add no controls and skip
  // finish_dialog.
  if (view_dialog_window == 0) return false;
  begin_objects();
  add_button(209, 6, 269, 23, tr("OK"), view_dialog_ok, view_default_button);
  return true;
}

void finish_dialog() {
  end_objects(view_dialog_window);
  show_window(view_dialog_window);
}

// One slices-or-maps frame at vertical offset dy.
void slice_frame(int32_t dy, std::string_view caption, std::string_view colour_label, tcolorsetting& colour,
                 tcolorsetting& inactive, int32_t& hilight) {
  // dy moves the whole frame: 0 puts it at 2 to 97, 100 at 102 to 197.
  add_groupbox(5, 2 + dy, 203, 97 + dy, tr(caption));
  label(80, 22 + dy, colour_label);
  add_color_button(85, 18 + dy, 193, 35 + dy, nullptr, 0, &colour.red, &colour.green, &colour.blue, 0);
  label(80, 47 + dy, "Inactive color:");
  add_color_button(85, 43 + dy, 193, 60 + dy, nullptr, 0, &inactive.red, &inactive.green, &inactive.blue, 0);
  label(80, 72 + dy, "Hilight:");
  // Slider and spin edit the same variable, so their ranges have to stay equal.
  add_int_slider(88, 150, 75 + dy, &hilight, -255, 255);
  add_int_spin(158, 68 + dy, 193, 85 + dy, &hilight, -255, 255, 0);
}

}  // namespace

// The ids 1 to 3 follow the order of the items, and both the grid and the guide style are picked
// from this one list.
void build_line_style_menu() {
  new_menu();
  add_menu_item(tr("Line"), 0);
  add_menu_item(tr("Dashed lines"), 0);
  add_menu_item(tr("Dots"), 0);
  line_style_menu = get_current_menu();
}

void setup_rulers() {
  if (!open_dialog(124, "Setup rulers...")) return;
  add_groupbox(5, 2, 203, 97, "");
  label(75, 22, "Ruler units:");
  if (!unit_names_menu) build_unit_lists();
  add_dropdown_var(80, 18, 193, 35, &unit_names_menu, &ruler_units);
  label(75, 47, "Text color:");
  add_colour(80, 43, ruler_color);
  label(75, 72, "Background:");
  add_colour(80, 68, ruler_background);
  finish_dialog();
}

void setup_grid() {
  if (!open_dialog(248, "Setup grid & guides...")) return;
  if (!line_style_menu) build_line_style_menu();
  add_groupbox(5, 2, 203, 122, "");
  label(75, 22, "Grid style:");
  add_dropdown_var(80, 18, 193, 35, &line_style_menu, &grid_style);
  label(75, 47, "Grid color:");
  add_colour(80, 43, grid_color);
  label(75, 72, "Horizontal:");
  add_int_spin(80, 68, 115, 85, &grid_x_size, 2, 256, 0);
  add_label(137, 72, tr("start at"), text_color, label_centred);
  // Up to 255, one less than the largest spacing of 256, so that a start anywhere within a cell
  // can be entered.
  add_int_spin(158, 68, 193, 85, &grid_x_rel, 0, 255, 0);
  label(75, 97, "Vertical:");
  add_int_spin(80, 93, 115, 110, &grid_y_size, 2, 256, 0);
  add_label(137, 97, tr("start at"), text_color, label_centred);
  add_int_spin(158, 93, 193, 110, &grid_y_rel, 0, 255, 0);
  add_groupbox(5, 124, 203, 219, "");
  label(75, 144, "Guide style:");
  add_dropdown_var(80, 140, 193, 157, &line_style_menu, &guide_style);
  label(75, 169, "Guide color:");
  add_colour(80, 165, guide_color);
  label(75, 194, "Precision:");
  add_int_spin(80, 190, 115, 207, &snap_precision, 0, 32, 0);
  add_label(120, 194, tr("pixels"), text_color, 0);
  finish_dialog();
}

void setup_slices() {
  if (!open_dialog(224, "Setup slices & maps...")) return;
  slice_frame(0, "Slices", "Slice color:", slice_color, slice_auto_color, slice_hilight);
  slice_frame(100, "Maps", "Map color:", map_color, map_auto_color, map_hilight);
  finish_dialog();
}

void view_dialog_ok() {
  close_window(view_dialog_window);
  redraw_desktop();
}
