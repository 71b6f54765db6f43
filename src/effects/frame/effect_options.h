// Reading and building the options items of the built-in effect plug-ins beyond a slider's first
// value: the selection of a radio group (kept by the host in the third value of the group's first
// item), a value of any index, a drop-down's entry list built through the host's list procedures,
// a run of radio buttons forming one group and rows of sliders.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "plugins/sdk/plugin_sdk.h"

// Value v (from 0) of options item index, or fallback when there is no such item or value.
inline intptr_t option_value(const tpluginapi* api, int32_t index, int32_t v, intptr_t fallback) {
  if (!api || !api->options || index < 0 || index >= api->option_count) return fallback;
  const toptionitem& item = api->options[index];
  return item.values && v >= 0 && v < item.value_count ? item.values[v] : fallback;
}

// The chosen button's value of the radio group whose first item is index.
inline intptr_t radio_choice(const tpluginapi* api, int32_t index, intptr_t fallback) {
  return option_value(api, index, 2, fallback);
}

// Buttons valued 1, 2, ... in one group of the key, the first selected. Labels go through tr.
void insert_radio_group(tpluginapi* api, int32_t key, std::initializer_list<const char*> labels);

// A drop-down list of the entries (translated), built before the items are cleared; nil when the
// host lacks its list procedures.
tmenurecord* option_list(tpluginapi* api, std::initializer_list<const char*> entries);

struct tsliderrow {
  const char* label;
  int32_t value, minimum, maximum;
};
// Adds one slider per row (labels through the string table).
void add_slider_rows(tpluginapi* api, std::initializer_list<tsliderrow> rows);
