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
#include "../effects_fixture.h"
#include "image/memory/vbuffer.h"
#include "render/canvas/undo_history.h"
#include "support/direct_effect_record.h"

// Blocks and buffers outstanding through a counted record, and how many were ever taken.
inline std::atomic<int64_t> counted_blocks{0}, counted_buffers{0}, taken_total{0};
inline tplugin_memallocproc host_mem_alloc_proc = nullptr;
inline tplugin_memfreeproc host_mem_free_proc = nullptr;
inline tplugin_bufferallocproc host_buffer_alloc_proc = nullptr;
inline tplugin_bufferreleaseproc host_buffer_release_proc = nullptr;

inline void counting_mem_alloc(void** block, int64_t size) {
  host_mem_alloc_proc(block, size);
  if (*block) ++counted_blocks, ++taken_total;
}
inline void counting_mem_free(void** block) {
  if (*block) --counted_blocks;
  host_mem_free_proc(block);
}
inline bool counting_buffer_alloc(tvbufferhandle* handle, int64_t total, int32_t row_width) {
  const bool ok = host_buffer_alloc_proc(handle, total, row_width);
  if (ok) ++counted_buffers, ++taken_total;
  return ok;
}
inline void counting_buffer_release(tvbufferhandle* handle) {
  if (*handle) --counted_buffers;
  host_buffer_release_proc(handle);
}

// The blur plug-in's sub-functions.
enum : int32_t {
  sub_blur = 1, sub_cross, sub_diagonal, sub_fire, sub_gaussian, sub_motion, sub_radial, sub_zoom, sub_smart,
  sub_area, sub_depth
};

class BlurTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;  // the runner's wait sees real events only: no scripted Esc
    plugin_effect_count = 0;
    add_static(blur_plugin_register);
    ASSERT_EQ(plugin_effect_count, 11);
    blur_thread_count = 0;
    counted_blocks = counted_buffers = taken_total = 0;
  }
  void TearDown() override {
    for (int32_t n = 1; n <= 11; ++n) blur_frame.slots[n] = nullptr;
    blur_thread_count = 0;
    EffectsTest::TearDown();
  }

  // A record for direct calls of sub-function n on the image's current layer and whole area, with
  // counted memory, that runs its worker at once; installed in the slot.
  static void make_record(tpluginapi& api, int32_t n, int32_t image) {
    api = tpluginapi{};
    direct_effect_record(api, image);
    host_mem_alloc_proc = api.mem_alloc;
    host_mem_free_proc = api.mem_free;
    host_buffer_alloc_proc = api.buffer_alloc;
    host_buffer_release_proc = api.buffer_release;
    api.mem_alloc = counting_mem_alloc;
    api.mem_free = counting_mem_free;
    api.buffer_alloc = counting_buffer_alloc;
    api.buffer_release = counting_buffer_release;
    blur_frame.slots[n] = &api;
  }
  // The options items of sub-function n with the given first values (in item order).
  static void set_options(tpluginapi& api, int32_t n, std::initializer_list<intptr_t> values) {
    blur_plugin_main(pcmd_options, n);
    int32_t i = 0;
    for (intptr_t v : values) {
      if (i < api.option_count) api.options[i].values[0] = v;
      ++i;
    }
  }
  // Prepare and start; a synchronous record has finished when this returns.
  static void start(int32_t n) {
    blur_plugin_main(pcmd_prepare, n);
    blur_plugin_main(pcmd_start, n);
  }
  static bool poll(int32_t n) {
    int32_t done = 0;
    blur_plugin_poll(&done, n);
    return done != 0;
  }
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

  // The current layer's pixels, row after row.
  static std::vector<uint8_t> pixels(int32_t image) {
    return buffer_bytes(image_layer(image, image_table[image].current_layer)->pixels);
  }
  static void set_pixels(int32_t image, const std::vector<uint8_t>& bytes) {
    write_buffer(image_layer(image, image_table[image].current_layer)->pixels, bytes);
  }
  // An 8-bit RGB image of the given pixels (4 bytes each), made current.
  static int32_t rgb_of(int32_t width, int32_t height, const std::vector<uint8_t>& bytes) {
    const int32_t image = rgb_image(width, height);
    set_pixels(image, bytes);
    return image;
  }
};
