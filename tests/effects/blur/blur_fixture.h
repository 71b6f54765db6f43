// Shared set-up of the blur plug-in's tests: the effect runner's desktop and tiled memory with the
// blur plug-in filed as effects 1..11 in sub-function order, host records whose memory procedures
// count the blocks and buffers a worker holds, direct calls of the plug-in's procedures through its
// slots, and layers of known pixels read back whole.
#pragma once
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "effects/blur/blur_effects.h"
#include "effects/blur/blur_plugin.h"
#include "../frame_plugin_fixture.h"
#include "image/memory/vbuffer.h"
#include "render/canvas/undo_history.h"
#include "support/direct_effect_record.h"

// The blur plug-in's sub-functions.
enum : int32_t {
  sub_blur = 1, sub_cross, sub_diagonal, sub_fire, sub_gaussian, sub_motion, sub_radial, sub_zoom, sub_smart,
  sub_area, sub_depth
};

class BlurTest : public PluginTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;  // the runner's wait sees real events only: no scripted Esc
    plugin_effect_count = 0;
    add_static(blur_plugin_register);
    ASSERT_EQ(plugin_effect_count, 11);
    blur_thread_count = 0;
    fx_reset_counts();
  }
  void TearDown() override {
    for (int32_t n = 1; n <= 11; ++n) blur_frame.slots[n] = nullptr;
    blur_thread_count = 0;
    EffectsTest::TearDown();
  }

  // A record for direct calls of sub-function n on the image's current layer and whole area, with
  // counted memory, that runs its worker at once; installed in the slot.
  static void make_record(tpluginapi& api, int32_t n, int32_t image) {
    fx_counted_record(api, image);
    blur_frame.slots[n] = &api;
  }
  // The options items of sub-function n with the given first values (in item order).
  static void set_options(tpluginapi& api, int32_t n, std::initializer_list<intptr_t> values) {
    fx_set_options(blur_plugin_main, api, n, values);
  }
  // Prepare and start; a synchronous record has finished when this returns.
  static void start(int32_t n) { fx_start(blur_plugin_main, n); }
  static bool poll(int32_t n) { return fx_poll(blur_plugin_poll, n); }
  // Runs sub-function n with the options on the whole current layer of the image.
  static void run_direct(int32_t n, int32_t image, std::initializer_list<intptr_t> options) {
    tpluginapi api;
    make_record(api, n, image);
    set_options(api, n, options);
    start(n);
    EXPECT_TRUE(poll(n));
    free_plugin_options(api);
    blur_frame.slots[n] = nullptr;
  }

};
