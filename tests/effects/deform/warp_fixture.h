// Shared set-up of the deformation and artistic plug-ins' tests: the fixture of the lighting,
// special and texture plug-ins with these two filed after them (host effects 15..34), one table
// naming each effect's plug-in procedures, direct calls through the plug-ins' slots with counted
// memory, a known seed for the plug-ins' random source, and a plain copy of that source for the
// reference computations.
#pragma once
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "../extras/sundry_fixture.h"
#include "effects/art/art_plugin.h"
#include "effects/deform/deform_plugin.h"

// One effect of the two plug-ins, described as the special plug-ins' effects are.
using twarpeffect = tfxeffect;

#define WARP_DEFORM(name, n) {name, &deform_frame, deform_plugin_main, deform_plugin_poll, n}
#define WARP_ART(name, n) {name, &art_frame, art_plugin_main, art_plugin_poll, n}
inline const twarpeffect wx_effects[] = {
    WARP_DEFORM("Lens", 1),           WARP_DEFORM("Pattern displace", 2), WARP_DEFORM("Rotozoomer", 3),
    WARP_DEFORM("Twirl", 4),          WARP_DEFORM("Water ripples", 5),    WARP_DEFORM("Wave distort", 6),
    WARP_DEFORM("Wind", 7),           WARP_DEFORM("Zig Zag", 8),          WARP_DEFORM("Glass", 9),
    WARP_DEFORM("Blinds", 10),        WARP_DEFORM("Radial pixelate", 11), WARP_ART("Broken painting", 1),
    WARP_ART("Chalk", 2),             WARP_ART("Halftone pixelate", 3),   WARP_ART("Sponge", 4),
    WARP_ART("Paintbrush", 5),        WARP_ART("Graphic pen", 6),         WARP_ART("Toxic rain", 7),
    WARP_ART("Water painting", 8),    WARP_ART("Shingle", 9),
};
#undef WARP_DEFORM
#undef WARP_ART

// Indexes into wx_effects.
enum : int32_t {
  wx_lens, wx_pattern_displace, wx_rotozoomer, wx_twirl, wx_water_ripples, wx_wave, wx_wind, wx_zigzag, wx_glass,
  wx_blinds, wx_radial, wx_broken, wx_chalk, wx_halftone, wx_sponge, wx_paintbrush, wx_graphic_pen, wx_toxic_rain,
  wx_water_painting, wx_shingle, wx_count
};

// The seed the plug-ins' random source starts from in these tests.
constexpr uint32_t wx_seed = 20091021u;

// A plain copy of the plug-ins' random source, started from wx_seed.
using twxrandom = tfxrandom<wx_seed>;

class WarpTest : public SpecialTest {
 protected:
  void SetUp() override {
    SpecialTest::SetUp();
    if (HasFatalFailure()) return;
    add_static(deform_plugin_register);
    add_static(art_plugin_register);
    ASSERT_EQ(plugin_effect_count, 34);
    plugin_random_seed_hook = [] { return wx_seed; };
    fresh_random();
  }
  void TearDown() override {
    for (const twarpeffect& e : wx_effects) e.frame->slots[e.n] = nullptr;
    plugin_random_seed_hook = nullptr;
    SpecialTest::TearDown();
  }
  // Both plug-ins' random sources start again from the seed.
  static void fresh_random() {
    deform_frame.random_state = 0;
    art_frame.random_state = 0;
  }

  static void make_warp_record(tpluginapi& api, int32_t effect, int32_t image) {
    fx_counted_record(api, image);
    wx_effects[effect].frame->slots[wx_effects[effect].n] = &api;
  }
  static void set_warp_options(tpluginapi& api, int32_t effect, std::initializer_list<intptr_t> values) {
    fx_set_options(wx_effects[effect].main, api, wx_effects[effect].n, values);
  }
  static void start_warp(int32_t effect) { fx_start(wx_effects[effect].main, wx_effects[effect].n); }
  static bool warp_done(int32_t effect) { return fx_poll(wx_effects[effect].poll, wx_effects[effect].n); }
  // Runs the effect with the options (first values in item order) on the current layer, over the
  // whole image or the rectangle; adjust may change the record before the start.
  static void run_warp(int32_t effect, int32_t image, std::initializer_list<intptr_t> options,
                       const int32_t* rect = nullptr, const std::function<void(tpluginapi&)>& adjust = {}) {
    tpluginapi api;
    make_warp_record(api, effect, image);
    set_warp_options(api, effect, options);
    if (rect) api.x1 = rect[0], api.y1 = rect[1], api.x2 = rect[2], api.y2 = rect[3];
    if (adjust) adjust(api);
    run_warp_to_end(effect, api);
  }
  // Start, then the checks of fx_check_ended; the worker on a thread of its own when threaded.
  static void run_warp_to_end(int32_t effect, tpluginapi& api, bool threaded = false) {
    const twarpeffect& e = wx_effects[effect];
    fx_run_to_end(*e.frame, e.main, e.poll, e.n, api, threaded);
  }
  static void check_warp_ended(int32_t effect, tpluginapi& api, const std::string& note) {
    fx_check_ended(*wx_effects[effect].frame, wx_effects[effect].poll, wx_effects[effect].n, api, note);
  }
  static void run_warp_refusing_once(int32_t effect, tpluginapi& api, int64_t allowed) {
    const twarpeffect& e = wx_effects[effect];
    fx_run_refusing_once(*e.frame, e.main, e.poll, e.n, api, allowed);
  }
};

// A copy of a layer's bytes that a reference computation reads and writes as the host's pixel
// procedures do: writes outside the layer are dropped.
struct twxlayer {
  int32_t w, h;
  std::vector<uint8_t> p;
  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint8_t* at(int32_t x, int32_t y) { return &p[(size_t(y) * w + x) * 4]; }
  const uint8_t* at(int32_t x, int32_t y) const { return &p[(size_t(y) * w + x) * 4]; }
  void put(int32_t x, int32_t y, const uint8_t* q) {
    if (inside(x, y)) std::memcpy(at(x, y), q, 4);
  }
};

// |100 v - exact| <= 50: v is the rounding of exact / 100 (either neighbour on an exact half).
inline bool wx_rounds(int32_t v, int64_t exact_times_100) { return std::llabs(int64_t(v) * 100 - exact_times_100) <= 50; }

// The 0.36 / 0.24 / 0.24 / 0.16 mix of a pixel with its right, lower and lower-right neighbours, in
// hundredths.
inline int64_t wx_quirk_mix(const uint8_t* p00, const uint8_t* p01, const uint8_t* p10, const uint8_t* p11, int32_t k) {
  return 36 * int64_t(p00[k]) + 24 * int64_t(p01[k]) + 24 * int64_t(p10[k]) + 16 * int64_t(p11[k]);
}
