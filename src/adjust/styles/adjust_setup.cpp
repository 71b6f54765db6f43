// The adjustments' set-up (see adjust_setup.h).
#include "adjust/styles/adjust_setup.h"

#include <initializer_list>

#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/tones/tones.h"
#include "layers/stack/layers_hooks.h"
#include "adjust/tones/auto_corrections.h"
#include "adjust/tones/curves.h"
#include "adjust/tones/levels.h"
#include "adjust/styles/liveeffect_render.h"
#include "adjust/styles/liveeffects_editor.h"
#include "app/run/main_loop_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "os/translation.h"

namespace {

// A list of the items given, kept for the whole run; one built before is kept.
void adjust_setup_list(tmenurecord*& list, std::initializer_list<const char*> items) {
  if (list) return;
  // new_menu makes the menu that add_menu_item fills, and get_current_menu hands back that same
  // one, so no other menu may be started in between. The items are translated as they are added; a
  // later language change does not reach a list already built.
  new_menu();
  for (const char* item : items) add_menu_item(tr(item), 0);
  list = get_current_menu();
}

}  // namespace

// A second call keeps the channel lists but puts adjust_channel, the curve points and the
// smoothing back to their start values and sets the hooks again.
void init_proc3() {
  adjust_setup_list(rgb_channels_menu, {"Luminance", "Red", "Green", "Blue"});
  adjust_setup_list(cmyk_channels_menu, {"Cyan", "Magenta", "Yellow", "Black"});
  adjust_setup_list(lab_channels_menu, {"Lightness", "a chrominance", "b chrominance"});
  adjust_setup_list(gray_channel_menu, {"Grayscale"});
  adjust_channel = 1;
  curves_default_points();
  curves_smoothing = 100;
  // The hooks are function pointers through which other code reaches the adjustments, so they must
  // be set before the first such call.
  image_adjust_levels_hook = image_adjust_levels;
  image_adjust_curves_hook = image_adjust_curves;
  image_adjust_autobalance_hook = image_adjust_autobalance;
  image_adjust_autocontrast_hook = image_adjust_autocontrast;
  image_adjust_hue_hook = image_adjust_hue;
  image_adjust_balance_hook = image_adjust_balance;
  image_adjust_invert_hook = image_adjust_invert;
  image_adjust_desaturate_hook = image_adjust_desaturate;
  add_adjustment_layer_hook = add_adjustment_layer;
  configure_adjustment_layer_hook = configure_adjustment_layer;
  adjust_layer_install_rows();
  liveeffects_hook = liveeffects;
  render_liveeffect_hook = render_liveeffect;
}
