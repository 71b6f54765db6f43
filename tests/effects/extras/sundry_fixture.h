// Shared set-up of the lighting, special and texture plug-ins' tests: the effect runner's desktop
// and tiled memory with the three plug-ins filed as effects 1..14 (Lens flare, the special
// plug-in's eleven in sub-function order, Add pattern, Pointilize), one table naming each effect's
// plug-in procedures, host records whose memory procedures count (and on request refuse) the
// blocks and buffers a worker takes, direct calls through the plug-ins' slots, and layers of known
// pixels read back whole.
#pragma once
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../frame_plugin_fixture.h"
#include "app/config/settings_app.h"
#include "app/resources/patterns.h"
#include "effects/frame/row_bands.h"
#include "effects/lighting/lens_flare.h"
#include "effects/lighting/lighting_plugin.h"
#include "effects/extras/extras_effects.h"
#include "effects/extras/extras_plugin.h"
#include "effects/texture/texture_effects.h"
#include "effects/texture/texture_plugin.h"
#include "image/memory/vbuffer.h"
#include "support/direct_effect_record.h"

// One effect of a plug-in: its plug-in's frame and procedures and its sub-function.
struct tfxeffect {
  const char* name;
  tpluginframe* frame;
  void (*main)(int32_t, int32_t);
  void (*poll)(int32_t*, int32_t);
  int32_t n;
};

inline const tfxeffect fx_effects[] = {
    {"Lens flare", &lighting_frame, lighting_plugin_main, lighting_plugin_poll, 1},
    {"Stroke alpha channel", &extras_frame, extras_plugin_main, extras_plugin_poll, 1},
    {"Bump mapping", &extras_frame, extras_plugin_main, extras_plugin_poll, 2},
    {"Emboss", &extras_frame, extras_plugin_main, extras_plugin_poll, 3},
    {"Emboss monochrome", &extras_frame, extras_plugin_main, extras_plugin_poll, 4},
    {"Chrome texture", &extras_frame, extras_plugin_main, extras_plugin_poll, 5},
    {"Water paper", &extras_frame, extras_plugin_main, extras_plugin_poll, 6},
    {"Blizzard", &extras_frame, extras_plugin_main, extras_plugin_poll, 7},
    {"Maximum filter", &extras_frame, extras_plugin_main, extras_plugin_poll, 8},
    {"Minimum filter", &extras_frame, extras_plugin_main, extras_plugin_poll, 9},
    {"Median filter", &extras_frame, extras_plugin_main, extras_plugin_poll, 10},
    {"Chromatic aberration", &extras_frame, extras_plugin_main, extras_plugin_poll, 11},
    {"Add pattern", &texture_frame, texture_plugin_main, texture_plugin_poll, 1},
    {"Pointilize", &texture_frame, texture_plugin_main, texture_plugin_poll, 2},
};

// Indexes into fx_effects.
enum : int32_t {
  fx_lens_flare, fx_stroke, fx_bump, fx_emboss, fx_emboss_mono, fx_chrome, fx_water_paper, fx_blizzard,
  fx_maximum, fx_minimum, fx_median, fx_chromatic, fx_add_pattern, fx_pointilize, fx_count
};

class SpecialTest : public PluginTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;
    plugin_effect_count = 0;
    add_static(lighting_plugin_register);
    add_static(extras_plugin_register);
    add_static(texture_plugin_register);
    ASSERT_EQ(plugin_effect_count, 14);
    band_thread_count = 1;
    fx_reset_counts();
    saved_patterns = pattern_table;
    saved_pattern_count = pattern_count;
    saved_active_pattern = active_pattern;
  }
  void TearDown() override {
    for (const tfxeffect& e : fx_effects) e.frame->slots[e.n] = nullptr;
    band_thread_count = 0;
    fx_allowed = -1;
    pattern_table = saved_patterns;
    pattern_count = saved_pattern_count;
    active_pattern = saved_active_pattern;
    EffectsTest::TearDown();
  }

  std::vector<tpatternrecord> saved_patterns;
  int32_t saved_pattern_count = 0, saved_active_pattern = 0;

  // A record for direct calls of the effect on the image's current layer and whole area, with
  // counted memory, that runs its worker at once; installed in the slot.
  static void make_record(tpluginapi& api, int32_t effect, int32_t image) {
    fx_counted_record(api, image);
    fx_effects[effect].frame->slots[fx_effects[effect].n] = &api;
  }
  // The options items of the effect with the given first values (in item order).
  static void set_options(tpluginapi& api, int32_t effect, std::initializer_list<intptr_t> values) {
    fx_set_options(fx_effects[effect].main, api, fx_effects[effect].n, values);
  }
  // Prepare and start; a synchronous record has finished when this returns.
  static void start(int32_t effect) { fx_start(fx_effects[effect].main, fx_effects[effect].n); }
  static bool poll(int32_t effect) { return fx_poll(fx_effects[effect].poll, fx_effects[effect].n); }
  // Start, then the checks of fx_check_ended; the worker on a thread of its own when threaded.
  static void run_to_end(int32_t effect, tpluginapi& api, bool threaded = false) {
    const tfxeffect& e = fx_effects[effect];
    fx_run_to_end(*e.frame, e.main, e.poll, e.n, api, threaded);
  }
  static void check_ended(int32_t effect, tpluginapi& api, const std::string& note = {}) {
    fx_check_ended(*fx_effects[effect].frame, fx_effects[effect].poll, fx_effects[effect].n, api, note);
  }
  static void run_refusing_once(int32_t effect, tpluginapi& api, int64_t allowed) {
    const tfxeffect& e = fx_effects[effect];
    fx_run_refusing_once(*e.frame, e.main, e.poll, e.n, api, allowed);
  }
  // Runs the effect with the options on the whole current layer of the image (or the rectangle).
  static void run_direct(int32_t effect, int32_t image, std::initializer_list<intptr_t> options,
                         const int32_t* rect = nullptr) {
    tpluginapi api;
    make_record(api, effect, image);
    set_options(api, effect, options);
    if (rect) api.x1 = rect[0], api.y1 = rect[1], api.x2 = rect[2], api.y2 = rect[3];
    start(effect);
    EXPECT_TRUE(poll(effect));
    free_plugin_options(api);
    fx_effects[effect].frame->slots[fx_effects[effect].n] = nullptr;
  }

  // A layer of one colour.
  static int32_t flat_image(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t t = 0) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {r, g, b, t});
    return rgb_of(width, height, bytes);
  }
  // The pattern table holds one pattern of the pixels (3 bytes each), made active.
  static void use_pattern(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    tpatternrecord p;
    p.name = "test";
    p.width = width;
    p.height = height;
    p.pixels = rgb;
    pattern_table.assign(1, p);
    pattern_count = 1;
    active_pattern = 1;
  }
  static void use_random_pattern(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (auto& b : rgb) b = uint8_t(rng());
    use_pattern(width, height, rgb);
  }
};

// The pixel at (x, y) of bytes of a layer width pixels wide.
inline const uint8_t* fx_at(const std::vector<uint8_t>& p, int32_t width, int32_t x, int32_t y) {
  return &p[(size_t(y) * width + x) * 4];
}
inline uint8_t fx_clamp(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }
