// The effect runner's set-up (see effects_setup.h).
#include "effects/runner/effects_setup.h"

#include "app/run/main_loop_hooks.h"
#include "effects/runner/effect_dialog.h"
#include "effects/runner/effect_explorer.h"
#include "effects/art/art_plugin.h"
#include "effects/anim/anim_plugin.h"
#include "effects/blur/blur_plugin.h"
#include "effects/deform/deform_plugin.h"
#include "effects/lighting/lighting_plugin.h"
#include "effects/other/other_plugin.h"
#include "effects/render/render_plugin.h"
#include "effects/extras/extras_plugin.h"
#include "effects/texture/texture_plugin.h"
#include "effects/video/video_plugin.h"
#include "effects/weather/weather_plugin.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/repeat_list.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "plugins/host/plugin_registry.h"

// Connects the effect runner to the rest of the program by filling hooks, a shared pointer and the
// table of built-in plug-in registration functions. effects_setup does the filling; the two
// command functions it installs adjust the target image, repeat mode or category before handing on
// to the runner or the explorer. The operation menu is separate: it is built on first request and
// then reused from animated_operation_list.
tmenurecord* operation_list() {
  if (animated_operation_list) return animated_operation_list;
  new_menu();
  // The entries follow the operation numbers of apply_animated_rows: the empty one is 1 (keep),
  // then 2 adds, 3 subtracts, 4 multiplies and 5 divides. Changing the order here would make the
  // labels disagree with the arithmetic.
  add_menu_item("", 0);
  add_menu_item(tr("increase"), 0);
  add_menu_item(tr("decrease"), 0);
  add_menu_item(tr("multiply"), 0);
  add_menu_item(tr("divide"), 0);
  animated_operation_list = get_current_menu();
  return animated_operation_list;
}

void runeffect_from_command(int32_t effect, bool batch) {
  // A batch call always works on the current image; otherwise effect_image is kept as long as it
  // still has a record.
  if (batch || !image_record(effect_image)) effect_image = current_image;
  // The mode is set only for the length of the call and then put back, so a call made inside
  // another one does not change the outer one's mode.
  const int32_t saved = repeat_effect_mode;
  repeat_effect_mode = batch ? -1 : 0;
  runeffect(effect);
  repeat_effect_mode = saved;
}

// Categories below 1 open the first one, so 0 becomes 1 while 4 is passed on unchanged.
void effect_explorer_from_command(int32_t category) { gavro_effect_explorer(category < 1 ? 1 : category); }

void effects_setup() {
  runeffect_hook = runeffect_from_command;
  repeat_run_newest_hook = repeat_run_newest;
  effect_running_hook = effect_running;
  gavro_effect_explorer_hook = effect_explorer_from_command;
  last_effect_ptr = &last_effect;
  // Only the function addresses are stored here; no plug-in is registered by this call.
  builtin_plugins.anim = anim_plugin_register;
  builtin_plugins.blur = blur_plugin_register;
  builtin_plugins.lght = lighting_plugin_register;
  builtin_plugins.render = render_plugin_register;
  builtin_plugins.special = extras_plugin_register;
  builtin_plugins.texture = texture_plugin_register;
  builtin_plugins.deform = deform_plugin_register;
  builtin_plugins.art = art_plugin_register;
  builtin_plugins.other = other_plugin_register;
  builtin_plugins.video = video_plugin_register;
  builtin_plugins.weather = weather_plugin_register;
}
