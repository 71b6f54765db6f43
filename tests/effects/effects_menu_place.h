// Where a category stands in the Effects menu, for the end-to-end runs that walk the menu by keys:
// the menu lists the categories of the registered plug-ins by name, so the ones before it are
// counted here from the same built-in plug-ins, and a new plug-in does not move the runs' keys.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "effects/runner/effects_setup.h"
#include "os/text_strings.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"

// The category's place among the menu's categories, counted from 1.
inline int32_t effects_category_place(const std::string& name) {
  plugin_host_setup();
  effects_setup();
  plugin_effect_count = 0;
  for (int32_t i = 0; i < builtin_plugin_count; ++i)
    if (tplugin_registerproc registration = builtin_plugins.*builtin_plugin_order[i]) add_static(registration);
  std::set<std::string> before;
  const std::string key = upper_case(name).str();
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    if (!plugin_effects[i]) continue;
    const std::string category = upper_case(plugin_effects[i]->category.view()).str();
    if (category < key) before.insert(category);
  }
  return static_cast<int32_t>(before.size()) + 1;
}
