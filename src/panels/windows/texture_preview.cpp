// The Texture preview window: the current image tiled (see resource_windows.h).
#include "app/config/settings_panels.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"
#include "panels/windows/navigator.h"
#include "panels/windows/resource_windows.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// Opening builds a resizable tool window whose one control is a paint area filled by
// draw_navigator_preview, and closing stores its place before destroying it.
// texture_preview_window carries the window's number between the two and is 0 while closed.
// Opening tests it first, so a second call makes no second window.
constexpr int32_t texture_flags = wf_close | wf_resizable | wf_tool;
constexpr int32_t texture_width = 200, texture_height = 128;

}  // namespace

void open_texture_preview() {
  if (window_in_use(texture_preview_window)) {
    if (window_table[texture_preview_window].docked) minimize_window(texture_preview_window);
    return;
  }
  const twindowplacement& p = texture_window_placement;
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
  // A stored corner of 0,0 counts as no stored place, and only then is the 200 x 128 default
  // placed.
  if (p.x1 == 0 && p.y1 == 0) place_window(texture_width, texture_height, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Texture preview"), texture_flags);
  if (!window) return;
  texture_preview_window = window;
  twinrecord& w = window_table[window];
  // A window opened after startup keeps the workspace create_window gave it.
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = close_texture_preview;
  begin_objects();
  add_paint_area(1, 1, -2, -2, draw_navigator_preview);
  end_objects(window);
  texture_window_placement.open = -1;
  texture_window_placement.window = window;
  show_window(window);
}

void close_texture_preview() {
  // When the window is already gone only the number is cleared, so no placement is taken from a
  // dead table entry.
  if (!window_in_use(texture_preview_window)) {
    texture_preview_window = 0;
    return;
  }
  remember_window_placement(texture_window_placement, texture_preview_window);
  close_window(texture_preview_window);
  texture_preview_window = 0;
}
