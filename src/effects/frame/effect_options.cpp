// Options items of the built-in effect plug-ins (see effect_options.h).
#include "effects/frame/effect_options.h"

#include <string>

#include "os/translation.h"

// Builds radio groups, sliders and drop-down lists from labels that go through tr on their way to
// the host. A radio button's value is its label's place in the list, counted from 1.
void insert_radio_group(tpluginapi* api, int32_t key, std::initializer_list<const char*> labels) {
  int32_t value = 1;
  for (const char* label : labels) insert_radio(api, tr(label), value++, key, 1);
}

void add_slider_rows(tpluginapi* api, std::initializer_list<tsliderrow> rows) {
  for (const tsliderrow& r : rows) insert_slider(api, tr(r.label), r.value, r.minimum, r.maximum);
}

tmenurecord* option_list(tpluginapi* api, std::initializer_list<const char*> entries) {
  if (!api || !api->list_start || !api->list_add || !api->list_get) return nullptr;
  api->list_start(0);
  // The temporary string lives only until list_add returns.
  for (const char* entry : entries) api->list_add(std::string(tr(entry)).c_str(), 0);
  return api->list_get();
}
