// Shared set-up of the render, animation and weather plug-ins' tests: the effect runner's desktop
// and tiled memory with the three plug-ins filed as effects 1..23 (render 1..11, animation 12..19,
// weather 20..23, each in sub-function order), host records whose memory procedures count (and on
// request refuse) the blocks and buffers a worker takes, a known seed for the plug-ins' random
// sources, direct calls through the slots, images of several frames, and the plug-ins' random
// draw computed on the test's side.
#pragma once
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "../frame_plugin_fixture.h"
#include "app/resources/resource_records.h"
#include "effects/anim/anim_plugin.h"
#include "effects/frame/row_bands.h"
#include "effects/render/render_plugin.h"
#include "effects/weather/weather_plugin.h"
#include "image/memory/vbuffer.h"
#include "support/direct_effect_record.h"

struct tgeneffect {
  const char* name;
  tpluginframe* frame;
  int32_t n;
};

inline const tgeneffect gen_effects[] = {
    {"Chessboard", &render_frame, 1},       {"Clouds", &render_frame, 2},
    {"Disco fractal", &render_frame, 3},    {"Julia fractal", &render_frame, 4},
    {"Mandelbrot fractal", &render_frame, 5}, {"Mosaic tiles", &render_frame, 6},
    {"Tiles", &render_frame, 7},            {"Feedback", &render_frame, 8},
    {"Glated tiles", &render_frame, 9},     {"Super Nova", &render_frame, 10},
    {"Sine plasma", &render_frame, 11},     {"Panning", &anim_frame, 1},
    {"Component cycle", &anim_frame, 2},    {"Transition", &anim_frame, 3},
    {"Lattice", &anim_frame, 4},            {"Animation motion blur", &anim_frame, 5},
    {"Reconstruct background", &anim_frame, 6}, {"Animated water drops", &anim_frame, 7},
    {"Stream", &anim_frame, 8},             {"Snow", &weather_frame, 1},
    {"Rain", &weather_frame, 2},            {"Volumetric fog", &weather_frame, 3},
    {"Animated snow", &weather_frame, 4},
};

enum : int32_t {
  gen_chessboard, gen_clouds, gen_disco, gen_julia, gen_mandelbrot, gen_mosaic, gen_tiles, gen_feedback, gen_glated,
  gen_nova, gen_sine, gen_panning, gen_cycle, gen_transition, gen_lattice, gen_motion_blur, gen_reconstruct,
  gen_water, gen_stream, gen_snow, gen_rain, gen_fog, gen_animated_snow, gen_count
};

constexpr uint32_t gen_seed = 20091021;

// The plug-ins' random draw as it is defined, from gen_seed.
using tgenrandom = tfxrandom<gen_seed>;

class GeneratorsTest : public PluginTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    plugin_effect_count = 0;
    add_static(render_plugin_register);
    add_static(anim_plugin_register);
    add_static(weather_plugin_register);
    ASSERT_EQ(plugin_effect_count, gen_count);
    band_thread_count = 1;
    fx_reset_counts();
    plugin_random_seed_hook = [] { return gen_seed; };
    reseed();
  }
  void TearDown() override {
    for (const tgeneffect& e : gen_effects) e.frame->slots[e.n] = nullptr;
    band_thread_count = 0;
    fx_allowed = -1;
    plugin_random_seed_hook = nullptr;
    reseed();
    EffectsTest::TearDown();
  }
  // Every plug-in's random source starts again from the seed.
  static void reseed() {
    render_frame.random_state = 0;
    anim_frame.random_state = 0;
    weather_frame.random_state = 0;
  }

  static void make_record(tpluginapi& api, int32_t effect, int32_t image) {
    fx_counted_record(api, image);
    gen_effects[effect].frame->slots[gen_effects[effect].n] = &api;
  }
  // The options items at their defaults, then the given first values (in item order; a value of
  // keep leaves the item's default).
  static constexpr intptr_t keep = fx_keep;
  static void set_options(tpluginapi& api, int32_t effect, std::initializer_list<intptr_t> values) {
    fx_set_options(gen_effects[effect].frame->main, api, gen_effects[effect].n, values);
  }
  static void start(int32_t effect) { fx_start(gen_effects[effect].frame->main, gen_effects[effect].n); }
  static bool poll(int32_t effect) { return fx_poll(gen_effects[effect].frame->poll, gen_effects[effect].n); }
  // Runs the effect on the image's current layer (the whole image, or the rectangle), with the
  // options and, when set, a change of the record first.
  static void run_direct(int32_t effect, int32_t image, std::initializer_list<intptr_t> options,
                         void (*adjust)(tpluginapi&) = nullptr) {
    tpluginapi api;
    make_record(api, effect, image);
    set_options(api, effect, options);
    if (adjust) adjust(api);
    run_to_end(effect, api);
  }
  // Start, then the checks of fx_check_ended; the worker on a thread of its own when threaded.
  static void run_to_end(int32_t effect, tpluginapi& api, bool threaded = false) {
    tpluginframe& frame = *gen_effects[effect].frame;
    fx_run_to_end(frame, frame.main, frame.poll, gen_effects[effect].n, api, threaded);
  }
  static void check_ended(int32_t effect, tpluginapi& api, const std::string& note = {}) {
    fx_check_ended(*gen_effects[effect].frame, gen_effects[effect].frame->poll, gen_effects[effect].n, api, note);
  }
  static void run_refusing_once(int32_t effect, tpluginapi& api, int64_t allowed) {
    tpluginframe& frame = *gen_effects[effect].frame;
    fx_run_refusing_once(frame, frame.main, frame.poll, gen_effects[effect].n, api, allowed);
  }

  static int32_t flat_image(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t t = 0) {
    const int32_t image = rgb_image(width, height);
    set_pixels(image, flat_bytes(width, height, r, g, b, t));
    return image;
  }
  static std::vector<uint8_t> flat_bytes(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b,
                                         uint8_t t = 0) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {r, g, b, t});
    return bytes;
  }
  // An animation of frames random layers (layer 1 the first frame), the first frame current.
  static int32_t frames_image(int32_t width, int32_t height, int32_t frames, uint32_t seed = 5) {
    const int32_t image = rgb_image(width, height, seed);
    for (int32_t f = 2; f <= frames; ++f) add_random_layer(image, seed + uint32_t(f));
    image_table[image].current_layer = 1;
    return image;
  }
};

// A gradient of stops (position percent, red, green, blue, fourth value).
inline tgradientrecord gen_gradient(std::initializer_list<std::array<int32_t, 5>> stops) {
  tgradientrecord g{};
  for (const auto& s : stops) {
    tgradientstop& t = g.stops[g.stop_count++];
    t.position = uint8_t(int8_t(s[0]));
    t.red = uint8_t(s[1]);
    t.green = uint8_t(s[2]);
    t.blue = uint8_t(s[3]);
    t.transparency = uint8_t(s[4]);
  }
  return g;
}

inline const uint8_t* gen_at(const std::vector<uint8_t>& p, int32_t width, int32_t x, int32_t y) {
  return &p[(size_t(y) * width + x) * 4];
}
