// The engine of the question boxes: builds the window from a box description, runs the box's own
// event loop (idle tasks keep running) and takes the busy cursor's lock off while the box is open.
#include <SDL.h>

#include <algorithm>
#include <climits>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/gui_pictures.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/shell/dialog_header.h"
#include "gui/shell/question.h"
#include "gui/shell/question_internal.h"
#include "gui/text/font.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"

const tbmpimage* question_picture = nullptr;

void load_question_picture() {
  question_picture = stored_bitmap(stored_gui_pictures, stored_gui_picture_count, "question");
}

namespace {

constexpr int32_t button_width = 70;
constexpr int32_t button_pitch = 80;
constexpr int32_t line_pitch = 15;
constexpr int32_t minimum_client_width = 120;

void paint_band(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_dialog_header(x1, y1, x2, y2);
}

// The box closes its window itself once it has an answer, so the close button only reports.
void keep_open() {}

// The busy cursor's lock, taken off for the time of the box so that the arrow shows.
struct tcursorstate {
  int32_t locks = 0;
  int32_t shape = 0;
};

tcursorstate release_cursor() {
  tcursorstate saved;
  if (cursor_lock > 0) {
    saved.shape = current_cursor;
    saved.locks = cursor_lock;
    while (cursor_lock > 0) unlock_cursor();
  }
  set_cursor(cursor_arrow);
  return saved;
}

void restore_cursor(const tcursorstate& saved) {
  if (saved.locks == 0) return;
  set_cursor(saved.shape);
  for (int32_t i = 0; i < saved.locks; ++i) lock_cursor();
}

void add_buttons(const tquestionbox& box) {
  const int32_t n = static_cast<int32_t>(box.buttons.size());
  for (int32_t k = 0; k < n; ++k) {
    const tquestionbutton& b = box.buttons[k];
    const int32_t x1 = -button_pitch * (n - k);
    add_plain_button(x1, -27, x1 + button_width, -10, b.caption, b.greyed ? of_greyed : 0);
  }
}

void add_tips(const tquestionbox& box) {
  const int32_t n = static_cast<int32_t>(box.buttons.size());
  for (int32_t k = 0; k < n; ++k) {
    const int32_t x1 = -button_pitch * (n - k);
    add_tip(x1, -27, x1 + button_width, -10, box.buttons[k].tip);
  }
}

int32_t build_window(const tquestionbox& box) {
  // A short text would leave the left buttons outside the window, where nobody can click them:
  // the box is made at least as wide as its row of buttons and the window table's minimum.
  const int32_t buttons_width = button_pitch * static_cast<int32_t>(box.buttons.size()) + 16;
  int32_t width = std::max(box.width, buttons_width);
  width = std::max(width, minimum_client_width);
  int32_t x1, y1, x2, y2;
  place_window(width, box.height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, "", box.flags);
  if (window == 0) return 0;
  window_table[window].close_proc = keep_open;
  window_table[window].focus_button = box.focus;
  begin_objects();
  if (box.band_first) add_paint_area(0, 0, -1, 29, paint_band);
  add_buttons(box);
  add_tips(box);
  if (!box.band_first) add_paint_area(0, 0, -1, 29, paint_band);
  add_bitmap(15, 4, question_picture);
  add_label(55, 11, box.heading, text_color, 1);
  for (size_t i = 0; i < box.lines.size(); ++i)
    add_label(25, 42 + line_pitch * static_cast<int32_t>(i), box.lines[i], text_color, 0);
  end_objects(window);
  show_window(window);
  return window;
}

// Every answer is a distinct number, 0 among them (No of the Yes / No box), so "no answer yet" is
// a number no box gives.
constexpr int32_t no_answer = INT32_MIN;

// The answer a key gives, or no_answer when the key leaves the box open (Left and Right move the
// focus).
int32_t answer_key(const tquestionbox& box, int32_t window, int32_t key) {
  const int32_t n = static_cast<int32_t>(box.buttons.size());
  int32_t& focus = window_table[window].focus_button;
  switch (key) {
    case SDLK_ESCAPE: return box.escape_result;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!box.return_enabled || focus < 1 || focus > n) return no_answer;
      return box.buttons[focus - 1].result;
    case SDLK_LEFT:
      if (focus > 1) --focus;
      redraw_window(window);
      return no_answer;
    case SDLK_RIGHT:
      if (focus < n) ++focus;
      redraw_window(window);
      return no_answer;
    default: break;
  }
  for (const tquestionbutton& b : box.buttons)
    if (b.letter != 0 && b.letter == key) return b.result;
  return no_answer;
}

// The answer a click gives; no_answer when it activated nothing of the box's.
int32_t answer_click(const tquestionbox& box) {
  if (activated_object == activated_close) return box.escape_result;
  const int32_t first = box.band_first ? 2 : 1;
  const int32_t k = activated_object - first;
  if (activated_object <= 0 || k < 0 || k >= static_cast<int32_t>(box.buttons.size()))
    return no_answer;
  return box.buttons[k].result;
}

}  // namespace

// A tool window that asks (the Yes / No box, the file selector and its small dialogs) never takes
// the focus, so a modal dialog that asked stays the active window and the click dispatch would turn
// every press on the asking window away: the asking window is reachable while it runs, and only the
// press on its own window is handed on. A refused press leaves activated_object untouched, so it is
// cleared first: a value left from an earlier click must not count as an answer.
void click_tool_dialog(int32_t window) {
  activated_object = 0;
  const int32_t asking = active_window;
  const bool modal_asker = asking != window && window_in_use(asking) &&
                           (window_table[asking].flags & wf_modal) != 0;
  if (modal_asker) active_window = 0;
  click_window(window);
  if (modal_asker && active_window == 0 && window_in_use(asking)) active_window = asking;
}

int32_t run_question_box(const tquestionbox& box) {
  const tpumploop pumping("question");
  const tcursorstate saved = release_cursor();
  current_face = 0;
  int32_t window = build_window(box);
  // Without a free window slot nobody can answer: the safe answer is the one Escape gives.
  int32_t answer = window == 0 ? box.escape_result : no_answer;
  forget_unseen_clicks();
  while (answer == no_answer) {
    reset_ticks();
    call_hook(track_hover_hook, -1);
    processmessages();
    if (slow_tick) {
      slow_tick = 0;
      const int32_t shown = call_hook_or(0, check_bubble_help_hook);
      if (!shown) continue;
      timer_tick = 0;
    }
    if (timer_tick) {
      timer_tick = 0;
      processmessages();
    }
    run_idle_tasks();
    if (take_click(1)) {
      click_tool_dialog(window);
      answer = answer_click(box);
      if (answer != no_answer) break;
    }
    if (key_pending()) answer = answer_key(box, window, read_key());
  }
  close_window(window);
  restore_cursor(saved);
  return answer;
}
