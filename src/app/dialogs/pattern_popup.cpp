// The pattern pop-up: the pattern list and the offset page (see library_popups.h).
#include <algorithm>

#include "app/config/settings_app.h"
#include "app/dialogs/library_popups.h"
#include "app/dialogs/library_previews.h"
#include "app/dialogs/popup_internal.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"

// Shows the pattern library in a pop-up with two title-tab pages: a scrolling grid for picking the
// active pattern, and a field where the pattern is dragged to set its offsets. Opening creates the
// window through the shared pop-up routines, then adds the objects of both pages; painting, clicks
// and drags arrive afterwards as callbacks. The callbacks and the controls share the globals
// below, so a spin box and a drag edit the same offsets.
int32_t pattern_popup = 0;
int32_t pattern_popup_page = 0;
// Both are in pixels. Each paint of the list recomputes the maximum and pulls the scroll back into
// range.
int32_t pattern_list_scroll = 0, pattern_list_scroll_max = 0;
int32_t pattern_offset_x = 0, pattern_offset_y = 0;

namespace {

constexpr int32_t pattern_popup_x1 = 142, pattern_popup_x2 = 365, pattern_popup_depth = 205;
constexpr int32_t pattern_list_cell = 24, pattern_list_per_row = 8;
constexpr int32_t offset_limit = 1024;
constexpr int32_t move_shape = 13;

void paint_pattern_cell(int32_t n, int32_t x, int32_t y) {
  const int32_t last = pattern_list_cell - 1;
  // The preview is inset by one pixel so that it leaves the frame visible: a 24-pixel cell has 22
  // by 22 pixels for the pattern.
  draw_rectangle_clipped(x, y, x + last, y + last, n == active_pattern ? color_white : pack_color(0, 0, 0));
  draw_pattern_preview(n, x + 1, y + 1, x + last - 1, y + last - 1);
}

void paint_pattern_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  paint_popup_cells(x1, y1, x2, y2, pattern_count, pattern_list_cell, pattern_list_per_row, pattern_list_scroll,
                    pattern_list_scroll_max, paint_pattern_cell);
}

void click_pattern_list(int32_t x, int32_t y) {
  const int32_t index = popup_list_cell(x, y, pattern_list_scroll, pattern_list_cell, pattern_list_per_row);
  // Index 0 is a click beside the columns, and the last row can have empty cells past
  // pattern_count. A click on the active pattern changes nothing and leaves the pop-up open.
  if (index < 1 || index > pattern_count || index == active_pattern) return;
  active_pattern = index;
  active_pattern_name = pattern_at(index).name.view();
  load_pattern_pixels(index);
  const int32_t panel = call_hook_or(0, patterns_window_hook);
  if (window_shown(panel)) redraw_window(panel);
  // Waits for the left button's release, so the button is up again before the window goes.
  after_library_pick(pattern_popup);
  pattern_popup_close();
}

void import_menu() {
  new_menu();
  add_menu_item(tr("From selection"), mi_greyed);
  add_menu_item(tr("From clipboard"), mi_greyed);
  tmenurecord* menu = get_current_menu();
  int32_t x = 0, y = 0, chosen = 0;
  get_mouse_xy(x, y);
  executemenu(x, y, menu, chosen, 0);
  free_menu(menu);
}

// The remainder takes the sign of the value, so a second step brings negative offsets into
// 0..size-1: -3 with size 8 gives (-3 + 8) % 8 = 5. size must not be 0.
int32_t wrap(int32_t value, int32_t size) { return ((value % size) + size) % size; }

void paint_offset_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  if (!load_pattern_pixels(active_pattern)) return;
  const tpatternrecord& p = pattern_at(active_pattern);
  // Runs before any remainder by the width or height and makes sure three bytes exist for each
  // pixel; a pattern that fails leaves the field empty.
  if (p.width < 1 || p.height < 1 || p.pixels.size() < static_cast<size_t>(p.width) * p.height * 3) return;
  const int32_t ox = wrap(pattern_offset_x, p.width), oy = wrap(pattern_offset_y, p.height);
  for (int32_t y = y1 + 2; y <= y2 - 2; ++y) {
    // Tiles from inside the two-pixel frame: with height 8 and oy 5, the row 4 below the inner top
    // shows pattern row (4 + 5) % 8 = 1.
    const int32_t sy = (y - y1 - 2 + oy) % p.height;
    for (int32_t x = x1 + 2; x <= x2 - 2; ++x) {
      const int32_t sx = (x - x1 - 2 + ox) % p.width;
      const uint8_t* c = &p.pixels[(static_cast<size_t>(sy) * p.width + sx) * 3];
      put_pixel_clipped(x, y, pack_color(c[0], c[1], c[2]));
    }
  }
}

// Dragging moves the offsets against the mouse, so the pattern follows the pointer.
void drag_offset(int32_t, int32_t) {
  int32_t start_x = 0, start_y = 0;
  get_mouse_xy(start_x, start_y);
  const int32_t from_x = pattern_offset_x, from_y = pattern_offset_y;
  while (mouse_left) {
    processmessages_for_pointer();
    int32_t x = 0, y = 0;
    get_mouse_xy(x, y);
    // Measured from where the drag began, not from the last step, so clamping does not add up:
    // from 1000, 50 pixels to the left stop at 1024, and the offset moves again once the pointer
    // is back within 24 pixels of the start.
    const int32_t nx = std::max(-offset_limit, std::min(offset_limit, from_x - (x - start_x)));
    const int32_t ny = std::max(-offset_limit, std::min(offset_limit, from_y - (y - start_y)));
    // Saves a redraw while the pointer rests or the offsets stay at their limits.
    if (nx == pattern_offset_x && ny == pattern_offset_y) continue;
    pattern_offset_x = nx;
    pattern_offset_y = ny;
    redraw_window(pattern_popup);
  }
}

void pattern_key_scroll(int32_t window, int32_t key) {
  scroll_popup_list(key, pattern_list_scroll, pattern_list_scroll_max);
  redraw_window(window);
}

void pattern_build_objects() {
  // Static because the cursor area is given its address, which must stay valid after this function
  // returns.
  static const int32_t shape = move_shape;
  begin_objects();
  add_title_tab(tr("Pattern"), &pattern_popup_page);
  add_paint_area(3, 23, -18, -28, paint_pattern_list);
  add_mouse_area(3, 23, -18, -28, click_pattern_list);
  add_scrollbar(-17, 23, -4, -28, &pattern_list_scroll, 0, &pattern_list_scroll_max);
  add_button(3, -22, 63, -5, tr("Import"), import_menu, 0);
  add_button(68, -22, 128, -5, tr("Save"), nullptr, of_greyed);

  add_title_tab(tr("Offset"), &pattern_popup_page);
  add_paint_area(3, 23, 134, 154, paint_offset_field);
  add_mouse_area(3, 23, 134, 154, drag_offset);
  add_cursor_area(3, 23, 134, 154, &shape);
  add_label(145, 28, "X:", text_color, 0);
  add_int_spin(165, 25, -6, 42, &pattern_offset_x, -offset_limit, offset_limit, 0);
  add_label(145, 52, "Y:", text_color, 0);
  add_int_spin(165, 49, -6, 66, &pattern_offset_y, -offset_limit, offset_limit, 0);
  end_objects(pattern_popup);
}

}  // namespace

void open_pattern_popup() {
  if (library_popup_open(pattern_popup, pattern_popup_close)) return;
  if (pattern_popup_page == 0) pattern_popup_page = 1;
  pattern_popup = create_library_popup(pattern_popup_x1, pattern_popup_x2, pattern_popup_depth, tr("Pattern"), pattern_popup_close, pattern_key_scroll);
  if (pattern_popup == 0) return;
  // end_objects ties the objects to the window number, so they are built after the window exists
  // and before it is shown.
  pattern_build_objects();
  show_window(pattern_popup);
}

void pattern_popup_close() { close_window(pattern_popup); }
