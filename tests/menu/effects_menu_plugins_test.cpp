// Built-in effect plug-ins as the Effects menu sees them once the host has filed them: each
// category with its effects listed by name, so every effect is reachable from the menu (and its
// Explore item). The other and video plug-ins give "Other" (twelve) and "Video" (fourteen); the
// animation, render and weather plug-ins give "Render" (ten), Super Nova under "Lighting effects",
// "Animation" (the animation plug-in's eight and Animated snow) and "Weather" (three).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/runner/effects_setup.h"
#include "menu/menu_effects.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"

namespace {

struct tmenucategory {
  const char* group;
  std::vector<std::string> names;  // sorted by name, as the menu lists them
};

// Files the plug-ins alone (the host and the effects set up) and checks that the menu's categories are exactly the cases.
void expect_menu_categories(std::initializer_list<tplugin_registerproc> plugins,
                            const std::vector<tmenucategory>& cases) {
  plugin_effect_count = 0;
  for (tplugin_registerproc registration : plugins) add_static(registration);
  const std::vector<teffectcategory> categories = effect_categories();
  ASSERT_EQ(categories.size(), cases.size());
  for (const tmenucategory& c : cases) {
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

TEST(EffectsMenuPlugins, OtherAndVideoFileTheirEffectsUnderTheirGroups) {
  plugin_host_setup();
  effects_setup();
  expect_menu_categories(
      {builtin_plugins.other, builtin_plugins.video},
      {{"Other",
        {"Add noise", "Custom filter 3x3", "Custom filter 5x5", "Detect edges", "Diffusion", "Edge strokes",
         "Enhance edges", "Remove noise", "Sharpen", "Soften", "Trace contours", "Unsharp mask"}},
       {"Video",
        {"Alpha diffusion", "Black & White", "DeInterlace", "Desaturate", "Expand histogram", "Gradient colorize",
         "Gradient pixelate", "Interlace", "Negative", "Normalize", "Old movie", "Pixelate", "Posterize",
         "Remove color"}}});
}

TEST(EffectsMenuPlugins, AnimationRenderAndWeatherFileTheirEffectsUnderTheirGroups) {
  plugin_host_setup();
  effects_setup();
  expect_menu_categories(
      {builtin_plugins.anim, builtin_plugins.render, builtin_plugins.weather},
      {{"Animation",
        {"Animated snow", "Animated water drops", "Animation motion blur", "Component cycle", "Lattice", "Panning",
         "Reconstruct background", "Stream", "Transition"}},
       {"Render",
        {"Chessboard", "Clouds", "Disco fractal", "Feedback", "Glated tiles", "Julia fractal", "Mandelbrot fractal",
         "Mosaic tiles", "Sine plasma", "Tiles"}},
       {"Lighting effects", {"Super Nova"}},
       {"Weather", {"Rain", "Snow", "Volumetric fog"}}});
}

}  // namespace
