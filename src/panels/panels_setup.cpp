// The tool panels' set-up (see panels_setup.h).
#include "panels/panels_setup.h"

#include "adjust/curves.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "effects/effect_explorer.h"
#include "gui/dialogs/color_chooser.h"
#include "panels/color_picker.h"
#include "panels/colors_window.h"
#include "panels/infobar.h"
#include "panels/panel_pictures.h"
#include "panels/tool_cursor.h"
#include "panels/tools_window.h"

// Stores the panels' procedures in hooks, so that the units calling through them need not depend
// on the panels. It must run before those hooks are first called; for load_builtin_pictures that
// means before start-up loads the pictures.
void panels_setup() {
  clickedtool_hook = [](int32_t x, int32_t y) { clickedtool(x, y); };
  swap_colors_hook = swap_colors;
  choose_tool_cursor_hook = choose_tool_cursor;
  startup_hooks.load_builtin_pictures = load_panel_pictures;
  effect_preview_image_hook = explorer_previewed_image;
  edit_active_color_hook = edit_active_color;
  pick_custom_color_hook = pick_custom_color;
  pick_color_from_image_hook = pick_color_from_image;
  draw_histogram_hook = draw_histogram;
}
