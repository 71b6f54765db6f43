// The effect runner and its jobs: threaded runs equal synchronous ones byte for byte; Esc during a
// run takes it back whole (layer, mask, selection); a failing prepare and an ok flag that drops;
// runs that are refused; the re-render of reported rows; stop requests; runs over frames and the
// animated rows; the exit refused while a job runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run/shutdown.h"
#include "../effects_fixture.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "render/compositor/render_state.h"
#include "support/sdl_events.h"

namespace {

class RunnerTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;  // the pump waits for real events: ticks and the worker's end
  }

  // A threaded run of "Test other" (no options) over the whole image, as apply_effect makes it.
  bool run_threaded(int32_t image) {
    prepare_run(2, image, false);
    return runeffect_dll(2);
  }
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(RunnerTest, AThreadedRunEqualsASynchronousOneByteForByte) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    const int32_t a = random_image(lay, 97, 61, 5);
    const int32_t b = random_image(lay, 97, 61, 5);
    random_selection(a, 10, 7, 50, 40, 9);
    random_selection(b, 10, 7, 50, 40, 9);
    effect_channel = 3;
    effect_opacity = 60;
    prepare_run(2, a, true);
    ASSERT_TRUE(runeffect_dll(2));
    finish_running_jobs();
    ASSERT_TRUE(run_threaded(b));
    finish_running_jobs();
    const std::vector<ttesteffectrun> r = runs();
    ASSERT_GE(r.size(), 2u);
    EXPECT_FALSE(r[r.size() - 2].other_thread);
    EXPECT_TRUE(r.back().other_thread);
    EXPECT_EQ(image_digests(a), image_digests(b));
    EXPECT_EQ(undo_history[b].step_count, 1);
    EXPECT_EQ(undo_history[a].step_count, 0);  // a synchronous run outside the explorer records none
    reset_effect_options();
  }
}

// The worker stops halfway and the user presses Esc: the cancel request reaches it, the runner
// waits for done, joins it and undoes the run; the image is as before in every plane.
TEST_F(RunnerTest, EscMidRunTakesTheRunBackInEveryPlane) {
  struct tcase {
    const char* name;
    int32_t edit_target;
    bool ignore_selection;
  };
  const tcase cases[] = {{"layer", edit_target_layer, false},
                         {"mask", edit_target_mask, true},
                         {"selection", edit_target_selection, false}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = rgb_image(80, 64, 3);
    random_mask(image, 1, 4);
    random_selection(image, 5, 6, 60, 50, 7);
    image_table[image].edit_target = c.edit_target;
    effect_ignore_selection = c.ignore_selection ? -1 : 0;
    const std::vector<std::string> before = image_digests(image);
    script.hold_after_rows = 20;
    script.on_hold = [] { push_key(SDLK_ESCAPE); };
    ASSERT_TRUE(run_threaded(image));
    EXPECT_FALSE(effect_jobs[image].active);
    EXPECT_EQ(plugin_load(plugin_effects[2]->running), 0);
    EXPECT_EQ(image_digests(image), before);
    EXPECT_EQ(undo_history[image].step_count, 0);
    EXPECT_EQ(runs().back().y2, 63);
    reset_effect_options();
  }
}

TEST_F(RunnerTest, AFailedPrepareShowsItsTextOnceAndCanRunAgain) {
  const int32_t image = rgb_image(30, 20);
  const std::vector<std::string> before = image_digests(image);
  script.fail_prepare = true;
  EXPECT_FALSE(run_threaded(image));
  EXPECT_EQ(shown_messages(), std::vector<std::string>{"cannot prepare"});
  EXPECT_EQ(plugin_load(plugin_effects[2]->running), 0);
  EXPECT_FALSE(effect_jobs[image].active);
  EXPECT_TRUE(plugin_effects[2]->host.error_text.empty());
  EXPECT_EQ(image_digests(image), before);
  script.fail_prepare = false;
  EXPECT_TRUE(run_threaded(image));
  finish_running_jobs();
  EXPECT_EQ(shown_messages().size(), 1u);
  EXPECT_NE(image_digests(image), before);
}

// The worker drops ok after some rows: the job is asked to stop and ends only at done, then the
// text comes as "Thread error: ..." once, and the finish procedure still runs.
TEST_F(RunnerTest, AnOkFlagDroppingMidRunEndsTheJobAtDoneWithAThreadError) {
  const int32_t image = rgb_image(40, 40);
  script.fail_after_rows = 10;
  ASSERT_TRUE(run_threaded(image));
  EXPECT_TRUE(effect_jobs[image].active);
  EXPECT_TRUE(shown_messages().empty());
  finish_running_jobs();
  const std::vector<std::string> shown = shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(ends_with(shown[0], "worker failed")) << shown[0];
  EXPECT_EQ(shown[0].rfind("Thread error: ", 0), 0u) << shown[0];
  EXPECT_EQ(script.calls.back(), "finish 2");
  EXPECT_EQ(plugin_load(plugin_effects[2]->running), 0);
  thread_effects();
  EXPECT_EQ(shown_messages().size(), 1u);
}

TEST_F(RunnerTest, RunsAreRefusedWhileTheEntryRunsOrTheImageHasAJob) {
  const int32_t image = rgb_image(20, 20);
  const int32_t other = rgb_image(20, 20, 2);
  // A job on the image (a background run over frames would leave one) refuses every other run.
  effect_jobs[image].active = -1;
  prepare_run(2, image, true);
  EXPECT_FALSE(runeffect_dll(2));
  effect_jobs[image].active = 0;
  // A running entry is not started again, on any image.
  plugin_store(plugin_effects[2]->running, -1);
  prepare_run(2, other, true);
  EXPECT_FALSE(runeffect_dll(2));
  plugin_store(plugin_effects[2]->running, 0);
  EXPECT_TRUE(runs().empty());
  EXPECT_EQ(undo_history[image].step_count + undo_history[other].step_count, 0);
}

TEST_F(RunnerTest, NothingRunsWhenTheUndoStepCannotBeRecorded) {
  const int32_t image = rgb_image(64, 64);
  const std::vector<std::string> before = image_digests(image);
  // Every handle of the tiled memory taken: the step's copy cannot be had.
  std::vector<tvbufferhandle> taken;
  for (;;) {
    tvbufferhandle h = 0;
    if (!vbuffer_alloc(h, 16, 16)) break;
    taken.push_back(h);
  }
  EXPECT_FALSE(run_threaded(image));
  for (tvbufferhandle& h : taken) vbuffer_free(h);
  EXPECT_TRUE(runs().empty());
  EXPECT_FALSE(effect_jobs[image].active);
  EXPECT_EQ(plugin_load(plugin_effects[2]->running), 0);
  EXPECT_EQ(image_digests(image), before);
}

// The job is driven by the idle task alone here, its worker's reports played by the test.
TEST_F(RunnerTest, ReportedRowsAreRenderedAsTheyComeAndNothingBeforeAReport) {
  const int32_t image = rgb_image(50, 40);
  waitwhilerender(image);
  tplugineffect& e = *plugin_effects[2];
  prepare_run(2, image, false);
  ASSERT_NE(effect_item(e), nullptr);
  effect_jobs[image] = teffectjobrecord{test_effect::poll, 2, -1, 0, 0, 0, 0, -1};
  plugin_store(e.running, -1);
  test_effect_done_flags[2] = 0;
  thread_effects();
  EXPECT_EQ(effect_jobs[image].next_row, -1);
  EXPECT_EQ(render_state[image].done, -1);
  plugin_store(e.host.update_x1, 0);
  plugin_store(e.host.update_y1, 0);
  plugin_store(e.host.update_x2, 49);
  plugin_store(e.host.update_y2, 15);
  thread_effects();
  EXPECT_EQ(effect_jobs[image].next_row, 16);
  EXPECT_EQ(render_state[image].done, -1);
  EXPECT_TRUE(effect_jobs[image].active);
  test_effect_done_flags[2] = -1;
  thread_effects();
  EXPECT_FALSE(effect_jobs[image].active);
  EXPECT_EQ(plugin_load(e.running), 0);
}

TEST_F(RunnerTest, AStopRequestBecomesTheEffectsCancelRequestAtTheNextPass) {
  const int32_t image = rgb_image(40, 40);
  for (int32_t i = 0; i < 3; ++i) add_random_layer(image, 10 + i);
  tplugineffect& e = *plugin_effects[2];
  prepare_run(2, image, false);
  e.apply_to_frames = -1;
  e.first_frame = 1;
  e.last_frame = 4;
  e.return_frame = 2;
  ASSERT_TRUE(runeffect_dll(2));  // the first frame under the runner, the others in the background
  ASSERT_TRUE(effect_jobs[image].active);
  effect_jobs[image].stop_request = -1;
  thread_effects();
  EXPECT_EQ(plugin_load(e.host.cancel), -1);
  finish_running_jobs();
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_EQ(image_table[image].current_layer, 2);
  EXPECT_FALSE(effect_jobs[image].active);
}

// Frames 2..4 from frame 3: processed 2, 3, 4 in that order, one undo step each, and frame 3 is
// current again; first 5 and last 2 run 2..5.
TEST_F(RunnerTest, ARunOverFramesProcessesEachFrameInOrderWithAStepEach) {
  struct tcase {
    int32_t first, last, current;
    std::vector<int32_t> layers;
  };
  const tcase cases[] = {{2, 4, 3, {2, 3, 4}}, {5, 2, 3, {2, 3, 4, 5}}};
  for (const tcase& c : cases) {
    const int32_t image = rgb_image(30, 20);
    for (int32_t i = 0; i < 5; ++i) add_random_layer(image, 20 + i);
    image_table[image].animation = -1;
    image_table[image].current_layer = c.current;
    script.runs.clear();
    tplugineffect& e = *plugin_effects[2];
    prepare_run(2, image, false);
    e.apply_to_frames = -1;
    e.first_frame = c.first;
    e.last_frame = c.last;
    e.return_frame = c.current;
    ASSERT_TRUE(runeffect_dll(2));
    finish_running_jobs();
    std::vector<int32_t> layers;
    for (const ttesteffectrun& r : runs()) layers.push_back(r.layer);
    EXPECT_EQ(layers, c.layers);
    EXPECT_EQ(undo_history[image].step_count, int32_t(c.layers.size()));
    EXPECT_EQ(image_table[image].current_layer, c.current);
    for (int32_t s = 0; s < undo_history[image].step_count; ++s)
      EXPECT_EQ(undo_history[image].steps[s].description.view(), "test other");
  }
}

TEST(AnimatedRows, ChangeTheSliderValuesOncePerFrame) {
  struct tcase {
    const char* name;
    int32_t operation, amount;
    bool overflow;
    intptr_t value, expected;
  };
  // Slider values within 10..50.
  const tcase cases[] = {
      {"keep", 1, 7, false, 30, 30},         {"increase", 2, 7, false, 30, 37},
      {"decrease", 3, 7, false, 30, 23},     {"multiply", 4, 2, false, 20, 40},
      {"divide", 5, 2, false, 40, 20},       {"divide by 0 keeps", 5, 0, false, 30, 30},
      {"integer division, then the minimum", 5, 4, false, 30, 10},
      {"clamped at the maximum", 2, 30, false, 45, 50}, {"clamped at the minimum", 3, 30, false, 15, 10},
      {"maximum + 3 wraps to minimum + 3", 2, 3, true, 50, 13},
      {"minimum - 4 wraps to maximum - 4", 3, 4, true, 10, 46},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    tplugineffect e{};
    intptr_t values[3] = {c.value, 10, 50};
    toptionitem item{};
    item.kind = opt_slider;
    item.value_count = 3;
    item.values = values;
    e.host.options = &item;
    e.host.option_count = 1;
    e.animated_row_count = 1;
    e.animated_rows[0] = {1, c.amount, c.operation};
    apply_animated_rows(e, c.overflow);
    EXPECT_EQ(values[0], c.expected);
  }
}

TEST_F(RunnerTest, ExitIsRefusedWhileAJobRuns) {
  const int32_t image = rgb_image(20, 20);
  effect_jobs[image].active = -1;
  EXPECT_FALSE(exit_request());
  const std::vector<std::string> shown = shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("There is still one or more effects running."), std::string::npos) << shown[0];
  effect_jobs[image].active = 0;
}

TEST_F(RunnerTest, TheWorkersEndWakesThePump) {
  const int32_t image = rgb_image(20, 20);
  tplugineffect& e = *plugin_effects[2];
  prepare_run(2, image, false);
  const tpluginitem* item = effect_item(e);
  ASSERT_NE(item, nullptr);
  script.hold_after_rows = 2;
  // Started by hand, so that the test and not the runner's wait sees the event the end posts.
  e.host.run_worker = effect_worker_thread;
  effect_jobs[image] = teffectjobrecord{test_effect::poll, 2, -1, 0, 0, 0, 0, -1};
  plugin_store(e.running, -1);
  starting_effect = 2;
  item->main(pcmd_start, item->item);
  starting_effect = 0;
  while (!script.holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {}
  script.release = true;
  bool woken = false;
  for (int32_t i = 0; i < 5000 && !woken; ++i) {
    while (SDL_PollEvent(&ev)) woken = woken || ev.type == event_wake;
    if (!woken) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(woken);
  finish_running_jobs();
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_TRUE(runs()[0].other_thread);
}

}  // namespace
