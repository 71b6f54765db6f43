// The splash screen (see splash.h).
#include "app/ui/splash.h"

#include <SDL.h>

#include "app/config/settings_app.h"
#include "app/ui/fatal_error.h"
#include "app/ui/top_bar.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/os_startup.h"
#include "os/text.h"
#include "os/translation.h"

// Keeps a centred picture on the screen while the program loads and repaints one band of it for
// each progress text. init_progress maps the picture, opens the video mode, draws and only then
// raises splash_up, the flag splash_progress tests before it draws. splash_data comes from the
// mapping held in splash_map, so the two are set up and released together. close_splash releases
// them, lowers the flag and hands the screen to the desktop and the top bar.
const tbmpimage* splash_data = nullptr;
int32_t splash_x = 0, splash_y = 0;
string255 splash_text;
int32_t splash_up = 0;

namespace {

// The splash file, drawn from its mapping while the splash is up.
tresourcemap splash_map;

// The grey the screen is cleared to around the splash.
int32_t splash_background() { return pack_color(64, 64, 64); }

}  // namespace

void splash_init() {
  std::string path(program_folder.view());
  path += '/';
  path += splash_file_name;
  splash_data = map_bmp_image(path, splash_map);
  if (!splash_data)
    fatal_error(format_text1(tr("Error initializing splash image in \"%s\"."), program_folder.view()).view());
}

void splash_free() {
  // The pointer goes first, so that it never refers to a picture already unmapped.
  splash_data = nullptr;
  resource_unmap(splash_map);
}

void init_progress() {
  splash_init();
  if (!setscreenmode(product_title, window_pos_x, window_pos_y, window_size_x, window_size_y,
                     SDL_RESIZABLE, 0, false))
    fatal_error(tr("Error initializing selected video mode."));
  set_screen_icon();
  clear_screen(splash_background());
  // Worked out after the mode is set, from the new screen's last column and row: with screen_max_x
  // 1023 the picture starts at 1024 / 2 - 736 / 2 = 144.
  splash_x = (screen_max_x + 1) / 2 - splash_width / 2;
  splash_y = (screen_max_y + 1) / 2 - splash_height / 2;
  draw_bitmap(splash_x, splash_y, splash_data);
  update_screen();
  splash_up = -1;
}

void splash_progress(std::string_view text) {
  if (!splash_up) return;
  poll_messages();
  splash_text = text;
  const int32_t x1 = splash_x + splash_band_x1, y1 = splash_y + splash_band_y1;
  const int32_t x2 = splash_x + splash_band_x2, y2 = splash_y + splash_band_y2;
  // The clip confines the fill, the picture and the text to the band, so the whole picture can be
  // drawn from its usual origin and still line up.
  push_clip(x1, y1, x2, y2);
  // The picture may be translucent in the band: the ground goes first, so the old text is gone.
  fill_rect_clipped(x1, y1, x2, y2, splash_background());
  draw_bitmap(splash_x, splash_y, splash_data);
  current_face = 6;
  draw_text_clipped(splash_x + splash_text_x, splash_y + splash_text_y, splash_text,
                    pack_color(128, 128, 128));
  pop_clip();
  update_rect(x1, y1, x2, y2);
  current_face = 0;
}

void close_splash() {
  set_cursor(cursor_arrow);
  splash_free();
  // From here splash_progress returns at once and cannot draw the released picture.
  splash_up = 0;
  redraw_desktop();
  draw_top_bar();
  update_screen();
}
