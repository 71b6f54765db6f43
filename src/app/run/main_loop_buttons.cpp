// Button handling of the main loop, at the pass's copy of the pointer (for a left press, where it
// went down): the left button closes windows that go away on an outside click, opens the language
// menu, the menu bar, the task list and the tray, and otherwise raises, activates or clicks the
// window under it; the right button opens the window menu and the tray or clicks a window that
// takes right clicks; the middle button pans the image under it.
#include "app/run/main_loop_hooks.h"
#include "app/run/main_loop_internal.h"
#include "gui/interaction/dispatch.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_menu.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"

namespace {

// The status bar's window list (the bottom 15 rows but the last) and its tray at the right end.
constexpr int32_t window_list_left = 106;
constexpr int32_t window_list_right_margin = 316;
constexpr int32_t tray_right_margin = 312;

bool in_window_list(int32_t x, int32_t y) {
  layout_status_bar();
  return status_middle_shown() && x >= window_list_left && x <= screen_max_x - window_list_right_margin &&
         y >= screen_max_y - 14 && y <= screen_max_y - 1;
}

// On a narrow screen the tray starts no further left than the right-hand field.
bool in_tray(int32_t x, int32_t y) {
  return x >= screen_max_x - tray_right_margin && x >= right_field_left() && y >= screen_max_y - 14 &&
         y <= screen_max_y - 1;
}

bool in_locale_box(int32_t x, int32_t y) {
  if (!locale_box_width_hook) return false;
  const int32_t width = locale_box_width_hook();
  return x >= screen_max_x - (width - 5) && x <= screen_max_x - 5 && y >= 1 && y <= 16;
}

bool in_menu_bar(int32_t x, int32_t y) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!call_hook_or(false, menubar_titles_rect_hook, x1, y1, x2, y2)) return false;
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool inside(int32_t window, int32_t x, int32_t y) {
  const twinrecord& w = window_table[window];
  return x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
}

void run_close_proc(int32_t window) {
  event_window = window;
  if (window_table[window].close_proc)
    window_table[window].close_proc();
  else
    close_window(window);
}

// A window that goes away on an outside click: the active one, then the first such tool window.
bool close_on_outside_click(int32_t x, int32_t y, int32_t under) {
  const int32_t active = active_window;
  if (window_in_use(active) && (window_table[active].flags & wf_click_outside) &&
      (!inside(active, x, y) || (under && under != active))) {
    run_close_proc(active);
    return true;
  }
  for (int32_t w = 1; w <= max_windows; ++w) {
    const twinrecord& r = window_table[w];
    if (!window_shown(w) || !(r.flags & wf_tool) || !(r.flags & wf_click_outside) || inside(w, x, y))
      continue;
    run_close_proc(w);
    return true;
  }
  return false;
}

void click_tool_window(int32_t window) {
  if (window_table[window].stacking != highest_stacking()) raise_tool_window(window);
  if (active_window != window && modal_window_active())
    move_window(window, -1);
  else
    click_window(window);
}

void click_document_window(int32_t window) {
  if (window == top_window()) {
    click_window(window);
    return;
  }
  if (modal_window_active()) {
    twinrecord& w = window_table[window];
    if (w.activate_proc) {
      event_window = window;
      w.activate_proc();
    } else {
      move_window(window, -1);
    }
    return;
  }
  activate_window(window);
}

}  // namespace

void handle_left_button() {
  const int32_t x = button_x, y = button_y;
  const int32_t under = window_at(x, y);
  if (close_on_outside_click(x, y, under)) return;
  if (in_locale_box(x, y)) {
    call_hook(language_change_hook);
    return;
  }
  if (!modal_window_active()) {
    if (in_menu_bar(x, y)) {
      call_hook(menubar_track_hook);
      return;
    }
    if (in_window_list(x, y)) {
      miniwinmenu(0, 0, 0);
      return;
    }
    if (in_tray(x, y)) {
      call_hook(statusbar_tray_click_hook, false);
      return;
    }
  }
  if (!under) return;
  if (window_table[under].flags & wf_tool)
    click_tool_window(under);
  else
    click_document_window(under);
}

void handle_right_button() {
  if (modal_window_active()) return;
  const int32_t x = button_x, y = button_y;
  if (in_window_list(x, y)) {
    miniwinmenu(-1, 0, -1);
    return;
  }
  if (in_tray(x, y)) {
    call_hook(statusbar_tray_click_hook, true);
    return;
  }
  const int32_t under = window_at(x, y);
  // The press was taken here, perhaps with its release already gone (a quick click): the dispatch
  // is told the button rather than look at it again.
  if (under && (window_table[under].flags & wf_right_clicks)) click_window(under, 3);
}

void handle_middle_button() {
  const int32_t under = window_at(button_x, button_y);
  if (!under) return;
  const int32_t image = window_table[under].image;
  if (image_record(image)) call_hook(image_pan_hook, image, true, true, 1);
}
