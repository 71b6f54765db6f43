// The drop-down lists the built-in effect plug-ins build for their options belong to the options:
// opening an effect's window again and again, and running it again with its last settings, loses
// no memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects_fixture.h"
#include "plugins/host/memory_stream.h"
#include "support/leak_check.h"

namespace {

class OptionListsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
  }

  // Opens the effect's window on the image as the Effects menu does, then cancels it.
  static void open_and_cancel(int32_t effect, int32_t image) {
    effect_image = image;
    runeffect(effect);
    if (effect_dialog.open) effect_dialog_cancel();
  }

  static bool has_list(const tplugineffect& e) {
    for (int32_t i = 0; e.host.options && i < e.host.option_count; ++i)
      if (e.host.options[i].kind == opt_dropdown && option_value(e.host.options[i], 1)) return true;
    return false;
  }
};

TEST_F(OptionListsTest, OpeningAnEffectAgainFreesTheListsOfItsLastOpening) {
  const int32_t image = rgb_image(48, 32);
  add_random_layer(image, 2);
  std::vector<int32_t> effects;
  std::vector<std::string> names;
  for (int32_t e = 1; e <= plugin_effect_count; ++e) {
    open_and_cancel(e, image);
    if (!has_list(*plugin_effects[e])) continue;
    effects.push_back(e);
    names.push_back(plugin_effects[e]->name.str());
  }
  for (const char* name : {"Rotozoomer", "Transition", "Lattice", "Stream", "Broken painting", "Motion blur"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " builds no drop-down list";
  EXPECT_FALSE(leaks_in([&] {
    for (int32_t e : effects) open_and_cancel(e, image);
  })) << "the lists of an earlier opening are lost";
}

TEST_F(OptionListsTest, RepeatingARunFreesTheCopiedListsOfTheRunBefore) {
  const int32_t image = rgb_image(24, 16);
  int32_t rotozoomer = 0;
  for (int32_t e = 1; e <= plugin_effect_count; ++e)
    if (plugin_effects[e]->name.str() == "Rotozoomer") rotozoomer = e;
  ASSERT_NE(rotozoomer, 0);
  effect_image = image;
  runeffect(rotozoomer);
  ASSERT_TRUE(effect_dialog.open);
  applyconfiguredeffect();
  finish_running_jobs();
  ASSERT_TRUE(has_list(*plugin_effects[rotozoomer]));
  ASSERT_EQ(last_effect_host_effect, rotozoomer);
  // The kept record has a list of its own, not the one the effect's record frees at its next run.
  ASSERT_NE(last_effect_host.options, nullptr);
  EXPECT_NE(option_value(last_effect_host.options[2], 1), 0);
  EXPECT_NE(option_value(last_effect_host.options[2], 1), option_value(plugin_effects[rotozoomer]->host.options[2], 1));
  EXPECT_FALSE(leaks_in([&] {
    runeffect_from_command(rotozoomer, true);
    finish_running_jobs();
    open_and_cancel(rotozoomer, image);
  }));
}

}  // namespace
