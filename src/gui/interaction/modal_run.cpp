// The generic modal loop of a window, and the replay of a click on a window's designated object.
#include "gui/controls/object_hooks.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"

void run_window(int32_t window) {
  const tpumploop pumping("window");
  forget_unseen_clicks();
  while (window_in_use(window)) {
    reset_ticks();
    call_hook(track_hover_hook, -1);
    for (;;) {
      processmessages();
      if (slow_tick) {
        slow_tick = 0;
        const int32_t shown = call_hook_or(0, check_bubble_help_hook);
        if (!shown) break;
        timer_tick = 0;
        continue;
      }
      if (timer_tick) {
        timer_tick = 0;
        continue;
      }
      run_idle_tasks();
      if (take_click(1)) {
        click_window(window);
        if (!window_in_use(window)) return;
      }
      if (key_pending()) read_key();
      break;
    }
  }
}

void replay_click(int32_t window) {
  if (!window_in_use(window)) return;
  click_window_at(window, window_table[window].auto_click_x, window_table[window].auto_click_y);
}
