// The entry of the click dispatch: who may be clicked, the runs of one dispatch (a new run after an
// edit ended by a click or by Tab), and the title-button hit test.
#include "gui/interaction/dispatch.h"

#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch_internal.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"

int32_t event_window = 0;
int32_t activated_object = 0;
int32_t close_button_window = 0;
int32_t mouse_area_rect[4] = {0, 0, 0, 0};
int32_t edit_exit_key = 0;
tkeyevent edit_return_key = {};
const void* edit_return_variable = nullptr;
tkeyevent edit_escape_key = {};
int32_t dropdown_width = 0;
int32_t click_button = 1;

namespace {

// A press may reach the window when it is active, a pop-up menu, or no modal window is active.
bool may_click(int32_t window) {
  if (window == active_window || window_table[window].menu) return true;
  if (!window_in_use(active_window)) return true;
  return !(window_table[active_window].flags & wf_modal);
}

bool inside_window(int32_t window, int32_t x, int32_t y) {
  const twinrecord& w = window_table[window];
  return x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
}

// Set by click_window_at for the first walk of its dispatch: the press is the program's own, at the
// pointer it put, whatever the user's hand holds.
bool point_given = false;

// Where the press being dispatched went down. The loop that took the press and the dispatch itself
// pump before the walk, and on a busy machine the pointer's moves behind the press come in with
// them: the live pointer is then already on a drag's way, and the drag would start there. The pump
// keeps the point of the left button's press only; the other buttons take the pointer.
void press_point(int32_t& x, int32_t& y) {
  if (click_button == 1 && !point_given)
    drag_start_point(x, y);
  else
    get_mouse_xy(x, y);
  point_given = false;
}

}  // namespace

void wait_release(bool right) {
  poll_messages();
  wait_button_up(right ? 3 : 1);
}

namespace {

void dispatch_clicks(int32_t window) {
  const bool right = click_button == 3;
  if (!window_in_use(window) || !may_click(window)) return;
  event_window = window;
  int32_t target = 0;
  for (;;) {
    poll_messages();
    activated_object = 0;
    tdispatch d{window, right, -1, -1, target, 0};
    if (target == 0) {
      press_point(d.x, d.y);
      // A press outside the window is refused (a modal run sees every press).
      if (!inside_window(window, d.x, d.y)) return;
      if (dispatch_title_zones(d)) return;
    }
    switch (dispatch_objects(d)) {
      case twalkend::done:
        return;
      case twalkend::restart:
        target = 0;
        break;
      case twalkend::traverse:
        target = d.next_target;
        break;
    }
    if (!window_in_use(window)) return;
  }
}

}  // namespace

void click_window(int32_t window, int32_t button) {
  // A dispatch within a dispatch (a modal loop run from a push button) leaves the outer one's
  // button as it found it.
  const int32_t outer_button = click_button;
  click_button = button ? button : (mouse_right && !mouse_left ? 3 : 1);
  poll_messages();
  edit_return_key = {};
  edit_return_variable = nullptr;
  edit_escape_key = {};
  dispatch_clicks(window);
  // However the dispatch ended, the clicks it left unseen were presses that its own loops took (the
  // line editor reads the buttons itself), not clicks for the loop that called it.
  forget_unseen_clicks();
  click_button = outer_button;
}

void click_window_at(int32_t window, int32_t x, int32_t y) {
  const int32_t saved_x = mouse_x, saved_y = mouse_y;
  mouse_x = x;
  mouse_y = y;
  point_given = true;
  click_window(window);
  point_given = false;
  mouse_x = saved_x;
  mouse_y = saved_y;
}

void close_window_by_key(int32_t window) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  event_window = window;
  close_button_window = window;
  if (w.close_proc)
    w.close_proc();
  else
    close_window(window);
}

bool hit_title_button(int32_t window, int32_t x, int32_t y, int32_t bx1, int32_t by1, int32_t bx2,
                      int32_t by2) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  const int32_t right = dialog_style == 2 ? w.x1 + w.title_tab_width : w.x2;
  auto across = [&](int32_t v) { return v >= 0 ? w.x1 + v : right + v + 1; };
  auto down = [&](int32_t v) { return v >= 0 ? w.y1 + v : w.y2 + v + 1; };
  return x >= across(bx1) && x <= across(bx2) && y >= down(by1) && y <= down(by2);
}
