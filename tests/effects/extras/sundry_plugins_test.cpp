// The lighting, special and texture plug-ins on the effect plug-in frame: their item tables and
// About texts; for every effect, equal bytes from a synchronous run on one thread, a banded run on
// several threads and a run on a worker thread; a stop at any row and a host that runs out of memory
// at any request, each ending with every block given back and the done flag set (and, for the lack
// of memory, the layer unchanged).
#include <gtest/gtest.h>

#include <string>

#include "render/canvas/undo_history.h"
#include "sundry_fixture.h"

namespace {

class SpecialPlugins : public SpecialTest {};

TEST_F(SpecialPlugins, TheItemTablesListTheirEffectsWithFlagsGroupsAndLibraries) {
  struct tplugin {
    void (*registration)(int32_t*, tpluginitem**);
    tpluginframe* frame;
    const char* group;
    const char* library;
    std::vector<std::pair<const char*, uint32_t>> items;
  };
  const tplugin plugins[] = {
      {lighting_plugin_register, &lighting_frame, "Lighting effects", "Library: lght.dll, Created: 2009/10/21 16:03:03",
       {{"Lens flare", 0x1021}}},
      {extras_plugin_register, &extras_frame, "Special", "Library: special.dll, Created: 2009/10/21 16:03:03",
       {{"Stroke alpha channel", 0x1},
        {"Bump mapping", 0x21},
        {"Emboss", 0},
        {"Emboss monochrome", 0},
        {"Chrome texture", 0},
        {"Water paper", 0x1},
        {"Blizzard", 0x21},
        {"Maximum filter", 0x1},
        {"Minimum filter", 0x1},
        {"Median filter", 0x1},
        {"Chromatic aberration", 0x1}}},
      {texture_plugin_register, &texture_frame, "Texturize", "Library: texture.dll, Created: 2009/10/21 16:03:03",
       {{"Add pattern", 0x5}, {"Pointilize", 0}}},
  };
  for (const tplugin& p : plugins) {
    fx_expect_items(p.registration, *p.frame, p.group, p.items);
    // About: the title with the group, and the plug-in's library line.
    const std::vector<std::string> about = fx_about_texts(*p.frame, 1, rgb_image(8, 8));
    ASSERT_EQ(about.size(), 5u);
    EXPECT_EQ(about[0], std::string(p.items[0].first) + " / " + p.group);
    EXPECT_EQ(about[4], p.library);
  }
  // Filed by the host in registration order: lght, special, texture.
  EXPECT_EQ(plugin_effects[1]->name.str(), "Lens flare");
  EXPECT_EQ(plugin_effects[2]->name.str(), "Stroke alpha channel");
  EXPECT_EQ(plugin_effects[14]->name.str(), "Pointilize");
}

TEST_F(SpecialPlugins, TheHostFilesTheBuiltInPluginsInTheirOrderUnderTheirGroups) {
  // effects_setup handed the built-in plug-ins to the host; registration files blur, lght,
  // special and texture in that order, among the other built-in plug-ins.
  register_plugins();
  // Each library's items stay together in the library's order; the libraries in the host's order.
  auto place = [](const char* name) {
    for (int32_t i = 1; i <= plugin_effect_count; ++i)
      if (plugin_effects[i]->name.str() == name) return i;
    return 0;
  };
  const int32_t flare = place("Lens flare"), special = place("Stroke alpha channel"), texture = place("Add pattern");
  ASSERT_NE(flare, 0);
  ASSERT_NE(special, 0);
  ASSERT_NE(texture, 0);
  EXPECT_LT(flare, special);
  EXPECT_LT(special, texture);
  EXPECT_EQ(place("Chromatic aberration"), special + 10);
  EXPECT_EQ(place("Pointilize"), texture + 1);
  EXPECT_EQ(plugin_effects[flare]->category.str(), "Lighting effects");
  for (int32_t i = special; i <= special + 10; ++i) EXPECT_EQ(plugin_effects[i]->category.str(), "Special");
  for (int32_t i = texture; i <= texture + 1; ++i) EXPECT_EQ(plugin_effects[i]->category.str(), "Texturize");
}

// Each effect at its defaults on a 67 x 53 layer of random pixels, with a random pattern for Add
// pattern.
class SpecialRuns : public SpecialTest {
 protected:
  int32_t fixture(uint32_t seed) {
    use_random_pattern(13, 9, seed);
    return rgb_image(67, 53, seed);
  }
  // The layer after a run of the effect: on threads (0: banded on four), on a worker thread when
  // threaded is set.
  std::vector<uint8_t> run_on(int32_t effect, int32_t threads, bool threaded) {
    const int32_t image = fixture(uint32_t(effect) + 3);
    band_thread_count = threads;
    tpluginapi api;
    make_record(api, effect, image);
    set_options(api, effect, {});
    run_to_end(effect, api, threaded);
    band_thread_count = 1;
    const std::vector<uint8_t> after = pixels(image);
    free_image(image);
    return after;
  }
  // The fixture's pixels before any run.
  std::vector<uint8_t> fixture_pixels(uint32_t seed) {
    const int32_t image = fixture(seed);
    const std::vector<uint8_t> before = pixels(image);
    free_image(image);
    return before;
  }
};

TEST_F(SpecialRuns, SynchronousBandedAndThreadedRunsWriteEqualBytes) {
  for (int32_t effect = 0; effect < fx_count; ++effect) {
    SCOPED_TRACE(fx_effects[effect].name);
    const std::vector<uint8_t> before = fixture_pixels(uint32_t(effect) + 3);
    const std::vector<uint8_t> plain = run_on(effect, 1, false);
    if (effect != fx_chromatic) {
      EXPECT_NE(plain, before) << "the effect changes the fixture";
    } else {
      EXPECT_EQ(plain, before);
    }
    EXPECT_EQ(run_on(effect, 4, false), plain);
    EXPECT_EQ(run_on(effect, 0, true), plain);
  }
}

TEST_F(SpecialRuns, EveryEffectRunsThroughTheRunnerOnAThreadAndIsTakenBackByOneUndo) {
  for (int32_t effect = 0; effect < fx_count; ++effect) {
    SCOPED_TRACE(fx_effects[effect].name);
    const std::vector<uint8_t> expected = run_on(effect, 1, false);
    const int32_t image = fixture(uint32_t(effect) + 3);
    const std::vector<std::string> before = image_digests(image);
    band_thread_count = 0;
    // As the Effects menu starts it: the set-up call builds the options, then the run on its thread.
    tpluginapi& api = prepare_run(effect + 1, image, false);
    api.operation = pcmd_options;
    EXPECT_FALSE(runeffect_dll(effect + 1));
    api.operation = pcmd_apply;
    ASSERT_TRUE(runeffect_dll(effect + 1));
    finish_running_jobs();
    EXPECT_EQ(pixels(image), expected);
    image_undo(image);
    EXPECT_EQ(image_digests(image), before);
    free_image(image);
  }
}

TEST_F(SpecialRuns, AStopAtAnyRowFreesEveryBlockAndSetsDone) {
  const std::vector<uint8_t> original = fixture_pixels(7);
  for (int32_t effect = 0; effect < fx_count; ++effect) {
    SCOPED_TRACE(fx_effects[effect].name);
    for (const int32_t threads : {1, 4}) {
      for (const int32_t row : {0, 1, 26, 52}) {
        const int32_t image = fixture(7);
        band_thread_count = threads;
        tpluginapi api;
        make_record(api, effect, image);
        set_options(api, effect, {});
        fx_stop_run_at(api, row);
        fx_effects[effect].frame->done[fx_effects[effect].n] = 0;
        start(effect);
        check_ended(effect, api, std::to_string(threads) + " " + std::to_string(row));
        if (threads == 1 && effect != fx_chromatic) {
          // One thread: a stop before the first row writes nothing, a later one keeps what it wrote.
          const std::vector<uint8_t> after = pixels(image);
          if (row == 0) {
            EXPECT_EQ(after, original);
          } else {
            EXPECT_NE(after, original);
          }
        }
        free_image(image);
        fx_stop_record = nullptr;
      }
    }
  }
}

TEST_F(SpecialRuns, AHostOutOfMemoryAtAnyRequestChangesNothingAndSetsDone) {
  for (int32_t effect = 0; effect < fx_count; ++effect) {
    SCOPED_TRACE(fx_effects[effect].name);
    // How many blocks and buffers a whole run takes.
    fx_taken = 0;
    run_on(effect, 1, false);
    const int64_t requests = fx_taken;
    if (effect != fx_chromatic) {
      EXPECT_GT(requests, 0);
    }
    for (int64_t allowed = 0; allowed < requests; ++allowed) {
      const int32_t image = fixture(uint32_t(effect) + 3);
      const std::vector<uint8_t> before = pixels(image);
      tpluginapi api;
      make_record(api, effect, image);
      set_options(api, effect, {});
      run_refusing_once(effect, api, allowed);
      EXPECT_EQ(pixels(image), before) << allowed;
      free_image(image);
    }
  }
}

}  // namespace
