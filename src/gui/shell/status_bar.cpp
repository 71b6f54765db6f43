// Painting and hit-testing the status and task bar.
#include "gui/shell/status_bar.h"

#include <algorithm>

#include "gui/draw/draw_helpers.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"

// Paints the bar at the bottom of the screen and maps a point back to a task button.
// draw_statusbar and task_window_at both begin with layout_status_bar, which fills the task-area
// globals that the width and visibility tests read; both then take the same window list and button
// width, so hits agree with the painting. Changing a text variable alone shows nothing until
// draw_statusbar runs, which show_status_text does itself.
string255 status_text;
string255 status_default_text("Ready.");
string255 memory_text;
int32_t task_area_left = 106, task_area_right = 0, task_area_middle = 0, task_area_end = 0,
        status_text_left = 0;
string15 task_prefix[129];
void (*statusbar_hook)() = nullptr;

namespace {
constexpr int32_t button_full_width = 140;
// The memory field ends at its separator; the middle (task buttons and status text) is shown only
// when it has this much room.
constexpr int32_t memory_field_right = 100;
constexpr int32_t min_middle_width = 40;
// The bar's lines and the task buttons' light and dark lines take the bevel strengths of the bars.
int32_t line_strength() { return bevel_amounts[1]; }
int32_t button_light() { return bevel_amounts[0]; }
int32_t button_dark() { return bevel_amounts[2]; }

void separator(int32_t x, int32_t y) {
  darken_vline(x, y - 17, y - 1, line_strength());
  lighten_vline(x + 1, y - 17, y - 1, line_strength());
}

void draw_task_buttons(int32_t y) {
  int32_t windows[129];
  const int32_t n = collect_task_windows(windows);
  const int32_t width = task_button_width(n);
  for (int32_t k = 0; k < n; ++k) {
    // Two columns stay free between buttons: at width 140 a button covers x to x + 137 and the
    // next starts at x + 140.
    const int32_t x = task_area_left + k * width, x2 = x + width - 3;
    // The active window's button looks pressed: its top and left edges are darkened and the other
    // two lightened.
    const bool sunken = windows[k] == active_window;
    auto top_left = sunken ? darken_hline : lighten_hline;
    auto bottom_right = sunken ? lighten_hline : darken_hline;
    const int32_t a1 = sunken ? button_dark() : button_light(), a2 = sunken ? button_light() : button_dark();
    top_left(x, x2, y - 16, a1);
    (sunken ? darken_vline : lighten_vline)(x, y - 15, y - 2, a1);
    bottom_right(x, x2, y - 1, a2);
    (sunken ? lighten_vline : darken_vline)(x2, y - 15, y - 2, a2);
    string255 cut;
    fit_text_to_width(task_caption(windows[k]), width - 15, cut);
    draw_text_clipped(x + 6, y - 13, cut, text_color);
  }
}
}  // namespace

void layout_status_bar() {
  // With screen_max_x 1023 the right edge is 700, the middle 403, the buttons end at 397 and the
  // text starts at 410.
  task_area_left = 106;
  task_area_right = screen_max_x - 323;
  task_area_middle = task_area_left + (task_area_right - task_area_left) / 2;
  task_area_end = task_area_middle - 6;
  status_text_left = task_area_middle + 7;
}

// With the margins of layout_status_bar this holds from screen_max_x 469 upwards.
bool status_middle_shown() { return task_area_right - task_area_left >= min_middle_width; }

int32_t right_field_left() { return std::max(screen_max_x - 316, memory_field_right + 3); }

int32_t collect_task_windows(int32_t (&windows)[129]) {
  int32_t n = 0;
  for (int32_t w = 1; w <= max_windows; ++w) {
    const twinrecord& r = window_table[w];
    if (!r.inuse || (r.flags & wf_tool) || r.menu) continue;
    // Workspace 0 marks a window that belongs to every workspace.
    if (r.workspace != 0 && r.workspace != current_workspace) continue;
    windows[n++] = w;
  }
  return n;
}

int32_t task_button_width(int32_t count) {
  if (count <= 0) return button_full_width;
  // Width 0 means no buttons; task_window_at tests for it before dividing by the width.
  if (!status_middle_shown()) return 0;
  // With screen_max_x 1023 the room is 292 columns: two buttons keep 140 each, three shrink to 97.
  const int32_t room = task_area_end - task_area_left + 1;
  return count * button_full_width > room ? room / count : button_full_width;
}

int32_t task_window_at(int32_t x, int32_t y) {
  layout_status_bar();
  if (y < screen_max_y - 17 || y > screen_max_y || x < task_area_left) return 0;
  int32_t windows[129];
  const int32_t n = collect_task_windows(windows);
  const int32_t width = task_button_width(n);
  if (width <= 0) return 0;
  const int32_t k = (x - task_area_left) / width;
  // Rejects the gap after a button as well: at width 97 the first button takes x 106 to 200, and
  // 201 and 202 hit nothing.
  if (k >= n || x > task_area_left + (k + 1) * width - 3) return 0;
  return windows[k];
}

string255 task_caption(int32_t window) {
  const string255 caption = window_caption(window);
  std::string text;
  for (char c : caption.view())
    if (static_cast<unsigned char>(c) >= 32) text += c;
  // Cuts from the last '@' to the end, with the one character before it: "Notes @2" becomes
  // "Notes". An '@' at the start leaves an empty text, and the test for 0 keeps at - 1 from
  // wrapping.
  const size_t at = text.rfind('@');
  if (at != std::string::npos) text.erase(at == 0 ? 0 : at - 1);
  string255 result;
  // The range is tested before task_prefix is indexed with the window number.
  if (window >= 1 && window <= max_windows && task_prefix[window].size() > 0) {
    result = task_prefix[window].view();
    result.append(" ");
  }
  result.append(text);
  return result;
}

void draw_statusbar() {
  if (!screen_surface) return;
  layout_status_bar();
  const int32_t x = screen_max_x, y = screen_max_y;
  // A window lower than the bar keeps what fits of it.
  push_clip(0, y - 18, x, y);
  hline_clipped(0, x, y - 18, 0);
  fill_rect_clipped(0, y - 17, x, y, desktop_color);
  lighten_hline(0, x, y - 17, line_strength());
  darken_hline(0, x, y, line_strength());
  separator(memory_field_right, y);
  // A narrow window gives up the middle first; the right field never reaches into the memory field.
  const int32_t right_field = right_field_left();
  separator(right_field - 1, y);
  const int32_t saved_face = current_face;
  current_face = 7;
  string255 cut;
  fit_text_to_width(memory_text, 95, cut);
  push_clip(0, y - 17, memory_field_right - 1, y);
  draw_text_clipped(5, y - 13, cut, text_color);
  pop_clip();
  if (status_middle_shown()) {
    separator(task_area_middle, y);
    fit_text_to_width(status_text, task_area_right - status_text_left + 1, cut);
    draw_text_clipped(status_text_left, y - 13, cut, text_color);
    draw_task_buttons(y);
  }
  // Restored before the hook runs, so the right-hand painter starts with the caller's face, not
  // face 7.
  current_face = saved_face;
  push_clip(right_field + 1, y - 17, x, y);
  call_hook(statusbar_hook);
  pop_clip();
  pop_clip();
  // On a screen lower than the bar y - 18 is negative, so the copied area starts at row 0.
  update_rect(0, std::max(y - 18, 0), x, y);
}

void show_status_text(std::string_view text) {
  status_text = text.empty() ? status_default_text.view() : text;
  draw_statusbar();
}
