// The GUI library's defaults, given once before the configuration file and the skin are read, so
// that a key missing from both leaves the library in its standard look and behaviour.
#include "gui/shell/desktop_init.h"
#include "os/translation.h"

#include "gui/controls/scrollbar.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/line_edit.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"

namespace {

// The gradients of the title bars and the notice boxes: the skin values and the slot the painters
// draw from are set together, so a skin without these keys still paints in the default colours.
struct tdefaultgradient {
  tskinrgb* first;
  tskinrgb* second;
  int32_t slot;
  tskinrgb first_value, second_value;
};

const tdefaultgradient default_gradients[] = {
    {&window_titlebar_color1, &window_titlebar_color2, 1, {0, 79, 90}, {0, 146, 161}},
    {&window_titlebar_inactive_color1, &window_titlebar_inactive_color2, 2, {70, 70, 70},
     {127, 127, 127}},
    {&help_background_color1, &help_background_color2, 3, {255, 255, 191}, {191, 191, 127}},
};

// Bevel amounts of the first, second and third line.
int32_t* const default_bevels[] = {bevel_amounts, window_lighten, window_darken, button_lighten,
                                   button_darken};
constexpr int32_t default_bevel_amounts[3] = {60, 30, 15};

void set_default_gradient(const tdefaultgradient& g) {
  *g.first = g.first_value;
  *g.second = g.second_value;
  const tskinrgb& a = g.first_value;
  const tskinrgb& b = g.second_value;
  set_gradient(g.slot, static_cast<uint8_t>(a.r), static_cast<uint8_t>(a.g),
               static_cast<uint8_t>(a.b), static_cast<uint8_t>(b.r), static_cast<uint8_t>(b.g),
               static_cast<uint8_t>(b.b));
}

}  // namespace

void desktop_init() {
  reset_allowed_characters();
  file_selector_dir = "";
  update_after_redraw = -1;
  file_manager_view = 1;
  file_manager_preview = 0;
  for (const tdefaultgradient& g : default_gradients) set_default_gradient(g);
  scrollbar_idle = -1;
  menu_animation = -1;
  smooth_movement = -1;
  for (int32_t* bevel : default_bevels)
    for (int32_t line = 0; line < 3; ++line) bevel[line] = default_bevel_amounts[line];
  button_shadow = 16;
  button_shadow_third = button_shadow / 3;
  window_title_light = 15;
  // Marks the colour as not yet given by a skin.
  window_title_color = 2147483647;
  status_default_text = tr("Ready.");
  status_text = status_default_text.view();
  desktop_update = -1;
  button_hover = -1;
  build_add_table();
  underline_marks = true;
  current_workspace = 1;
  workspace_count = 9;
  dialog_style = 1;
  place_scale_x = 1.0f;
  place_scale_y = 1.0f;
  show_hidden_files = -1;
  show_backup_files = -1;
}
