// The shared pass of the standard dialogs' event loops.
#include "gui/dialogs/dialog_loop.h"

#include <algorithm>

#include "gui/interaction/hover.h"
#include "gui/shell/bubble.h"
#include "gui/shell/question.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_peek.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/ready_report.h"

namespace {

// True while the passes bring only the timer's ticks: the ticks then keep counting towards the
// slow tick that shows the bubble help, instead of starting again at every pass.
bool resting = false;

}  // namespace

bool dialog_pass(bool may_sleep, bool keys_read) {
  if (!may_sleep && !events_waiting()) return false;
  if (!resting) reset_ticks();
  track_hover(-1);
  if (keys_read) processmessages();
  else processmessages_for_pointer();
  const bool ticked = timer_tick != 0 || slow_tick != 0;
  resting = ticked;
  if (slow_tick) {
    slow_tick = 0;
    if (check_bubble_help()) resting = false;
  }
  timer_tick = 0;
  return ticked;
}

void wait_left_release() {
  poll_messages();
  wait_button_up(1);
}

void leave_closing_to_loop() {}

bool point_in_window(int32_t window, int32_t x, int32_t y) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  return x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
}

void run_popup(int32_t window, int32_t& first_row, int32_t max_row, bool right_closes) {
  const tpumploop pumping("popup");
  forget_unseen_clicks();
  while (window_in_use(window)) {
    // A pop-up takes no keys.
    dialog_pass(true, false);
    if (quit_requested) return;
    if (mouse_wheel != 0) {
      first_row = std::clamp(first_row + (mouse_wheel < 0 ? 1 : -1), 0, max_row);
      redraw_window(window);
    }
    if (right_closes && take_click(3)) return;
    if (take_click(1)) {
      int32_t mx = 0, my = 0;
      get_mouse_xy(mx, my);
      if (!point_in_window(window, mx, my)) return;
      click_tool_dialog(window);
    }
  }
}
