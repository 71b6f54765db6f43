// The lift of the selected pixels into a layer of their own, and the move tool that uses it: split
// pixels, the background left in the bottom layer, the mask carried along, the three steps; arrow
// nudges with their undo, a drag on selected pixels that one undo takes back whole, the axis locks
// and the Ctrl+Alt duplicate, the locked position, and the object mark.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/config/active_colors.h"
#include "commands/layer_cutnpaste.h"
#include "image/records/bounds.h"
#include "layers/selection/movelayer.h"
#include "layers/selection/selection_fixture.h"
#include "layers/stack/layers_fixture.h"
#include "layers/stack/layers_hooks.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "support/event_script.h"

namespace {

constexpr int32_t ox = 100, oy = 80;

class CutAndMove : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    active_colors_init();
    set_active_color_rgb(2, 1, 2, 3);
    layer_cutnpaste_hook = layer_cutnpaste;
    modifier_word = 0;
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
    redraw_busy = -1;
  }
  void TearDown() override {
    layer_cutnpaste_hook = nullptr;
    modifier_word = 0;
    LayerDesktop::TearDown();
  }
  static void show(int32_t image) {
    const timagerecord& r = image_table[image];
    window_for(image, ox - 10, oy - 30, ox + r.width + 40, oy + r.height + 40, ox, oy, ox + r.width - 1,
               oy + r.height - 1);
  }
  // On a 12 x 10 image, the block of columns 2 to 4 and rows 2 and 3 selected; its selection bytes.
  static tbytes select_block(int32_t image) {
    tbytes sel(120, 0);
    for (int32_t y = 2; y < 4; ++y)
      for (int32_t x = 2; x < 5; ++x) sel[size_t(y) * 12 + x] = 255;
    set_selection(image, 0, 0, 12, 10, sel);
    return sel;
  }
  // A drag of the move tool from image point a to b.
  static void drag(int32_t image, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    press_now(ox + ax, oy + ay);
    script_motion(ox + (ax + bx) / 2, oy + (ay + by) / 2);
    script_release(ox + bx, oy + by);
    movelayer(image, ax, ay, 0, 0);
  }
  // The left and top edge of the layer's content (its block may be larger: moved and lifted
  // layers are refitted to cover the image).
  static std::pair<int32_t, int32_t> content_corner(int32_t image, int32_t layer) {
    int32_t x1, y1, x2, y2;
    layer_content_box(image, layer, x1, y1, x2, y2, false);
    return {x1, y1};
  }
  // The bytes of the layer's pixel at image point (x, y).
  static tbytes pixel(int32_t image, int32_t layer, int32_t x, int32_t y) {
    const tlayerrecord* l = image_layer(image, layer);
    const tbytes all = layer_bytes(image, layer);
    const size_t at = (size_t(y - l->y) * size_t(l->width) + size_t(x - l->x)) * 4;
    return tbytes(all.begin() + long(at), all.begin() + long(at) + 4);
  }
};

}  // namespace

TEST_F(CutAndMove, TheLiftSplitsPixelsByTheSelectionAndLeavesTheBackgroundBelow) {
  const int32_t image = rgb_image(6, 4, {200, 120});
  tbytes sel(24, 0);
  sel[size_t(1 * 6 + 2)] = 255;
  sel[size_t(1 * 6 + 3)] = 128;
  set_selection(image, 0, 0, 6, 4, sel);
  give_mask(image, 2, tbytes(24, 66));
  layer_cutnpaste(image);
  ASSERT_EQ(image_table[image].layer_count, 3);
  EXPECT_EQ(image_table[image].current_layer, 3);
  EXPECT_FALSE(image_table[image].has_selection);
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_pixels, undo_kind_layer_added, undo_kind_selection}));
  EXPECT_EQ(content_corner(image, 3), std::make_pair(2, 1));
  EXPECT_EQ(pixel(image, 3, 2, 1), (tbytes{120, 120, 120, 0}));
  EXPECT_EQ(pixel(image, 3, 3, 1), (tbytes{120, 120, 120, 127})) << "s 128: the new layer gets 127";
  EXPECT_EQ(pixel(image, 3, 4, 1)[3], 255) << "unselected inside the box: transparent in the new layer";
  EXPECT_EQ(pixel(image, 2, 3, 1), (tbytes{120, 120, 120, 128})) << "and the old one 128";
  EXPECT_EQ(pixel(image, 2, 2, 1)[3], 255) << "a fully selected pixel vanishes";
  EXPECT_TRUE(image_layer(image, 3)->has_mask) << "the mask goes along";
  uint8_t m = 0;
  mask_get_byte(image, 3, 3, 1, m);
  EXPECT_EQ(m, 66);

  // The bottom layer: the background colour where the pixels were taken.
  image_table[image].current_layer = 1;
  set_selection(image, 0, 0, 6, 4, sel);
  layer_cutnpaste(image);
  EXPECT_EQ(pixel(image, 1, 2, 1), (tbytes{1, 2, 3, 0}));
  EXPECT_EQ(pixel(image, 1, 0, 0), (tbytes{200, 200, 200, 0})) << "unselected stays";
}

TEST_F(CutAndMove, ArrowsNudgeByOneAndTenWithOneUndoEach) {
  const int32_t image = rgb_image(20, 20, {50});
  for (const int32_t step : {1, 10}) {
    movelayer(image, -1, -1, step, 0);
    movelayer(image, -1, -1, 0, -step);
  }
  EXPECT_EQ(image_layer(image, 1)->x, 11);
  EXPECT_EQ(image_layer(image, 1)->y, -11);
  EXPECT_EQ(history_kinds(image), std::vector<int32_t>(4, undo_kind_layer_moved));
  undo(image);
  EXPECT_EQ(image_layer(image, 1)->y, -1);
  undo(image);
  EXPECT_EQ(image_layer(image, 1)->x, 1);
}

TEST_F(CutAndMove, ADragOnSelectedPixelsMovesOnlyThemAndOneUndoRestoresEverything) {
  const int32_t image = rgb_image(12, 10, {200, 90});
  show(image);
  const tbytes before = layer_bytes(image, 2);
  const tbytes sel = select_block(image);
  drag(image, 3, 3, 7, 8);
  ASSERT_EQ(image_table[image].layer_count, 3);
  EXPECT_EQ(content_corner(image, 3), std::make_pair(6, 7));
  EXPECT_EQ(pixel(image, 3, 8, 8), (tbytes{90, 90, 90, 0}));
  EXPECT_EQ(pixel(image, 2, 3, 3)[3], 255) << "a hole in the source";
  EXPECT_EQ(content_corner(image, 2), std::make_pair(0, 0)) << "the source stays";
  EXPECT_EQ(undo_newest_step(image)->span, 4);
  undo(image);
  EXPECT_EQ(image_table[image].layer_count, 2);
  EXPECT_EQ(layer_bytes(image, 2), before);
  ASSERT_TRUE(image_table[image].has_selection);
  EXPECT_EQ(selection_bytes(image), sel);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

// On a busy machine the whole drag, its release included, may be taken before the tool's own loop
// looks at the button, by the loops that ran before the tool (the main loop's passes, the click
// dispatch's polls). The tool then finds the button up and the pointer at the drag's end, and the
// selected pixels still go there.
TEST_F(CutAndMove, ADragWhoseReleaseWasTakenBeforeTheToolStillMovesTheSelectedPixels) {
  const int32_t image = rgb_image(12, 10, {200, 90});
  show(image);
  select_block(image);
  press_now(ox + 3, oy + 3);
  script_motion(ox + 5, oy + 5);
  script_release(ox + 7, oy + 8);
  while (mouse_left) processmessages();
  movelayer(image, 3, 3, 0, 0);
  ASSERT_EQ(image_table[image].layer_count, 3);
  EXPECT_EQ(content_corner(image, 3), std::make_pair(6, 7)) << "moved by (4, 5)";
  EXPECT_EQ(pixel(image, 3, 8, 8), (tbytes{90, 90, 90, 0}));
  EXPECT_EQ(undo_newest_step(image)->span, 4);
}

TEST_F(CutAndMove, ModifiersLockAnAxisOrDragADuplicateAndALockedPositionStaysPut) {
  struct tcase {
    int32_t modifiers, x, y;
  };
  for (const tcase c : {tcase{mod_left_alt, 4, 0}, tcase{mod_left_ctrl, 0, 5}, tcase{0, 4, 5}}) {
    const int32_t image = rgb_image(12, 10, {200});
    show(image);
    modifier_word = c.modifiers;
    drag(image, 2, 2, 6, 7);
    EXPECT_EQ(content_corner(image, 1), std::make_pair(c.x, c.y)) << c.modifiers;
  }
  const int32_t image = rgb_image(12, 10, {200});
  show(image);
  modifier_word = mod_left_ctrl | mod_left_alt;
  drag(image, 2, 2, 5, 3);
  ASSERT_EQ(image_table[image].layer_count, 2);
  EXPECT_EQ(content_corner(image, 1), std::make_pair(0, 0)) << "the source stays";
  EXPECT_EQ(content_corner(image, 2), std::make_pair(3, 1));

  modifier_word = 0;
  image_layer(image, 2)->locks = 4;
  const tbytes kept = layer_bytes(image, 2);
  const int32_t steps = undo_history[image].step_count;
  drag(image, 2, 2, 5, 3);
  movelayer(image, -1, -1, 1, 0);
  EXPECT_EQ(layer_bytes(image, 2), kept);
  EXPECT_EQ(content_corner(image, 2), std::make_pair(3, 1));
  EXPECT_EQ(undo_history[image].step_count, steps);
  EXPECT_EQ(take_messages(), (std::vector<std::string>(2, "This layer cannot be moved as it has a locked position.")));
}

TEST_F(CutAndMove, ShiftClickMarksOnlyTheTopmostLayerUnderThePoint) {
  const int32_t image = rgb_image(10, 10, {100});
  const int32_t small = layer_on_top(image, 3, 3, 1, 1);
  write_plane(image_layer(image, small)->pixels, rgb_pixels(9, 1, 1, 1));
  objectselect_toggle(image, 2, 2);
  EXPECT_TRUE(image_layer(image, small)->object_selected);
  EXPECT_FALSE(image_layer(image, 1)->object_selected);
  objectselect_toggle(image, 2, 2);
  EXPECT_FALSE(image_layer(image, small)->object_selected);
  objectselect_toggle(image, 8, 8);
  EXPECT_TRUE(image_layer(image, 1)->object_selected);
}
