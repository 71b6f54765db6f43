// Shared set-up of the tests of the built-in effect plug-ins. For every plug-in: host records whose
// memory procedures count the blocks and buffers a worker holds (so a test sees that every one was
// given back) and on request refuse them, and direct calls of a plug-in's procedures through its
// slots. For the plug-ins on the effect frame (other, video): the effect runner's desktop and tiled
// memory with the plug-in filed in sub-function order, a known random seed, and layers of known
// pixels in any layout read back whole.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "effects/frame/effect_bands.h"
#include "effects/frame/plugin_frame.h"
#include "effects/blur/blur_effects.h"
#include "effects_fixture.h"
#include "image/memory/vbuffer.h"
#include "support/direct_effect_record.h"

// ---- Counted host memory ----

// Blocks and buffers outstanding through a counted record, and how many were taken.
inline std::atomic<int64_t> fx_blocks{0}, fx_buffers{0}, fx_taken{0};
// How many more requests the host grants before it refuses one (-1: every request is granted);
// after the refusal every later request is refused as well when fx_refuse_rest, else granted again.
inline std::atomic<int64_t> fx_allowed{-1};
inline std::atomic<bool> fx_refuse_rest{false};
inline std::atomic<bool> fx_refused{false};  // a request was refused
inline tplugin_memallocproc fx_host_alloc = nullptr;
inline tplugin_memfreeproc fx_host_free = nullptr;
inline tplugin_bufferallocproc fx_host_buffer_alloc = nullptr;
inline tplugin_bufferreleaseproc fx_host_buffer_release = nullptr;

inline void fx_reset_counts() {
  fx_blocks = fx_buffers = fx_taken = 0;
  fx_allowed = -1;
  fx_refuse_rest = false;
  fx_refused = false;
}
// The requests after the first n are refused, every one of them (n -1: none is).
inline void fx_refuse_after(int64_t n) {
  fx_refuse_rest = true;
  fx_refused = false;
  fx_allowed = n;
}

inline bool fx_may_take() {
  int64_t left = fx_allowed.load();
  while (left >= 0) {
    if (left == 0) {
      fx_refused = true;
      if (!fx_refuse_rest) fx_allowed = -1;
      return false;
    }
    if (fx_allowed.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}
inline void fx_counting_alloc(void** block, int64_t size) {
  *block = nullptr;
  if (!fx_may_take()) return;
  fx_host_alloc(block, size);
  if (*block) ++fx_blocks, ++fx_taken;
}
inline void fx_counting_free(void** block) {
  if (*block) --fx_blocks;
  fx_host_free(block);
}
inline bool fx_counting_buffer_alloc(tvbufferhandle* handle, int64_t total, int32_t row_width) {
  if (!fx_may_take()) return false;
  const bool ok = fx_host_buffer_alloc(handle, total, row_width);
  if (ok) ++fx_buffers, ++fx_taken;
  return ok;
}
inline void fx_counting_buffer_release(tvbufferhandle* handle) {
  if (*handle) --fx_buffers;
  fx_host_buffer_release(handle);
}

// A record for direct calls on the image's current layer and whole area, with counted memory, that
// runs its worker at once; the caller installs it in the plug-in's slot.
inline void fx_counted_record(tpluginapi& api, int32_t image) {
  api = tpluginapi{};
  direct_effect_record(api, image);
  fx_host_alloc = api.mem_alloc;
  fx_host_free = api.mem_free;
  fx_host_buffer_alloc = api.buffer_alloc;
  fx_host_buffer_release = api.buffer_release;
  api.mem_alloc = fx_counting_alloc;
  api.mem_free = fx_counting_free;
  api.buffer_alloc = fx_counting_buffer_alloc;
  api.buffer_release = fx_counting_buffer_release;
}

// ---- Direct calls of a plug-in's procedures ----

// A value that leaves its options item at the default.
constexpr intptr_t fx_keep = INTPTR_MIN;

// The options items of sub-function n, then the given first values in item order (fx_keep leaves an
// item's default; with valued_only, items without values are left alone too).
inline void fx_set_options(tplugin_mainproc main, tpluginapi& api, int32_t n, std::initializer_list<intptr_t> values,
                           bool valued_only = false) {
  main(pcmd_options, n);
  int32_t i = 0;
  for (intptr_t v : values) {
    if (i < api.option_count && v != fx_keep && (!valued_only || api.options[i].value_count > 0))
      api.options[i].values[0] = v;
    ++i;
  }
}
// Prepare and start; a synchronous record has finished when this returns.
inline void fx_start(tplugin_mainproc main, int32_t n) {
  main(pcmd_prepare, n);
  main(pcmd_start, n);
}
inline bool fx_poll(tplugin_pollproc poll, int32_t n) {
  int32_t done = 0;
  poll(&done, n);
  return done != 0;
}

// After a run of sub-function n of the plug-in on the record: the done flag is set and every block
// and buffer was given back (note goes with each failure); then the options are freed and the slot
// emptied.
inline void fx_check_ended(tpluginframe& frame, tplugin_pollproc poll, int32_t n, tpluginapi& api,
                           const std::string& note = {}) {
  EXPECT_TRUE(fx_poll(poll, n)) << note;
  EXPECT_EQ(fx_blocks.load(), 0) << "heap blocks left " << note;
  EXPECT_EQ(fx_buffers.load(), 0) << "pixel buffers left " << note;
  free_plugin_options(api);
  frame.slots[n] = nullptr;
}
// Prepare and start sub-function n on the record in its slot (its worker on a thread of its own,
// joined, when threaded), then the checks of fx_check_ended.
inline void fx_run_to_end(tpluginframe& frame, tplugin_mainproc main, tplugin_pollproc poll, int32_t n,
                          tpluginapi& api, bool threaded = false) {
  if (threaded) api.run_worker = run_worker_thread;
  fx_start(main, n);
  if (threaded) {
    uintptr_t thread = take_worker_thread();
    join_worker_thread(thread);
  }
  fx_check_ended(frame, poll, n, api);
}

// Sub-function n on the record in its slot with one request refused, the one after the first
// allowed ones (the requests after it are granted again), then the checks of fx_check_ended.
inline void fx_run_refusing_once(tpluginframe& frame, tplugin_mainproc main, tplugin_pollproc poll, int32_t n,
                                 tpluginapi& api, int64_t allowed) {
  fx_refuse_rest = false;
  fx_allowed = allowed;
  frame.done[n] = 0;
  fx_start(main, n);
  fx_allowed = -1;
  fx_check_ended(frame, poll, n, api, std::to_string(allowed));
}

// ---- A stop asked for from the progress ----

// The record whose worker is stopped, and the progress step at which the stop comes.
inline tpluginapi* fx_stop_record = nullptr;
inline std::atomic<int32_t> fx_stop_at{-1};
inline void fx_stop_at_step(int32_t done, int32_t) {
  if (done == fx_stop_at && fx_stop_record) plugin_store(fx_stop_record->cancel, -1);
}
inline void fx_stop_at_once(int32_t, int32_t) {
  if (fx_stop_record) plugin_store(fx_stop_record->cancel, -1);
}
// The record's progress stops it at the step.
inline void fx_stop_run_at(tpluginapi& api, int32_t step) {
  fx_stop_record = &api;
  fx_stop_at = step;
  api.progress = fx_stop_at_step;
}

// ---- What a plug-in tells the host about itself ----

// One row of a plug-in's item table: the effect's name, its group and its flags.
struct tfxitem {
  const char* name;
  const char* group;
  uint32_t flags;
};

// The registration's items in order, each an effect of its row's name, group and flags, numbered from
// 1, with its cell in the frame's slot of that number.
inline void fx_expect_items(tplugin_registerproc registration, const tpluginframe& frame,
                            const std::vector<tfxitem>& rows) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  registration(&count, &items);
  ASSERT_EQ(count, int32_t(rows.size()));
  for (int32_t n = 1; n <= count; ++n) {
    const tpluginitem& item = items[n - 1];
    const tfxitem& row = rows[size_t(n - 1)];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(item.kind, pk_effect);
    EXPECT_EQ(item.name.str(), row.name);
    EXPECT_EQ(item.extensions.str(), row.group);
    EXPECT_EQ(item.flags, row.flags);
    EXPECT_EQ(item.item, n);
    EXPECT_EQ(item.cell, &frame.slots[n]);
  }
}
// The same for a plug-in whose effects share one group: (name, flags) rows.
inline void fx_expect_items(tplugin_registerproc registration, const tpluginframe& frame, const char* group,
                            const std::vector<std::pair<const char*, uint32_t>>& rows) {
  std::vector<tfxitem> full;
  for (const auto& [name, flags] : rows) full.push_back({name, group, flags});
  fx_expect_items(registration, frame, full);
}

inline std::vector<std::string> fx_about_seen;
// The five texts of the About box of sub-function n, asked on a plain record of the image.
inline std::vector<std::string> fx_about_texts(tpluginframe& frame, int32_t n, int32_t image) {
  tpluginapi api{};
  direct_effect_record(api, image);
  api.about = [](const char* a, const char* b, const char* c, const char* d, const char* e) {
    fx_about_seen = {a, b, c, d, e};
  };
  frame.slots[n] = &api;
  fx_about_seen.clear();
  frame.main(pcmd_about, n);
  frame.slots[n] = nullptr;
  return fx_about_seen;
}

// ---- The plug-ins' random source computed on the test's side ----

// The draw as it is defined: state := state x 1664525 + 1013904223 (mod 2^32), started from the seed
// when it is 0, then ((state shr 16) x n) shr 16.
template <uint32_t seed>
struct tfxrandom {
  uint32_t state = 0;
  uint32_t operator()(uint32_t n) {
    if (state == 0) state = seed;
    state = state * 1664525u + 1013904223u;
    return uint32_t((uint64_t(state >> 16) * n) >> 16);
  }
};

// ---- The fixture every plug-in's tests stand on ----

class PluginTest : public EffectsTest {
 protected:
  // The pixels of the layer (0: the current one), row after row.
  static std::vector<uint8_t> pixels(int32_t image, int32_t layer = 0) {
    return buffer_bytes(image_layer(image, layer ? layer : image_table[image].current_layer)->pixels);
  }
  static void set_pixels(int32_t image, const std::vector<uint8_t>& bytes, int32_t layer = 0) {
    write_buffer(image_layer(image, layer ? layer : image_table[image].current_layer)->pixels, bytes);
  }
  // An 8-bit RGB image of the given pixels (4 bytes each), made current.
  static int32_t rgb_of(int32_t width, int32_t height, const std::vector<uint8_t>& bytes) {
    const int32_t image = rgb_image(width, height);
    set_pixels(image, bytes);
    return image;
  }
};

// ---- Plug-ins on the effect frame ----

// The plug-in under test.
struct tframeplugin {
  tpluginframe* frame;
  tplugin_registerproc registration;
  tplugin_mainproc main;
  tplugin_pollproc poll;
  int32_t count;
};

inline uint32_t fx_known_seed() { return 12345; }

class FramePluginTest : public PluginTest {
 protected:
  explicit FramePluginTest(const tframeplugin& plugin) : plugin_(plugin) {}

  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;
    plugin_effect_count = 0;
    add_static(plugin_.registration);
    ASSERT_EQ(plugin_effect_count, plugin_.count);
    fx_reset_counts();
    effect_thread_count = 0;
    blur_thread_count = 0;
    plugin_random_seed_hook = fx_known_seed;
    plugin_.frame->random_state = 0;
  }
  void TearDown() override {
    for (int32_t n = 1; n <= plugin_.count; ++n) plugin_.frame->slots[n] = nullptr;
    plugin_random_seed_hook = nullptr;
    effect_thread_count = 0;
    blur_thread_count = 0;
    fx_allowed = -1;
    EffectsTest::TearDown();
  }

  // A record for direct calls of sub-function n on the image's current layer and whole area, with
  // counted memory, that runs its worker at once; installed in the slot.
  void make_record(tpluginapi& api, int32_t n, int32_t image) {
    fx_counted_record(api, image);
    plugin_.frame->slots[n] = &api;
  }
  // The options items of sub-function n, then the given first values in item order.
  void set_options(tpluginapi& api, int32_t n, std::initializer_list<intptr_t> values) {
    fx_set_options(plugin_.main, api, n, values, true);
  }
  static void set_value(tpluginapi& api, int32_t item, int32_t v, intptr_t value) {
    ASSERT_LT(item, api.option_count);
    ASSERT_LT(v, api.options[item].value_count);
    api.options[item].values[v] = value;
  }
  void start(int32_t n) { fx_start(plugin_.main, n); }
  bool poll(int32_t n) { return fx_poll(plugin_.poll, n); }
  // Runs the record's sub-function and checks that the worker ended and gave back its memory.
  void finish(tpluginapi& api, int32_t n) { fx_run_to_end(*plugin_.frame, plugin_.main, plugin_.poll, n, api); }
  // Sub-function n at its defaults on the image set to before, its random source from the seed and
  // the requests after the first k refused, for k from 0 to tries - 1: the layer is then either as
  // it was or the whole result of a run without refusals, never a part of it. adjust may change the
  // record before the options are made.
  void expect_whole_or_nothing(int32_t n, int32_t image, const std::vector<uint8_t>& before, int32_t tries,
                               const std::function<void(tpluginapi&)>& adjust = {}) {
    auto run = [&](int32_t fail_after) {
      plugin_.frame->random_state = 0;
      set_pixels(image, before);
      tpluginapi api;
      make_record(api, n, image);
      if (adjust) adjust(api);
      set_options(api, n, {});
      fx_refuse_after(fail_after);
      finish(api, n);
      fx_allowed = -1;
      return pixels(image);
    };
    const std::vector<uint8_t> whole = run(-1);
    for (int32_t k = 0; k < tries; ++k) {
      SCOPED_TRACE(k);
      const std::vector<uint8_t> after = run(k);
      EXPECT_EQ(after, fx_refused.load() ? before : whole);
    }
  }
  // Runs sub-function n with the options' first values on the whole current layer of the image.
  void run_direct(int32_t n, int32_t image, std::initializer_list<intptr_t> options) {
    tpluginapi api;
    make_record(api, n, image);
    set_options(api, n, options);
    finish(api, n);
  }

  // An image of the layout (index into test_layouts) holding the given bytes, made current.
  static int32_t image_of(int32_t layout, int32_t width, int32_t height, const std::vector<uint8_t>& bytes) {
    const int32_t image = random_image(test_layouts[layout], width, height);
    set_pixels(image, bytes);
    return image;
  }
  // width x height pixels of one colour.
  static std::vector<uint8_t> flat(int32_t width, int32_t height, std::initializer_list<uint8_t> pixel) {
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < width * height; ++i) out.insert(out.end(), pixel);
    return out;
  }

 private:
  const tframeplugin& plugin_;
};
