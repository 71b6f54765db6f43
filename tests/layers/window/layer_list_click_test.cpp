// The Layers window's list under the mouse, driven by scripted events through the window's click
// dispatch: the eyes (Shift hides all others, a set's eye its members), effect lines, dragging a
// layer to a new place without a history step, the list scrolling while a drag holds the pointer at
// its top or bottom edge, a press released in place, drops onto other images' windows, Ctrl+click
// on a preview loading the selection, and the Lock, Live effects and Adjustment layer pop-ups'
// items chosen from the keyboard.
#include <gtest/gtest.h>

#include "gui/windows/window_table.h"
#include "layers_window_fixture.h"
#include "os/memory.h"
#include "layers/selection/selection_fixture.h"

namespace {

using LayerListClicks = LayersWindowTest;

std::vector<int32_t> visibility(int32_t image) {
  std::vector<int32_t> v;
  for (int32_t n = 1; n <= image_table[image].layer_count; ++n) v.push_back(image_table[image].layers[n - 1].visible ? 1 : 0);
  return v;
}

// The top of layer n's row in the list (no scrolling, no expanded effects).
int32_t row_top(int32_t image, int32_t n) { return (image_table[image].layer_count - n) * 30; }

int32_t effects_opened = -1;

// The calls a pop-up's choice made of the live-effects editor and the adjustment-layer hook.
std::vector<std::vector<int32_t>> hook_calls;

// The screen point of a Layer tab button's place (negative: from the right or bottom edge).
int32_t button_x(int32_t x) { return x < 0 ? object_area(layers_window).x2 + 1 + x : object_area(layers_window).x1 + x; }
int32_t button_y(int32_t y) { return object_area(layers_window).y2 + 1 + y; }

// Presses the button whose mouse area starts at x1 and chooses the menu's n-th item that can be
// chosen (greyed items and separators are passed over) with the arrow key and Enter.
void choose_from_button(int32_t x1, int32_t n) {
  tablet_reader_hook = feed_scripted_event;
  const int32_t x = button_x(x1) + 8, y = button_y(-10);
  press_now(x, y);
  script_release(x, y);
  for (int32_t k = 0; k < n; ++k) script_key(SDLK_DOWN);
  script_key(SDLK_RETURN);
  click_window(layers_window);
}

}  // namespace

TEST_F(LayerListClicks, ShiftEyeShowsOnlyThatLayerAndASetsEyeHidesItsMembers) {
  const int32_t image = layered_image(4);
  open_tall_window();
  modifier_word = mod_left_shift;
  press_list(160, row_top(image, 2) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{0, 1, 0, 0}));
  press_list(160, row_top(image, 2) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{1, 1, 1, 1})) << "a second Shift+click shows them again";
  modifier_word = 0;
  press_list(160, row_top(image, 3) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{1, 1, 0, 1})) << "a plain click toggles one layer";
  EXPECT_NE(image_table[image].modified, 0);

  // Layer 4 becomes a set holding layers 1 and 2.
  image_layer(image, 4)->kind = layer_kind_set;
  image_layer(image, 4)->set_id = 3;
  image_layer(image, 1)->set = image_layer(image, 2)->set = 3;
  press_list(160, row_top(image, 4) + 5);
  EXPECT_EQ(visibility(image), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(LayerListClicks, EffectLinesOpenTheEditorOnlyOnTheCurrentLayer) {
  const int32_t image = layered_image(3);
  give_effects(image, 2, {9, 12, 15, 16});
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
  EXPECT_EQ(effects_opened, 3);

  // The eye of an effect line toggles that effect.
  press_list(160, row_top(image, 2) + 30 + 17 + 5);
  EXPECT_EQ(image_layer(image, 2)->effects[1].enabled, 0);
  EXPECT_EQ(image_layer(image, 2)->effects[0].enabled, -1);
}

TEST_F(LayerListClicks, DraggingLayerFiveOntoRowTwoReordersWithoutAStep) {
  const int32_t image = layered_image(8);
  image_table[image].current_layer = 5;
  open_tall_window();
  const size_t steps = history_kinds(image).size();
  const int32_t target_y = list_y(row_top(image, 2) + 20);  // the ghost's centre lies 12 above
  press_list(60, row_top(image, 5) + 10, [&] {
    script_motion(list_x(60), list_y(row_top(image, 4)));
    script_motion(list_x(60), target_y);
    script_motion(list_x(61), target_y);
    script_release(list_x(61), target_y);
  });
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L5", "L2", "L3", "L4", "L6", "L7", "L8"}));
  EXPECT_EQ(image_table[image].current_layer, 2);
  EXPECT_EQ(history_kinds(image).size(), steps) << "reordering records no step";
  EXPECT_NE(image_table[image].modified, 0);
  EXPECT_EQ(layers_changed, -1);
}

// A busy program takes the last moves of a drag in one pass of its pump, with the release or just
// before it: the layer still goes to the row under the pointer where the button went up, not to
// the row under an older place of the ghost.
TEST_F(LayerListClicks, MovesTakenInOnePassDropWhereTheButtonWentUp) {
  struct tcase {
    const char* name;
    bool release_with_the_moves;
  };
  for (const tcase& c : {tcase{"release in the moves' pass", true}, tcase{"release in the next pass", false}}) {
    SCOPED_TRACE(c.name);
    const int32_t image = layered_image(8);
    image_table[image].current_layer = 5;
    open_tall_window();
    const int32_t x = list_x(60), target_y = list_y(row_top(image, 2) + 20);  // the ghost's centre lies 12 above
    press_list(60, row_top(image, 5) + 10, [&] {
      script_motion(x, list_y(row_top(image, 5) + 2));
      std::vector<SDL_Event> moves{motion_event(x, list_y(row_top(image, 4))), motion_event(x, list_y(row_top(image, 3))),
                                   motion_event(x, target_y)};
      if (c.release_with_the_moves) moves.push_back(button_event(SDL_MOUSEBUTTONUP, x, target_y));
      script_together(moves);
      if (!c.release_with_the_moves) script_button(SDL_MOUSEBUTTONUP, x, target_y);
    });
    EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L5", "L2", "L3", "L4", "L6", "L7", "L8"}));
    EXPECT_EQ(image_table[image].current_layer, 2);
  }
}

TEST_F(LayerListClicks, AReleaseWithoutMovingAsksToConfigureTheLayer) {
  const int32_t image = layered_image(3);
  static int32_t configured;
  configured = 0;
  configure_adjustment_layer_hook = [](int32_t, int32_t layer, bool undo, int32_t flag) {
    configured = layer * 10 + (undo ? 1 : 0) + flag;
  };
  open_tall_window();
  press_list(60, row_top(image, 3) + 10, [&] { script_release(list_x(60), list_y(row_top(image, 3) + 10)); });
  EXPECT_EQ(configured, 31);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L3"}));
}

// A press on a row's upper half, held across ticks of the pump's timer and let go where it went
// down (an 80 ms click meets a tick about a third of the time): the ghost, shown above the
// pointer, has its centre over the row above, but nothing was dragged, so nothing moves; a drag
// to the row above does move the layer, as ever without a history step.
TEST_F(LayerListClicks, APressHeldInPlaceNeverReordersButADragDoes) {
  struct tcase {
    const char* name;
    int32_t current, ticks;
  };
  for (const tcase& c : {tcase{"the lower row current, one tick", 1, 1}, tcase{"the lower row current, four ticks", 1, 4},
                         tcase{"the upper row current", 2, 1}}) {
    SCOPED_TRACE(c.name);
    const int32_t image = layered_image(2);
    ASSERT_TRUE(undo_add_rect(image, 1, undo_kind_pixels, 0, 0, 63, 47, "invert"));
    image_table[image].current_layer = c.current;
    open_tall_window();
    const std::vector<int32_t> steps = history_kinds(image);
    const int32_t x = list_x(60), y = list_y(row_top(image, 1) + 5);
    press_list(60, row_top(image, 1) + 5, [&] {
      for (int32_t k = 0; k < c.ticks; ++k) script_event(user_event(event_tick));
      script_button(SDL_MOUSEBUTTONUP, x, y);
    });
    EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(image_table[image].current_layer, 1) << "the clicked row is current";
    EXPECT_EQ(history_kinds(image), steps);
  }

  const int32_t image = layered_image(2);
  image_table[image].current_layer = 1;
  open_tall_window();
  const std::vector<int32_t> steps = history_kinds(image);
  const int32_t x = list_x(60), target_y = list_y(row_top(image, 2) + 20);  // the ghost's centre lies 12 above
  press_list(60, row_top(image, 1) + 5, [&] {
    script_event(user_event(event_tick));
    script_motion(x, list_y(row_top(image, 1) + 2));
    script_motion(x, target_y);
    script_button(SDL_MOUSEBUTTONUP, x, target_y);
  });
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L2", "L1"}));
  EXPECT_EQ(image_table[image].current_layer, 2);
  EXPECT_EQ(history_kinds(image), steps) << "a reorder records no step";
  EXPECT_NE(image_table[image].modified, 0);
}

TEST_F(LayerListClicks, DropsOntoImagesOfTheSameLayoutOnly) {
  struct tcase {
    int32_t model;
    int32_t added;
  };
  for (const tcase& c : {tcase{color_model_gray, 0}, tcase{color_model_rgb, 1}}) {
    SCOPED_TRACE(c.model);
    const int32_t target = create_image(40, 30, "target", 72.0f, 0, c.model);
    layer_on_top(target, 40, 30);
    const int32_t source = layered_image(2);
    open_tall_window();
    const int32_t doc = create_window(20, 60, 90, 200, "target", 0);
    ASSERT_NE(doc, 0);
    window_table[doc].image = target;
    redraw_window(doc);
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
  mask_menu_choose(image, 2);
  ASSERT_NE(image_layer(image, 1)->has_mask, 0);
  EXPECT_EQ(mask_bytes(image, 1), tbytes(size_t(64 * 48), 0)) << "Hide all";
  EXPECT_EQ(build_mask_menu(image), nullptr) << "with a mask nothing opens";
}

TEST_F(LayerListClicks, HoldingADragAtTheListsEdgesScrollsItAndDropsOnRowsScrolledIntoView) {
  const int32_t image = layered_image(20);
  open_tall_window();
  ASSERT_GT(layerlist_scrollmax, 100) << "twenty rows do not fit";
  const int32_t bottom = object_area(layers_window).y2 - 26;  // the list area's last row
  // The top layer is dragged to the bottom edge and held there: each pass scrolls by 15.
  press_list(60, row_top(image, 20) + 10, [&] {
    script_motion(list_x(60), list_y(row_top(image, 20) + 40));
    for (int32_t k = 0; k < 30; ++k) script_motion(list_x(60 + k % 2), bottom - 5);
  });
  EXPECT_EQ(layerlist_scroll, layerlist_scrollmax) << "held at the bottom edge the list scrolls to its end";
  std::vector<std::string> expected{"L20"};
  for (int32_t n = 1; n <= 19; ++n) expected.push_back("L" + std::to_string(n));
  EXPECT_EQ(layer_names(image), expected) << "dropped on the lowest row, scrolled into view";
  EXPECT_EQ(image_table[image].current_layer, 1);

  // Back up: from its row near the bottom to the top edge, held there until the list is back at 0.
  const int32_t row = row_top(image, 1) - layerlist_scroll + 10;
  press_list(60, row, [&] {
    script_motion(list_x(60), list_y(row - 40));
    for (int32_t k = 0; k < 30; ++k) script_motion(list_x(60 + k % 2), list_y(5));
  });
  EXPECT_EQ(layerlist_scroll, 0) << "held at the top edge the list scrolls back";
  EXPECT_EQ(image_table[image].current_layer, 20) << "dropped on the top row";
  EXPECT_EQ(layer_names(image).back(), "L20");

  // Between the edges nothing scrolls.
  layerlist_scroll = 60;
  redraw_window(layers_window);
  const int32_t middle = list_y(170);
  press_list(60, row_top(image, 18) - 60 + 10, [&] {
    for (int32_t k = 0; k < 6; ++k) script_motion(list_x(60 + k % 2), middle);
    script_release(list_x(60), middle);
  });
  EXPECT_EQ(layerlist_scroll, 60);
}

TEST_F(LayerListClicks, CtrlClickOnAPreviewLoadsTheSelectionFromItsOpacityOrItsMask) {
  const int32_t image = layered_image(2);
  // Layer 1: the left half opaque, the right half invisible; a mask whose top half shows.
  tbytes pixels;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const tbytes p = rgb_pixels(1, 10, 20, 30, x < 32 ? 0 : 255);
      pixels.insert(pixels.end(), p.begin(), p.end());
    }
  write_plane(image_layer(image, 1)->pixels, pixels);
  tbytes mask(size_t(64 * 48), 0);
  std::fill(mask.begin(), mask.begin() + 64 * 24, 255);
  give_mask(image, 1, mask);
  open_tall_window();
  ASSERT_GT(layerlist_thumb_w, 20);
  const int32_t row = row_top(image, 1) + 10;

  modifier_word = mod_left_ctrl;
  press_list(5, row);
  EXPECT_EQ(image_table[image].current_layer, 1) << "the layer becomes current";
  ASSERT_NE(image_table[image].has_selection, 0);
  tbytes want(size_t(64 * 48), 0);
  for (int32_t y = 0; y < 48; ++y) std::fill(want.begin() + y * 64, want.begin() + y * 64 + 32, 255);
  EXPECT_EQ(selection_bytes(image), want) << "selected where the layer is opaque";
  EXPECT_EQ(image_table[image].edit_target, edit_target_layer);

  press_list(layerlist_thumb_w + 5, row);
  EXPECT_EQ(selection_bytes(image), mask) << "selected where the mask shows";
  EXPECT_EQ(image_table[image].edit_target, edit_target_layer) << "Ctrl+click does not switch to the mask";

  // Without Ctrl the same presses choose what is painted and leave the selection alone.
  modifier_word = 0;
  press_list(layerlist_thumb_w + 5, row);
  EXPECT_EQ(image_table[image].edit_target, edit_target_mask);
  press_list(5, row);
  EXPECT_EQ(image_table[image].edit_target, edit_target_layer);
  EXPECT_EQ(selection_bytes(image), mask);
}

TEST_F(LayerListClicks, LiveEffectsButtonChoicesOpenTheEditorOrClearTheEffects) {
  const int32_t image = layered_image(1);
  liveeffects_hook = [](int32_t, int32_t kind, int32_t effect) { hook_calls.push_back({kind, effect}); };
  open_tall_window();
  // Without effects only the eleven kinds less "Gradient overlay" can be chosen: kinds 1..9, 11.
  const std::vector<int32_t> kinds{1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
  for (size_t n = 0; n < kinds.size(); ++n) {
    hook_calls.clear();
    choose_from_button(-116, int32_t(n) + 1);
    EXPECT_EQ(hook_calls, (std::vector<std::vector<int32_t>>{{kinds[n], 0}})) << "item " << n + 1;
  }

  // With effects "Live effects" opens the editor on them and "Clear live effects" takes them off
  // in one "Clear effects" step.
  tlayerrecord* l = image_layer(image, 1);
  mem_alloc(l->effects, int64_t{2} * int64_t(sizeof(teffectrecord)));
  l->effects[0] = teffectrecord{};
  l->effects[0].kind = 15;
  l->effects[1] = teffectrecord{};
  l->effects[1].kind = 13;
  l->effect_count = 2;
  hook_calls.clear();
  choose_from_button(-116, 1);
  EXPECT_EQ(hook_calls, (std::vector<std::vector<int32_t>>{{0, 0}}));
  const size_t steps = history_kinds(image).size();
  hook_calls.clear();
  choose_from_button(-116, 12);
  EXPECT_TRUE(hook_calls.empty());
  EXPECT_EQ(image_layer(image, 1)->effect_count, 0);
  EXPECT_EQ(image_layer(image, 1)->effects, nullptr);
  ASSERT_EQ(history_kinds(image).size(), steps + 1);
  EXPECT_EQ(history_kinds(image).back(), 16);
  EXPECT_EQ(undo_history[image].steps[steps].description.view(), "Clear effects");
  EXPECT_NE(image_table[image].modified, 0);
}

TEST_F(LayerListClicks, AdjustmentLayerButtonChoicesAddTheirKinds) {
  const int32_t image = layered_image(1);
  static int32_t seen_image;
  add_adjustment_layer_hook = [](int32_t on, int32_t kind, bool change) {
    seen_image = on;
    hook_calls.push_back({kind, change ? 1 : 0});
  };
  open_tall_window();
  // Every item in the menu's order; separators are passed over.
  const std::vector<int32_t> kinds{3, 4, 5, 6, 18, 19, 7, 20, 21, 8, 2, 1};
  for (size_t n = 0; n < kinds.size(); ++n) {
    hook_calls.clear();
    seen_image = 0;
    choose_from_button(-98, int32_t(n) + 1);
    EXPECT_EQ(hook_calls, (std::vector<std::vector<int32_t>>{{kinds[n], 0}})) << "item " << n + 1;
    EXPECT_EQ(seen_image, image);
  }
  // Escape chooses nothing.
  hook_calls.clear();
  tablet_reader_hook = feed_scripted_event;
  press_now(button_x(-98) + 8, button_y(-10));
  script_release(button_x(-98) + 8, button_y(-10));
  script_key(SDLK_ESCAPE);
  click_window(layers_window);
  EXPECT_TRUE(hook_calls.empty());
  add_adjustment_layer_hook = nullptr;
}

// The list options icon sits right of the last title tab in the shipped interface font, so a
// press on it opens the options pop-up and the Layer tab stays current.
TEST_F(LayerListClicks, TheOptionsIconOpensItsMenuAndKeepsTheLayerTab) {
  layered_image(2);
  open_tall_window();
  ASSERT_EQ(layerinfo_tab, 1);
  ASSERT_NE(layer_preview, 0);
  const tpixelrect area = object_area(layers_window);
  const int32_t x = area.x2 - 7, y = area.y1 + 8;
  tablet_reader_hook = feed_scripted_event;
  press_now(x, y);
  script_release(x, y);
  script_key(SDLK_DOWN);
  script_key(SDLK_RETURN);
  click_window(layers_window);
  EXPECT_EQ(layer_preview, 0) << "\"Layer preview\" was chosen";
  EXPECT_EQ(layerinfo_tab, 1);
}
