// The effect plug-in frame, through the blur plug-in: its item table; the start of an unknown
// sub-function; the poll before, after and across starts; a stop that still frees every block and
// sets done; two effects of the plug-in running at once on two images, each through its own
// record; the prepare command's image check; About; the random source and its draws taken at
// once; the preview scale.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "blur_fixture.h"
#include "effects/frame/plugin_frame.h"

namespace {

TEST_F(BlurTest, TheItemTableListsElevenBlursWithTheirFlagsAndSlots) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  blur_plugin_register(&count, &items);
  ASSERT_EQ(count, 11);
  const struct {
    const char* name;
    uint32_t flags;
  } expected[] = {{"Blur", 0},          {"Cross blur", 0x1},     {"Diagonal blur", 0},  {"Fire blur", 0},
                  {"Gaussian blur", 0x1181}, {"Motion blur", 0x1001}, {"Radial blur", 0x21}, {"Zoom blur", 0x21},
                  {"Smart blur", 0x1},  {"Area blur", 0x1},      {"Depth of field", 0x1}};
  for (int32_t n = 1; n <= 11; ++n) {
    const tpluginitem& item = items[n - 1];
    SCOPED_TRACE(item.name.str());
    EXPECT_EQ(item.kind, pk_effect);
    EXPECT_EQ(item.name.str(), expected[n - 1].name);
    EXPECT_EQ(item.extensions.str(), "Blur");
    EXPECT_EQ(item.flags, expected[n - 1].flags);
    EXPECT_EQ(item.item, n);
    EXPECT_EQ(item.cell, &blur_frame.slots[n]);
    EXPECT_EQ(item.finish, nullptr);
    EXPECT_TRUE(item.short_name.empty());
  }
  // Filed by the host under their names in sub-function order.
  EXPECT_EQ(plugin_effects[5]->name.str(), "Gaussian blur");
  EXPECT_EQ(plugin_effects[11]->subfunction, 11);
}

TEST_F(BlurTest, AnUnknownSubfunctionStartsNothingAndPollReportsDoneOnlyAfterTheWorker) {
  const int32_t image = rgb_image(40, 30, 2);
  tpluginapi api;
  make_record(api, sub_blur, image);
  // No slot for 12 or 0: nothing runs, no done flag moves.
  blur_frame.done[sub_blur] = 0;
  const std::vector<uint8_t> before = pixels(image);
  blur_plugin_main(pcmd_start, 12);
  blur_plugin_main(pcmd_start, 0);
  EXPECT_FALSE(poll(sub_blur));
  EXPECT_FALSE(poll(12));
  EXPECT_EQ(pixels(image), before);

  // A worker held in its first progress call: the poll reports 0 until it ends, then -1 on every
  // poll until the next start.
  static std::atomic<bool> release{false}, holding{false};
  release = false;
  holding = false;
  api.progress = [](int32_t, int32_t) {
    holding = true;
    while (!release) std::this_thread::yield();
  };
  api.run_worker = run_worker_thread;
  start(sub_blur);
  uintptr_t thread = take_worker_thread();
  while (!holding) std::this_thread::yield();
  EXPECT_FALSE(poll(sub_blur));
  EXPECT_FALSE(poll(sub_blur));
  release = true;
  join_worker_thread(thread);
  EXPECT_TRUE(poll(sub_blur));
  EXPECT_TRUE(poll(sub_blur));
  release = false;
  holding = false;
  start(sub_blur);
  thread = take_worker_thread();
  EXPECT_FALSE(poll(sub_blur));
  release = true;
  join_worker_thread(thread);
  EXPECT_TRUE(poll(sub_blur));
  EXPECT_EQ(fx_blocks, 0);
}

TEST_F(BlurTest, AStopStillSetsDoneWithEveryBlockAndBufferFreed) {
  for (int32_t n = 1; n <= 11; ++n) {
    SCOPED_TRACE(n);
    const int32_t image = rgb_image(50, 40, uint32_t(n));
    random_mask(image, 1, 3);
    const std::vector<std::string> before = image_digests(image);
    tpluginapi api;
    make_record(api, n, image);
    set_options(api, n, {});
    fx_blocks = fx_buffers = fx_taken = 0;
    api.cancel = -1;
    blur_frame.done[n] = 0;
    start(n);
    EXPECT_TRUE(poll(n));
    EXPECT_EQ(fx_blocks, 0);
    EXPECT_EQ(fx_buffers, 0);
    // The workers that take memory before the first row took some and gave it all back.
    if (n == sub_gaussian || n == sub_motion || n == sub_depth || n == sub_area) {
      EXPECT_GT(fx_taken, 0);
    }
    EXPECT_EQ(image_digests(image), before);
    EXPECT_EQ(image_layer(image, 1)->mask_enabled, -1);
    free_plugin_options(api);
  }
}

// The layer writers of two records, each noting the images it was called for.
std::mutex seen_lock;
std::set<int32_t> seen_by_first, seen_by_second;
void put_first(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source) {
  {
    std::lock_guard<std::mutex> hold(seen_lock);
    seen_by_first.insert(image);
  }
  layer_put_row(image, layer, x1, y, x2, source);
}
void put_second(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source) {
  {
    std::lock_guard<std::mutex> hold(seen_lock);
    seen_by_second.insert(image);
  }
  layer_put_row(image, layer, x1, y, x2, source);
}

TEST_F(BlurTest, TwoBlursOnTwoImagesAtOnceEachUseTheirOwnRecord) {
  const int32_t a = rgb_image(300, 200, 4), b = rgb_image(300, 200, 5);
  const int32_t ra = rgb_image(300, 200, 4), rb = rgb_image(300, 200, 5);
  run_direct(sub_gaussian, ra, {60});
  run_direct(sub_motion, rb, {9, 30, 3});
  seen_by_first.clear();
  seen_by_second.clear();
  tpluginapi first, second;
  make_record(first, sub_gaussian, a);
  make_record(second, sub_motion, b);
  set_options(first, sub_gaussian, {60});
  set_options(second, sub_motion, {9, 30, 3});
  first.layer_put_row = put_first;
  second.layer_put_row = put_second;
  first.run_worker = second.run_worker = run_worker_thread;
  start(sub_gaussian);
  uintptr_t t1 = take_worker_thread();
  start(sub_motion);
  uintptr_t t2 = take_worker_thread();
  join_worker_thread(t1);
  join_worker_thread(t2);
  EXPECT_TRUE(poll(sub_gaussian));
  EXPECT_TRUE(poll(sub_motion));
  EXPECT_EQ(seen_by_first, std::set<int32_t>{a});
  EXPECT_EQ(seen_by_second, std::set<int32_t>{b});
  EXPECT_EQ(pixels(a), pixels(ra));
  EXPECT_EQ(pixels(b), pixels(rb));
  free_plugin_options(first);
  free_plugin_options(second);
}

TEST_F(BlurTest, PrepareWithoutAnImageFailsWithTheCommunicationText) {
  const int32_t image = rgb_image(10, 10);
  tpluginapi api;
  make_record(api, sub_blur, image);
  api.image = 0;
  blur_plugin_main(pcmd_prepare, sub_blur);
  EXPECT_EQ(plugin_load(api.ok), 0);
  EXPECT_EQ(api.error_text.str(), "Communication with API failed. There was no image specified.");
  api.error_text.clear();
  api.image = image;
  blur_plugin_main(pcmd_prepare, sub_blur);
  EXPECT_EQ(plugin_load(api.ok), -1);
  EXPECT_TRUE(api.error_text.empty());
}

TEST_F(BlurTest, AboutShowsTitleThreeLinesAndTheLibraryLine) {
  const std::vector<std::string> about_texts = fx_about_texts(blur_frame, sub_gaussian, rgb_image(10, 10));
  ASSERT_EQ(about_texts.size(), 5u);
  EXPECT_EQ(about_texts[0], "Gaussian blur / Blur");
  EXPECT_EQ(about_texts[4], "Library: blur.dll, Created: 2009/10/21 16:03:02");
  for (int32_t i = 1; i <= 3; ++i) EXPECT_FALSE(about_texts[i].empty());
}

TEST(PluginFrame, TheRandomSourceFollowsItsRecurrenceFromTheSeed) {
  plugin_random_seed_hook = [] { return uint32_t(12345); };
  blur_frame.random_state = 0;
  uint32_t state = 12345;
  for (const uint32_t n : {100u, 1u, 7u, 0xFFFFFFFFu, 256u, 100u}) {
    state = state * 1664525u + 1013904223u;
    EXPECT_EQ(blur_plugin_random(n), uint32_t((uint64_t(state >> 16) * n) >> 16));
  }
  // The state lasts: no reseeding after the first draw.
  plugin_random_seed_hook = [] { return uint32_t(1); };
  state = state * 1664525u + 1013904223u;
  EXPECT_EQ(blur_plugin_random(1000), uint32_t((uint64_t(state >> 16) * 1000) >> 16));
  plugin_random_seed_hook = nullptr;
  blur_frame.random_state = 0;
  for (int32_t i = 0; i < 100; ++i) EXPECT_LT(blur_plugin_random(3), 3u);
}

// Draws taken at once for several threads: a jump of n draws lands where n steps of the recurrence
// land (n across the bits, up to a whole period); the distance to a state is the steps that reach
// it; a take leaves the source where the draws one at a time leave it, and is refused when the
// state would come to 0 between two of its draws (the draw from 0 seeds again), but not when the
// state is 0 before its first or after its last draw.
TEST(PluginFrame, DrawsTakenAtOnceJumpWhereDrawsOneAtATimeStep) {
  const auto step = [](uint32_t s) { return s * 1664525u + 1013904223u; };
  uint32_t walked = 987654321u;
  uint64_t steps = 0;
  for (const uint64_t n : {0ull, 1ull, 2ull, 3ull, 64ull, 1000ull, 65537ull, 1234567ull}) {
    for (; steps < n; ++steps) walked = step(walked);
    EXPECT_EQ(frame_random_jump(987654321u, n), walked) << n;
    EXPECT_EQ(frame_random_distance(987654321u, walked), uint32_t(n)) << n;
  }
  EXPECT_EQ(frame_random_jump(5u, uint64_t(1) << 32), 5u);
  EXPECT_EQ(frame_random_distance(0u, step(0u)), 1u);
  EXPECT_EQ(frame_random_jump(step(77u), 0xFFFFFFFFull), 77u);

  // A state 5 steps before 0: 6 draws from it pass 0 between their fifth and sixth draw.
  uint32_t before_zero = 0;
  for (int32_t k = 0; k < 5; ++k) before_zero = frame_random_jump(before_zero, 0xFFFFFFFFull);
  ASSERT_EQ(frame_random_jump(before_zero, 5), 0u);
  const struct {
    uint64_t count;
    bool taken;
  } takes[] = {{0, true}, {1, true}, {5, true}, {6, false}, {100, false}};
  for (const auto& t : takes) {
    SCOPED_TRACE(t.count);
    blur_frame.random_state = before_zero;
    uint32_t start = 1;
    EXPECT_EQ(frame_random_take(blur_frame, t.count, start), t.taken);
    EXPECT_EQ(blur_frame.random_state.load(), t.taken ? frame_random_jump(before_zero, t.count) : before_zero);
    if (t.taken && t.count > 0) {
      EXPECT_EQ(start, before_zero);
    }
  }
  // From 0 a take seeds first, as the first draw does; its draws are those drawn one at a time.
  plugin_random_seed_hook = [] { return uint32_t(12345); };
  blur_frame.random_state = 0;
  uint32_t start = 0;
  ASSERT_TRUE(frame_random_take(blur_frame, 3, start));
  EXPECT_EQ(start, 12345u);
  const uint32_t after_take = blur_frame.random_state;
  blur_frame.random_state = 0;
  tframedraws draws{start};
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(draws.next(1000), blur_plugin_random(1000)) << k;
  EXPECT_EQ(blur_frame.random_state.load(), after_take);
  plugin_random_seed_hook = nullptr;
  blur_frame.random_state = 0;
}

TEST(PluginFrame, APreviewScaleBelowOneCountsAsOne) {
  tpluginapi api{};
  for (const auto& [scale, counted] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {4, 4}}) {
    api.preview_scale = scale;
    EXPECT_EQ(frame_preview_scale(&api), counted);
  }
  EXPECT_EQ(frame_preview_scale(nullptr), 1);
}

}  // namespace
