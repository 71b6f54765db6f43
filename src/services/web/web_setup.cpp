// The web output's set-up (web_setup.h).
#include "services/web/web_setup.h"

#include "app/run/main_loop_hooks.h"
#include "menu/menu_commands.h"
#include "panels/tools/infobar.h"
#include "plugins/files/file_hooks.h"
#include "render/canvas/view_settings.h"
#include "services/web/image_maps.h"
#include "services/web/map_tool.h"
#include "services/web/slice_tool.h"
#include "services/web/slices.h"
#include "services/web/wallpaper.h"
#include "services/web/web_color_table.h"
#include "services/web/web_optimize.h"
#include "services/web/web_hooks.h"
#include "services/web/web_overlays.h"
#include "services/web/web_tools_lists.h"
#include "services/web/web_tools_window.h"
#include "tools/dispatch/dispatch_hooks.h"

// Connects the web output to callers that know it only through hooks and the menu table. It must
// run before the configuration is loaded, as the list set-up below writes start values over the
// web settings.
void web_output_setup() {
  slice_tool_hook = slice_tool;
  map_tool_hook = map_tool;
  draw_slices_hook = draw_slices;
  draw_image_maps_hook = draw_image_maps;
  set_slice_filename_hook = set_slice_filename;
  // The address is handed over, not the amount, so readers see later changes to the setting.
  web_dither_amount_ptr = &web_dither_amount;
  image_optimize_hook = image_optimize;
  web_slice_stream_hook = web_slice_stream;
  web_tools_lists_setup();
  web_tools_fit_hook = fit_web_tools;
  // A reference, so the assignments below fill the shared table itself and not a copy.
  tmenucommands& c = menu_commands;
  c.open_web_tools = open_web_tools;
  c.close_web_tools = close_web_tools;
  c.import_wallpaper = import_wallpaper;
  c.browser_preview = browser_preview;
  // The preview is reached in two ways, from the menu table and through a hook of its own; both
  // get the same function.
  browser_preview_hook = browser_preview;
  c.export_wallpaper = export_wallpaper;
  c.image_slice_fromlayer = image_slice_fromlayer;
  c.image_slice_fromguides = image_slice_fromguides;
  c.image_slice_clear = image_slice_clear;
  c.image_map_create = image_map_create;
  c.image_map_delete = image_map_delete;
  c.image_map_clear = image_map_clear;
  c.image_map_arrange = image_map_arrange;
}
