// The reopening of the floating windows (see saved_palettes.h).
#include "menu/saved_palettes.h"

#include "app/config/settings_panels.h"
#include "gui/shell/status_bar.h"
#include "layers/clipboard_window.h"
#include "layers/layers_window.h"
#include "panels/infobar.h"
#include "panels/tools_window.h"
#include "gui/windows/window_table.h"

void open_saved_palettes() {
  draw_statusbar();
  open_infobar();
  openicons();
  if (clipboard_window_placement.open) {
    clipboard_open();
    if (clipboard_window_placement.docked && clipboard_window) minimize_window(clipboard_window);
  }
  if (layer_window_placement.open) openlayerinfo();
}
