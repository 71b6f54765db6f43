// The shared state of the effect runner and its dialog (see effect_globals.h).
#include "effects/runner/effect_globals.h"

#include "plugins/host/plugin_api.h"
#include "plugins/host/option_arrays.h"

// Holds the settings a run of an effect works with and the operations on an effect's table entry
// and host record. Both record functions free the old option items before overwriting the pointer
// to them, and neither leaves two records sharing one options array.
int32_t effect_image = 0;
int32_t preview_effect = 0;
int32_t effect_channel = 1;
int32_t effect_opacity = 100;
int32_t effect_ignore_selection = 0;
int32_t effect_overflow = 0;
int32_t quiet_effect_mode = 0;
int32_t repeat_effect_mode = 0;
int32_t last_effect = 0;
int32_t last_effect_category = 0;
int32_t dialog_effect = 0;
tpluginapi last_effect_host{};
int32_t last_effect_host_effect = 0;

void reset_effect_options() {
  effect_channel = 1;
  effect_opacity = 100;
  effect_ignore_selection = 0;
  effect_overflow = 0;
}

tplugineffect* effect_entry(int32_t effect) {
  // The table is 1-based, so 0 is refused along with numbers past the loaded count or the array's
  // capacity.
  if (effect < 1 || effect > plugin_effect_count || effect > max_plugin_effects) return nullptr;
  return plugin_effects[effect];
}

bool effect_running(int32_t effect) {
  const tplugineffect* e = effect_entry(effect);
  return !e || plugin_load(e->running) != 0;
}

void refill_effect_record(tplugineffect& effect) {
  reset_plugin_api();
  free_plugin_options(effect.host);
  effect.host = plugin_api;
  effect.host.options = nullptr;
  effect.host.option_count = 0;
}

void copy_host_record(const tpluginapi& source, tpluginapi& destination) {
  // Copying a record onto itself would free the options before they are copied.
  if (&source == &destination) return;
  free_plugin_options(destination);
  destination = source;
  destination.options = copy_option_array(source.options, source.option_count);
  // A null copy gets count 0, so the count never promises items that are not there.
  destination.option_count = destination.options ? source.option_count : 0;
}
