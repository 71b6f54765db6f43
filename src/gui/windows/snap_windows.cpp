// Snapping a moving tool window to the other tool windows.
#include "gui/windows/snap_windows.h"

#include <cstdlib>

#include "gui/windows/window_table.h"

namespace {

bool near(int32_t a, int32_t b) { return std::abs(a - b) < snap_distance; }

// A tool window the moving one may snap to. Hidden windows count: they keep their place.
bool snap_target(int32_t moving, int32_t other) {
  if (other == moving || !window_in_use(other)) return false;
  const twinrecord& o = window_table[other];
  if (!(o.flags & wf_tool) || o.minimized) return false;
  return o.workspace == 0 || o.workspace == current_workspace;
}

}  // namespace

void snap_tool_window(int32_t window, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t w = x2 - x1, h = y2 - y1;
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!snap_target(window, i)) continue;
    const twinrecord& o = window_table[i];
    const int32_t d = snap_distance;
    if (!(o.x2 >= x1 - d && x2 + d >= o.x1 && o.y2 >= y1 - d && y2 + d >= o.y1)) continue;
    // Edges laid against the other window: below, right of, above, left of it.
    if (near(y1, o.y2 + 1)) {
      y1 = o.y2 + 1;
      y2 = y1 + h;
    }
    if (near(x1, o.x2 + 1)) {
      x1 = o.x2 + 1;
      x2 = x1 + w;
    }
    if (near(o.y1 - 1, y2)) {
      y2 = o.y1 - 1;
      y1 = y2 - h;
    }
    if (near(o.x1 - 1, x2)) {
      x2 = o.x1 - 1;
      x1 = x2 - w;
    }
    // Windows that now touch line up their other edges.
    if (y1 == o.y2 + 1 || o.y1 == y2 + 1) {
      if (near(x1, o.x1)) {
        x1 = o.x1;
        x2 = x1 + w;
      }
      if (near(x2, o.x2)) {
        x2 = o.x2;
        x1 = x2 - w;
      }
    }
    if (x1 == o.x2 + 1 || o.x1 == x2 + 1) {
      if (near(y1, o.y1)) {
        y1 = o.y1;
        y2 = y1 + h;
      }
      if (near(y2, o.y2)) {
        y2 = o.y2;
        y1 = y2 - h;
      }
    }
  }
}
