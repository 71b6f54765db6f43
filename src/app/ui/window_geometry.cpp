// The skin's frame and the window table as the configuration's placements read them (see
// window_geometry.h).
#include "app/ui/window_geometry.h"

#include "gui/draw/skin_values.h"
#include "gui/windows/window_table.h"

void skin_frame_sizes(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  left = window_border_sizes.left;
  top = window_border_sizes.top;
  right = window_border_sizes.right;
  bottom = window_border_sizes.bottom;
}

bool table_window_geometry(int32_t window, twindowgeometry& geometry) {
  if (!window_in_use(window)) return false;
  const twinrecord& w = window_table[window];
  geometry = {w.x1, w.y1, w.x2, w.y2, w.workspace, w.docked ? -1 : 0, w.undock_width, desktop_area.x1};
  return true;
}
