// The deformation and artistic plug-ins on the effect plug-in frame: their item tables, options
// and About texts; for every effect, equal bytes from a synchronous run, a banded run on several
// threads and a run on a worker thread with the same seed; a stop at any row of every phase and a host that runs out of memory at
// any request, each ending with every block given back and the done flag set (and, for the lack of
// memory, the layer unchanged); a run through the runner taken back by one undo.
#include <gtest/gtest.h>

#include <string>

#include "render/canvas/undo_history.h"
#include "warp_fixture.h"

namespace {

class WarpPlugins : public WarpTest {
 protected:
  int32_t fixture(uint32_t seed) {
    use_random_pattern(13, 9, seed);
    return rgb_image(47, 38, seed);
  }
  // The layer after a run of the effect at its defaults, from the seed, on a worker thread when
  // threaded is set, the rows of the warps on the given number of threads (0: one per processor).
  std::vector<uint8_t> run_on(int32_t effect, bool threaded, int32_t threads = 1) {
    fresh_random();
    band_thread_count = threads;
    const int32_t image = fixture(uint32_t(effect) + 3);
    tpluginapi api;
    make_warp_record(api, effect, image);
    set_warp_options(api, effect, {});
    run_warp_to_end(effect, api, threaded);
    band_thread_count = 1;
    const std::vector<uint8_t> after = pixels(image);
    free_image(image);
    return after;
  }
  std::vector<uint8_t> fixture_pixels(uint32_t seed) {
    const int32_t image = fixture(seed);
    const std::vector<uint8_t> before = pixels(image);
    free_image(image);
    return before;
  }
};

TEST_F(WarpPlugins, TheItemTablesListTheirEffectsWithFlagsGroupsAndLibraries) {
  struct tplugin {
    void (*registration)(int32_t*, tpluginitem**);
    tpluginframe* frame;
    const char* group;
    const char* library;
    std::vector<std::pair<const char*, uint32_t>> items;
  };
  const tplugin plugins[] = {
      {deform_plugin_register, &deform_frame, "Deformation", "Library: deform.dll, Created: 2009/10/21 16:03:02",
       {{"Lens", 0x21},
        {"Pattern displace", 0x4005},
        {"Rotozoomer", 0x21},
        {"Twirl", 0x21},
        {"Water ripples", 0x21},
        {"Wave distort", 0x1},
        {"Wind", 0x1},
        {"Zig Zag", 0x1},
        {"Glass", 0x1},
        {"Blinds", 0x21},
        {"Radial pixelate", 0x21}}},
      {art_plugin_register, &art_frame, "Artistic", "Library: art.dll, Created: 2009/10/21 16:03:02",
       {{"Broken painting", 0x1},
        {"Chalk", 0x1},
        {"Halftone pixelate", 0x1},
        {"Sponge", 0x1},
        {"Paintbrush", 0},
        {"Graphic pen", 0},
        {"Toxic rain", 0x1},
        {"Water painting", 0},
        {"Shingle", 0}}},
  };
  for (const tplugin& p : plugins) {
    fx_expect_items(p.registration, *p.frame, p.group, p.items);
    const std::vector<std::string> about = fx_about_texts(*p.frame, 1, rgb_image(8, 8));
    ASSERT_EQ(about.size(), 5u);
    EXPECT_EQ(about[4], p.library);
  }
  // Filed by the host after the lighting, special and texture plug-ins.
  EXPECT_EQ(plugin_effects[15]->name.str(), "Lens");
  EXPECT_EQ(plugin_effects[26]->name.str(), "Broken painting");
  EXPECT_EQ(plugin_effects[34]->name.str(), "Shingle");
}

TEST_F(WarpPlugins, TheOptionsFollowTheImageAndThePattern) {
  struct tcase {
    int32_t effect;
    std::vector<std::string> labels;
  };
  const tcase cases[] = {
      {wx_lens, {"Radius:", "Center X:", "Center Y:"}},
      {wx_pattern_displace, {"Turbulence:", "Blur:", "X Offset:", "Y Offset:"}},
      {wx_rotozoomer, {"Angle:", "Distance:", "Draw mode:", "Effect:", "Center X:", "Center Y:", "Mirror even tiles"}},
      {wx_wave, {"Frequency X:", "Amplitude X:", "Frequency Y:", "Amplitude Y:", "Offset X:", "Offset Y:", "Edges:"}},
      {wx_blinds, {"Width:", "Hilight:", "Direction:"}},
      {wx_radial, {"Rays:", "Circles:", "Twirl:", "Position X:", "Position Y:"}},
      {wx_broken, {"Colors:", "Quality:"}},
      {wx_halftone, {"Point size:", "Small points:", "", "Normal colors", "Inverted colors"}},
      {wx_toxic_rain, {"Distance:", "Frequency:"}},
  };
  use_pattern(7, 5, std::vector<uint8_t>(7 * 5 * 3, 9));
  const int32_t image = rgb_image(1, 6);
  for (const tcase& c : cases) {
    SCOPED_TRACE(wx_effects[c.effect].name);
    tpluginapi api;
    make_warp_record(api, c.effect, image);
    set_warp_options(api, c.effect, {});
    ASSERT_EQ(api.option_count, int32_t(c.labels.size()));
    for (int32_t i = 0; i < api.option_count; ++i) EXPECT_EQ(api.options[i].name.str(), c.labels[size_t(i)]);
    if (c.effect == wx_rotozoomer) {
      // A 1-pixel-wide image: Center X runs 0..0; 6 high: Center Y runs -5..5.
      EXPECT_EQ(api.options[4].values[1], 0);
      EXPECT_EQ(api.options[4].values[2], 0);
      EXPECT_EQ(api.options[5].values[1], -5);
      EXPECT_EQ(api.options[5].values[2], 5);
    }
    if (c.effect == wx_pattern_displace) {
      EXPECT_EQ(api.options[2].values[2], 7) << "the pattern's width, not width - 1";
      EXPECT_EQ(api.options[3].values[2], 5);
    }
    free_plugin_options(api);
    wx_effects[c.effect].frame->slots[wx_effects[c.effect].n] = nullptr;
  }
  // A start for a sub-function the plug-ins lack does nothing.
  for (tpluginframe* frame : {&deform_frame, &art_frame}) {
    const int32_t beyond = frame->count + 1;
    frame->done[beyond] = 0;
    frame->main(pcmd_start, beyond);
    int32_t done = 0;
    frame->poll(&done, beyond);
    EXPECT_EQ(done, 0);
  }
  free_image(image);
}

TEST_F(WarpPlugins, WithTheSeedEveryEffectRepeatsByteForByteSynchronousBandedAndThreaded) {
  for (int32_t effect = 0; effect < wx_count; ++effect) {
    SCOPED_TRACE(wx_effects[effect].name);
    const std::vector<uint8_t> before = fixture_pixels(uint32_t(effect) + 3);
    const std::vector<uint8_t> plain = run_on(effect, false);
    EXPECT_NE(plain, before) << "the effect changes the fixture";
    EXPECT_EQ(run_on(effect, false), plain);
    EXPECT_EQ(run_on(effect, false, 4), plain);
    EXPECT_EQ(run_on(effect, true, 0), plain);
  }
}

TEST_F(WarpPlugins, EveryEffectRunsThroughTheRunnerOnAThreadAndIsTakenBackByOneUndo) {
  for (int32_t effect = 0; effect < wx_count; ++effect) {
    SCOPED_TRACE(wx_effects[effect].name);
    const std::vector<uint8_t> expected = run_on(effect, false);
    fresh_random();
    const int32_t image = fixture(uint32_t(effect) + 3);
    const std::vector<std::string> before = image_digests(image);
    tpluginapi& api = prepare_run(15 + effect, image, false);
    api.operation = pcmd_options;
    EXPECT_FALSE(runeffect_dll(15 + effect));
    api.operation = pcmd_apply;
    ASSERT_TRUE(runeffect_dll(15 + effect));
    finish_running_jobs();
    EXPECT_EQ(pixels(image), expected);
    image_undo(image);
    EXPECT_EQ(image_digests(image), before);
    free_image(image);
  }
}

TEST_F(WarpPlugins, AStopAtAnyRowOfEveryPhaseFreesEveryBlockAndSetsDone) {
  // 38 rows: rows 0, 1, 19 and 37 of the first pass, 38 and 39 of Water painting's second; Shingle
  // counts 10 rows of tiles and Blinds (vertical) 47 columns.
  for (int32_t effect = 0; effect < wx_count; ++effect) {
    SCOPED_TRACE(wx_effects[effect].name);
    const std::vector<uint8_t> original = fixture_pixels(7);
    for (const auto& [threads, row] : {std::pair{1, 0}, {1, 1}, {1, 9}, {1, 19}, {1, 37}, {1, 38}, {1, 39},
                                       {4, 0}, {4, 9}, {4, 37}}) {
      const int32_t image = fixture(7);
      band_thread_count = threads;
      tpluginapi api;
      make_warp_record(api, effect, image);
      set_warp_options(api, effect, {});
      fx_stop_run_at(api, row);
      wx_effects[effect].frame->done[wx_effects[effect].n] = 0;
      start_warp(effect);
      check_warp_ended(effect, api, std::to_string(row));
      // A stop before the first row writes nothing, unless a canvas was laid before the rows.
      const bool canvas = effect == wx_broken || effect == wx_chalk || effect == wx_halftone;
      if (threads == 1 && row == 0 && !canvas) {
        EXPECT_EQ(pixels(image), original);
      }
      if (threads == 1 && row == 9) {
        EXPECT_NE(pixels(image), original);
      }
      band_thread_count = 1;
      free_image(image);
      fx_stop_record = nullptr;
    }
  }
}

TEST_F(WarpPlugins, AHostOutOfMemoryAtAnyRequestChangesNothingAndSetsDone) {
  for (int32_t effect = 0; effect < wx_count; ++effect) {
    SCOPED_TRACE(wx_effects[effect].name);
    fx_taken = 0;
    run_on(effect, false);
    const int64_t requests = fx_taken;
    if (effect != wx_wind && effect != wx_toxic_rain) {
      EXPECT_GT(requests, 0);
    }
    for (int64_t allowed = 0; allowed < requests; ++allowed) {
      fresh_random();
      const int32_t image = fixture(uint32_t(effect) + 3);
      const std::vector<uint8_t> before = pixels(image);
      tpluginapi api;
      make_warp_record(api, effect, image);
      set_warp_options(api, effect, {});
      run_warp_refusing_once(effect, api, allowed);
      EXPECT_EQ(pixels(image), before) << allowed;
      free_image(image);
    }
  }
}

}  // namespace
