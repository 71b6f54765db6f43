// The image commands' start values and lists (see commands_defaults.h).
#include "commands/commands_defaults.h"

#include "commands/autocrop.h"
#include "commands/image_size.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "layers/selection/colorrange.h"
#include "os/translation.h"
#include "render/canvas/quick_zoom.h"

// Holds start values for image command settings and builds the option lists shown with some of
// them. Running commands_defaults again resets the values but keeps the lists, because build_list
// does nothing once its pointer is set.
int32_t frame_ticks = 2;
int32_t preview_show_selection = -1;
int32_t animation_player = 2;
tmenurecord* player_menu = nullptr;
int32_t animation_preview_mode = 1;
tmenurecord* show_menu = nullptr;
int32_t fillwith_kind = 1, fillwith_opacity = 100;

namespace {

// A list of plain items, built once.
void build_list(tmenurecord*& list, std::initializer_list<std::pair<const char*, int32_t>> items) {
  if (list) return;
  new_menu();
  for (const auto& [caption, flags] : items) add_menu_item(tr(caption), flags);
  // The items go to the current menu, so its pointer is taken before the next new_menu starts
  // another one.
  list = get_current_menu();
}

}  // namespace

void commands_defaults() {
  colorrange_fuzziness = 15;
  magnifier_zoom = 2;
  magnifier_show_position = -1;
  magnifier_show_zoom = -1;
  frame_ticks = 2;
  imagesize_constrain = -1;
  imagesize_stretch = -1;
  imagesize_align = 5;
  preview_show_selection = -1;
  animation_player = 2;
  build_list(player_menu, {{"black border", 0}, {"window", 0}, {"fullscreen", mi_greyed}});
  animation_preview_mode = 1;
  build_list(show_menu, {{"realtime", 0}, {"rendered preview", 0}});
  fillwith_kind = 1;
  fillwith_opacity = 100;
  magnifier_grid = 1;
  build_list(magnifier_grid_menu, {{"none", 0}, {"standard", 0}, {"lighten", 0}, {"darken", 0}});
  image_gamma_mode = 1;
  // These repeat the initialisers in autocrop.cpp and overwrite them, so a changed default has to
  // be changed here too.
  autocrop_mode = 2;
  autocrop_left = autocrop_top = autocrop_right = autocrop_bottom = -1;
  autocrop_fuzziness = 15;
}
