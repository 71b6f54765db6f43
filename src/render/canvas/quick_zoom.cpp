// The Quick Zoom tool window (see quick_zoom.h).
#include "render/canvas/quick_zoom.h"

#include "app/config/settings_panels.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"

// Opens, fills and closes a single tool window whose magnifier picture is drawn through a hook.
// openquickzoom keeps an open window or creates one at the remembered place, then attaches the
// controls of both tabs; close_quick_zoom stores the place again. The controls are handed the
// addresses of these global settings, so the settings must outlive the window.
int32_t quick_zoom_window = 0;
int32_t quick_zoom_tab = 1;
int32_t magnifier_zoom = 4;
int32_t magnifier_grid = 1;
tmenurecord* magnifier_grid_menu = nullptr;
int32_t magnifier_show_position = -1;
int32_t magnifier_show_zoom = -1;

namespace {

constexpr int32_t quick_zoom_flags = wf_tool | wf_close | wf_resizable;

void paint_magnifier(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  call_hook(draw_zoom_view_hook, x1, y1, x2, y2);
}

// Keeps the client rectangle for the next opening, then closes.
void close_quick_zoom() {
  // The placement is taken from the window, so this has to come before the close.
  remember_window_placement(zoom_window_placement, quick_zoom_window);
  close_window(quick_zoom_window);
}

void add_quick_zoom_objects() {
  add_title_tab(tr("Zoom"), &quick_zoom_tab);
  add_paint_area(2, 22, -4, -4, paint_magnifier);
  add_tip(2, 22, -4, -4, tr("Press Shift+K to lock/unlock active quick zoom view."));
  add_title_tab(tr("Options"), &quick_zoom_tab);
  add_label(60, 25, tr("Zoom value:"), text_color, 0x8);
  add_label(60, 45, tr("Grid type:"), text_color, 0x8);
  // Slider and spin box edit the same variable, so their limits of 1 and 32 have to stay equal.
  add_int_slider(66, -42, 30, &magnifier_zoom, 1, 32);
  add_int_spin(-38, 23, -4, 38, &magnifier_zoom, 1, 32, 0);
  add_dropdown_var(66, 43, -4, 58, &magnifier_grid_menu, &magnifier_grid);
  add_checkbox(8, 66, &magnifier_show_position, tr("Display cursor position"), 0);
  add_checkbox(8, 84, &magnifier_show_zoom, tr("Display current zoom"), 0);
}

}  // namespace

void openquickzoom() {
  if (window_in_use(quick_zoom_window)) {
    if (window_table[quick_zoom_window].docked) restore_window(quick_zoom_window);
    return;
  }
  int32_t x1 = zoom_window_placement.x1, y1 = zoom_window_placement.y1;
  int32_t x2 = zoom_window_placement.x2, y2 = zoom_window_placement.y2;
  // An empty or inverted rectangle is no usable saved place. The default includes the borders,
  // which come off to leave the client area: 100..260 with 4-pixel sides becomes 104..256.
  if (x2 <= x1 || y2 <= y1) {
    place_window(160, 150, x1, y1, x2, y2);
    const tbordersizes& b = window_border_sizes;
    x1 += b.left;
    y1 += b.top;
    x2 -= b.right;
    y2 -= b.bottom;
  }
  // A saved place may lie outside the present desktop, for instance after a change of resolution.
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Quick Zoom"), quick_zoom_flags);
  // On failure the globals and the saved placement stay as they were.
  if (window == 0) return;
  quick_zoom_window = window;
  twinrecord& w = window_table[window];
  // Opened by the start-up it stays with the workspace it was shown on; opened later, on every one.
  w.workspace = starting_up ? current_workspace : 0;
  w.min_width = 160;
  w.min_height = 120;
  // Ties closing to the routine that remembers the placement.
  w.close_proc = close_quick_zoom;
  set_window_text(window, tr("You can lock/unlock quick zoom position by pressing Ctrl+K hotkey."));
  begin_objects();
  add_quick_zoom_objects();
  end_objects(window);
  zoom_window_placement.open = -1;
  zoom_window_placement.window = window;
  show_window(window);
}
