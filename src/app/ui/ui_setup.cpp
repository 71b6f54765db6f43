// Set-up of the interface library (see ui_setup.h).
#include "app/ui/ui_setup.h"

#include "app/ui/interface_colors.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "app/ui/skin.h"
#include "app/ui/text_viewer.h"
#include "app/ui/top_bar.h"
#include "app/ui/window_geometry.h"
#include "gui/shell/bubble.h"

// Points hooks of lower layers at this library's routines by plain assignment, so a repeated call
// stores the same values, and passes the loading and freeing of the built-in pictures on to the
// message and wait-box units.
void ui_setup() {
  messages_setup();
  text_viewer_setup();
  redraw_top_bar_hook = draw_top_bar;
  interface_colors_hook = set_interface_colors;
  bubble_done_hook = redraw_noted_image;
  window_border_sizes_hook = skin_frame_sizes;
  window_geometry_hook = table_window_geometry;
}

void load_ui_pictures() {
  load_message_pictures();
  load_wait_icon();
}

void free_ui_pictures() {
  free_message_pictures();
  free_wait_icon();
}
