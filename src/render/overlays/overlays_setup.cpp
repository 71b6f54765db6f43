// Fills the hooks through which the canvas, the image windows, the main loop, the pop-up menus and
// the row access reach the overlays of the image windows (see overlays_setup.h).
#include "render/overlays/overlays_setup.h"

#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/rows.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"
#include "render/overlays/ants.h"
#include "render/overlays/guides.h"
#include "render/overlays/html_view.h"
#include "render/overlays/notes.h"
#include "render/overlays/overlays.h"
#include "render/overlays/view_dialogs.h"

void overlays_setup() {
  draw_selectionoutline_hook = draw_selectionoutline;
  step_marchingants_hook = step_marchingants;
  marchingants_tick_hook = marchingants_tick;
  drop_selectionoutline_hook = drop_selectionoutline;
  menu_tick_hook = marchingants_menutick;
  selection_written_hook = selection_written;
  guide_at_hook = guide_at;
  draw_hguide_hook = draw_hguide;
  draw_vguide_hook = draw_vguide;
  draw_layer_bounds_hook = draw_layer_bounds;
  draw_object_boxes_hook = draw_selected_objects;
  draw_paths_hook = draw_paths;
  draw_text_frame_hook = draw_text_frame;
  draw_notes_hook = draw_notes;
  paint_html_view_hook = paint_html_view;
  clickedimage_html_hook = clickedimage_html;
  html_ok_hook = html_ok;
  html_cancel_hook = html_cancel;
  startup_hooks.notes_defaults = notes_defaults;
}
