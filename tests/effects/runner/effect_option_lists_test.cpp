// The drop-down lists the built-in effect plug-ins build for their options belong to the options:
// asking an effect for its options again and again (every opening of its window does), and keeping
// the record of its last run, loses no memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../effects_fixture.h"
#include "plugins/host/memory_stream.h"
#include "support/direct_effect_record.h"
#include "support/leak_check.h"

namespace {

class OptionListsTest : public EffectsTest {
 protected:
  int32_t image = 0;
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    if (!leak_checker_present()) GTEST_SKIP() << "needs LeakSanitizer: the sanitizer build, or liblsan preloaded";
    for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
    image = rgb_image(48, 32);
    add_random_layer(image, 2);
  }
  void TearDown() override {
    // The entries' last options end with the test, as the program frees them.
    for (int32_t e = 1; e <= plugin_effect_count; ++e) free_plugin_options(plugin_effects[e]->host);
    EffectsTest::TearDown();
  }

  // The effect's options as the runner asks for them at every opening: the entry's record
  // refilled (its last items freed) and the plug-in's options call on it.
  void ask_options(int32_t effect) {
    tplugineffect& e = *plugin_effects[effect];
    refill_effect_record(e);
    direct_effect_record(e.host, image);
    const tpluginitem* item = effect_item(e);
    ASSERT_NE(item, nullptr);
    item->main(pcmd_options, e.subfunction);
  }

  static bool has_list(const tpluginapi& api) {
    for (int32_t i = 0; api.options && i < api.option_count; ++i)
      if (api.options[i].kind == opt_dropdown && option_value(api.options[i], 1)) return true;
    return false;
  }

  static int32_t effect_named(const std::string& name) {
    for (int32_t e = 1; e <= plugin_effect_count; ++e)
      if (plugin_effects[e]->name.str() == name) return e;
    return 0;
  }
};

TEST_F(OptionListsTest, AskingAnEffectAgainFreesTheListsOfItsLastOptions) {
  std::vector<int32_t> effects;
  std::vector<std::string> names;
  for (int32_t e = 1; e <= plugin_effect_count; ++e) {
    ask_options(e);
    if (!has_list(plugin_effects[e]->host)) continue;
    effects.push_back(e);
    names.push_back(plugin_effects[e]->name.str());
  }
  for (const char* name : {"Rotozoomer", "Transition", "Lattice", "Stream", "Broken painting", "Motion blur"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " builds no drop-down list";
  EXPECT_FALSE(leaks_in([&] {
    for (int32_t e : effects) ask_options(e);
  })) << "the lists of the options before are lost";
}

TEST_F(OptionListsTest, TheKeptLastRunHasListsOfItsOwn) {
  const int32_t rotozoomer = effect_named("Rotozoomer");
  ASSERT_NE(rotozoomer, 0);
  ask_options(rotozoomer);
  tplugineffect& e = *plugin_effects[rotozoomer];
  ASSERT_TRUE(has_list(e.host));
  copy_host_record(e.host, last_effect_host);
  ASSERT_EQ(last_effect_host.option_count, e.host.option_count);
  // Item 3 is the "Draw mode:" drop-down: the copy's list is not the one the entry frees next.
  EXPECT_NE(option_value(last_effect_host.options[2], 1), 0);
  EXPECT_NE(option_value(last_effect_host.options[2], 1), option_value(e.host.options[2], 1));
  EXPECT_FALSE(leaks_in([&] {
    ask_options(rotozoomer);
    copy_host_record(e.host, last_effect_host);
  }));
  free_plugin_options(last_effect_host);
}

}  // namespace
