// The Workspaces window and its miniatures (see workspaces.h).
#include "panels/windows/workspaces.h"

#include <cmath>
#include <string>

#include "app/config/settings_panels.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "os/rounding.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"

// Both are 0 until the first paint, and then no position lies inside a cell, so a click does
// nothing.
int32_t workspace_cell_width = 0, workspace_cell_height = 0;

namespace {

constexpr int32_t workspaces_flags = wf_close | wf_resizable | wf_tool;
constexpr int32_t workspaces_default_size = 120;

// The side of the square grid: workspaces beyond its cells are not shown.
int32_t workspaces_grid_side() { return static_cast<int32_t>(std::sqrt(static_cast<double>(workspace_count))); }

// A desktop coordinate into the miniature, rounded to the nearest.
int32_t workspaces_scaled(int32_t v, double scale) { return round_int(v / scale); }

}  // namespace

void draw_workspace_preview(int32_t workspace, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Room below 5 pixels leaves no inside to scale the desktop into.
  if (x2 - x1 - 4 < 1 || y2 - y1 - 4 < 1) return;
  // Desktop pixels per miniature pixel, with 2 pixels kept free on each side. For a desktop 1000
  // wide and a cell from 0 to 104 the scale is 10, and a window edge at 200 lands at 20 + 2 = 22.
  const double sx = double(desktop_area_width()) / (x2 - x1 - 4);
  const double sy = double(desktop_area_height()) / (y2 - y1 - 4);
  const tskinrgb& title = window_titlebar_color1;
  const int32_t inside = workspace == current_workspace
                             ? pack_color(uint8_t(title.r), uint8_t(title.g), uint8_t(title.b))
                             : pack_color(128, 128, 128);
  fill_rect_clipped(x1 + 1, y1 + 1, x2 - 1, y2 - 1, inside);
  // A window partly off the desktop would be drawn beyond its miniature without this clip.
  push_clip(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  const int32_t black = pack_color(0, 0, 0);
  // Windows are drawn in table order, so where two overlap the higher number covers the lower,
  // whichever is in front on the desktop. Minimized and hidden windows are left out.
  for (int32_t n = 1; n <= max_windows; ++n) {
    const twinrecord& w = window_table[n];
    if (!w.inuse || w.minimized || w.hidden || w.workspace != workspace) continue;
    int32_t left = x1 + workspaces_scaled(w.x1, sx) + 2, right = x1 + workspaces_scaled(w.x2, sx) + 2;
    int32_t top = y1 + workspaces_scaled(w.y1, sy) + 2, bottom = y1 + workspaces_scaled(w.y2, sy) + 2;
    if (left > right) left = right;
    if (top > bottom) top = bottom;
    draw_rectangle_clipped(left, top, right, bottom, black);
    // Below 3 pixels either way the frame has no inside, and the filled rectangle would be turned
    // inside out.
    if (right - left + 1 >= 3 && bottom - top + 1 >= 3) fill_rect_clipped(left + 1, top + 1, right - 1, bottom - 1, desktop_color);
  }
  pop_clip();
}

void paint_workspaces(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // With no workspaces the side of the grid would be 0 and the divisions below would fail.
  if (workspace_count <= 0) return;
  // Ten workspaces give a side of 3, so nine miniatures are painted.
  const int32_t k = workspaces_grid_side();
  // Whole-number division leaves a rest, which the centring below spreads. An area 100 wide with a
  // side of 3 has cells of 33, and the grid starts 50 - 49 = 1 pixel in.
  const int32_t w = (x2 - x1 + 1) / k, h = (y2 - y1 + 1) / k;
  workspace_cell_width = w;
  workspace_cell_height = h;
  const int32_t left = x1 + (x2 - x1 + 1) / 2 - (k * w) / 2, top = y1 + (y2 - y1 + 1) / 2 - (k * h) / 2;
  // Cells are numbered from 1, row by row. Each miniature's right and lower edge falls on the
  // first line of its neighbour.
  for (int32_t r = 0; r < k; ++r)
    for (int32_t c = 0; c < k; ++c)
      draw_workspace_preview(r * k + c + 1, left + c * w, top + r * h, left + c * w + w, top + r * h + h);
}

void clicked_workspaces(int32_t x, int32_t y) {
  if (workspace_count <= 0) return;
  const int32_t k = workspaces_grid_side(), w = workspace_cell_width, h = workspace_cell_height;
  // The comparisons are strict, so a click exactly on a line between cells selects nothing. The
  // number is formed as in paint_workspaces and the two must agree: with a side of 3, row 1 and
  // column 0 give workspace 4.
  for (int32_t r = 0; r < k; ++r)
    for (int32_t c = 0; c < k; ++c)
      if (c * w < x && x < c * w + w && r * h < y && y < r * h + h) {
        switch_workspace(r * k + c + 1);
        return;
      }
}

void openworkspaces() {
  if (window_in_use(workspaces_window)) return;
  const twindowplacement& p = workspace_window_placement;
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
  // Only a place of 0, 0 counts as unset. The coordinates are copies, so the stored placement is
  // not altered here.
  if (p.x1 == 0 && p.y1 == 0) place_window(workspaces_default_size, workspaces_default_size, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Workspaces"), workspaces_flags);
  if (!window) return;
  workspaces_window = window;
  twinrecord& w = window_table[window];
  // Workspaces count from 1, so 0 matches none of them and this window never appears in its own
  // miniatures.
  w.workspace = 0;
  w.close_proc = closeworkspaces;
  // Gives "Shift+F1..+F10", with the name of the key translated.
  const std::string keys = std::string(tr("Shift")) + "+F1" + "..+" + "F10";
  set_window_text(window, " " + std::string(format_text1(tr("You can use %s hotkeys to switch workspaces."), keys).view()));
  begin_objects();
  // The painter and the click procedure must cover the same area, as clicks are compared with the
  // cell sizes the painter left.
  add_paint_area(1, 2, -3, -4, paint_workspaces);
  add_mouse_area(1, 2, -3, -4, clicked_workspaces);
  end_objects(window);
  workspace_window_placement.open = -1;
  workspace_window_placement.window = window;
  show_window(window);
}

void closeworkspaces() {
  if (!window_in_use(workspaces_window)) {
    workspaces_window = 0;
    return;
  }
  // Has to run while the window still exists; afterwards its number is cleared so that
  // openworkspaces can build a new one.
  remember_window_placement(workspace_window_placement, workspaces_window);
  close_window(workspaces_window);
  workspaces_window = 0;
}
