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

// Step 2, for the active window: the keys every dialog takes (dialog_key); true when the key was
// used. A key procedure takes from them only the keys it lists, so a window whose procedure only
// scrolls (the Effect Explorer, the text viewer) still closes on Esc.
bool focus_keys(int32_t key, int32_t modifiers) {
  return dialog_key(active_window, key, (modifiers & key_ctrl) != 0);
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
  const bool repeat = key_queue[0].repeat;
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
  if (run_shortcuts(key, modifiers, repeat)) return next_outer;
  if (modifiers == 0) run_tool_keys(key);
  return next_outer;
}
