// Key handling of the main loop: one key per pass, taken through fixed steps: Return dismisses a
// message window, and is used up by it; the focused window's push buttons and Esc; F7; the exit keys; the active
// window's own keys (and nothing further while a modal window is active); then the global
// shortcut tables, the tool letters and the digit keys.
#include <SDL.h>

#include "app/run/main_loop_hooks.h"
#include "app/run/main_loop_internal.h"
#include "app/run/shutdown.h"
#include "app/ui/message.h"
#include "app/ui/skin.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/input_state.h"

namespace {

// Step 1: the highest-numbered open message window gets its OK. True when there was one: the
// Return that closed it is its own and goes no further (it would press the button of the window
// under the message, the search results' "Search" under "More than 5000 ...").
bool dismiss_message_window() {
  for (int32_t w = max_windows; w >= 1; --w) {
    if (!window_in_use(w) || window_table[w].close_proc != message_ok) continue;
    event_window = w;
    message_ok();
    return true;
  }
  return false;
}

// A click 3 pixels inside the focused push button's top-left corner, as the user would make it.
void click_focused_button(int32_t window) {
  const twinrecord& w = window_table[window];
  click_window_at(window, w.x1 + w.focus_x + 3, w.y1 + w.focus_y + 3);
}

// Step 2, for a dialog-like active window; true when the key was used.
bool focus_keys(int32_t key, int32_t modifiers) {
  const int32_t window = active_window;
  if (!window_in_use(window)) return false;
  twinrecord& w = window_table[window];
  if ((w.flags & (wf_tool | wf_no_focus)) || w.key_proc) return false;
  const bool has_buttons = w.button_count > 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if ((modifiers & key_ctrl) || !has_buttons || w.focus_button < 1) return false;
      click_focused_button(window);
      return true;
    case SDLK_ESCAPE:
      close_window_by_key(window);
      return true;
    case SDLK_RIGHT:
    case SDLK_LEFT: {
      if (!has_buttons) return false;
      const int32_t step = key == SDLK_RIGHT ? 1 : -1;
      int32_t focus = w.focus_button + step;
      if (focus < 1) focus = 1;
      if (focus > w.button_count) focus = w.button_count;
      w.focus_button = focus;
      redraw_window(window);
      return true;
    }
    default: return false;
  }
}

bool exit_key(int32_t key, int32_t modifiers) {
  return (modifiers == key_alt && (key == SDLK_x || key == SDLK_F4)) ||
         (modifiers == key_ctrl && key == SDLK_q);
}

// Step 5: a key the active window lists goes to its key procedure.
bool window_key(int32_t key) {
  const int32_t window = active_window;
  if (!window_in_use(window)) return false;
  twinrecord& w = window_table[window];
  if (!w.key_proc) return false;
  const int32_t count = w.key_count < 16 ? w.key_count : 16;
  for (int32_t i = 0; i < count; ++i) {
    if (w.keys[i] != key) continue;
    w.key_proc(window, key);
    return true;
  }
  return false;
}

}  // namespace

bool key_bound(int32_t key, bool shift, bool ctrl, bool alt) {
  const int32_t modifiers = (shift ? key_shift : 0) | (ctrl ? key_ctrl : 0) | (alt ? key_alt : 0);
  return exit_key(key, modifiers) || shortcut_row_matches(key, modifiers);
}

tpassnext handle_key() {
  // A wheel step without a key: reading the empty queue would only forget the held modifiers.
  if (!key_pending()) return next_outer;
  const int32_t key = read_key();
  const int32_t modifiers = held_modifiers();

  if (key == SDLK_RETURN && dismiss_message_window()) return next_outer;
  if (focus_keys(key, modifiers)) return next_outer;
  if (key == SDLK_F7) {
    call_hook(redraw_top_bar_hook);
    redraw_desktop();
    update_screen();
    return next_outer;
  }
  // Refused or cancelled, the exit keys mean nothing further (Alt+X is no menu hotkey then).
  if (exit_key(key, modifiers)) return exit_request() ? next_exit : next_outer;
  if (window_key(key) || modal_window_active()) return next_outer;
  if (run_shortcuts(key, modifiers)) return next_outer;
  if (modifiers == 0) run_tool_keys(key);
  return next_outer;
}
