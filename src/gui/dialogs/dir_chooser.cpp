// The folder chooser and its folder history.
#include "gui/dialogs/dir_chooser.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "os/translation.h"

// Runs the modal folder chooser from building its window to handing back the path.
// app_directorymanager fills the tree, the history menu and the window, then run_chooser loops
// until chooser_result leaves running, the window closes, or a quit request, the close button or a
// click beside a fixed chooser ends it. The buttons only write chooser_result; the path is handed
// back after the loop. The state is global, shared with the folder tree, so one chooser can run at
// a time.
int32_t dir_chooser_fixed = 0;
int32_t dir_chooser_fixed_x = 0, dir_chooser_fixed_y = 0;
int32_t dir_chooser_repaint = 0;
int32_t dir_chooser_window = 0;

namespace {

constexpr int32_t tree_column = 205;
constexpr size_t chooser_caption_bytes = 63;  // of a menu caption

enum class tchooserresult { running, ok, cancel };
// Any end of the loop that leaves this at running counts as cancelled, since only ok hands back a
// path.
tchooserresult chooser_result = tchooserresult::running;
tmenurecord* history_menu = nullptr;
int32_t* chooser_panel_scroll = nullptr;
int32_t* chooser_panel_maximum = nullptr;

// Builds the drop-down list anew from the used places of browse_paths, giving up the previous menu
// first. Long paths go in as path_caption texts, which restore_history_choice later turns back.
void rebuild_history_menu() {
  if (history_menu) free_menu(history_menu);
  new_menu();
  history_menu = get_current_menu();
  bool any = false;
  for (const string255& p : browse_paths)
    if (!p.empty()) {
      add_menu_item(path_caption(p.view()), 0);
      any = true;
    }
  // With no history the list still gets one line, greyed so that it cannot be chosen.
  if (!any) add_menu_item("", mi_greyed);
}

// The drop-down list writes the chosen item's caption into the path field; a shortened caption
// is turned back into its folder.
void restore_history_choice() {
  // Paths of up to 63 bytes are passed over, because path_caption returns them unchanged and the
  // field already holds the right text.
  for (const string255& p : browse_paths)
    if (!p.empty() && p.size() > chooser_caption_bytes && path_caption(p.view()) == tree_path.view()) {
      tree_path = p;
      return;
    }
}

void ok_clicked() { chooser_result = tchooserresult::ok; }
void cancel_clicked() { chooser_result = tchooserresult::cancel; }

// Keeps OK greyed while the path field is empty, so that an empty path is not handed back as a
// choice.
void chooser_ok_state(uint16_t& flags) {
  if (tree_path.empty()) flags |= of_greyed;
  else flags &= static_cast<uint16_t>(~of_greyed);
}

void go_clicked() {
  set_cursor(cursor_busy);
  // The tree redraws itself here through dir_tree_owner, which app_directorymanager has set to
  // this window.
  open_tree_path(tree_path.view(), true);
  set_cursor(cursor_arrow);
  call_hook_else([](int32_t, int32_t) { redraw_window(dir_chooser_window); }, tree_chosen_hook, -1, -1);
}

// Takes the width from the scroll bar's picture, or 13 when there is none; the layout keeps this
// much room beside the tree or the panel.
int32_t scrollbar_width() {
  return scrollbar_v_top ? image_buffer_width(scrollbar_v_top) - 1 : 13;
}

// Lays out one of two forms: with a panel painter the tree keeps a fixed column and the panel
// starts at tree_column; without one the tree takes the whole width. history_menu must exist
// already, since the path field is given it here.
void build_objects(tpaintareaproc panel_paint, tmouseareaproc panel_mouse,
                   tobjectproc options) {
  const int32_t bar = scrollbar_width();
  begin_objects();
  if (panel_paint) {
    add_combo_edit(2, 3, 168, 20, history_menu, &tree_path, cf_string);
    add_button(173, 3, 200, 20, tr("Go"), go_clicked, 0);
    add_paint_area(2, 23, 184, -27, draw_dir_tree);
    add_mouse_area(2, 23, 184, -27, dir_tree_click);
    add_scrollbar(187, 23, 200, -27, &dir_tree_scroll, 0, &dir_tree_max_scroll);
    int32_t right = -3;
    if (chooser_panel_scroll && chooser_panel_maximum) {
      // With a bar width of 13 the scroll bar runs from -16 to -3 and the panel ends at -18, so
      // the two do not overlap.
      right = -bar - 5;
      add_scrollbar(-bar - 3, 3, -3, -27, chooser_panel_scroll, 0, chooser_panel_maximum);
    }
    add_paint_area(tree_column, 3, right, -27, panel_paint);
    add_mouse_area(tree_column, 3, right, -27, panel_mouse);
    if (options) add_button(4, -22, 64, -5, tr("Options"), options, 0);
  } else {
    add_combo_edit(2, 3, -35, 20, history_menu, &tree_path, cf_string);
    add_button(-30, 3, -3, 20, tr("Go"), go_clicked, 0);
    add_paint_area(2, 23, -bar - 6, -27, draw_dir_tree);
    add_mouse_area(2, 23, -bar - 6, -27, dir_tree_click);
    add_scrollbar(-bar - 3, 23, -3, -27, &dir_tree_scroll, 0, &dir_tree_max_scroll);
  }
  add_state_button(-130, -22, -70, -5, tr("OK"), ok_clicked, chooser_ok_state);
  add_button(-65, -22, -5, -5, tr("Cancel"), cancel_clicked, 0);
  end_objects(dir_chooser_window);
}

int32_t create_chooser(int32_t panel_width, int32_t height, bool panel) {
  const int32_t width = panel ? panel_width + 210 : 260;
  int32_t x1, y1, x2, y2;
  int32_t flags = wf_close | wf_resizable;
  if (dir_chooser_fixed) {
    x1 = dir_chooser_fixed_x;
    y1 = dir_chooser_fixed_y;
    // Both corners belong to the window: 260 wide at x 100 ends at 359.
    x2 = x1 + width - 1;
    y2 = y1 + height - 1;
    flags |= wf_fixed;
  } else {
    place_window(width, height, x1, y1, x2, y2);
  }
  const int32_t window = create_window(x1, y1, x2, y2, tr("Choose directory"), flags);
  // Returns before window_table is touched; the caller then skips the loop and hands back an empty
  // path.
  if (window == 0) return 0;
  twinrecord& w = window_table[window];
  const tbordersizes& b = window_border_sizes;
  // The borders are added, so the minimum holds for the client area whatever the skin's border
  // sizes are.
  w.min_width = b.left + (panel ? 240 : 160) + b.right;
  w.min_height = b.top + 180 + b.bottom;
  w.close_proc = leave_closing_to_loop;
  return window;
}

// The wheel scrolls the caller's panel when the pointer lies right of the tree column, else the
// tree, 32 pixels a step.
void wheel_step() {
  const twinrecord& w = window_table[dir_chooser_window];
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  const int32_t step = mouse_wheel > 0 ? -32 : 32;
  // Both pointers are needed to scroll the panel. Its maximum is raised to at least 0 before
  // clamping, because std::clamp needs a low bound that is not above the high one.
  if (chooser_panel_scroll && chooser_panel_maximum && mx > w.x1 + window_border_sizes.left + tree_column) {
    *chooser_panel_scroll = std::clamp(*chooser_panel_scroll + step, 0, std::max(*chooser_panel_maximum, 0));
  } else {
    dir_tree_scroll = std::clamp(dir_tree_scroll + step, 0, dir_tree_max_scroll);
  }
  redraw_window(dir_chooser_window);
}

// The window that takes the keys and clicks: a modal window opened over the chooser (the image
// browser's Options), which lies on top, else the chooser itself.
int32_t chooser_top_window() {
  const int32_t top = active_window;
  if (top != dir_chooser_window && window_in_use(top) && (window_table[top].flags & wf_modal)) return top;
  return dir_chooser_window;
}

// Runs the passes until the chooser ends; fixed makes a click beside the window end it too. It
// leaves the window open, as the caller still reads its size.
void run_chooser(bool fixed) {
  const tpumploop pumping("folder chooser");
  forget_unseen_clicks();
  while (chooser_result == tchooserresult::running && window_in_use(dir_chooser_window)) {
    // While a background task has more to do the loop only looks at its input: it must not sleep
    // until the next tick between the steps of the work.
    const bool ticked = dialog_pass(!idle_pass_wanted());
    if (quit_requested) break;
    // Background work goes on while the chooser is open: the compositor, and the image browser's
    // thumbnails in its panel.
    run_idle_tasks();
    // The flag is cleared only when the redraw is really made, so a request that meets a busy
    // redraw waits for a later tick. Several requests between two ticks cost one redraw.
    if (ticked && dir_chooser_repaint && !redraw_busy) {
      dir_chooser_repaint = 0;
      redraw_window(dir_chooser_window);
    }
    if (mouse_wheel != 0) wheel_step();
    // Esc closes the topmost window first.
    while (key_pending() && chooser_result == tchooserresult::running) {
      // Other keys are taken from the queue and dropped here.
      if (read_key() != SDLK_ESCAPE) continue;
      // Asked again for each Esc, since the one before may have closed the window on top.
      const int32_t top = chooser_top_window();
      if (top == dir_chooser_window)
        chooser_result = tchooserresult::cancel;
      else
        close_window_by_key(top);
    }
    // After Esc has cancelled, a click that came in the same pass must not be acted on any more.
    if (chooser_result != tchooserresult::running) break;
    if (take_click(1)) {
      int32_t mx = 0, my = 0;
      get_mouse_xy(mx, my);
      // While a window lies over the chooser, clicks go to it, and none beside it.
      const int32_t top = chooser_top_window();
      if (top != dir_chooser_window) {
        if (point_in_window(top, mx, my)) click_tool_dialog(top);
        // The click is already used up by take_click, so one beside the upper window has no effect
        // on the chooser.
        continue;
      }
      const bool inside = point_in_window(dir_chooser_window, mx, my);
      // A chooser put at a fixed place closes like a pop-up when the click falls outside it; the
      // result stays running and so means cancelled.
      if (fixed && !inside && active_window == dir_chooser_window) break;
      if (inside) {
        click_tool_dialog(dir_chooser_window);
        // The click may have picked a shortened caption from the history; it is turned back before
        // the loop can end and the path is handed over.
        restore_history_choice();
        if (activated_object == activated_close) break;
      }
    }
  }
}

}  // namespace

void add_browse_path(std::string_view path) {
  if (path.empty()) return;
  string255* begin = browse_paths;
  string255* end = browse_paths + browse_path_count;
  string255* found = std::find_if(begin, end, [&](const string255& p) { return p.view() == path; });
  if (found != end) {
    // Moves the found path to the front and the ones before it down by one: A B C with C found
    // becomes C A B.
    std::rotate(begin, found, found + 1);
    return;
  }
  string255* empty = std::find_if(begin, end, [](const string255& p) { return p.empty(); });
  if (empty != end) {
    *empty = path;
  } else {
    // The last path comes to the front, where the new one overwrites it; the others keep their
    // order, one place further down.
    std::rotate(begin, end - 1, end);
    *begin = path;
  }
  if (history_menu) rebuild_history_menu();
}

// Only sets the result. The loop sees it at its next test, and app_directorymanager then closes
// the window.
void dir_chooser_accept() {
  if (window_in_use(dir_chooser_window)) chooser_result = tchooserresult::ok;
}

void app_directorymanager(string255& path, std::string_view suffix, int32_t panel_width, int32_t height,
                          tpaintareaproc panel_paint, tmouseareaproc panel_mouse, tobjectproc options,
                          int32_t* panel_scroll, int32_t* panel_maximum, int32_t) {
  // A second call while a chooser is open gets an empty path, the same answer as a cancel, and
  // leaves the running chooser's state alone.
  if (window_in_use(dir_chooser_window)) {
    path = "";
    return;
  }
  const bool panel = panel_paint != nullptr;
  const bool no_start = path.view() == "#";
  // Without a start folder the default is 240, with or without a panel.
  if (height == 0) height = no_start ? 240 : (panel ? 480 : 280);
  // The first rows must be in the tree before open_tree_path looks for a place to start from.
  app_adddefaultdirs();
  tree_suffix = suffix;
  tree_chosen_hook = panel_mouse;
  chooser_panel_scroll = panel_scroll;
  chooser_panel_maximum = panel_maximum;
  tree_path = no_start ? std::string_view() : path.view();
  dir_tree_scroll = dir_tree_max_scroll = dir_tree_current = 0;
  chooser_result = tchooserresult::running;
  rebuild_history_menu();
  // Remembered before the globals are cleared below, so that the fixed place serves this chooser
  // only.
  const bool fixed = dir_chooser_fixed != 0;
  dir_chooser_window = create_chooser(panel_width, height, panel);
  dir_chooser_fixed = dir_chooser_fixed_x = dir_chooser_fixed_y = 0;
  if (dir_chooser_window != 0) {
    // Set before the path is opened, because the tree redraws its owner.
    dir_tree_owner = dir_chooser_window;
    build_objects(panel_paint, panel_mouse, options);
    show_window(dir_chooser_window);
    if (!tree_path.empty()) {
      set_cursor(cursor_busy);
      open_tree_path(tree_path.view(), true);
      set_cursor(cursor_arrow);
      call_hook(tree_chosen_hook, -1, -1);
    }
    run_chooser(fixed);
    // The client area is the panel and the 210 pixels of the tree column.
    const twinrecord& w = window_table[dir_chooser_window];
    const tbordersizes& b = window_border_sizes;
    // The last size is kept as the panel's share: a window 800 wide with borders of 4 on each side
    // gives 800 - 8 - 210 = 582.
    dir_browser_width = w.x2 - w.x1 + 1 - b.left - b.right - 210;
    dir_browser_height = w.y2 - w.y1 + 1 - b.top - b.bottom;
  }
  path = chooser_result == tchooserresult::ok ? tree_path.view() : std::string_view();
  close_window(dir_chooser_window);
  free_menu(history_menu);
  release_dir_tree();
  tree_chosen_hook = nullptr;
  chooser_panel_scroll = chooser_panel_maximum = nullptr;
}
