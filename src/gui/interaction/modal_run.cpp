// The generic modal loop of a window, the keys every dialog takes whichever loop runs it, and the
// replay of a click on a window's designated object.
#include <SDL.h>

#include <algorithm>

#include "gui/controls/object_hooks.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"

namespace {

bool modal_run_return(int32_t key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// A key the window's key procedure asked for itself (add_window_key): the dialog keys leave it to
// that procedure, as the Define units list takes Return to edit its row.
bool modal_run_listed(const twinrecord& w, int32_t key) {
  if (!w.key_proc) return false;
  const int32_t count = std::clamp(w.key_count, 0, 16);
  return std::find(w.keys, w.keys + count, key) != w.keys + count;
}

}  // namespace

bool dialog_takes_key(int32_t window, int32_t key) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  if ((w.flags & (wf_tool | wf_no_focus)) || modal_run_listed(w, key)) return false;
  if (modal_run_return(key)) return w.button_count > 0 && w.focus_button >= 1 && w.focus_button <= w.button_count;
  if (key == SDLK_LEFT || key == SDLK_RIGHT) return w.button_count > 0;
  return key == SDLK_ESCAPE;
}

bool dialog_key(int32_t window, int32_t key, bool ctrl) {
  if (!dialog_takes_key(window, key) || (ctrl && modal_run_return(key))) return false;
  twinrecord& w = window_table[window];
  if (modal_run_return(key)) {
    // 3 pixels inside the button's top-left corner, as the user would click it.
    click_window_at(window, w.x1 + w.focus_x + 3, w.y1 + w.focus_y + 3);
  } else if (key == SDLK_ESCAPE) {
    close_window_by_key(window);
  } else {
    w.focus_button = std::clamp(w.focus_button + (key == SDLK_RIGHT ? 1 : -1), 1, w.button_count);
    redraw_window(window);
  }
  return true;
}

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
      if (key_pending()) {
        const int32_t key = read_key();
        dialog_key(window, key, ctrl_down());
      }
      break;
    }
  }
}

void replay_click(int32_t window) {
  if (!window_in_use(window)) return;
  click_window_at(window, window_table[window].auto_click_x, window_table[window].auto_click_y);
}
