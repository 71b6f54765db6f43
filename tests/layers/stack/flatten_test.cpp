// Merge with previous as one history step, and flattening: Flatten asks only with hidden layers and
// leaves "Background", Merge visible keeps the hidden layers in order under "Merged", both refuse
// what they must and take their result from the composite; and the refit of a layer's block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/records/blend_codes.h"
#include "layers/stack/merge.h"
#include "layers_fixture.h"
#include "os/translation.h"

namespace {

// The fixture's plain layers are one flat colour each, which would hide mistakes in mixing, so
// scramble gives them noise in colour and transparency. The flatten tests use the same class under
// a second name.
class MergeDown : public LayerDesktop {
 protected:
  // A fixed seed and a new fixture object for each test give the same pixels on each run.
  std::mt19937 rng{22};
  // Random opaque and translucent pixels for an RGB layer.
  void scramble(int32_t image, int32_t layer) {
    const tlayerrecord* l = image_layer(image, layer);
    // The count is worked out in 64 bits from the layer's own size, which need not be the image's.
    write_plane(l->pixels, random_pixels(test_layouts[0], int64_t{l->width} * l->height, rng));
  }
};

using Flatten = MergeDown;

}  // namespace

// A merge leaves two steps, the lower layer's old pixels and the removed upper layer, and one undo
// has to take both.
TEST_F(MergeDown, OneUndoRestoresBothLayersByteIdentical) {
  const int32_t image = rgb_image(9, 7, {10, 20, 30});
  for (int32_t n = 1; n <= 3; ++n) scramble(image, n);
  // One mask byte per pixel: 9 x 7 = 63. The two masks differ in value, so a mix-up after the undo
  // would show.
  give_mask(image, 3, tbytes(63, 90));
  give_mask(image, 2, tbytes(63, 40));
  tlayerrecord& upper = *image_layer(image, 3);
  upper.blend_mode = blend_multiply;
  upper.transparency = 100;
  image_table[image].current_layer = 3;
  image_table[image].edit_target = edit_target_mask;  // the step keeps pixels all the same
  const tbytes lower_before = layer_bytes(image, 2), upper_before = layer_bytes(image, 3);

  mergedown(image);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2"}));
  EXPECT_EQ(image_table[image].current_layer, 2);
  EXPECT_NE(layer_bytes(image, 2), lower_before);
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_pixels, undo_kind_layer_removed}));
  // The span sits on the newest step and counts that step too: pixels plus removal is 2.
  EXPECT_EQ(undo_history[image].steps[1].span, 2);
  EXPECT_EQ(undo_history[image].steps[1].description.view(), "merge down");
  EXPECT_EQ(image_table[image].edit_target, edit_target_mask);

  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0) << "one undo takes both steps";
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(layer_bytes(image, 2), lower_before);
  EXPECT_EQ(layer_bytes(image, 3), upper_before);
  EXPECT_EQ(mask_bytes(image, 3), tbytes(63, 90));
  EXPECT_EQ(mask_bytes(image, 2), tbytes(63, 40));
  EXPECT_EQ(image_layer(image, 3)->blend_mode, blend_multiply);
  EXPECT_EQ(image_layer(image, 3)->transparency, 100);
}

TEST_F(MergeDown, NothingOnTheFirstLayerAndARefusalOverALayerWithoutPixels) {
  const int32_t image = rgb_image(4, 4, {10, 20});
  image_table[image].current_layer = 1;
  mergedown(image);
  EXPECT_EQ(image_table[image].layer_count, 2);

  // add_layer inserts above the current layer, so going back to 1 puts the new layer at 2 and
  // moves L2 up to 3.
  image_table[image].current_layer = 1;
  add_layer(image, -1, -1, 255, 255, 255, 255);  // an adjustment layer as layer 2
  image_table[image].current_layer = 3;
  redraw_busy = -1;
  mergedown(image);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"The layer below has no pixels to merge with."}));
  EXPECT_EQ(image_table[image].layer_count, 3);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(Flatten, WithHiddenLayersItAsksAndLeavesOneBackground) {
  const int32_t image = rgb_image(6, 5, {10, 20, 30});
  for (int32_t n = 1; n <= 3; ++n) scramble(image, n);
  image_layer(image, 2)->visible = 0;
  image_layer(image, 3)->transparency = 60;
  // The composite with layer 2 hidden and layer 3 partly transparent is what the flattened layer
  // must equal, so it is taken while the three layers still exist.
  const tbytes composite = rendered(image);

  // The answer is lined up before the call, as the question comes up inside it.
  answer_no();
  flattenlayers(image, false);
  EXPECT_EQ(image_table[image].layer_count, 3) << "No leaves the image";
  EXPECT_EQ(undo_history[image].step_count, 0);

  answer_yes();
  flattenlayers(image, false);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"Background"}));
  const tlayerrecord& l = *image_layer(image, 1);
  EXPECT_EQ(l.width, 6);
  EXPECT_EQ(l.x, 0);
  EXPECT_EQ(l.transparency, 0);
  EXPECT_EQ(l.blend_mode, blend_normal);
  EXPECT_EQ(l.visible, -1);
  EXPECT_EQ(layer_bytes(image, 1), composite);
  // Flattening replaces the stack, so its step holds the whole image; the undo can then bring back
  // the hidden state of layer 2 as well.
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_whole_image}));
  EXPECT_EQ(image_table[image].modified, -1);

  undo(image);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(image_layer(image, 2)->visible, 0);
}

TEST_F(Flatten, WithEveryLayerShownItDoesNotAsk) {
  const int32_t image = rgb_image(3, 3, {10, 20});
  flattenlayers(image, false);  // a question would be escaped by the script's watchdog: No
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"Background"}));
  // L2 is opaque and covers L1, so all 3 x 3 pixels come out as 20.
  EXPECT_EQ(layer_bytes(image, 1), rgb_pixels(9, 20, 20, 20));
}

TEST_F(Flatten, OneOpaqueLayerFlattensToItself) {
  const int32_t image = rgb_image(40, 30, {});
  const int32_t l = layer_on_top(image, 40, 30);
  scramble(image, l);
  tbytes opaque = layer_bytes(image, l);
  // The fourth byte of each pixel is its transparency, so 0 makes the pixel opaque and nothing is
  // left to mix.
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0;
  write_plane(image_layer(image, l)->pixels, opaque);
  flattenlayers(image, false);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"Background"}));
  EXPECT_EQ(layer_bytes(image, 1), opaque);
  EXPECT_EQ(rendered(image), opaque);
}

TEST_F(Flatten, MergeVisibleKeepsTheHiddenLayersInOrderUnderMerged) {
  const int32_t image = rgb_image(5, 4, {10, 20, 30, 40});
  // L2 and L4 stay visible. With a transparency of 128 out of 255, L4's 40 lets about half of L2's
  // 20 through, so the composite is neither layer's own colour.
  image_layer(image, 4)->transparency = 128;
  image_layer(image, 1)->visible = 0;
  image_layer(image, 3)->visible = 0;
  const tbytes composite = rendered(image);
  answer_yes();
  flattenlayers(image, true);
  // The hidden layers close up to places 1 and 2, and the merged one goes on top, where it becomes
  // current.
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L3", "Merged"}));
  EXPECT_EQ(image_table[image].current_layer, 3);
  EXPECT_EQ(layer_bytes(image, 1), rgb_pixels(20, 10, 10, 10));
  EXPECT_EQ(layer_bytes(image, 2), rgb_pixels(20, 30, 30, 30));
  EXPECT_EQ(layer_bytes(image, 3), composite);
  EXPECT_EQ(image_layer(image, 3)->visible, -1);
}

TEST_F(Flatten, MergeVisibleWithEveryLayerHiddenIsRefused) {
  const int32_t image = rgb_image(3, 3, {10, 20});
  image_layer(image, 1)->visible = 0;
  image_layer(image, 2)->visible = 0;
  redraw_busy = -1;
  // The refusal must come before anything is touched: both layers stay and no step is added.
  flattenlayers(image, true);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Atleast one layer must be visible."}));
  EXPECT_EQ(image_table[image].layer_count, 2);
  EXPECT_EQ(undo_history[image].step_count, 0);
}
