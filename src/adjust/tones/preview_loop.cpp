// The adjustment dialogs' modal loop: it watches the dialog's values, runs the preview's passes
// while it polls for input, and hands clicks, the wheel, hovering and the dialog's keys to the
// windows.
#include "adjust/tones/live_preview.h"
#include "app/run/main_loop_hooks.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/hover.h"
#include "gui/shell/bubble.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "render/overlays/ants.h"

namespace {

// Waits for the next thing to do: pumps once without blocking while a pass has rows left (and runs
// the next band), else sleeps until input arrives. Ticks alone advance the marching ants and wait on.
void preview_loop_wait() {
  for (;;) {
    if (preview_state.pending) {
      poll_messages();
      preview_render();
    } else {
      processmessages();
    }
    call_hook(choose_tool_cursor_hook);
    track_hover(-1);
    if (timer_tick) {
      timer_tick = 0;
      step_marchingants(preview_state.image);
      if (!preview_state.pending && !slow_tick && !key_pending() && !mouse_left && mouse_wheel == 0) continue;
    }
    if (slow_tick) {
      const bool shown = check_bubble_help() != 0;
      reset_ticks();
      slow_tick = 0;
      if (shown) return;
      if (!preview_state.pending && !key_pending() && !mouse_left && mouse_wheel == 0) continue;
    }
    return;
  }
}

void preview_loop_hover(int32_t window) {
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  if (w.hover_proc && mouse_x >= w.x1 && mouse_x <= w.x2 && mouse_y >= w.y1 && mouse_y <= w.y2)
    w.hover_proc(mouse_x - w.x1, mouse_y - w.y1);
}

void preview_loop_wheel() {
  if (mouse_wheel == 0) return;
  const int32_t under = window_at(mouse_x, mouse_y);
  if (window_in_use(under) && window_table[under].key_proc)
    window_table[under].key_proc(under, mouse_wheel < 0 ? -2 : -1);
  mouse_wheel = 0;
}

// A key goes to the dialog as in every dialog (dialog_key: Return on the focused button, Esc as
// the close box); any other key is dropped. True when the dialog closed. A request to end the
// program cancels the dialog too and stays set for the main loop.
bool preview_loop_keys(int32_t window) {
  if (quit_requested) {
    if (window_in_use(window) && window_table[window].close_proc) window_table[window].close_proc();
    else close_window(window);
    return true;
  }
  if (!key_pending()) return false;
  const int32_t key = read_key();
  dialog_key(window, key, ctrl_down());
  return !window_in_use(window);
}

void preview_loop_click(int32_t window) {
  if (!take_click(1)) return;
  const int32_t under = window_at(mouse_x, mouse_y);
  if (under == window) {
    click_window(window);
  } else if (window_in_use(under) && window_table[under].activate_proc) {
    event_window = under;
    window_table[under].activate_proc();
  } else if (window_in_use(under)) {
    move_window(under, -1);
  }
  if (!window_in_use(window)) return;
  drop_selectionoutline();
  draw_selectionoutline(preview_state.image);
  preview_check_view();
}

}  // namespace

void preview_run(int32_t window) {
  const tpumploop pumping("adjust");
  forget_unseen_clicks();
  preview_state.pending = -1;
  preview_state.changed = -1;
  drop_selectionoutline();
  while (window_in_use(window)) {
    preview_check_watches();
    if (preview_state.changed) preview_state.pending = -1;
    preview_loop_wait();
    preview_loop_hover(window);
    preview_loop_wheel();
    if (preview_loop_keys(window)) break;
    preview_loop_click(window);
  }
  drop_selectionoutline();
}
