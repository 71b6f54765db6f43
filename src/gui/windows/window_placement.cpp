// The remembered place of a tool window (see window_placement.h).
#include "gui/windows/window_placement.h"

#include <set>

#include "gui/draw/skin_values.h"
#include "gui/windows/window_table.h"

namespace {

// The placements that hold a client rectangle.
std::set<const twindowplacement*> client_placements;

}  // namespace

bool placement_holds_client(const twindowplacement& p) { return client_placements.count(&p) != 0; }
void placement_read_as_outer(const twindowplacement& p) { client_placements.erase(&p); }

void remember_window_placement(twindowplacement& p, int32_t window) {
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  const tbordersizes& b = window_border_sizes;
  int32_t x1 = w.x1, x2 = w.x2;
  if (w.docked) {
    // As the dock leaves it: against the desktop's left edge the left edge stays, else the right.
    if (x1 == desktop_area.x1)
      x2 = x1 + w.undock_width;
    else
      x1 = x2 - w.undock_width;
  }
  p.x1 = x1 + b.left;
  p.y1 = w.y1 + b.top;
  p.x2 = x2 - b.right;
  p.y2 = w.y2 - b.bottom;
  p.workspace = w.workspace;
  p.open = 0;
  p.window = 0;
  client_placements.insert(&p);
}

void placement_outer_to_client(twindowplacement& p) {
  const tbordersizes& b = window_border_sizes;
  p.x1 += b.left;
  p.y1 += b.top;
  p.x2 -= b.right;
  p.y2 -= b.bottom;
  client_placements.insert(&p);
}

void reopen_saved_window(twindowplacement& p, void (*open)(), const int32_t& window) {
  if (!p.open || !open) return;
  // Only a window this opening made is docked: one already open stays as the user left it.
  const bool was_open = window_in_use(window);
  const int32_t docked = p.docked;
  placement_outer_to_client(p);
  open();
  if (docked && !was_open && window_in_use(window) && !window_table[window].docked) minimize_window(window);
}
