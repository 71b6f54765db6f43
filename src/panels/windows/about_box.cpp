// The about box (see about_box.h).
#include "panels/windows/about_box.h"

#include "app/dialogs/build_info.h"
#include "app/ui/splash.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/os_startup.h"
#include "os/translation.h"

std::string about_version_line() {
  return std::string("Linux ") + std::string(tr("version")) + " " + program_version() + " (x86_64), " +
         release_mark() + " " + std::string(tr("build")) + " " + program_build();
}

void aboutauthor() {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(splash_width, splash_height, x1, y1, x2, y2);
  tbmpimage* picture = load_bmp_image(std::string(program_folder.view()) + "/" + splash_file_name);
  if (picture) draw_bitmap(x1, y1, picture);
  free_bmp_image(picture);
  current_face = 6;
  draw_text_clipped(x1 + splash_text_x, y1 + splash_text_y, about_version_line(), pack_color(144, 144, 144));
  current_face = 0;
  update_screen();

  // A press that opened the box (the logo's click) ends first; then any click or key closes it, the
  // key taken so that nothing else acts on it.
  wait_button_up(1);
  forget_unseen_clicks();
  while (!quit_requested) {
    if (key_pending()) {
      read_key();
      break;
    }
    if (read_button_state(1) || read_button_state(3) || take_unseen_click(1) || take_unseen_click(3)) break;
    processmessages();
  }
  wait_button_up(1);
  redraw_desktop();
}
