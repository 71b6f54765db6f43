// The render, animation and weather plug-ins on the effect plug-in frame: their item tables and
// About texts, their place among the built-in plug-ins; for every effect, seeded runs that repeat
// byte for byte on one thread, on bands over four threads and on a worker thread; a stop at the
// first row and a host that runs out of memory at any request, each ending with every block given
// back and the done flag set.
#include <gtest/gtest.h>

#include <string>

#include "generators_fixture.h"
#include "render/canvas/undo_history.h"

namespace {

class GeneratorPlugins : public GeneratorsTest {};

TEST_F(GeneratorPlugins, TheItemTablesListTheirEffectsWithFlagsGroupsAndLibraries) {
  struct tplugin {
    void (*registration)(int32_t*, tpluginitem**);
    tpluginframe* frame;
    const char* library;
    std::vector<tfxitem> items;
  };
  const tplugin plugins[] = {
      {render_plugin_register, &render_frame, "Library: render.dll, Created: 2009/10/21 16:03:03",
       {{"Chessboard", "Render", 0x21},
        {"Clouds", "Render", 0x9},
        {"Disco fractal", "Render", 0x21},
        {"Julia fractal", "Render", 0x29},
        {"Mandelbrot fractal", "Render", 0x29},
        {"Mosaic tiles", "Render", 0x1},
        {"Tiles", "Render", 0x21},
        {"Feedback", "Render", 0x21},
        {"Glated tiles", "Render", 0x1},
        {"Super Nova", "Lighting effects", 0x21},
        {"Sine plasma", "Render", 0x1}}},
      {anim_plugin_register, &anim_frame, "Library: anim.dll, Created: 2009/10/21",
       {{"Panning", "Animation", 0x21},
        {"Component cycle", "Animation", 0x1},
        {"Transition", "Animation", 0x1},
        {"Lattice", "Animation", 0x1},
        {"Animation motion blur", "Animation", 0x3},
        {"Reconstruct background", "Animation", 0x2},
        {"Animated water drops", "Animation", 0x3},
        {"Stream", "Animation", 0x1}}},
      {weather_plugin_register, &weather_frame, "Library: weather.dll, Created: 2009/10/21 16:03:04",
       {{"Snow", "Weather", 0x1},
        {"Rain", "Weather", 0x1},
        {"Volumetric fog", "Weather", 0x1},
        {"Animated snow", "Animation", 0x3}}},
  };
  for (const tplugin& p : plugins) {
    fx_expect_items(p.registration, *p.frame, p.items);
    const int32_t image = rgb_image(8, 8);
    const std::vector<std::string> about = fx_about_texts(*p.frame, 1, image);
    ASSERT_EQ(about.size(), 5u);
    EXPECT_EQ(about[4], p.library);
    free_image(image);
  }
}

TEST_F(GeneratorPlugins, OptionsFollowTheImageAndReconstructBackgroundHasNone) {
  const int32_t image = frames_image(40, 30, 3);
  struct tcase {
    int32_t effect;
    int32_t index;
    std::array<intptr_t, 3> slider;  // value, minimum, maximum
  };
  const tcase cases[] = {
      {gen_panning, 0, {20, 0, 39}},     {gen_panning, 1, {15, 0, 29}},     {gen_water, 0, {1, 1, 3}},
      {gen_water, 1, {3, 1, 3}},         {gen_stream, 2, {15, 0, 29}},      {gen_stream, 6, {20, 0, 39}},
      {gen_animated_snow, 3, {1, 1, 3}}, {gen_animated_snow, 4, {3, 1, 3}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(gen_effects[c.effect].name);
    tpluginapi api;
    make_record(api, c.effect, image);
    set_options(api, c.effect, {});
    ASSERT_GT(api.option_count, c.index);
    EXPECT_EQ(api.options[c.index].kind, opt_slider);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(api.options[c.index].values[k], c.slider[size_t(k)]) << k;
    free_plugin_options(api);
  }
  tpluginapi api;
  make_record(api, gen_reconstruct, image);
  set_options(api, gen_reconstruct, {});
  EXPECT_EQ(api.option_count, 0);
  free_image(image);
}

TEST_F(GeneratorPlugins, TheHostFilesThemAmongTheBuiltInPluginsUnderTheirGroups) {
  register_plugins();
  // Registration order: anim first, render after lght, weather last.
  int32_t at_panning = 0, at_chessboard = 0, at_snow = 0;
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    const std::string name = plugin_effects[i]->name.str();
    if (name == "Panning") at_panning = i;
    if (name == "Chessboard") at_chessboard = i;
    if (name == "Snow") at_snow = i;
  }
  EXPECT_EQ(at_panning, 1);
  EXPECT_GT(at_chessboard, at_panning);
  EXPECT_EQ(at_snow, plugin_effect_count - 3);
  EXPECT_EQ(plugin_effects[at_chessboard + 9]->category.str(), "Lighting effects");
  EXPECT_EQ(plugin_effects[plugin_effect_count]->category.str(), "Animation");
}

class GeneratorRuns : public GeneratorsTest {
 protected:
  static constexpr int32_t width = 37, height = 29;
  // A three-frame animation of random pixels, a two-stop gradient and two active colours.
  static tgradientrecord& ramp() {
    static tgradientrecord g = gen_gradient({{0, 10, 200, 30, 0}, {100, 240, 20, 130, 0}});
    return g;
  }
  static void colours(tpluginapi& api) {
    api.gradient = &ramp();
    const uint8_t fg[3] = {200, 40, 10}, bg[3] = {5, 90, 250};
    std::memcpy(api.foreground, fg, 3);
    std::memcpy(api.background, bg, 3);
  }
  // What the image holds after a seeded run of the effect at its defaults: on threads (0: banded
  // over four), on a worker thread when threaded is set.
  std::vector<std::string> run_on(int32_t effect, int32_t threads, bool threaded) {
    const int32_t image = frames_image(width, height, 3, uint32_t(effect) + 3);
    reseed();
    band_thread_count = threads;
    tpluginapi api;
    make_record(api, effect, image);
    set_options(api, effect, {});
    colours(api);
    run_to_end(effect, api, threaded);
    band_thread_count = 1;
    const std::vector<std::string> after = image_digests(image);
    free_image(image);
    return after;
  }
  std::vector<std::string> fixture_digests(int32_t effect) {
    const int32_t image = frames_image(width, height, 3, uint32_t(effect) + 3);
    const std::vector<std::string> before = image_digests(image);
    free_image(image);
    return before;
  }
};

// At their defaults these leave a random picture as it was.
bool gen_keeps_at_defaults(int32_t effect) { return effect == gen_cycle || effect == gen_motion_blur; }

TEST_F(GeneratorRuns, SeededRunsRepeatByteForByteOnOneThreadOnBandsAndOnAWorkerThread) {
  for (int32_t effect = 0; effect < gen_count; ++effect) {
    SCOPED_TRACE(gen_effects[effect].name);
    const std::vector<std::string> before = fixture_digests(effect);
    const std::vector<std::string> plain = run_on(effect, 1, false);
    if (gen_keeps_at_defaults(effect)) {
      EXPECT_EQ(plain, before);
    } else {
      EXPECT_NE(plain, before) << "the effect changes the fixture";
    }
    EXPECT_EQ(run_on(effect, 1, false), plain);
    EXPECT_EQ(run_on(effect, 4, false), plain);
    EXPECT_EQ(run_on(effect, 0, true), plain);
  }
}

TEST_F(GeneratorRuns, EveryEffectRunsThroughTheRunnerAndIsTakenBackByOneUndo) {
  for (int32_t effect = 0; effect < gen_count; ++effect) {
    SCOPED_TRACE(gen_effects[effect].name);
    if (gen_keeps_at_defaults(effect)) continue;
    const int32_t image = frames_image(width, height, 3, uint32_t(effect) + 3);
    const std::vector<std::string> before = image_digests(image);
    tpluginapi& api = prepare_run(effect + 1, image, false);
    api.operation = pcmd_options;
    runeffect_dll(effect + 1);
    api.operation = pcmd_apply;
    // The pointer resting while the runner waits: the desktop's idle watchdog would press Esc.
    for (int32_t i = 0; i < 5000; ++i)
      dialog_script.push_back({[] {
                                 SDL_Event ev{};
                                 ev.type = SDL_MOUSEMOTION;
                                 ev.motion.x = 600;
                                 ev.motion.y = 400;
                                 return ev;
                               },
                               nullptr});
    ASSERT_TRUE(runeffect_dll(effect + 1));
    finish_running_jobs();
    dialog_script.clear();
    EXPECT_NE(image_digests(image), before);
    // The runner's step holds the current layer: effects across frames are not taken back whole.
    if (gen_effects[effect].frame == &anim_frame && gen_effects[effect].n >= 5 && gen_effects[effect].n <= 7) {
      free_image(image);
      continue;
    }
    if (effect == gen_animated_snow) {
      free_image(image);
      continue;
    }
    image_undo(image);
    EXPECT_EQ(image_digests(image), before);
    free_image(image);
  }
}

TEST_F(GeneratorRuns, AStopAtTheFirstTestFreesEveryBlockAndSetsDone) {
  for (int32_t effect = 0; effect < gen_count; ++effect) {
    SCOPED_TRACE(gen_effects[effect].name);
    const std::vector<std::string> before = fixture_digests(effect);
    const int32_t image = frames_image(width, height, 3, uint32_t(effect) + 3);
    tpluginapi api;
    make_record(api, effect, image);
    set_options(api, effect, {});
    colours(api);
    fx_stop_record = &api;
    api.progress = fx_stop_at_once;
    gen_effects[effect].frame->done[gen_effects[effect].n] = 0;
    start(effect);
    check_ended(effect, api);
    // Reconstruct background has made its new layer before the first test; Feedback, Snow and the
    // water drops test after their first step; everything else stops before it writes (Tiles lays
    // its grout with its tiles, row by row, on a plain layer).
    const bool writes_first = effect == gen_reconstruct || effect == gen_snow || effect == gen_feedback ||
                              effect == gen_water;
    if (!writes_first) {
      EXPECT_EQ(image_digests(image), before);
    }
    fx_stop_record = nullptr;
    free_image(image);
  }
}

TEST_F(GeneratorRuns, AHostOutOfMemoryAtAnyRequestChangesNoPixelAndSetsDone) {
  for (int32_t effect = 0; effect < gen_count; ++effect) {
    SCOPED_TRACE(gen_effects[effect].name);
    fx_taken = 0;
    run_on(effect, 1, false);
    const int64_t requests = fx_taken;
    if (effect != gen_stream && effect != gen_rain && effect != gen_mosaic) {
      EXPECT_GT(requests, 0);
    }
    for (int64_t allowed = 0; allowed < requests; ++allowed) {
      const int32_t image = frames_image(width, height, 3, uint32_t(effect) + 3);
      std::vector<std::vector<uint8_t>> before;
      for (int32_t l = 1; l <= 3; ++l) before.push_back(pixels(image, l));
      tpluginapi api;
      make_record(api, effect, image);
      set_options(api, effect, {});
      colours(api);
      run_refusing_once(effect, api, allowed);
      // Reconstruct background adds its layer (above the current one) before it asks for memory.
      const int32_t shift = effect == gen_reconstruct ? 1 : 0;
      for (int32_t l = 1; l <= 3; ++l) EXPECT_EQ(pixels(image, l == 1 ? 1 : l + shift), before[size_t(l - 1)]) << allowed;
      free_image(image);
    }
  }
}

}  // namespace
