// The scan dialog (see scan_dialog.h).
#include "services/devices/scan_dialog.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "os/translation.h"

namespace {

// Builds a small modal window with one dropdown for each option the device offers, then runs a
// private loop until the user answers. The dropdowns get the address of the chosen entry in the
// caller's choices, while the buttons, Esc, the close button and a quit request write
// scan_dialog_state. That state is file-wide because the buttons' handlers capture nothing, so
// only one such dialog can run at a time.
constexpr int32_t scan_dialog_width = 260;
constexpr int32_t scan_row_pitch = 24;
// Frame, the buttons' band and the margins around the rows.
constexpr int32_t scan_dialog_base_height = 78;

enum class tscanstate { running, scan, cancel };
tscanstate scan_dialog_state = tscanstate::running;

// The rows the device has: its modes, its resolutions (an option it lacks shows no row).
struct tscanrow {
  const char* label;
  tscanchoice tscanchoices::*choice;
};
constexpr tscanrow scan_rows[] = {
    {"Mode:", &tscanchoices::mode},
    {"Resolution:", &tscanchoices::resolution},
};

bool scan_row_shown(const tscanchoices& choices, const tscanrow& row) {
  return (choices.*row.choice).option > 0 && !(choices.*row.choice).captions.empty();
}

// The window's height follows from this count, so it must use the same test as the loop that adds
// the controls. With both rows shown the height is 78 + 24 * 2 = 126.
int32_t scan_shown_rows(const tscanchoices& choices) {
  int32_t n = 0;
  for (const tscanrow& row : scan_rows) n += scan_row_shown(choices, row);
  return n;
}

// Items are added in the order of the captions, so the first caption is item 1, matching the
// 1-based chosen. The caller frees the menu.
tmenurecord* scan_choice_menu(const tscanchoice& choice) {
  new_menu();
  for (const std::string& caption : choice.captions) add_menu_item(caption, 0);
  return get_current_menu();
}

void scan_run_dialog(int32_t window) {
  const tpumploop pumping("scanner");
  forget_unseen_clicks();
  // If the window goes away by other means, the loop ends with the state still running, which the
  // caller reports as cancel.
  while (scan_dialog_state == tscanstate::running && window_in_use(window)) {
    dialog_pass();
    if (quit_requested) {
      scan_dialog_state = tscanstate::cancel;  // the request stays for the main loop
      break;
    }
    run_idle_tasks();
    // Its close procedure leaves the closing to this loop, so Esc cancels here; Return presses the
    // focused button as in every dialog.
    while (key_pending() && scan_dialog_state == tscanstate::running) {
      const int32_t key = read_key();
      if (key == SDLK_ESCAPE) scan_dialog_state = tscanstate::cancel;
      else dialog_key(window, key, ctrl_down());
    }
    if (scan_dialog_state != tscanstate::running) break;
    if (take_click(1)) {
      int32_t mx = 0, my = 0;
      get_mouse_xy(mx, my);
      // A click outside is dropped before activated_object is read, since that could still name
      // the object of an earlier click.
      if (!point_in_window(window, mx, my)) continue;
      click_tool_dialog(window);
      if (activated_object == activated_close) scan_dialog_state = tscanstate::cancel;
    }
  }
}

}  // namespace

void scan_dialog_rect(const tscanchoices& choices, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  place_window(scan_dialog_width, scan_dialog_base_height + scan_row_pitch * scan_shown_rows(choices), x1, y1, x2, y2);
}

tscananswer scan_settings_dialog(std::string_view name, tscanchoices& choices) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  scan_dialog_rect(choices, x1, y1, x2, y2);
  int32_t window = create_window(x1, y1, x2, y2, name, wf_close | wf_modal);
  if (window == 0) return tscananswer::failed;
  window_table[window].close_proc = leave_closing_to_loop;
  std::vector<tmenurecord*> menus;
  begin_objects();
  int32_t y = 8;
  for (const tscanrow& row : scan_rows) {
    if (!scan_row_shown(choices, row)) continue;
    tscanchoice& choice = choices.*row.choice;
    menus.push_back(scan_choice_menu(choice));
    add_label(8, y + 4, tr(row.label), text_color, 0);
    add_dropdown(100, y, -8, y + 17, menus.back(), &choice.chosen);
    y += scan_row_pitch;
  }
  add_separator(4, -5, -27);
  add_button(-130, -22, -70, -5, tr("Scan"), [] { scan_dialog_state = tscanstate::scan; }, 0);
  add_button(-65, -22, -5, -5, tr("Cancel"), [] { scan_dialog_state = tscanstate::cancel; }, 0);
  end_objects(window);
  // The state keeps its value from the previous dialog; without this reset the loop would end at
  // once.
  scan_dialog_state = tscanstate::running;
  show_window(window);
  scan_run_dialog(window);
  close_window(window);
  // The dropdowns were given these menus, so they are freed only after the window is closed.
  for (tmenurecord*& menu : menus) free_menu(menu);
  return scan_dialog_state == tscanstate::scan ? tscananswer::scan : tscananswer::cancel;
}
