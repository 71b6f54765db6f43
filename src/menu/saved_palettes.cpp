// The reopening of the floating windows (see saved_palettes.h).
#include "menu/saved_palettes.h"

#include "app/config/settings_panels.h"
#include "commands/animation.h"
#include "gui/shell/status_bar.h"
#include "gui/windows/window_placement.h"
#include "layers/clipboard/clipboard_window.h"
#include "layers/window/layers_window.h"
#include "menu/menu_commands.h"
#include "os/hooks.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/quick_zoom.h"
#include "panels/colors/colors_window.h"
#include "panels/tools/infobar.h"
#include "panels/tools/tools_window.h"
#include "panels/windows/navigator.h"
#include "panels/windows/resource_windows.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"

namespace {

// The Web tools window lies above the menus: it is reached through its menu command.
void open_web_tools_saved() { call_hook(menu_commands.open_web_tools); }

struct tsavedwindow {
  twindowplacement* placement;
  void (*open)();
  const int32_t* window;
};

// In the order they reopen; a window whose opener is not built yet has no row.
const tsavedwindow saved_windows[] = {
    {&texture_window_placement, open_texture_preview, &texture_preview_window},
    {&zoom_window_placement, openquickzoom, &quick_zoom_window},
    {&animation_window_placement, openanimationcontrols, &animation_window},
    {&layer_window_placement, openlayerinfo, &layers_window},
    {&tool_setup_window_placement, opentooloptions, &tooloptions_window},
    {&brush_window_placement, openbrushes, &brushes_window},
    {&pattern_window_placement, openpatterns, &patterns_window},
    {&navigator_window_placement, opennavigator, &navigator_window},
    {&clipboard_window_placement, clipboard_open, &clipboard_window},
    {&color_window_placement, opencolorselector, &colors_window},
    {&workspace_window_placement, openworkspaces, &workspaces_window},
    {&optimize_window_placement, open_web_tools_saved, &web_tools_window},
};

// The placements of windows that the start-up never reopens but whose owners build them from the
// client rectangle, as the panels' owners do: the custom colour picker and the help assistant. Read
// back as the outer rectangle, a placement never stored would pass for a stored one at the desktop's
// corner, and a stored one would grow by the frame at every start.
twindowplacement* const client_placements_of_owners[] = {&color_picker_window_placement,
                                                         &assistant_window_placement};

}  // namespace

bool saved_window_managed(const twindowplacement& placement) {
  if (&placement == &tool_window_placement) return true;
  for (const tsavedwindow& w : saved_windows)
    if (w.placement == &placement) return true;
  return false;
}

void open_saved_palettes() {
  draw_statusbar();
  open_infobar();
  openicons();
  // A window stored as closed is opened later from its placement as its owner keeps it, the client
  // rectangle, like the others.
  for (const tsavedwindow& w : saved_windows) {
    if (w.placement->open)
      reopen_saved_window(*w.placement, w.open, *w.window);
    else
      placement_outer_to_client(*w.placement);
  }
  for (twindowplacement* p : client_placements_of_owners) placement_outer_to_client(*p);
}
