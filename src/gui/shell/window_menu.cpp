// The task button's left click and the window menu.
#include "gui/shell/window_menu.h"

#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_resize.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"

namespace {
// Acts on a window from its task button or its menu: mode 0 restores, minimizes or activates it,
// and another mode opens the menu. miniwinmenu finds the window, builds and runs the menu, frees
// it and hands the chosen number to act. The enum has to follow the order in which
// build_window_menu adds its entries, the separator included, because act knows an entry by its
// number alone.
enum : int32_t {
  id_restore = 1, id_move, id_resize, id_minimize, id_maximize, id_move_to, id_sticky,
  id_separator, id_close
};
// Workspace entries are numbered from 101, clear of the numbers above; act subtracts the base, so
// 102 means workspace 2.
constexpr int32_t workspace_base = 100;

void click_task_button(int32_t window) {
  twinrecord& r = window_table[window];
  if (r.minimized) restore_window(window);
  else if (window == active_window) minimize_window(window);
  else activate_window(window);
  wait_button_up(1);
}

tmenurecord* workspace_submenu(const twinrecord& r) {
  new_menu_base(workspace_base);
  // A sticky window belongs to no single workspace, so the submenu offers one greyed entry until
  // Sticky is switched off.
  if (r.workspace == 0) {
    add_menu_item(tr("none"), mi_greyed);
  } else {
    for (int32_t n = 1; n <= workspace_count; ++n)
      add_radio_item(std::string(tr("Workspace")) + " " + std::to_string(n), n == current_workspace, 0);
  }
  return get_current_menu();
}

tmenurecord* build_window_menu(int32_t window, tmenurecord*& submenu) {
  const twinrecord& r = window_table[window];
  const bool minimized = r.minimized != 0, maximized = window_is_maximized(window);
  const bool max_button = (r.flags & wf_maximize) != 0;
  auto greyed = [](bool off) { return off ? mi_greyed : 0; };
  // The submenu is finished and its pointer taken before new_menu_base(0) begins the window's own
  // menu.
  submenu = workspace_submenu(r);
  new_menu_base(0);
  // A maximized window can be restored here if it has a maximize button; a minimized one always
  // can.
  const bool can_restore = minimized || (maximized && max_button);
  add_menu_item(tr("Restore"), can_restore ? mi_bold : mi_greyed);
  add_menu_item(tr("Move"), greyed(minimized));
  add_menu_item(tr("Resize"), greyed(!(r.flags & wf_resizable) || minimized));
  add_menu_item(tr("Minimize"), greyed(!(r.flags & wf_minimize) || minimized));
  add_menu_item(tr("Maximize"), greyed(!max_button || minimized || maximized));
  add_submenu(tr("Move to"), submenu, 0);
  add_check_item(tr("Sticky"), r.workspace == 0, 0);
  add_menu_item("", mi_separator);
  // On a minimized window Restore is the bold entry, so Close is plain there.
  const int32_t close_flags = !(r.flags & wf_close) ? mi_greyed : (minimized ? 0 : mi_bold);
  add_menu_item(tr("Close"), close_flags);
  return get_current_menu();
}

void restore_to_preferred_size(int32_t window) {
  twinrecord& r = window_table[window];
  int32_t width = r.x2 - r.x1, height = r.y2 - r.y1;
  call_hook(r.size_proc, window, width, height);
  // Writes the new corners straight into the window's record, so the desktop has to be repainted
  // afterwards.
  place_window(width, height, r.x1, r.y1, r.x2, r.y2, tplacefit::inside_free_area);
  redraw_desktop();
}

void close_from_menu(int32_t window) {
  // The close procedure takes no argument, so the window's number is put into these globals before
  // it is called.
  event_window = window;
  close_button_window = window;
  if (window_table[window].close_proc) {
    window_table[window].close_proc();
  } else {
    int32_t w = window;
    close_window(w);
  }
}

void act(int32_t window, int32_t chosen) {
  twinrecord& r = window_table[window];
  switch (chosen) {
    case id_restore:
      if (r.minimized) restore_window(window);
      else restore_to_preferred_size(window);
      return;
    case id_move: move_window(window, 0); return;
    case id_resize: resize_window(window, 0, -1, -1, 0, 0, 0); return;
    case id_minimize: minimize_window(window); return;
    case id_maximize: maximize_window(window); return;
    case id_sticky:
      // Switching Sticky off puts the window into the workspace now shown, so it does not vanish
      // from view.
      r.workspace = r.workspace == 0 ? current_workspace : 0;
      draw_statusbar();
      return;
    case id_close: close_from_menu(window); return;
    default: break;
  }
  if (chosen > workspace_base && chosen < workspace_base + 100) {
    r.workspace = chosen - workspace_base;
    redraw_desktop();
    // The moved window may have left the current workspace, so the active window is chosen anew
    // before the bar is drawn.
    activate_top_window();
    draw_statusbar();
  }
}
}  // namespace

void miniwinmenu(int32_t mode, int32_t window, int32_t upward) {
  // Window 0 asks for the one under the mouse; when no task button lies there it stays 0 and the
  // next test has to turn it away.
  if (window == 0) window = task_window_at(mouse_x, mouse_y);
  if (!window_in_use(window)) return;
  if (mode == 0) {
    click_task_button(window);
    return;
  }
  tmenurecord* submenu = nullptr;
  tmenurecord* menu = build_window_menu(window, submenu);
  // Starts at 0, which the test before act takes as no choice.
  int32_t chosen = 0;
  executemenu(mouse_x, mouse_y, menu, chosen, mf_panel | (upward == -1 ? mf_upwards : 0));
  free_menu_tree(menu);
  draw_statusbar();
  // The window is tested again because the menu ran since the first test, and act uses its table
  // entry.
  if (window_in_use(window) && chosen > 0) act(window, chosen);
}
