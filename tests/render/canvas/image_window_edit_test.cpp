// The edit target of an image (layer, mask, selection) and the scrolling of the view while a tool
// drags near the picture's edge.
#include <gtest/gtest.h>

#include "image_window_fixture.h"
#include "render/canvas/autoscroll.h"
#include "render/canvas/image_window_edittarget.h"

namespace {

using EditTarget = ImageWindowTest;

// An image with a finished render and a window, so that a re-render shows as pending work.
int32_t rendered_image(int32_t width, int32_t height) {
  // Setting done to -1 by hand takes the place of a real render, so a later render of this image
  // shows as composite_ready going from 0 to -1.
  const int32_t image = create_image(width, height, "picture", 72.0f, 2, color_model_rgb);
  render_state[image].done = -1;
  return image;
}

// A new image has no selection, so a request for the selection falls back to the layer, and
// neither a render nor a change of the colour panel follows.
TEST_F(EditTarget, TheSelectionWithoutASelectionIsTheLayerAndNeedsNoRender) {
  const int32_t image = rendered_image(30, 20);
  color_panel_model = 1;
  image_set_edittarget(image, edit_target_selection);
  EXPECT_EQ(image_table[image].edit_target, edit_target_layer);
  EXPECT_EQ(render_state[image].composite_ready, 0) << "no render ran";
  EXPECT_EQ(color_panel_model, 1) << "the colour panel keeps its model";
}

// For these three kinds a mask outranks both requests: even with a selection present, asking for
// the selection or for the layer ends on the mask.
TEST_F(EditTarget, AnAdjustmentLayerWithAMaskAlwaysEditsItsMask) {
  const int32_t image = rendered_image(30, 20);
  tlayerrecord& layer = image_table[image].layers[0];
  const int32_t kinds[] = {layer_kind_adjustment, layer_kind_fill, layer_kind_text};
  for (int32_t kind : kinds) {
    layer.kind = kind;
    layer.has_mask = -1;
    image_table[image].has_selection = -1;
    image_set_edittarget(image, edit_target_selection);
    EXPECT_EQ(image_table[image].edit_target, edit_target_mask) << kind;
    image_set_edittarget(image, edit_target_layer);
    EXPECT_EQ(image_table[image].edit_target, edit_target_mask) << kind;
  }
  // has_mask is still set from the loop, so the changed kind alone makes the layer reachable
  // again.
  layer.kind = layer_kind_raster;
  image_set_edittarget(image, edit_target_layer);
  EXPECT_EQ(image_table[image].edit_target, edit_target_layer) << "a raster layer's pixels";
}

TEST_F(EditTarget, MasksAndTheSelectionAreEditedInGrey) {
  const int32_t image = rendered_image(30, 20);
  // Only the record's model is changed. CMYK differs from grey and from the RGB the image was made
  // with, so the panel value shows where it was taken from.
  image_table[image].color_model = color_model_cmyk;
  image_set_edittarget(image, edit_target_mask);
  EXPECT_EQ(color_panel_model, color_model_gray);
  image_set_edittarget(image, edit_target_layer);
  EXPECT_EQ(color_panel_model, color_model_cmyk) << "back to the image's model";
}

TEST_F(EditTarget, SelectionEditingStartsAndEndsWithARender) {
  const int32_t image = rendered_image(30, 20);
  image_table[image].has_selection = -1;
  // Cleared before each call, so that a -1 afterwards can only come from that call.
  render_state[image].composite_ready = 0;
  image_set_edittarget(image, edit_target_selection);
  EXPECT_EQ(image_table[image].edit_target, edit_target_selection);
  EXPECT_EQ(render_state[image].composite_ready, -1) << "rendered at once";
  EXPECT_EQ(render_state[image].done, -1);
  render_state[image].composite_ready = 0;
  image_set_edittarget(image, edit_target_mask);
  EXPECT_EQ(render_state[image].composite_ready, -1) << "leaving the selection renders too";
  render_state[image].composite_ready = 0;
  image_set_edittarget(image, edit_target_layer);
  EXPECT_EQ(render_state[image].composite_ready, 0) << "mask to layer needs no render";
}

// Neither slot holds an image. The untouched 0 in slot 77 shows that the call returned without
// writing a target.
TEST_F(EditTarget, NothingForAFreeSlot) {
  image_set_edittarget(0, edit_target_mask);
  image_set_edittarget(77, edit_target_mask);
  EXPECT_EQ(image_table[77].edit_target, 0);
}

// A picture at (50, 80) .. (249, 179) on a 1000 x 600 image scrolled to (100, 100).
class Autoscroll : public ImageWindowTest {
 protected:
  int32_t image = 0;
  void SetUp() override {
    // A failed ASSERT in the base set-up leaves only that function, so the check below keeps the
    // rest from running on a desktop that did not start.
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    image = white_image(1000, 600);
    window_for(image, 40, 50, 300, 200, 50, 80, 249, 179);
    timagerecord& r = image_table[image];
    r.scroll_x = r.scroll_y = 100;
    // The limits are the image size less the visible part: 1000 - 200 = 800 columns and 600 - 100
    // = 500 rows.
    r.scroll_limit_x = 800;
    r.scroll_limit_y = 500;
  }
};

// The margin is 30 pixels deep, so on the right it starts at 249 - 30 = 219, and x = 239 scrolls
// by 20. y = 130 lies between the two vertical margins (110 and 149) and leaves scroll_y alone.
TEST_F(Autoscroll, NearTheRightEdgeItScrollsByTheDepthOfTheMarginUntilTheLimit) {
  timagerecord& r = image_table[image];
  autoscroll(image, 239, 130);  // 10 pixels inside the right edge
  EXPECT_EQ(r.scroll_x, 120);
  EXPECT_EQ(r.scroll_y, 100);
  // At 20 per call, 34 calls reach 800 exactly; the other 16 must not go past it.
  for (int i = 0; i < 50; ++i) autoscroll(image, 239, 130);
  EXPECT_EQ(r.scroll_x, 800);
}

TEST_F(Autoscroll, PastTheEdgesAndTheLeftEdgeWins) {
  timagerecord& r = image_table[image];
  // The step keeps growing outside the picture: 20 - (50 + 30) = -60 across and 300 - (179 - 30) =
  // 151 down.
  autoscroll(image, 20, 300);  // 30 left of the picture, 121 below it
  EXPECT_EQ(r.scroll_x, 100 - 60);
  EXPECT_EQ(r.scroll_y, 100 + 151);
  autoscroll(image, 150, 130);
  EXPECT_EQ(r.scroll_x, 40) << "the middle of the picture does not scroll";
  // A picture narrower than 60 pixels: both margins hold; the left one wins.
  window_table[r.window].view_x2 = window_table[r.window].view_x1 + 39;
  // The picture now spans 50 to 89, so x = 70 is 10 inside the left margin (up to 80) and 11
  // inside the right one (from 59). The result is -10, not +11 or their sum.
  autoscroll(image, 70, 130);
  EXPECT_EQ(r.scroll_x, 40 + (70 - 30 - 50));
  // The step would be 10 - 80 = -70 from a scroll position of 30, hence the stop at 0.
  autoscroll(image, 10, 80);
  EXPECT_EQ(r.scroll_x, 0) << "never below 0";
}

}  // namespace
