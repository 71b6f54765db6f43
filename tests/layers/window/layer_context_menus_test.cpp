// The layer and document context menus: which items are greyed for one layer, CMYK images and
// adjustment layers; the colour tags; the go-to submenu's window of layers, and of frames with the
// frame commands in an animation; the Undo caption; the guideline items only over a guide;
// deleting a guide and the guideline dialog's OK and close; the greyed image-map and slice items.
#include <gtest/gtest.h>

#include "app/config/settings_tools.h"
#include "app/run/main_loop_hooks.h"

#include "gui/interaction/dispatch.h"
#include "image/undo/undo_store.h"
#include "app/resources/resource_records.h"
#include "layers/window/layer_context_menus.h"
#include "render/overlays/guides.h"
#include "layers_window_fixture.h"

namespace {

using ContextMenus = LayersWindowTest;

// The captions of a submenu's items.
std::vector<std::string> captions_of(const tmenurecord* menu) {
  // A null menu gives an empty list, so a missing submenu shows up as a failed comparison and not
  // as a crash.
  std::vector<std::string> out;
  for (int32_t i = 0; menu && i < menu->count; ++i) out.emplace_back(menu->items[i].caption.view());
  return out;
}

// Which frame command the go-to submenu called.
std::vector<std::string> frame_calls;

// The captions of a menu's items from the id on (separators as "-"), with "(greyed)" after a
// greyed one.
std::vector<std::string> items_from(const tmenurecord* menu, int32_t first_id) {
  std::vector<std::string> out;
  for (int32_t i = 0; menu && i < menu->count; ++i) {
    const tmenuitemrecord& item = menu->items[i];
    // Separators are filtered by their id like other items, so a "-" appears in the result just
    // when its own id is at least first_id.
    if (item.id < first_id) continue;
    std::string c = item.flags & mi_separator ? "-" : std::string(item.caption.view());
    if (item.flags & mi_greyed) c += " (greyed)";
    out.push_back(c);
  }
  return out;
}

}  // namespace

TEST_F(ContextMenus, LayerMenuGreysByLayerCountModelAndKind) {
  const int32_t one = layered_image(1);
  tmenurecord* menu = build_layer_popupmenu(one, 1);
  EXPECT_TRUE(greyed(menu, 3)) << "Delete layer with one layer";
  EXPECT_FALSE(greyed(menu, 8)) << "Add layer mask";
  // These entries need something that a single plain layer lacks; the next menu, for a layer with
  // an effect, finds 13, 15 and 17 available.
  for (int32_t id : {9, 10, 11, 13, 15, 17}) EXPECT_TRUE(greyed(menu, id)) << id;
  EXPECT_FALSE(greyed(menu, 16)) << "Add live effect on 8-bit RGB";
  EXPECT_TRUE(greyed(menu, 110)) << "Gradient overlay";
  EXPECT_FALSE(greyed(menu, 101));
  free_menu_tree(menu);

  const int32_t two = layered_image(2);
  // One effect of kind 9 on the upper of two layers is enough to enable 13, 15 and 17, and the
  // second layer enables Delete.
  give_effects(two, 2, {9});
  menu = build_layer_popupmenu(two, 2);
  EXPECT_FALSE(greyed(menu, 3));
  for (int32_t id : {13, 15, 17}) EXPECT_FALSE(greyed(menu, id)) << id;
  free_menu_tree(menu);

  // CMYK: no live effects to add or edit, even on a layer that has some.
  const int32_t cmyk = create_image(8, 8, "cmyk", 72.0f, 0, color_model_cmyk);
  layer_on_top(cmyk, 8, 8);
  give_effects(cmyk, 1, {9});
  menu = build_layer_popupmenu(cmyk, 1);
  EXPECT_TRUE(greyed(menu, 15));
  EXPECT_TRUE(greyed(menu, 16));
  EXPECT_EQ(item_of(menu, 16)->submenu, nullptr) << "a greyed entry is a plain item";
  free_menu_tree(menu);

  // An adjustment layer: nothing to rasterize, no live effects.
  image_layer(two, 2)->kind = layer_kind_adjustment;
  // Layer 2 still carries the effect given above, so the greying here comes from its kind and not
  // from a lack of effects.
  menu = build_layer_popupmenu(two, 2);
  for (int32_t id : {13, 15, 16, 17}) EXPECT_TRUE(greyed(menu, id)) << id;
  free_menu_tree(menu);
}

TEST_F(ContextMenus, ColourTagsAreStoredWithoutAStep) {
  const int32_t image = layered_image(2);
  tmenurecord* menu = build_layer_popupmenu(image, 2);
  const std::string red = caption(menu, 203);
  // Four bytes stand before the word in the caption, so a comparison with plain "Red" would fail.
  EXPECT_EQ(red, std::string("\x0a\xff\x80\x80") + "Red");
  free_menu_tree(menu);
  // The stored tag is not the distance from the first id: 206 stores 4, not 5, while 201 stores 0
  // and so takes the tag off.
  layer_popupmenu_choose(image, 2, 206);
  EXPECT_EQ(image_layer(image, 2)->color_tag, 4);
  layer_popupmenu_choose(image, 2, 201);
  EXPECT_EQ(image_layer(image, 2)->color_tag, 0);
  // Neither choice may leave a trace: the history stays empty and the image does not count as
  // modified.
  EXPECT_TRUE(history_kinds(image).empty());
  EXPECT_EQ(image_table[image].modified, 0);
}

TEST_F(ContextMenus, GoToLayerListsSevenEitherSide) {
  const int32_t image = layered_image(20);
  struct tcase {
    int32_t current, first, last;
  };
  // The window is cut at the ends and not shifted to keep its length: layer 3 would reach from -4
  // to 10 and lists 1 to 10, layer 15 would reach from 8 to 22 and lists 8 to 20.
  for (const tcase& c : {tcase{3, 1, 10}, tcase{15, 8, 20}}) {
    image_table[image].current_layer = c.current;
    tmenurecord* menu = build_layer_popupmenu2(image, 0);
    const tmenuitemrecord* go = item_of(menu, 13);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(std::string(go->caption.view()), "Go to layer");
    std::vector<std::string> expected;
    for (int32_t n = c.first; n <= c.last; ++n) expected.push_back("L" + std::to_string(n));
    EXPECT_EQ(captions_of(go->submenu), expected);
    // Ids count from the first listed layer, not from layer 1: layer 3 has id 203 in the first
    // window, layer 15 has 208 in the second.
    EXPECT_NE(item_of(menu, 201 + c.current - c.first)->state, 0) << "the current layer is marked";
    free_menu_tree(menu);
  }
  // Layer 15 is still current from the last pass, so the window starts at 8 and id 203 means layer
  // 10. The same id would mean another layer if the current layer had changed between building the
  // menu and choosing.
  layer_popupmenu2_choose(image, 0, 201 + 2);
  EXPECT_EQ(image_table[image].current_layer, 10);
  EXPECT_EQ(layers_changed, -1);
}

TEST_F(ContextMenus, UndoCaptionShortcutsAndSelectionGreying) {
  const int32_t image = layered_image(1);
  tmenurecord* menu = build_layer_popupmenu2(image, 0);
  EXPECT_EQ(caption(menu, 1), "Undo");
  EXPECT_TRUE(greyed(menu, 1));
  for (int32_t id : {3, 4, 5, 9, 10, 11}) EXPECT_TRUE(greyed(menu, id)) << id;
  EXPECT_FALSE(greyed(menu, 8));
  EXPECT_EQ(std::string(item_of(menu, 10)->shortcut.view()), "Shift+Ctrl+I") << "Ctrl+I inverts the image";
  EXPECT_EQ(std::string(item_of(menu, 11)->shortcut.view()), "Shift+Ctrl+D");
  EXPECT_EQ(item_of(menu, 16), nullptr) << "no guide, no guideline items";
  free_menu_tree(menu);

  // A recorded step gives the Undo entry its caption and enables it.
  ASSERT_TRUE(undo_add(image, 1, 17, "Layer properties"));
  // Just the flag is set, with no mask behind it, which is enough for the menu to enable the
  // selection entries.
  image_table[image].has_selection = -1;
  menu = build_layer_popupmenu2(image, 0);
  EXPECT_EQ(caption(menu, 1), "Undo Layer properties");
  EXPECT_FALSE(greyed(menu, 1));
  // Ids 5 and 11 were greyed above too, but are not checked again here.
  for (int32_t id : {3, 4, 9, 10}) EXPECT_FALSE(greyed(menu, id)) << id;
  free_menu_tree(menu);
}

TEST_F(ContextMenus, GuidelineItemsOverAGuideDeleteAndEdit) {
  const int32_t image = layered_image(1);
  append_guide(image, guide_horizontal, 10);
  append_guide(image, guide_vertical, 20);
  append_guide(image, guide_vertical, 30);
  // The guide argument counts from 1, and 0 stands for no guide, so 2 is the vertical guide at 20,
  // held in guides[1].
  tmenurecord* menu = build_layer_popupmenu2(image, 2);
  EXPECT_EQ(caption(menu, 16), "Delete guideline");
  EXPECT_EQ(caption(menu, 17), "Guideline properties");
  free_menu_tree(menu);

  layer_popupmenu2_choose(image, 2, 16);
  // This has to stop the test on failure, as the next line reads guides[1]. With the guide at 20
  // gone, the one at 30 moves down into that place.
  ASSERT_EQ(image_table[image].guide_count, 2);
  EXPECT_EQ(image_table[image].guides[1].position, 30);
  EXPECT_TRUE(history_kinds(image).empty());

  // The dialog's close button applies as OK does.
  layer_popupmenu2_choose(image, 2, 17);
  // The window number serves as an index into window_table below, so the test must not go on
  // without an open dialog.
  ASSERT_TRUE(window_in_use(guideline_dialog_window));
  EXPECT_EQ(guideline_dialog_position, 30);
  guideline_dialog_position = 25;
  // close_proc takes no argument; the window to be closed is named through close_button_window,
  // which therefore has to be set before the call.
  close_button_window = guideline_dialog_window;
  window_table[guideline_dialog_window].close_proc();
  EXPECT_FALSE(window_in_use(guideline_dialog_window));
  EXPECT_EQ(image_table[image].guides[1].position, 25);
}

TEST_F(ContextMenus, AnAnimationGoesToFramesWithTheFrameCommandsFirst) {
  const int32_t image = layered_image(12);
  image_table[image].animation = -1;
  image_table[image].current_layer = 5;
  // The four hooks write into one shared list, so the order of the calls can be checked along with
  // their number.
  firstframe_hook = [] { frame_calls.push_back("first"); };
  previousframe_hook = [] { frame_calls.push_back("previous"); };
  nextframe_hook = [] { frame_calls.push_back("next"); };
  lastframe_hook = [] { frame_calls.push_back("last"); };
  tmenurecord* menu = build_layer_popupmenu2(image, 0);
  const tmenuitemrecord* go = item_of(menu, 13);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(std::string(go->caption.view()), "Go to frame");
  EXPECT_EQ(caption(menu, 14), "Frame properties");
  std::vector<std::string> expected{"First frame", "Previous frame", "Next frame", "Last frame", "-"};
  // All twelve frames fit, since seven either side of frame 5 reaches from below 1 up to 12.
  for (int32_t n = 1; n <= 12; ++n) expected.push_back("L" + std::to_string(n));
  EXPECT_EQ(items_from(go->submenu, 0), expected);
  EXPECT_EQ(std::string(item_of(menu, 202)->shortcut.view()), "-");
  EXPECT_EQ(std::string(item_of(menu, 203)->shortcut.view()), "+");
  // The commands and the separator take ids 201 to 205, so frame n has id 205 + n here and frame 5
  // has 210.
  EXPECT_NE(item_of(menu, 206 + 4)->state, 0) << "frame 5 is marked";
  EXPECT_EQ(item_of(menu, 206 + 3)->state, 0);
  free_menu_tree(menu);

  // Id 205 is the separator: it is chosen along with the commands and must add no call to the
  // list.
  for (int32_t id : {201, 202, 203, 204, 205}) layer_popupmenu2_choose(image, 0, id);
  EXPECT_EQ(frame_calls, (std::vector<std::string>{"first", "previous", "next", "last"}));
  EXPECT_EQ(image_table[image].current_layer, 5) << "the commands and the separator choose no frame";
  // Cleared so that the -1 expected below can come from the frame choice alone.
  layers_changed = 0;
  layer_popupmenu2_choose(image, 0, 206 + 8);
  EXPECT_EQ(image_table[image].current_layer, 9);
  EXPECT_EQ(layers_changed, -1);
  // Id 218 would be frame 13 of 12; it is ignored and not cut back to the last frame.
  layer_popupmenu2_choose(image, 0, 206 + 12);
  EXPECT_EQ(image_table[image].current_layer, 9) << "past the last frame nothing happens";
}

TEST_F(ContextMenus, MapAndSliceToolsAddTheirItemsGreyedAfterTheGuidelineItems) {
  const int32_t image = layered_image(2);
  // The single guide serves the case that opens the menu over guide 1, and its survival is checked
  // after each round of choices.
  append_guide(image, guide_vertical, 12);
  const std::vector<std::string> arrange{"To the front (greyed)", "Move forward (greyed)", "Move backward (greyed)",
                                         "To the back (greyed)", "-", "Center (greyed)", "Horizontal center (greyed)",
                                         "Vertical center (greyed)", "-", "Align to top (greyed)",
                                         "Align to left (greyed)", "Align to right (greyed)", "Align to bottom (greyed)"};
  struct tcase {
    int32_t tool, guide;
    std::vector<std::string> items;  // from id 15 on
  };
  // Where there is a guide its two items keep ids 16 and 17 and the tool's items follow behind a
  // further separator. Tool 1 without a guide adds nothing, not even a separator.
  const tcase cases[] = {
      {26, 0, {"-", "Delete map (greyed)", "Arrange map (greyed)", "Merge maps (greyed)", "Clear maps (greyed)",
               "Create from guides (greyed)"}},
      {25, 1, {"-", "Delete guideline", "Guideline properties", "-", "Divide slice (greyed)", "Arrange slice (greyed)",
               "Delete slice (greyed)", "Merge slices (greyed)", "Clear slices (greyed)",
               "Create from selection (greyed)", "Create from guides (greyed)"}},
      {1, 0, {}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.tool);
    current_tool = c.tool;
    tmenurecord* menu = build_layer_popupmenu2(image, c.guide);
    EXPECT_EQ(items_from(menu, 15), c.items);
    for (int32_t i = 0; i < menu->count; ++i) {
      // The id limit passes over the go-to submenu at id 13, which leaves the arrange submenu of
      // the map and slice tools.
      if (menu->items[i].submenu && menu->items[i].id >= 15) {
        EXPECT_EQ(items_from(menu->items[i].submenu, 0), arrange);
      }
    }
    free_menu_tree(menu);
    // Their ids do nothing: the guide stays, nothing is undone or changed.
    for (int32_t id = 15; id <= 25; ++id) {
      // Over a guide these two do work: 16 would delete it and 17 would open the dialog, and the
      // checks after the loop would fail. Without a guide they are tried like the rest and must do
      // nothing.
      if (c.guide && (id == 16 || id == 17)) continue;
      layer_popupmenu2_choose(image, c.guide, id);
    }
    EXPECT_EQ(image_table[image].guide_count, 1);
    EXPECT_FALSE(window_in_use(guideline_dialog_window));
    EXPECT_EQ(image_table[image].modified, 0);
  }
  // The tool is shared state that outlives the test, so it is set back whatever case came last.
  current_tool = 1;
}
