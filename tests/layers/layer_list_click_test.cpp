// The Layers window's list under the mouse, driven by scripted events through the window's click
// dispatch: the eyes (Shift hides all others, a set's eye its members), effect lines, dragging a
// layer to a new place without a history step, a press released in place, drops onto other
// images' windows, and the Lock pop-up's items.
#include <gtest/gtest.h>

#include "gui/windows/window_table.h"
#include "layers_window_fixture.h"

namespace {

using LayerListClicks = LayersWindowTest;

// Entry i belongs to layer i + 1, bottom first, which is the reverse of the order of the rows in
// the list.
std::vector<int32_t> visibility(int32_t image) {
  std::vector<int32_t> v;
  for (int32_t n = 1; n <= image_table[image].layer_count; ++n) v.push_back(image_table[image].layers[n - 1].visible ? 1 : 0);
  return v;
}

// The top of layer n's row in the list (no scrolling, no expanded effects).
int32_t row_top(int32_t image, int32_t n) { return (image_table[image].layer_count - n) * 30; }

// Written by the liveeffects_hook lambda, which captures nothing and so needs a variable of static
// storage. -1 stands for no call since the last reset.
int32_t effects_opened = -1;

}  // namespace

// Presses at x 160 land on the eyes, while the other tests press at x 60 to reach the row itself.
// The states build on each other, so the order of the clicks matters.
TEST_F(LayerListClicks, ShiftEyeShowsOnlyThatLayerAndASetsEyeHidesItsMembers) {
  const int32_t image = layered_image(4);
  open_tall_window();
  modifier_word = mod_left_shift;
  press_list(160, row_top(image, 2) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{0, 1, 0, 0}));
  press_list(160, row_top(image, 2) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{1, 1, 1, 1})) << "a second Shift+click shows them again";
  // The modifier stays down until it is cleared here. Without this the next press would count as
  // another Shift+click and not as a plain toggle.
  modifier_word = 0;
  press_list(160, row_top(image, 3) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{1, 1, 0, 1})) << "a plain click toggles one layer";
  EXPECT_NE(image_table[image].modified, 0);

  // Layer 4 becomes a set holding layers 1 and 2.
  image_layer(image, 4)->kind = layer_kind_set;
  // Members point to their set through its set_id, not through its layer number: the set is layer
  // 4, but layers 1 and 2 carry 3. Layer 3 is no member and is already hidden by the plain click
  // above, which is why the last expectation is all zeros.
  image_layer(image, 4)->set_id = 3;
  image_layer(image, 1)->set = image_layer(image, 2)->set = 3;
  press_list(160, row_top(image, 4) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(LayerListClicks, EffectLinesOpenTheEditorOnlyOnTheCurrentLayer) {
  const int32_t image = layered_image(3);
  give_effects(image, 2, {9, 12, 15, 16});
  // The effect lines take up room in the list only while the layer is expanded. They lie below row
  // 2, so row_top() still holds for layers 2 and 3, but it would be wrong for layer 1.
  image_layer(image, 2)->expanded = -1;
  liveeffects_hook = [](int32_t, int32_t kind, int32_t effect) { effects_opened = kind * 100 + effect; };
  open_tall_window();
  // The third effect line of layer 2 lies below its row: 30 + 2 x 17 further down.
  const int32_t third = row_top(image, 2) + 30 + 2 * 17 + 8;
  effects_opened = -1;
  press_list(60, third);
  EXPECT_EQ(effects_opened, -1) << "on a layer that is not current the click only chooses it";
  EXPECT_EQ(image_table[image].current_layer, 2);
  press_list(60, third);
  // The hook stores kind x 100 + effect, so 3 means kind 0 and effect 3: effects count from 1
  // here, while the effects array below counts from 0.
  EXPECT_EQ(effects_opened, 3);

  // The eye of an effect line toggles that effect.
  press_list(160, row_top(image, 2) + 30 + 17 + 5);
  // The press at 30 + 30 + 17 + 5 = 82 hits the second line, which is effects[1]. Its neighbour is
  // checked too, to show that only one effect changes; enabled holds -1 for on.
  EXPECT_EQ(image_layer(image, 2)->effects[1].enabled, 0);
  EXPECT_EQ(image_layer(image, 2)->effects[0].enabled, -1);
}

TEST_F(LayerListClicks, DraggingLayerFiveOntoRowTwoReordersWithoutAStep) {
  const int32_t image = layered_image(8);
  image_table[image].current_layer = 5;
  open_tall_window();
  const size_t steps = history_kinds(image).size();
  // Row 2 of eight layers starts at 180, so the pointer goes to 200 and the ghost's centre to 188,
  // still inside row 2 (180 to 209).
  const int32_t target_y = list_y(row_top(image, 2) + 20);  // the ghost's centre lies 12 above
  press_list(60, row_top(image, 5) + 10, [&] {
    script_motion(list_x(60), list_y(row_top(image, 4)));
    script_motion(list_x(60), target_y);
    script_motion(list_x(61), target_y);
    script_release(list_x(61), target_y);
  });
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L5", "L2", "L3", "L4", "L6", "L7", "L8"}));
  // The current layer is a number, not a reference, so it has to change from 5 to 2 to stay with
  // L5 at its new place.
  EXPECT_EQ(image_table[image].current_layer, 2);
  EXPECT_EQ(history_kinds(image).size(), steps) << "reordering records no step";
  EXPECT_NE(image_table[image].modified, 0);
  EXPECT_EQ(layers_changed, -1);
}

TEST_F(LayerListClicks, AReleaseWithoutMovingAsksToConfigureTheLayer) {
  const int32_t image = layered_image(3);
  // The lambda below captures nothing, so the result needs static storage. It outlives the test,
  // hence the separate reset to 0 rather than an initializer, which would run only once.
  static int32_t configured;
  configured = 0;
  configure_adjustment_layer_hook = [](int32_t, int32_t layer, bool undo, int32_t flag) {
    configured = layer * 10 + (undo ? 1 : 0) + flag;
  };
  open_tall_window();
  press_list(60, row_top(image, 3) + 10, [&] { script_release(list_x(60), list_y(row_top(image, 3) + 10)); });
  // 31 is layer 3 x 10 plus 1 from undo and flag together.
  EXPECT_EQ(configured, 31);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L3"}));
}

TEST_F(LayerListClicks, DropsOntoImagesOfTheSameLayoutOnly) {
  struct tcase {
    int32_t model;
    int32_t added;
  };
  for (const tcase& c : {tcase{color_model_gray, 0}, tcase{color_model_rgb, 1}}) {
    SCOPED_TRACE(c.model);
    // The target starts with one layer, so the final count is 1 when the gray image refuses the
    // RGB layer and 2 when the RGB image takes it.
    const int32_t target = create_image(40, 30, "target", 72.0f, 0, c.model);
    layer_on_top(target, 40, 30);
    const int32_t source = layered_image(2);
    open_tall_window();
    const int32_t doc = create_window(20, 60, 90, 200, "target", 0);
    ASSERT_NE(doc, 0);
    window_table[doc].image = target;
    redraw_window(doc);
    // The first motion stays in the list and starts the drag. The later ones go to (51, 120),
    // inside the target's window, which spans 20 to 90 across and 60 to 200 down.
    press_list(60, row_top(source, 2) + 10, [&] {
      script_motion(list_x(60), list_y(row_top(source, 2) + 40));
      script_motion(50, 120);
      script_motion(51, 120);
      script_release(51, 120);
    });
    EXPECT_EQ(image_table[target].layer_count, 1 + c.added);
    EXPECT_EQ(image_table[source].layer_count, 2) << "the source keeps its layers";
    int32_t d = doc;
    close_window(d);
    closelayerinfo();
  }
}

TEST_F(LayerListClicks, DroppingOnTheDeleteButtonDeletesWithoutAsking) {
  const int32_t image = layered_image(3);
  open_tall_window();
  // The button is reached from the lower right corner of the window's object area, so the test
  // does not depend on the window's size.
  const tpixelrect a = object_area(layers_window);
  press_list(60, row_top(image, 3) + 10, [&] {
    script_motion(list_x(60), list_y(row_top(image, 3) + 40));
    script_motion(a.x2 - 12, a.y2 - 10);
    script_motion(a.x2 - 11, a.y2 - 10);
    script_release(a.x2 - 11, a.y2 - 10);
  });
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(LayerListClicks, LockMenuSetsAndClearsEverythingAndGreysForFixedLocks) {
  struct tcase {
    int32_t before, id, after;
  };
  // Items 3, 4 and 5 flip the bits 2, 4 and 8: 1 becomes 3, 5 becomes 1, 1 becomes 9. Item 1 sets
  // all four bits unless they are all set, and then leaves just bit 1, so 15 goes to 1 and not to
  // 0.
  for (const tcase& c : {tcase{1 | 2, 1, 15}, tcase{15, 1, 1}, tcase{1, 3, 3}, tcase{1 | 4, 4, 1}, tcase{1, 5, 9}}) {
    layerpanel_locks = c.before;
    lock_menu_choose(c.id);
    EXPECT_EQ(layerpanel_locks, c.after) << c.before << " item " << c.id;
  }
  layerpanel_locks = 15;
  tmenurecord* menu = build_lock_menu();
  EXPECT_FALSE(greyed(menu, 1));
  EXPECT_NE(item_of(menu, 1)->state, 0);
  free_menu_tree(menu);
  // The value 2 lacks bit 1, which every value in the table above has, and all the items tested
  // are greyed.
  layerpanel_locks = 2;  // a text layer's fixed value
  menu = build_lock_menu();
  for (int32_t id : {1, 3, 4, 5}) EXPECT_TRUE(greyed(menu, id)) << id;
  free_menu_tree(menu);
}

TEST_F(LayerListClicks, MaskMenuOpensOnlyWithoutAMaskAndGreysFromSelection) {
  const int32_t image = layered_image(1);
  tmenurecord* menu = build_mask_menu(image);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(greyed(menu, 4)) << "no selection";
  free_menu_tree(menu);
  // Item 2 gives the 64 x 48 layer a mask of one byte a pixel, all 0. From then on
  // build_mask_menu() returns null, so there is no menu left to free.
  mask_menu_choose(image, 2);
  ASSERT_NE(image_layer(image, 1)->has_mask, 0);
  EXPECT_EQ(mask_bytes(image, 1), tbytes(size_t(64 * 48), 0)) << "Hide all";
  EXPECT_EQ(build_mask_menu(image), nullptr) << "with a mask nothing opens";
}
