// Quarter turns: the places of turned layers (with the image, and alone about their centre), four
// turns and right-then-left giving every layout back bit for bit, masks turning with their pixels,
// undo through the hooks recording nothing, the Layer menu's undo making its layer current again,
// a turn without a window showing no progress, and the Edit menu's turn folded with its lift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/progress.h"
#include "commands/geometry_fixture.h"
#include "commands/rotate90.h"
#include "image/undo/undo_hooks.h"

namespace {

// Quarter turns are checked in three ways: by the new place and size of a layer, by single pixels
// or mask bytes that show the direction, and by a description of the whole image taken before and
// compared after. The first flag of the turn functions chooses between the whole image and its
// current layer, and the second says whether an undo step is recorded. The fixture adds nothing of
// its own to GeometryDesktop.
class QuarterTurns : public GeometryDesktop {};

}  // namespace

TEST_F(QuarterTurns, TurningAllLayersToTheRightMovesALayerWithTheImage) {
  const int32_t image = rgb_image(300, 200, {100});
  const int32_t l = random_layer(image, test_layouts[0], 50, 40, 10, 20);
  // The corner is read before the turn, because afterwards the layer's pixels are in other places.
  const tbytes corner = layer_pixel(image, l, 0, 39);
  image_rotate_right(image, true, true);
  const timagerecord& r = image_table[image];
  EXPECT_EQ((std::vector<int32_t>{r.width, r.height}), (std::vector<int32_t>{200, 300}));
  const tlayerrecord& t = r.layers[l - 1];
  // Turned to the right, the new x is the old image height less the layer's bottom edge, 200 - (20
  // + 40) = 140, and the new y is the old x, 10.
  EXPECT_EQ((std::vector<int32_t>{t.x, t.y, t.width, t.height}), (std::vector<int32_t>{140, 10, 40, 50}));
  EXPECT_EQ(layer_pixel(image, l, 0, 0), corner) << "the bottom-left pixel comes to the top left";
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_all_rotated_right}));
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "rotate");
}

TEST_F(QuarterTurns, ALayerAloneTurnsAboutItsCentre) {
  const int32_t image = rgb_image(20, 20, {100});
  const int32_t l = random_layer(image, test_layouts[0], 5, 2, 0, 0);
  // The mask's values number its pixels, 1 to 5 in the upper row and 6 to 10 in the lower, so the
  // result shows where each one went.
  give_mask(image, l, tbytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  image_rotate_left(image, false, true);
  const tlayerrecord& t = image_table[image].layers[l - 1];
  // Halves are whole numbers: 5 / 2 = 2 and 2 / 2 = 1 put the centre at (2, 1). Going back by half
  // the new size, 1 and 2, gives the corner (1, -1).
  EXPECT_EQ((std::vector<int32_t>{t.x, t.y, t.width, t.height}), (std::vector<int32_t>{1, -1, 2, 5}));
  // To the left the pixel (j, r) lands at (r, w - 1 - j).
  EXPECT_EQ(mask_bytes(image, l), (tbytes{5, 10, 4, 9, 3, 8, 2, 7, 1, 6}));
  EXPECT_EQ(image_table[image].width, 20) << "the image keeps its size";
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_rotated_left}));
}

TEST_F(QuarterTurns, FourTurnsAndRightThenLeftGiveEveryLayoutBackBitForBit) {
  for (const ttestlayout& lay : test_layouts) {
    const int32_t image = layout_image(lay, 13, 7);
    random_layer(image, lay, 13, 7);
    // The layer starts left of the image and its sides differ, one even and one odd, so errors in
    // rounding or in swapping the sides would show.
    const int32_t l = random_layer(image, lay, 6, 3, -2, 5);
    tbytes mask(18);
    for (uint8_t& b : mask) b = uint8_t(rng());
    give_mask(image, l, mask);
    const std::string before = describe(image);
    for (int i = 0; i < 4; ++i) image_rotate_right(image, true, false);
    EXPECT_EQ(describe(image), before) << lay.name << ": four turns";
    image_rotate_right(image, true, false);
    image_rotate_left(image, true, false);
    EXPECT_EQ(describe(image), before) << lay.name << ": right then left";
    image_rotate_left(image, false, false);
    image_rotate_right(image, false, false);
    EXPECT_EQ(describe(image), before) << lay.name << ": one layer right then left";
    EXPECT_EQ(undo_history[image].step_count, 0) << "record_undo false records nothing";
    // A new image is made for each layout, so this one is freed to keep the loop from filling the
    // image table.
    free_image(image);
  }
}

TEST_F(QuarterTurns, UndoTurnsBackThroughTheHooksWithoutAddingAStep) {
  const int32_t image = rgb_image(30, 20, {100, 50});
  random_layer(image, test_layouts[0], 7, 4, 3, 2);
  const std::string before = describe(image);
  image_rotate_left(image, true, true);
  // Layer 2 is made current before the second turn, which then concerns that layer alone.
  image_table[image].current_layer = 2;
  image_rotate_right(image, false, true);
  ASSERT_EQ(undo_history[image].step_count, 2);
  // Another layer is made current, so an undo that turned the current layer without restoring the
  // old choice would turn the wrong one.
  image_table[image].current_layer = 1;
  undo(image);
  EXPECT_EQ(image_table[image].current_layer, 2) << "the layer that was current when recording";
  EXPECT_EQ(undo_history[image].step_count, 1);
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(describe(image), before);
}

TEST_F(QuarterTurns, AnImageWithoutAWindowTurnsWithoutProgress) {
  const int32_t image = rgb_image(3000, 200, {100});
  ASSERT_EQ(image_table[image].window, 0);
  // The marker text would be overwritten if a progress display were begun.
  progress_text = "untouched";
  progress_start = 0;
  image_rotate_right_hook(image, true, false);
  EXPECT_EQ(image_table[image].width, 200);
  EXPECT_EQ(std::string(progress_text.view()), "untouched") << "no progress was begun";
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(QuarterTurns, TheEditMenusTurnIsOneUndoWithItsLift) {
  const int32_t image = rgb_image(12, 10, {200, 90});
  // The selection covers x 1 to 7 and y 2 to 4, a piece of 7 x 3 pixels.
  tbytes sel(120, 0);
  for (int32_t y = 2; y < 5; ++y)
    for (int32_t x = 1; x < 8; ++x) sel[size_t(y) * 12 + x] = 255;
  set_selection(image, 0, 0, 12, 10, sel);
  const std::string before = describe(image);
  transform_rotate_right(image);
  ASSERT_EQ(image_table[image].layer_count, 3);
  // Layers count from 1 and the array from 0, so this is layer 3, the lifted piece above the two
  // the image began with.
  const tlayerrecord& lifted = image_table[image].layers[2];
  int32_t x1, y1, x2, y2;
  // The content is measured because the layer's block may be larger than the pixels in it.
  layer_content_box(image, 3, x1, y1, x2, y2, false);
  EXPECT_EQ((std::vector<int32_t>{x2 - x1 + 1, y2 - y1 + 1}), (std::vector<int32_t>{3, 7})) << "the lifted 7 x 3 turned";
  EXPECT_GE(lifted.width, 3);
  ASSERT_EQ(undo_history[image].step_count, 4);
  // The last step's span of 4 ties it to the three before it, so the single undo below takes back
  // the turn and the lift together.
  EXPECT_EQ(undo_history[image].steps[3].span, 4);
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(describe(image), before);
  EXPECT_TRUE(image_table[image].has_selection);
}
