// The life of a window: creation, activation and stacking, closing, minimising (docking for tool
// windows), restoring, maximising, the title flash, and every window freed at the end.
#include <utility>

#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_release.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/memory.h"

namespace {

// Copies the title strip of a window to the screen: the part that changes when it loses the focus.
void update_title_strip(int32_t window) {
  const twinrecord& w = window_table[window];
  update_rect(w.x1, w.y1, w.x2, w.y1 + window_border_sizes.top + 19);
}

// Gives the window the top stacking number and closes the gap it leaves. With keep_documents, the
// document windows keep their numbers: only the windows in front of them move down.
void move_to_top(int32_t window, bool keep_documents) {
  twinrecord& w = window_table[window];
  const int32_t old_number = w.stacking;
  w.stacking = highest_stacking() + 1;
  for (int32_t i = 1; i <= max_windows; ++i) {
    twinrecord& o = window_table[i];
    if (!o.inuse || o.stacking < old_number) continue;
    if (keep_documents && document_window(i)) continue;
    --o.stacking;
  }
}

void repaint_desktop_under(const tpixelrect& r) { redraw_desktop_area(r.x1, r.y1, r.x2, r.y2); }

// What a window holds on the heap: its object stream, the block its owner attached and its tip.
void release_window_blocks(twinrecord& w) {
  mem_free(w.objects);
  w.object_length = 0;
  mem_free(w.attached_block);
  w.long_text.clear();
}

}  // namespace

int32_t create_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view title,
                      int32_t flags) {
  const tbordersizes& b = window_border_sizes;
  if (!(flags & wf_no_title)) {
    y1 -= b.top;
    x1 -= b.left;
    x2 += b.right;
    y2 += b.bottom;
  }
  if ((flags & wf_tool) && (flags & wf_minimize)) flags &= ~wf_minimize;

  const int32_t window = next_free_window();
  if (window == 0) return 0;
  const int32_t stacking = highest_stacking() + 1;
  twinrecord& w = window_table[window];
  w = twinrecord{};
  w.inuse = -1;
  w.x1 = x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = y2;
  w.min_width = b.left + 120 + b.right;
  w.min_height = b.top + 120 + b.bottom;
  w.max_width = desktop_area_width();
  w.max_height = desktop_area_height();
  w.title = title;
  w.flags = flags;
  w.stacking = stacking;
  w.focus_button = (flags & (wf_no_focus | wf_tool)) ? 0 : 1;
  w.workspace = current_workspace;

  if (!(flags & wf_tool)) {
    const int32_t previous = active_window;
    active_window = window;
    if (window_in_use(previous) && previous != window) {
      update_after_redraw = 0;
      redraw_window(previous);
      update_title_strip(previous);
    }
  }
  return window;
}

void activate_window(int32_t window) {
  if (!window_in_use(window) || (window_table[window].flags & wf_tool)) return;
  if (window_in_use(active_window) && (window_table[active_window].flags & wf_modal)) return;
  const int32_t previous = active_window;
  active_window = window;
  move_to_top(window, false);
  const bool other = previous != window && window_in_use(previous);
  if (other) {
    update_after_redraw = 0;
    redraw_window(previous);
  }
  update_after_redraw = 0;
  redraw_window(window);
  if (other) update_title_strip(previous);
  const twinrecord& w = window_table[window];
  update_rect(w.x1, w.y1, w.x2, w.y2);
  if (w.auto_click > 0) call_hook(replay_click_hook, window);
}

void raise_tool_window(int32_t window) {
  if (!window_in_use(window)) return;
  move_to_top(window, true);
  redraw_window(window);
}

void close_window(int32_t& window) {
  if (window == 0) return;
  const int32_t closing = window;
  if (!window_in_use(closing)) {
    window = 0;
    return;
  }
  twinrecord& w = window_table[closing];
  release_window_blocks(w);
  w.inuse = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_table[i].inuse && window_table[i].stacking > w.stacking) --window_table[i].stacking;
  w.stacking = 0;
  active_window = top_window();
  repaint_desktop_under(window_rect(closing));
  if (!(w.flags & wf_tool) && active_window != 0) redraw_window(active_window);
  window = 0;
}

void free_all_windows() {
  for (int32_t i = 1; i <= max_windows; ++i) {
    release_window_blocks(window_table[i]);
    window_table[i] = twinrecord{};
  }
  active_window = 0;
}

void minimize_window(int32_t window) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (!(w.flags & wf_tool)) {
    w.minimized = -1;
    repaint_desktop_under(window_rect(window));
    active_window = 0;
    activate_window(top_window());
    return;
  }
  const int32_t strip = 17 + window_border_sizes.top;
  if (w.docked == 0) {
    const tpixelrect old_rect = window_rect(window);
    w.docked = -1;
    w.undock_width = w.x2 - w.x1;
    // A window docked against the desktop's left edge stays there; any other keeps its right edge.
    if (w.x1 == desktop_area.x1) w.x2 = w.x1 + strip;
    else w.x1 = w.x2 - strip;
    repaint_desktop_under(old_rect);
  } else {
    w.docked = 0;
    w.x1 = w.x2 - w.undock_width;
    keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
    repaint_desktop_under(window_rect(window));
  }
}

void restore_window(int32_t window) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (w.flags & wf_tool) {
    if (w.docked) minimize_window(window);
    return;
  }
  w.minimized = 0;
  activate_window(window);
  repaint_desktop_under(window_rect(window));
}

void maximize_window(int32_t window) {
  if (!window_in_use(window)) return;
  // Tool windows stacked in a column at the desktop's right edge stay uncovered: group them by
  // their left edge, in window-number order.
  struct tgroup {
    int32_t left, count;
  };
  tgroup groups[max_windows];
  int32_t group_count = 0;
  for (int32_t i = 1; i <= max_windows; ++i) {
    const twinrecord& o = window_table[i];
    if (!o.inuse || o.minimized || o.hidden || !(o.flags & wf_tool)) continue;
    if (o.workspace != current_workspace || o.x2 != desktop_area.x2) continue;
    int32_t g = 0;
    while (g < group_count && groups[g].left != o.x1) ++g;
    if (g == group_count) groups[group_count++] = {o.x1, 0};
    ++groups[g].count;
  }
  tpixelrect r = maximize_area;
  for (int32_t g = 0; g < group_count; ++g) {
    if (groups[g].count >= 2) {
      r.x2 = groups[g].left + 2;
      maximize_right_limit = r.x2;
      break;
    }
  }
  twinrecord& w = window_table[window];
  w.x1 = r.x1;
  w.y1 = r.y1;
  w.x2 = r.x2;
  w.y2 = r.y2;
  redraw_window(window);
}

void restore_from_maximized(int32_t window) {
  twinrecord& w = window_table[window];
  int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
  call_hook(w.size_proc, window, width, height);
  place_window(width, height, w.x1, w.y1, w.x2, w.y2, tplacefit::inside_free_area);
  redraw_desktop();
}

void flash_window(int32_t window) {
  if (!window_in_use(window)) return;
  const int32_t true_active = active_window;
  for (int32_t round = 0; round < 2; ++round) {
    if (round > 0) delay_ms(50);
    active_window = (true_active == window) ? 0 : window;
    redraw_window(window);
    active_window = true_active;
    delay_ms(50);
    redraw_window(window);
  }
}
