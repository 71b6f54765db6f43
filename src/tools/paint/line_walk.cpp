// The Bresenham segment walkers (see line_walk.h).
#include "tools/paint/line_walk.h"

#include <cstdlib>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "os/event_pump.h"

namespace {

// Steps one point per pass along the longer axis, while an integer error term decides when the
// shorter axis moves too. Both entry points run this one loop and differ only in the clip test. In
// each pass spacing is tested before clipping, and the counter and the position advance whether or
// not a dab was laid.
void walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool clipped, int32_t rx1, int32_t ry1, int32_t rx2,
          int32_t ry2, tdabproc dab) {
  const int64_t dx = std::llabs(int64_t{x2} - x1), dy = std::llabs(int64_t{y2} - y1);
  const int32_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int64_t count = major + 1;
  // The airbrush paints again wherever it is called: the joint would get two dabs.
  if (current_tool == tool_airbrush && count > 1) --count;
  // From (0, 0) to (4, 2) the error starts at 0, and the points are (0,0), (1,1), (2,1), (3,2),
  // (4,2).
  int64_t error = 2 * minor - major;
  int32_t x = x1, y = y1;
  for (int64_t i = 0; i < count; ++i) {
    if (painting_active) poll_messages();
    // Spacing 2 lets counter values 0, 3, 6 through.
    if (brush_spacing <= 0 || spacing_counter % (brush_spacing + 1) == 0) {
      if (!clipped || (x >= rx1 && x <= rx2 && y >= ry1 && y <= ry2)) {
        if (dab) dab(x, y);
      }
    }
    ++spacing_counter;
    if (error < 0) {
      if (x_major) x += sx;
      else y += sy;
      error += 2 * minor;
    } else {
      x += sx;
      y += sy;
      error += 2 * (minor - major);
    }
  }
}

}  // namespace

void line_walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tdabproc dab) {
  walk(x1, y1, x2, y2, false, 0, 0, 0, 0, dab);
}

void line_walk_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx1, int32_t ry1, int32_t rx2,
                       int32_t ry2, tdabproc dab) {
  walk(x1, y1, x2, y2, true, rx1, ry1, rx2, ry2, dab);
}
