// The brush pop-up: the preset list, the shape editor, the pen-pressure dynamics and, with a
// tablet, the tablet page (see library_popups.h).
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/dialogs/library_popups.h"
#include "app/dialogs/library_previews.h"
#include "app/dialogs/popup_internal.h"
#include "app/resources/abr_import.h"
#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_hooks.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"

// Runs the brush window from opening to closing. Opening builds the drop-down menus, creates the
// window and fills it with controls that write straight into the edit_ variables. Painting the
// shape field then copies those variables into the active brush and rebuilds its shape if one
// differs, so a repaint is what applies an edit. Closing frees the menus, rebuilds the brush
// cursor and asks about saving if brushes_modified is set. The page number and list scroll outlive
// the window, so the next opening returns to them.
int32_t brush_popup = 0;
int32_t brush_popup_page = 0;
int32_t brush_list_scroll = 0, brush_list_scroll_max = 0;
tmenurecord* brush_shape_menu = nullptr;
tmenurecord* tablet_device_menu = nullptr;
int32_t pen_pressure_brush_scale = 100;

namespace {

constexpr int32_t popup_x1 = 120, popup_x2 = 385, popup_depth = 209;
// Nine cells of 26 pixels take 234 of the pop-up's 265 (385 - 120), which leaves room for the
// scrollbar beside them.
constexpr int32_t list_cell = 26, list_per_row = 9;
// The first stroke square starts 7 pixels inside the field's left edge, and 5 pixels stay free
// after the last one.
constexpr int32_t stroke_first = 7, stroke_spare = 5;
// Page numbers follow the order of the add_title_tab calls in build_objects: 1 Preset, 2 Shape, 3
// Dynamics, 4 Tablet. Moving a tab means changing this and the 2 in new_brush_made.
constexpr int32_t page_tablet = 4;

// The pop-up's own tablet values while the tablet input publishes none.
int32_t own_tablet_device = 1, own_tablet_mapping = 1;

// The controls need an address to write to even when no tablet variable is published. The choice
// is made each time the controls are built, so a variable published later is picked up at the next
// opening.
int32_t* tablet_device_variable() { return tablet_device_ptr ? tablet_device_ptr : &own_tablet_device; }
int32_t* tablet_mapping_variable() { return tablet_mapping_ptr ? tablet_mapping_ptr : &own_tablet_mapping; }

void paint_brush_cell(int32_t n, int32_t x, int32_t y) {
  draw_rectangle_clipped(x, y, x + list_cell, y + list_cell, pack_color(0, 0, 0));
  draw_brush_preview(n, x + 1, y + 1, x + list_cell - 1, y + list_cell - 1);
  if (n != active_brush) return;
  // The marks of the active brush go on after its preview, which would otherwise paint over them.
  draw_sunken_bevel(x + 1, y + 1, x + list_cell - 1, y + list_cell - 1);
  draw_rectangle_clipped(x, y, x + list_cell, y + list_cell, button_highlight);
}

void paint_brush_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  paint_popup_cells(x1, y1, x2, y2, brush_count, list_cell, list_per_row, brush_list_scroll, brush_list_scroll_max,
                    paint_brush_cell);
}

void click_brush_list(int32_t x, int32_t y) {
  const int32_t index = popup_list_cell(x, y, brush_list_scroll, list_cell, list_per_row);
  // Cells count from 1. A click outside the brushes, or on the brush already active, changes
  // nothing and leaves the pop-up open; any other pick ends by closing it, which can bring up the
  // save question.
  if (index < 1 || index > brush_count || index == active_brush) return;
  select_brush(index);
  const int32_t panel = call_hook_or(0, brushes_window_hook);
  if (window_shown(panel)) redraw_window(panel);
  after_library_pick(brush_popup);
  brush_popup_close();
}

void save_state(uint16_t& flags) {
  if (!brushes_modified) flags |= of_greyed;
}
void save_clicked() { save_brushes(); }
void new_clicked() { new_brush(); }

void key_scroll(int32_t window, int32_t key) {
  scroll_popup_list(key, brush_list_scroll, brush_list_scroll_max);
  redraw_window(window);
}

// The "New" button made a brush: its shape is edited at once.
void new_brush_made() {
  // The hook stays installed while the pop-up is closed, so a brush made then must not try to show
  // a window that is not there.
  if (!window_in_use(brush_popup)) return;
  brush_popup_page = 2;
  show_window(brush_popup);
}

void reset_pattern() {
  // The redraw is needed to apply the 0: it runs brush_shape_paint, which copies the value into
  // the brush and rebuilds the shape.
  edit_brush_pattern = 0;
  redraw_window(brush_popup);
}

void paint_pattern_cell(int32_t value, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_pattern_preview(value, x1, y1, x2, y2);
}

float max_pressure() {
  // Falling back to 1 for a missing or non-positive maximum keeps the divisions in
  // paint_pressure_test from dividing by zero.
  return tablet_max_pressure_ptr && *tablet_max_pressure_ptr > 0 ? *tablet_max_pressure_ptr : 1.0f;
}

void paint_pressure_test(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const float share = std::max(0.0f, std::min(pen_pressure / max_pressure(), 1.0f));
  // The bar stays two pixels inside the field. With x1 = 10 and x2 = 110, half pressure gives 0.5
  // * 97 = 48 after truncation and fills 12 to 59; full pressure gives 97 and ends at 108, which
  // is x2 - 2.
  const int32_t filled = static_cast<int32_t>(share * static_cast<float>(x2 - x1 - 3));
  if (filled > 0) fill_rect_clipped(x1 + 2, y1 + 2, x1 + 1 + filled, y2 - 2, button_highlight);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(pen_pressure / max_pressure() * 100.0f));
  draw_text_centered((x1 + x2) / 2, y1 + 2, text, text_color);
}

// While a button is held on the bar the pop-up follows the pen.
void press_pressure_test(int32_t, int32_t) {
  // The handler does not return until both buttons are up, so it has to pump messages itself for
  // the button and pen state to move on.
  while (mouse_left || mouse_right) {
    poll_messages();
    redraw_window(brush_popup);
  }
}

void add_editing_row(int32_t y, std::string_view caption, int32_t* value, int32_t minimum, int32_t maximum) {
  add_label(110, y, caption, text_color, 0);
  // Slider and spin share one pointer, so they are two views of the same variable and need the
  // same limits.
  add_int_slider(160, 213, y + 6, value, minimum, maximum);
  add_int_spin(218, y, -4, y + 15, value, minimum, maximum, 0);
}

void add_stroke_field() { add_paint_area(3, -40, -4, -4, brush_stroke_paint); }

void build_tablet_menu() {
  free_menu(tablet_device_menu);
  // Items go to the current menu, so no other menu may be started before get_current_menu fetches
  // this one. Without a count hook the list stays empty.
  new_menu();
  const int32_t count = call_hook_or(0, tablet_device_count_hook);
  for (int32_t d = 1; d <= count; ++d) add_menu_item(call_hook_or(string255(), tablet_device_name_hook, d).view(), 0);
  tablet_device_menu = get_current_menu();
}

void build_objects() {
  // Controls are collected between begin_objects and end_objects, which hands them to the window.
  // Each one belongs to the tab added before it, so a control's place in this sequence decides its
  // page.
  begin_objects();
  add_title_tab(tr("Preset"), &brush_popup_page);
  add_paint_area(3, 23, -18, -28, paint_brush_list);
  add_mouse_area(3, 23, -18, -28, click_brush_list);
  add_scrollbar(-17, 23, -4, -28, &brush_list_scroll, 0, &brush_list_scroll_max);
  add_button(3, -22, 63, -5, tr("New"), new_clicked, 0);
  add_button(68, -22, 128, -5, tr("Import"), brush_import_menu, 0);
  add_state_button(133, -22, 193, -5, tr("Save"), save_clicked, save_state);

  add_title_tab(tr("Shape"), &brush_popup_page);
  add_paint_area(3, 23, 102, 122, brush_shape_paint);
  add_dropdown(3, 126, 102, 143, brush_shape_menu, &edit_brush_shape);
  add_editing_row(23, tr("Size:"), &edit_brush_size, brush_min_size, brush_max_size);
  add_editing_row(43, tr("Hard:"), &edit_brush_hardness, 0, brush_max_hardness);
  add_editing_row(63, tr("Distort:"), &edit_brush_distortion, 1, brush_max_distortion);
  add_editing_row(83, tr("Angle:"), &edit_brush_angle, 0, brush_max_angle);
  add_editing_row(103, tr("Spacing:"), &edit_brush_spacing, 0, brush_max_spacing);
  add_label(110, 127, tr("Pattern:"), text_color, 0);
  add_picker_button(160, 125, 200, 143, 22, 22, 6, 6, &edit_brush_pattern, &pattern_count, paint_pattern_cell, 0);
  add_button(205, 125, -4, 143, tr("Reset"), reset_pattern, 0);
  add_stroke_field();

  add_title_tab(tr("Dynamics"), &brush_popup_page);
  add_groupbox(3, 23, -4, 120, tr("Pen pressure jitter"));
  add_label(12, 42, tr("Brush scale:"), text_color, 0);
  add_int_slider(100, 190, 48, &pen_pressure_brush_scale, 0, 100);
  add_int_spin(196, 42, -12, 57, &pen_pressure_brush_scale, 0, 100, 0);
  add_label(12, 62, tr("Opacity:"), text_color, 0);
  add_label(12, 82, tr("Angle:"), text_color, 0);
  add_label(12, 102, tr("Fadeout:"), text_color, 0);
  if (!tablet_present) {
    add_icon_area(-20, 3, -7, 16, nullptr);
    add_tip(-20, 3, -7, 16, tr("Brush dynamics disabled, pressure sensitive tablet has not been detected."));
  }
  add_stroke_field();

  // This tab comes last so that leaving it out does not shift the numbers of the other pages.
  if (tablet_present) {
    add_title_tab(tr("Tablet"), &brush_popup_page);
    add_label(10, 28, tr("Device:"), text_color, 0);
    add_dropdown(70, 25, -10, 42, tablet_device_menu, tablet_device_variable());
    add_radio(10, 52, tr("Use whole screen"), 1, tablet_mapping_variable(), 0);
    add_radio(10, 70, tr("Scale to document window"), 2, tablet_mapping_variable(), 0);
    add_label(10, 96, tr("Pressure test:"), text_color, 0);
    add_paint_area(10, 112, -10, 130, paint_pressure_test);
    add_mouse_area(10, 112, -10, 130, press_pressure_test);
  }
  end_objects(brush_popup);
}

}  // namespace

// Lays out the left edges of the overlapping squares that imitate a stroke and returns how many
// fit, even beyond capacity; a null lefts only counts. For a field from 3 to 250 that is 37 high,
// a brush 100 high and spacing 25, g is 100 / 37 = 2 and the step 12. The squares start at 10, 22
// and so on up to 202, 17 in all, because one at 214 would need 255.
int32_t brush_stroke_squares(int32_t field_x1, int32_t field_x2, int32_t field_height, int32_t brush_height,
                             int32_t spacing, int32_t* lefts, int32_t capacity) {
  if (field_height < 1) return 0;
  // The spacing is shrunk by the same whole factor as the brush; a brush lower than the field
  // keeps factor 1, so its spacing is not stretched.
  const int32_t g = std::max(1, brush_height / field_height);
  // A spacing of 0 would never leave the first square; one pixel is the least step.
  const int32_t step = std::max(1, spacing / g);
  int32_t count = 0;
  for (int32_t left = field_x1 + stroke_first; left + field_height - 1 + stroke_spare <= field_x2; left += step) {
    if (count < capacity && lefts) lefts[count] = left;
    ++count;
  }
  return count;
}

void brush_stroke_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  draw_sunken_bevel(x1, y1, x2, y2);
  if (active_brush < 1 || active_brush > brush_count) return;
  const int32_t height = y2 - y1 + 1;
  constexpr int32_t capacity = 4096;
  // Static storage keeps the 16 KB table off the stack. Since the returned count may exceed the
  // table, it is capped before the loop reads from it.
  static int32_t lefts[capacity];
  const int32_t count =
      std::min(capacity, brush_stroke_squares(x1, x2, height, brush_at(active_brush).height, edit_brush_spacing, lefts, capacity));
  for (int32_t i = 0; i < count; ++i) draw_brush_preview_plain(active_brush, lefts[i], y1, lefts[i] + height - 1, y2);
}

void brush_shape_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  draw_sunken_bevel(x1, y1, x2, y2);
  if (active_brush < 1 || active_brush > brush_count) return;
  tbrushrecord& b = brush_at(active_brush);
  // Fixed and animated brushes are only previewed; the edit_ values never reach them.
  if (!b.fixed && !b.animated) {
    // Every value other than the rectangle's is taken as a circle, so the brush never stores an
    // unknown shape.
    const int32_t shape = edit_brush_shape == brush_shape_rectangle ? brush_shape_rectangle : brush_shape_circle;
    // The comparison has to come before the assignments below, after which nothing would differ. A
    // brush without pixels counts as changed, so it gets built even when its numbers match.
    const bool changed = b.size != edit_brush_size || b.hardness != edit_brush_hardness ||
                         b.distortion != edit_brush_distortion || b.angle != edit_brush_angle ||
                         b.spacing != edit_brush_spacing || b.shape_kind != shape ||
                         b.texture_pattern != edit_brush_pattern || !b.pixels;
    b.size = edit_brush_size;
    b.hardness = edit_brush_hardness;
    b.distortion = edit_brush_distortion;
    b.angle = edit_brush_angle;
    b.spacing = edit_brush_spacing;
    b.shape_kind = shape;
    b.texture_pattern = edit_brush_pattern;
    if (changed) build_brush_shape(active_brush);
    // The paint tools use their own spacing variable, so it is kept in step with the edited brush.
    brush_spacing = edit_brush_spacing;
  }
  draw_brush_preview(active_brush, x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void open_brush_popup() {
  if (library_popup_open(brush_popup, brush_popup_close)) return;
  // Only these three are raised from 0. Hardness, angle and spacing are left alone because their
  // sliders allow 0, while the distortion slider starts at 1.
  for (int32_t* v : {&edit_brush_shape, &edit_brush_size, &edit_brush_distortion})
    if (*v == 0) *v = 1;
  if (brush_popup_page == 0) brush_popup_page = 1;
  // The page remembered from an earlier opening may be the tablet's, which build_objects does not
  // create without a tablet.
  if (brush_popup_page == page_tablet && !tablet_present) brush_popup_page = 1;
  // From here on the Save button and the question at closing answer for changes made since this
  // opening.
  brushes_modified = 0;
  free_menu(brush_shape_menu);
  // Both menus must exist before build_objects, which passes their pointers to the drop-downs. The
  // item order has to agree with the brush_shape_ values, as the choice lands in edit_brush_shape.
  new_menu();
  add_menu_item(tr("circle"), 0);
  add_menu_item(tr("rectangle"), 0);
  brush_shape_menu = get_current_menu();
  build_tablet_menu();
  brush_popup = create_library_popup(popup_x1, popup_x2, popup_depth, tr("Brush"), brush_popup_close, key_scroll);
  if (brush_popup == 0) return;
  build_objects();
  show_window(brush_popup);
}

void brush_popup_close() {
  // The window goes first because its drop-downs still refer to the menus freed next. The question
  // comes last, and only the answer -1 (yes) saves.
  close_window(brush_popup);
  free_menu(brush_shape_menu);
  free_menu(tablet_device_menu);
  build_brush_cursor();
  if (brushes_modified &&
      ask_yes_no(tr("You made changes to your brushes, would you like to save them to disk?;Otherwise you will lose "
                    "newly created or modified brushes when you quit.")) == -1)
    save_brushes();
}

void library_popups_setup() {
  // The "New" button merely calls new_brush; the switch to the Shape page comes back through this
  // hook, so it must be set before the pop-up is used.
  brush_popup_new_brush_hook = new_brush_made;
  brush_popup_close_hook = [] {
    if (library_popup_open(brush_popup, brush_popup_close)) brush_popup_close();
  };
}
