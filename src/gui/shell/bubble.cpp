// Bubble help texts, the bubble box and its wait.
#include "gui/shell/bubble.h"

#include <string>
#include <vector>

#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/hover.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"

int32_t bubble_visible = 0;
int32_t bubble_done_flag = 0;
void (*bubble_done_hook)() = nullptr;

namespace {
constexpr int32_t shade = 144, corner_shade = 24;

std::vector<std::string> bubble_lines(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c != 6 && c != 7) clean += c;
  std::vector<std::string> lines(1);
  for (char c : clean) {
    if (c == ';') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

std::string docked_title_text(const twinrecord& r, int32_t x, int32_t y) {
  int32_t by = r.y2 - 5;
  const bool in_column = x >= r.x1 + 5 && x <= r.x1 + 16;
  struct { int32_t flag; const char* text; } buttons[] = {
      {wf_close, "Close window"}, {wf_minimize, "Restore docked window"}};
  for (const auto& b : buttons) {
    if (!(r.flags & b.flag)) continue;
    if (in_column && y <= by && y > by - 13) return std::string(tr(b.text));
    by -= 13;
  }
  if (!(r.flags & wf_no_title) && x >= r.x1 + 4 && x <= r.x1 + 17 && y >= r.y1 + 3 && y <= by)
    return std::string(r.title.view());
  return {};
}

std::string title_text(int32_t window, int32_t x, int32_t y) {
  const twinrecord& r = window_table[window];
  if (r.docked) return docked_title_text(r, x, y);
  if (r.flags & wf_no_title) return {};
  const bool in_row = y >= r.y1 + 5 && y <= r.y1 + 16;
  const bool tool = (r.flags & wf_tool) != 0;
  struct { bool present; const char* text; } buttons[] = {
      {(r.flags & wf_close) != 0, "Close window"},
      {(r.flags & wf_maximize) != 0,
       window_is_maximized(window) ? "Restore window" : "Maximize window"},
      {(r.flags & wf_minimize) != 0,
       tool ? "Dock window" : "Minimize window"},
      {!r.long_text.empty(), "Show dialog tip"}};
  int32_t bx = r.x2 - 5;
  for (const auto& b : buttons) {
    if (!b.present) continue;
    if (in_row && x <= bx && x > bx - 13) return std::string(tr(b.text));
    bx -= 13;
  }
  if (x >= r.x1 + 3 && x <= bx && y >= r.y1 + 4 && y <= r.y1 + 17)
    return std::string(window_caption(window).view());
  return {};
}

// The bar's black top line; the rows below it are the status bar's fields.
int32_t status_bar_top() { return screen_max_y - 18; }

// While a modal window is active, the window whose title and tips have bubbles: that window only.
// Another window can take no click meanwhile, and its bubble, drawn over the dialog, would stay
// there as a stale picture of what lies behind it.
bool bubble_allowed_for(int32_t window) {
  if (!window_in_use(active_window) || !(window_table[active_window].flags & wf_modal)) return true;
  return window == active_window;
}

bool user_acted(int32_t x, int32_t y) {
  return mouse_x != x || mouse_y != y || mouse_left || mouse_right || mouse_middle ||
         mouse_wheel != 0 || key_pending() || bubble_done_flag;
}
}  // namespace

std::string bubble_text_at(int32_t x, int32_t y) {
  layout_status_bar();
  if (y > screen_max_y - 19) {
    if (x >= 0 && x <= 100) return std::string(tr("Used memory/Memory limit (Swapped memory)"));
    if (x >= status_text_left && x <= task_area_right) return std::string(status_text.view());
  }
  const int32_t window = window_under_mouse(x, y);
  if (!window || !bubble_allowed_for(window)) return {};
  return title_text(window, x, y);
}

void bubble_size(std::string_view text, int32_t& width, int32_t& height) {
  const auto lines = bubble_lines(text);
  const int32_t saved_face = current_face;
  current_face = 1;
  int32_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, text_width(line));
  current_face = saved_face;
  width = widest + 9;
  height = 16 + 15 * (static_cast<int32_t>(lines.size()) - 1);
}

void bubble_position(int32_t mx, int32_t my, int32_t width, int32_t height, int32_t& x,
                     int32_t& y) {
  x = mx;
  y = my + 16;
  if (x + width + 8 > screen_max_x) x = screen_max_x - width - 8;
  if (my >= status_bar_top()) {
    // A field of the status bar: the box stands above the bar, so the field stays readable.
    y = status_bar_top() - 3 - height - 1;
  } else if (my + height + 24 > screen_max_y) {
    y = screen_max_y - height - 8;
  }
}

void show_bubble(std::string_view text) {
  int32_t width, height, x, y;
  bubble_size(text, width, height);
  bubble_position(mouse_x, mouse_y, width, height, x, y);
  const int32_t x2 = std::min(x + width + 3, screen_max_x), y2 = std::min(y + height + 3, screen_max_y);
  x = std::max(x, 0);
  y = std::max(y, 0);
  // Kept through the save slots, whatever the clip: the screen may change size before it goes back.
  timagebuffer* saved = new_image_buffer(x2 - x + 1, y2 - y + 1);
  if (saved) get_image(x, y, x2, y2, saved);
  push_clip(x, y, x2, y2);
  darken_rect(x + 1, y + 1, x + width - 1, y + height - 1, shade);
  darken_hline(x + 2, x + width - 2, y, shade);
  darken_hline(x + 2, x + width - 2, y + height, shade);
  darken_vline(x, y + 2, y + height - 1, shade);
  darken_vline(x + width, y + 2, y + height - 1, shade);
  for (auto [cx, cy] : {std::pair{x + 1, y}, {x, y + 1}, {x + width - 1, y}, {x + width, y + 1},
                        {x + 1, y + height}, {x, y + height - 1}, {x + width - 1, y + height},
                        {x + width, y + height - 1}})
    darken_rect(cx, cy, cx, cy, corner_shade);
  const int32_t saved_face = current_face;
  current_face = 1;
  const auto lines = bubble_lines(text);
  for (size_t i = 0; i < lines.size(); ++i)
    draw_text_clipped(x + 5, y + 4 + 15 * static_cast<int32_t>(i), lines[i], color_white);
  current_face = saved_face;
  pop_clip();
  update_rect(x, y, x2, y2);
  bubble_visible = -1;
  const int32_t rest_x = mouse_x, rest_y = mouse_y;
  // The pump's timer ticks wake the wait at least every 250 ms.
  while (!user_acted(rest_x, rest_y) && !quit_requested) processmessages();
  if (saved) {
    put_image(x, y, saved);
    free_image_buffer(saved);
  }
  update_rect(x, y, x2, y2);
  bubble_visible = 0;
  if (bubble_done_flag) call_hook(bubble_done_hook);
}

// Shows the tips of the objects under the mouse one after the other; true when one was shown.
bool show_object_tips(int32_t window, int32_t x, int32_t y) {
  bool shown = false;
  walk_shown_objects(window, [&](const tobjectheader& h) {
    if (!object_contains(h, x, y)) return true;
    string255 text;
    if (h.type == ot_tip) {
      text = object_read_text();
    } else if (h.type == ot_tip_variable) {
      if (const auto* variable = static_cast<const string255*>(object_read_pointer())) text = *variable;
    } else if (h.type == ot_tip_callback) {
      const auto proc = object_read_proc<ttipproc>();
      if (proc) proc(x - h.x1, y - h.y1, text);
    } else {
      return true;
    }
    // The wait pumps events, which may move the read cursor: the walk goes on from `next`.
    if (text.size() > 0) {
      show_bubble(text);
      shown = true;
    }
    return true;
  });
  return shown;
}

int32_t check_bubble_help() {
  const int32_t x = mouse_x, y = mouse_y;
  const std::string text = bubble_text_at(x, y);
  if (!text.empty()) {
    show_bubble(text);
    return 0;
  }
  layout_status_bar();
  if (y > screen_max_y - 19) return 0;
  const int32_t window = window_under_mouse(x, y);
  if (!window || window_table[window].docked || !bubble_allowed_for(window)) return 0;
  return show_object_tips(window, x, y) ? -1 : 0;
}
