// The animation, render and weather plug-ins as the Effects menu sees them once the host has filed
// them: "Render" with ten effects, Super Nova under "Lighting effects", "Animation" with the
// animation plug-in's eight and Animated snow, and "Weather" with three, each listed by name, so
// every effect of the three is reachable from the menu (and its Explore item).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/effects_setup.h"
#include "menu/menu_effects.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"

namespace {

TEST(EffectsMenuGenerators, AnimationRenderAndWeatherFileTheirEffectsUnderTheirGroups) {
  plugin_host_setup();
  effects_setup();
  plugin_effect_count = 0;
  add_static(builtin_plugins.anim);
  add_static(builtin_plugins.render);
  add_static(builtin_plugins.weather);
  struct tcase {
    const char* group;
    std::vector<std::string> names;  // sorted by name, as the menu lists them
  };
  const tcase cases[] = {
      {"Animation",
       {"Animated snow", "Animated water drops", "Animation motion blur", "Component cycle", "Lattice", "Panning",
        "Reconstruct background", "Stream", "Transition"}},
      {"Render",
       {"Chessboard", "Clouds", "Disco fractal", "Feedback", "Glated tiles", "Julia fractal", "Mandelbrot fractal",
        "Mosaic tiles", "Sine plasma", "Tiles"}},
      {"Lighting effects", {"Super Nova"}},
      {"Weather", {"Rain", "Snow", "Volumetric fog"}},
  };
  const std::vector<teffectcategory> categories = effect_categories();
  ASSERT_EQ(categories.size(), 4u);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.group);
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const teffectcategory& k) { return k.name.view() == c.group; });
    ASSERT_NE(found, categories.end());
    std::vector<std::string> names;
    for (const auto& e : found->effects) names.push_back(e.effect->name.str());
    EXPECT_EQ(names, c.names);
  }
  plugin_effect_count = 0;
}

}  // namespace
