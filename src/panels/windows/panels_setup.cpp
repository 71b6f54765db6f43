// The tool panels' set-up (see panels_setup.h).
#include "panels/windows/panels_setup.h"

#include "adjust/tones/curves.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/config/settings_tools.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/resources/resource_hooks.h"
#include "app/run/startup_hooks.h"
#include "effects/runner/effect_explorer.h"
#include "gui/dialogs/color_chooser.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_window.h"
#include "panels/tools/infobar.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_cursor.h"
#include "panels/tools/tools_window.h"
#include "panels/windows/about_box.h"
#include "panels/windows/navigator.h"
#include "panels/windows/tips.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"
#include "render/canvas/image_window_hooks.h"

// Connects the panels to the units beneath them, which call through hooks and so need not include
// any panel's header. It stores functions, plus the addresses of the browser menu and choice. It
// has to run before those hooks are used, and running it again stores the same values.
void panels_setup() {
  clickedtool_hook = [](int32_t x, int32_t y) { clickedtool(x, y); };
  swap_colors_hook = swap_colors;
  choose_tool_cursor_hook = choose_tool_cursor;
  startup_hooks.load_builtin_pictures = load_panel_pictures;
  free_panel_pictures_hook = free_panel_pictures;
  effect_preview_image_hook = explorer_previewed_image;
  edit_active_color_hook = edit_active_color;
  pick_custom_color_hook = pick_custom_color;
  pick_color_from_image_hook = pick_color_from_image;
  draw_histogram_hook = draw_histogram;
  draw_workspace_preview_hook = draw_workspace_preview;
  draw_zoom_view_hook = draw_zoom_view;
  zoom_options_compact_hook = zoom_options_compact;
  // A function is stored instead of the number because the window number changes with opening and
  // closing; the hook reads it at the moment of the call.
  brushes_window_hook = [] { return brushes_window; };
  patterns_window_hook = [] { return patterns_window; };
  // Handing over the address lets the reader see later changes of the menu.
  browser_menu_ptr = &browser_menu;
  browser_choice_ptr = &preview_browser;
  open_about_hook = aboutauthor;
  startup_hooks.opentips = opentips;
}
