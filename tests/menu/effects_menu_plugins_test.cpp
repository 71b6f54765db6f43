// The other and video plug-ins as the Effects menu sees them once the host has filed them: a
// category "Other" of twelve effects and one "Video" of fourteen, each listed by name, so every
// effect of the two is reachable from the menu (and its Explore item).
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

TEST(EffectsMenuPlugins, OtherAndVideoFileTheirEffectsUnderTheirGroups) {
  plugin_host_setup();
  effects_setup();
  plugin_effect_count = 0;
  add_static(builtin_plugins.other);
  add_static(builtin_plugins.video);
  struct tcase {
    const char* group;
    std::vector<std::string> names;  // sorted by name, as the menu lists them
  };
  const tcase cases[] = {
      {"Other",
       {"Add noise", "Custom filter 3x3", "Custom filter 5x5", "Detect edges", "Diffusion", "Edge strokes",
        "Enhance edges", "Remove noise", "Sharpen", "Soften", "Trace contours", "Unsharp mask"}},
      {"Video",
       {"Alpha diffusion", "Black & White", "DeInterlace", "Desaturate", "Expand histogram", "Gradient colorize",
        "Gradient pixelate", "Interlace", "Negative", "Normalize", "Old movie", "Pixelate", "Posterize",
        "Remove color"}},
  };
  const std::vector<teffectcategory> categories = effect_categories();
  ASSERT_EQ(categories.size(), 2u);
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
