// The second half of the program's own set-up (see startup.h): everything that needs the video mode,
// the settings and the plug-ins.
#include "app/run/startup.h"

#include "app/config/active_colors.h"
#include "app/config/config_checker.h"
#include "app/config/settings_app.h"
#include "app/run/startup_hooks.h"
#include "app/run/startup_state.h"
#include "app/ui/fatal_error.h"
#include "app/ui/interface_colors.h"
#include "app/ui/top_bar.h"
#include "app/ui/ui_setup.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "os/clock.h"
#include "os/dropped_files.h"
#include "os/hooks.h"
#include "os/text.h"
#include "os/translation.h"

namespace {

// Clamps before narrowing, since the cast alone would wrap: 300 gives 255 rather than 44, and -5
// gives 0 rather than 251.
uint8_t channel(int32_t value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Slot 1 takes the foreground and slot 2 the background, so the configuration must have been read
// before this runs.
void set_active_colors_from_settings() {
  const tcolorsetting& fg = active_color_setting;
  const tcolorsetting& bg = active_background_color_setting;
  set_active_color_rgb(1, channel(fg.red), channel(fg.green), channel(fg.blue));
  set_active_color_rgb(2, channel(bg.red), channel(bg.green), channel(bg.blue));
}

// The interface's colours before a skin is loaded; the skin replaces every one of them.
void default_interface_colors() {
  skin_background_color = pack_color(64, 64, 64);
  desktop_color = pack_color(191, 191, 191);
  text_color = pack_color(0, 0, 63);
  // Copies the values just packed, so desktop_color and text_color must be assigned first.
  for (int32_t* slot : {&window_color, &button_color, &menu_color}) *slot = desktop_color;
  for (int32_t* slot : {&window_text_color, &button_text_color, &menu_text_color}) *slot = text_color;
  edit_background = color_white;
  edit_color = 0;
  edit_selected = desktop_color;
}

// Each amount is half the one before; at 8 bits a pixel all three are a third larger, such as 80
// instead of 60.
void default_bevel_amounts() {
  const bool eight_bits = screen_bpp == 8;
  bevel_amounts[0] = eight_bits ? 80 : 60;
  bevel_amounts[1] = eight_bits ? 40 : 30;
  bevel_amounts[2] = eight_bits ? 20 : 15;
}

}  // namespace

void init_gavro_system_step2() {
  random_seed = get_ticks();
  enable_drop_files();
  // Comes before the pictures are decoded, because icon pixels packed through the interface
  // colours depend on the dithering choice.
  set_interface_colors(realtime_dithering != 0);
  call_hook(startup_hooks.load_palette_file);

  desktop_area = {0, 19, screen_max_x, screen_max_y - 19};
  // Reaches past the screen's left and right edges: with screen_max_x 1023 and screen_max_y 767 it
  // is -2, 21, 1026, 751, while desktop_area is 0, 19, 1023, 748.
  maximize_area = {-2, 21, screen_max_x + 3, screen_max_y - 16};
  set_active_colors_from_settings();
  default_interface_colors();
  default_bevel_amounts();
  draw_top_bar();
  update_screen();

  // fatal_error ends the program, so the steps below run only once the pixel memory is set up.
  if (!vbuffer_init())
    fatal_error(format_text1(tr("Error initializing memory engine (%s)."), vbuffer_swap_name).view());
  call_hook(startup_hooks.notes_defaults);
  build_checker_rows();
  decode_builtin_pictures();
}

// Needs the video mode, as the pixels are stored in the screen's format; a nil hook just leaves
// out the upper units' pictures.
void decode_builtin_pictures() {
  load_gui_pictures();
  load_ui_pictures();
  call_hook(startup_hooks.load_builtin_pictures);
}
