// The reopening of the floating windows (see saved_palettes.h).
#include "menu/saved_palettes.h"

#include "app/config/settings_panels.h"
#include "gui/shell/status_bar.h"
#include "gui/windows/window_placement.h"
#include "layers/clipboard_window.h"
#include "layers/layers_window.h"
#include "render/canvas/image_window_hooks.h"
#include "panels/infobar.h"
#include "panels/tools_window.h"

void open_saved_palettes() {
  draw_statusbar();
  open_infobar();
  openicons();
  reopen_saved_window(clipboard_window_placement, clipboard_open, clipboard_window);
  reopen_saved_window(layer_window_placement, openlayerinfo, layers_window);
}
