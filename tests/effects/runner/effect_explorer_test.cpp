// The effect explorer: the thumbnail is the reduced current layer (equal to it for a 120 x 100
// source), every thumbnail run leaves it byte for byte as it was, categories are grouped and sorted
// as the Effects menu numbers them, unavailable effects get no picture, and the window's scrolling
// and clicks; plus the averages behind both reductions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/runner/pixel_average.h"
#include "effects/runner/reduced_layers.h"
#include "../effects_fixture.h"

namespace {

class ExplorerTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;
  }
  void TearDown() override {
    if (explorer_window) explorer_close();
    EffectsTest::TearDown();
  }
  static std::vector<uint8_t> layer_bytes(int32_t image, int32_t layer) {
    return buffer_bytes(image_layer(image, layer)->pixels);
  }
};

TEST_F(ExplorerTest, A120By100SourceGivesAThumbnailEqualToItsLayerInEveryLayout) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    const int32_t source = random_image(lay, 120, 100, 8);
    gavro_effect_explorer(1);
    ASSERT_NE(explorer_thumbnail, 0);
    const timagerecord& t = image_table[explorer_thumbnail];
    EXPECT_EQ(t.color_model, lay.model);
    EXPECT_EQ(t.bytes_per_pixel, lay.bpp);
    EXPECT_EQ(t.horizontal_resolution, 72.0f);
    EXPECT_EQ(layer_bytes(explorer_thumbnail, 1), layer_bytes(source, 1));
    explorer_close();
    EXPECT_EQ(current_image, source);
  }
}

TEST_F(ExplorerTest, EveryRunLeavesTheThumbnailByteIdentical) {
  const int32_t source = rgb_image(500, 333, 4);
  const std::vector<std::string> before = image_digests(source);
  gavro_effect_explorer(1);
  ASSERT_NE(explorer_thumbnail, 0);
  // Made again, the thumbnail is the reduction before any run.
  const int32_t again = create_image(120, 100, "again", 72.0f, 1, color_model_rgb);
  reduce_to_thumbnail(source, again);
  const std::vector<uint8_t> made = layer_bytes(again, 1);
  // "Test effect" and "Test other" ran, "Test animation" is greyed without a picture.
  std::vector<int32_t> ran;
  for (const ttesteffectrun& r : runs()) {
    EXPECT_TRUE(r.synchronous);
    ran.push_back(r.layer);
  }
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_NE(explorer_previews[1], nullptr);
  EXPECT_NE(explorer_previews[2], nullptr);
  EXPECT_EQ(explorer_previews[3], nullptr);
  EXPECT_EQ(layer_bytes(explorer_thumbnail, 1), made);
  EXPECT_EQ(undo_history[explorer_thumbnail].step_count, 0);
  // Choosing another category and back runs them again, still leaving the thumbnail as it was.
  explorer_make_previews();
  EXPECT_EQ(runs().size(), 4u);
  EXPECT_EQ(layer_bytes(explorer_thumbnail, 1), made);
  EXPECT_EQ(image_digests(source), before);
  EXPECT_EQ(quiet_effect_mode, 0);
  EXPECT_EQ(preview_effect, 0);
}

// A preview differs from the untouched thumbnail: the runs really changed it before the undo.
TEST_F(ExplorerTest, ThePicturesShowTheEffects) {
  const int32_t source = rgb_image(240, 200, 6);
  // Opaque, so that the pictures show the colours without the checkerboard.
  std::vector<uint8_t> bytes = buffer_bytes(image_layer(source, 1)->pixels);
  for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
  write_buffer(image_layer(source, 1)->pixels, bytes);
  gavro_effect_explorer(1);
  ASSERT_NE(explorer_previews[1], nullptr);
  const timagerecord& t = image_table[explorer_thumbnail];
  std::vector<uint8_t> row(120 * 4);
  layer_get_row(explorer_thumbnail, 1, 0, 0, 119, row.data());
  int32_t r, g, b, tr;
  preview_pixel_rgb(t, row.data(), r, g, b, tr);
  int32_t shown = 0;
  std::memcpy(&shown, explorer_previews[2]->pixels(), 4);
  int32_t sr, sg, sb;
  unpack_color(shown, sr, sg, sb);
  EXPECT_EQ(std::vector<int32_t>({sr, sg, sb}), std::vector<int32_t>({255 - r, 255 - g, 255 - b}));
}

TEST_F(ExplorerTest, CategoriesAreGroupedAndSortedByName) {
  plugin_effects[1]->category = "zeta";
  plugin_effects[2]->category = "Alpha";
  plugin_effects[3]->category = "ZETA";
  const std::vector<texplorergroup> groups = effect_groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name.view(), "Alpha");
  EXPECT_EQ(groups[1].name.view(), "zeta");
  EXPECT_EQ(groups[1].effects, (std::vector<int32_t>{1, 3}));
}

TEST_F(ExplorerTest, AvailabilityFollowsTheModeMaskAndTheResources) {
  random_image(test_layouts[2], 40, 30, 1);  // 8-bit CMYK
  gavro_effect_explorer(1);
  EXPECT_EQ(effect_mode_mask(explorer_thumbnail), ef_cmyk);
  EXPECT_FALSE(explorer_effect_available(1));
  plugin_effects[1]->flags |= ef_cmyk;
  EXPECT_TRUE(explorer_effect_available(1));
  plugin_effects[1]->flags |= ef_pattern;
  EXPECT_FALSE(explorer_effect_available(1));
  EXPECT_FALSE(explorer_effect_available(3));  // an animation effect
  EXPECT_TRUE(runs().empty());
}

TEST_F(ExplorerTest, AFewEffectsFitAndTheWheelScrollsOnlyWhenTheyDoNot) {
  rgb_image(40, 30);
  gavro_effect_explorer(1);
  ASSERT_TRUE(window_in_use(explorer_window));
  redraw_window(explorer_window);
  EXPECT_EQ(explorer_scroll, 0);
  EXPECT_EQ(explorer_scroll_max, 0);
  explorer_keys(explorer_window, -2);
  EXPECT_EQ(explorer_scroll, 0);
  // Thirty effects of one category: ten rows.
  for (int32_t i = 4; i <= 30; ++i) {
    plugin_effects[i] = plugin_effects[2];
    plugin_effect_count = i;
  }
  explorer_groups = effect_groups();
  explorer_selected_group = 1;
  explorer_shown_group = 1;
  redraw_window(explorer_window);
  EXPECT_GT(explorer_scroll_max, 0);
  explorer_keys(explorer_window, -2);
  EXPECT_EQ(explorer_scroll, 10);
  explorer_keys(explorer_window, -1);
  explorer_keys(explorer_window, -1);
  EXPECT_EQ(explorer_scroll, 0);
  plugin_effect_count = 3;
  // The copies name the second entry's record: the registry's next entries get records of their own.
  for (int32_t i = 4; i <= 30; ++i) plugin_effects[i] = nullptr;
}

TEST_F(ExplorerTest, AClickOpensTheEffectsDialogOnTheSource) {
  const int32_t source = rgb_image(60, 40);
  gavro_effect_explorer(1);
  ASSERT_TRUE(window_in_use(explorer_window));
  explorer_click(10, 10);
  ASSERT_TRUE(effect_dialog.open);
  EXPECT_EQ(effect_dialog.image, source);
  EXPECT_EQ(effect_dialog.effect, 1);
  EXPECT_EQ(last_effect_category, 2);
  effect_dialog_cancel();
  explorer_click(128 * 2 + 10, 10);  // "Test animation": its dialog would open, it has no options
  EXPECT_FALSE(effect_dialog.open);
}

TEST(PixelAverage, AveragesEachChannelAsWhatItIs) {
  tchannelformat lab;
  ASSERT_TRUE(channel_format(color_model_lab, 1, lab));
  // L 10, 20, 30, 41; a -1, 1, -3, 3 (signed); b -128 four times; transparency 0, 0, 255, 255.
  const uint8_t p[4][4] = {{10, 255, 128, 0}, {20, 1, 128, 0}, {30, 253, 128, 255}, {41, 3, 128, 255}};
  const uint8_t* four[4] = {p[0], p[1], p[2], p[3]};
  uint8_t out[4];
  average_four(lab, four, out, true);
  EXPECT_EQ(out[0], 25);                      // 101 / 4 = 25.25
  EXPECT_EQ(int8_t(out[1]), 0);
  EXPECT_EQ(int8_t(out[2]), -128);
  EXPECT_EQ(out[3], 128);                     // 127.5 rounds to even
  average_four(lab, four, out, false);
  EXPECT_EQ(out[3], 127);
  tchannelformat hdr;
  ASSERT_TRUE(channel_format(color_model_hdr, 4, hdr));
  uint8_t h[4][16] = {};
  const float values[4] = {0.25f, 0.5f, 1.0f, 2.25f};
  for (int32_t i = 0; i < 4; ++i) std::memcpy(h[i], &values[i], 4);
  h[3][12] = 200;
  const uint8_t* hf[4] = {h[0], h[1], h[2], h[3]};
  uint8_t ho[16];
  average_four(hdr, hf, ho, true);
  float v;
  std::memcpy(&v, ho, 4);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(ho[12], 50);
  h[0][13] = 7;  // the rest of the transparency slot is the first pixel's
  average_four(hdr, hf, ho, true);
  EXPECT_EQ(ho[13], 7);
}

}  // namespace

TEST_F(ExplorerTest, WhileOpenTheToolOptionsUndoWorksOnTheSourceAndAfterwardsOnNothingOfItsOwn) {
  EXPECT_EQ(explorer_previewed_image(), 0) << "closed";
  const int32_t source = rgb_image(60, 40);
  gavro_effect_explorer(1);
  ASSERT_TRUE(window_in_use(explorer_window));
  EXPECT_EQ(explorer_previewed_image(), source);
  explorer_close();
  EXPECT_EQ(explorer_previewed_image(), 0);
}
