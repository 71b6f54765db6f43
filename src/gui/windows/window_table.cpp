// The window table and its queries: slots, stacking order, hit tests, the redraw queue and the
// object area of a window.
#include "gui/windows/window_table.h"

#include <algorithm>

#include "os/ready_report.h"

// Holds the fixed array of window records and the shared state around it, and answers questions
// about them by number. The searches walk the slots from 1 to max_windows and skip those whose
// inuse is 0, so clearing inuse is enough to take a window out of them. Visibility comes from
// window_shown, which top_window and window_at build on; window_at then settles overlaps with
// window_in_front. Redraw requests go through a queue with its own lock, as they may come from
// other threads.
twinrecord window_table[max_windows + 1];

int32_t active_window = 0;
int32_t current_workspace = 1;
tpixelrect desktop_area = {0, 0, 0, 0};
tpixelrect maximize_area = {0, 0, 0, 0};
int32_t maximize_right_limit = 0;
int32_t last_window_slot = 0;
float place_scale_x = 1.0f, place_scale_y = 1.0f;
std::vector<int32_t> deferred_redraws;
std::mutex deferred_redraw_lock;
int32_t deferred_redraw_count = 0;
void (*replay_click_hook)(int32_t window) = nullptr;

// Both corners are inclusive, hence the + 1: x1 = 0 and x2 = 799 give 800. An upside-down area
// such as 30 to 20 would give -9 and is raised to 1.
int32_t desktop_area_width() { return std::max(desktop_area.x2 - desktop_area.x1 + 1, 1); }
int32_t desktop_area_height() { return std::max(desktop_area.y2 - desktop_area.y1 + 1, 1); }

bool window_in_use(int32_t window) {
  return window >= 1 && window <= max_windows && window_table[window].inuse != 0;
}

bool window_shown(int32_t window) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  return w.minimized == 0 && w.hidden == 0 &&
         (w.workspace == 0 || w.workspace == current_workspace);
}

tpixelrect window_rect(int32_t window) {
  const twinrecord& w = window_table[window];
  return {w.x1, w.y1, w.x2, w.y2};
}

string255 window_caption(int32_t window) {
  const twinrecord& w = window_table[window];
  if (w.title_proc) {
    string255 text;
    w.title_proc(window, text);
    return text;
  }
  return string255(w.title.view());
}

// When no window is focused, caption and rect are left as the caller passed them, so the result
// must be tested first.
int32_t focused_window_caption(string255& caption, treadyrect& rect) {
  if (!window_in_use(active_window)) return 0;
  caption = window_caption(active_window);
  const twinrecord& w = window_table[active_window];
  rect = {w.x1, w.y1, w.x2, w.y2};
  return active_window;
}

// With a left border of 4, a window at x1 = 100 has its objects start at 100 + 4 + 3 = 107.
tpixelrect object_area(int32_t window) {
  const twinrecord& w = window_table[window];
  if (w.flags & wf_no_title) return {w.x1, w.y1, w.x2, w.y2};
  return {w.x1 + window_border_sizes.left + frame_edge, w.y1 + window_border_sizes.top + frame_top,
          w.x2 - window_border_sizes.right - frame_edge, w.y2 - window_border_sizes.bottom - frame_edge};
}

void grow_to_object_area(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  x1 -= frame_edge;
  y1 -= frame_top;
  x2 += frame_edge;
  y2 += frame_edge;
}

bool window_is_maximized(int32_t window) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  if (w.x1 != maximize_area.x1 || w.y1 != maximize_area.y1 || w.y2 != maximize_area.y2)
    return false;
  return w.x2 == maximize_area.x2 || w.x2 == maximize_right_limit;
}

void keep_minimum_size(int32_t window) {
  twinrecord& w = window_table[window];
  if (!(w.flags & wf_resizable) || w.docked) return;
  // The edge is inclusive: x1 = 10 with min_width 100 gives x2 = 109. A window exactly at its
  // minimum also passes this test, but is given the x2 it already has.
  if (w.x2 - w.x1 < w.min_width) w.x2 = w.x1 + w.min_width - 1;
  if (w.y2 - w.y1 < w.min_height) w.y2 = w.y1 + w.min_height - 1;
}

int32_t next_free_window() {
  // A full table has no answer: give up after one round instead of searching for ever.
  for (int32_t tries = 0; tries < max_windows; ++tries) {
    // Stepping before testing means a slot just freed is normally not handed out again until the
    // search has gone round.
    last_window_slot = last_window_slot >= max_windows ? 1 : last_window_slot + 1;
    if (window_table[last_window_slot].inuse == 0) return last_window_slot;
  }
  return 0;
}

int32_t highest_stacking() {
  int32_t best = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_table[i].inuse && window_table[i].stacking > best) best = window_table[i].stacking;
  return best;
}

int32_t top_window() {
  int32_t best = 0;
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!window_shown(i) || (window_table[i].flags & wf_tool)) continue;
    if (best == 0 || window_table[i].stacking > window_table[best].stacking) best = i;
  }
  return best;
}

bool document_window(int32_t window) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  return !(w.flags & wf_tool) && w.doc_kind != 0;
}

bool window_in_front(int32_t a, int32_t b) {
  const bool a_document = document_window(a), b_document = document_window(b);
  // When just one of the two is a document, a is in front exactly if b is that document, whatever
  // the stacking numbers say.
  if (a_document != b_document) return b_document;
  const int32_t sa = window_table[a].stacking, sb = window_table[b].stacking;
  return sa != sb ? sa > sb : a < b;
}

int32_t window_at(int32_t x, int32_t y) {
  int32_t best = 0;
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!window_shown(i)) continue;
    const twinrecord& w = window_table[i];
    if (x < w.x1 || x > w.x2 || y < w.y1 || y > w.y2) continue;
    if (best == 0 || window_in_front(i, best)) best = i;
  }
  return best;
}

int32_t find_window_by_title(std::string_view text) {
  // Searching downwards makes the highest number win among equal titles. The stored title is
  // compared, not the text a title_proc would supply.
  for (int32_t i = max_windows; i >= 1; --i)
    if (window_table[i].inuse && window_table[i].title.view() == text) return i;
  return 0;
}

void queue_redraw(int32_t window) {
  // Held across both the duplicate search and the append, so two threads cannot queue the same
  // window twice.
  std::lock_guard<std::mutex> hold(deferred_redraw_lock);
  for (int32_t i = 0; i < deferred_redraw_count; ++i)
    if (deferred_redraws[i] == window) return;
  deferred_redraws.push_back(window);
  deferred_redraw_count = static_cast<int32_t>(deferred_redraws.size());
}

void free_window_texts() {
  for (int32_t i = 1; i <= max_windows; ++i) {
    window_table[i].long_text.clear();
    // clear alone would keep the allocated capacity; this asks the string to give it back.
    window_table[i].long_text.shrink_to_fit();
  }
}
