// Depth of field: without a mask the options report the depth-map text and a run changes nothing;
// with Quality 1 every pixel takes the strongest level whatever its mask says (the Gaussian blur
// of that strength); a run through the runner switches the mask off, Undo switches it on again
// with the pixels, and a stopped run leaves it on.
#include <gtest/gtest.h>

#include "blur_fixture.h"

namespace {

TEST_F(BlurTest, WithoutAMaskTheOptionsAskForADepthMapAndARunChangesNothing) {
  const int32_t image = rgb_image(30, 20, 2);
  tpluginapi api;
  make_record(api, sub_depth, image);
  blur_plugin_main(pcmd_options, sub_depth);
  EXPECT_EQ(plugin_load(api.ok), 0);
  EXPECT_EQ(api.error_text.str(), "Please add depth map (layer mask) to this layer to proceed.");
  EXPECT_EQ(api.option_count, 0);
  const std::vector<std::string> before = image_digests(image);
  api.error_text.clear();
  start(sub_depth);
  EXPECT_TRUE(poll(sub_depth));
  EXPECT_EQ(image_digests(image), before);
  EXPECT_EQ(fx_blocks, 0);
}

TEST_F(BlurTest, QualityOneIgnoresTheMaskAndBlursWithTheFullStrength) {
  const int32_t a = rgb_image(60, 40, 7), b = rgb_image(60, 40, 7), gauss = rgb_image(60, 40, 7);
  random_mask(a, 1, 1);
  random_mask(b, 1, 2);
  run_direct(sub_depth, a, {35, 1});
  run_direct(sub_depth, b, {35, 1});
  run_direct(sub_gaussian, gauss, {35});
  EXPECT_EQ(pixels(a), pixels(b));
  EXPECT_EQ(pixels(a), pixels(gauss));
  // Previews and direct runs leave the mask on.
  EXPECT_EQ(image_layer(a, 1)->mask_enabled, -1);
}

TEST_F(BlurTest, EachPixelTakesTheLevelOfItsOwnMaskValue) {
  // White everywhere is the weakest level everywhere: Strength / (10 Q) = 0.4 with Strength 40,
  // Quality 10; a black mask the strongest: Strength / 10 = 4.
  const int32_t weak = rgb_image(50, 30, 3), strong = rgb_image(50, 30, 3);
  for (const int32_t image : {weak, strong}) {
    random_mask(image, 1, 1);
    write_buffer(image_layer(image, 1)->mask, std::vector<uint8_t>(50 * 30, image == weak ? 255 : 0));
  }
  run_direct(sub_depth, weak, {40, 10});
  run_direct(sub_depth, strong, {40, 10});
  const int32_t g4 = rgb_image(50, 30, 3), g04 = rgb_image(50, 30, 3);
  run_direct(sub_gaussian, g4, {40});
  run_direct(sub_gaussian, g04, {4});
  EXPECT_EQ(pixels(strong), pixels(g4));
  // The weakest level's deviation comes from nine subtractions, so it may differ from 0.4 in its
  // last bit: the results agree up to one step of rounding.
  const std::vector<uint8_t> w = pixels(weak), g = pixels(g04);
  ASSERT_EQ(w.size(), g.size());
  for (size_t i = 0; i < w.size(); ++i) ASSERT_LE(std::abs(int(w[i]) - int(g[i])), 1) << i;
  EXPECT_NE(pixels(weak), pixels(strong));
}

TEST_F(BlurTest, ARunSwitchesTheMaskOffUndoAndAStopLeaveItOn) {
  const int32_t image = rgb_image(64, 48, 5);
  random_mask(image, 1, 6);
  const std::vector<std::string> before = image_digests(image);
  tpluginapi& api = prepare_run(sub_depth, image, false);
  blur_frame.slots[sub_depth] = &api;
  blur_plugin_main(pcmd_options, sub_depth);
  ASSERT_EQ(api.option_count, 2);
  api.options[0].values[0] = 60;
  api.options[1].values[0] = 8;
  ASSERT_TRUE(runeffect_dll(sub_depth));
  finish_running_jobs();
  EXPECT_EQ(image_layer(image, 1)->mask_enabled, 0);
  EXPECT_NE(image_digests(image), before);
  EXPECT_TRUE(image_layer(image, 1)->has_mask);
  image_undo(image);
  EXPECT_EQ(image_layer(image, 1)->mask_enabled, -1);
  EXPECT_EQ(image_digests(image), before);
  EXPECT_EQ(undo_history[image].step_count, 0);

  // A threaded run stopped in its column pass.
  static tpluginapi* record = nullptr;
  tpluginapi direct;
  make_record(direct, sub_depth, image);
  set_options(direct, sub_depth, {60, 8});
  direct.synchronous = 0;
  direct.run_worker = run_worker_thread;
  record = &direct;
  direct.progress = [](int32_t done, int32_t) {
    if (done == 70) plugin_store(record->cancel, -1);
  };
  start(sub_depth);
  uintptr_t thread = take_worker_thread();
  join_worker_thread(thread);
  EXPECT_TRUE(poll(sub_depth));
  EXPECT_EQ(image_layer(image, 1)->mask_enabled, -1);
  EXPECT_EQ(image_digests(image), before);
  EXPECT_EQ(fx_blocks, 0);
  EXPECT_EQ(fx_buffers, 0);
  free_plugin_options(direct);
}

}  // namespace
