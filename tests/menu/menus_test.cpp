// The Edit, Image, Animation, Select, Layer, Effects, Settings and Window menus: an item whose
// command's owner is missing is grey in every menu, and each menu's own states, captions and
// commands: undo, Clear, zoom, the adjustments on adjustment layers, frames, masks, the effects'
// categories, skins and toggles, and the list of windows.
#include <string>
#include <vector>

#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/resources/library_lists.h"
#include "app/run/main_loop_hooks.h"
#include "image/records/images.h"
#include "menu/menu_builders.h"
#include "menu/menu_commands.h"
#include "menu/menu_effects.h"
#include "menu/menu_window_list.h"
#include "menu_fixture.h"
#include "os/memory.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/canvas/image_title.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"
#include "support/render_fixture.h"

namespace {

std::vector<std::string> menu_calls;
void note_call(const std::string& what) { menu_calls.push_back(what); }

using tbuilder = tmenurecord* (*)(tmenutree&);
// The list behind the sweep over the menus in the first test. A builder added to the program is
// covered by that sweep only once it also stands here.
const tbuilder all_builders[] = {build_file_menu,   build_edit_menu,     build_image_menu, build_animation_menu,
                                 build_layer_menu,  build_effects_menu,  build_select_menu, build_settings_menu,
                                 build_window_menu, build_help_menu,     build_bug_report_menu};

// Builds real menu trees over an image store in a temporary folder. A test sets hooks and image
// state, calls build, and then asks for items by their id; since flags and captions are worked out
// during the build, a change of state needs another build before it shows.
class Menus : public MenuDesktop {
 protected:
  ttempdir base;
  void SetUp() override {
    MenuDesktop::SetUp();
    // A failed ASSERT in the base class leaves only the base's own SetUp, not this one. Without
    // this check the store would be started on a desktop that does not exist.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(base));
    menu_calls.clear();
    // Tests begin with no image at all. The ones that need one call image_with_layers, which also
    // makes it current: the undo test relies on that when it expects the new image's number.
    current_image = 0;
  }
  void TearDown() override {
    // The tree goes before the store and the desktop it was built on. A test that builds no menu,
    // such as the one that only cuts titles, leaves top nil.
    if (top) free_menu_tree(top);
    stop_render_store();
    MenuDesktop::TearDown();
  }

  // Every item that can be chosen has an action; checked on the whole tree.
  void expect_chosen_items_have_actions(const tmenurecord* menu) {
    for (int32_t n = 0; n < menu->count; ++n) {
      const tmenuitemrecord& it = menu->items[n];
      // An item that opens a submenu needs no command of its own, so only what lies beneath it is
      // checked, to whatever depth the menus nest.
      if (it.submenu) {
        expect_chosen_items_have_actions(it.submenu);
        continue;
      }
      // Separators and grey items cannot be chosen, so a missing action does no harm there. What
      // remains must have an entry under its id in the tree's actions, or a click on it would do
      // nothing.
      if ((it.flags & (mi_separator | mi_greyed)) != 0) continue;
      EXPECT_NE(tree.actions.count(it.id), 0u) << "\"" << it.caption.str() << "\" (" << it.id << ") has no command";
    }
  }
  int32_t enabled_items(const tmenurecord* menu) {
    int32_t n = 0;
    for (int32_t i = 0; i < menu->count; ++i) {
      const tmenuitemrecord& it = menu->items[i];
      if (it.submenu) n += enabled_items(it.submenu);
      else if (!(it.flags & (mi_separator | mi_greyed))) ++n;
    }
    return n;
  }
};

}  // namespace

// Eleven builders run twice, without an image and then with a two-layer one, which gives 22 trees.
// Hardly any hook is filled here, so an item that forgets to look at its hook before offering
// itself shows up as enabled without an action.
TEST_F(Menus, WithNoOwnerBuiltEveryEnabledItemStillHasItsCommand) {
  for (bool with_image : {false, true}) {
    if (with_image) image_with_layers(2);
    for (tbuilder builder : all_builders) {
      build(builder);
      expect_chosen_items_have_actions(top);
    }
  }
}

TEST_F(Menus, WithoutItsCommandsTheImageMenuOffersOnlyWhatIsBuilt) {
  // Filling just this one hook separates the two reasons for grey: 201 becomes available on the
  // one-layer image, while the ids below stay grey on the same image because their commands have
  // no owner.
  image_set_edittarget_hook = image_set_edittarget;
  image_with_layers(1);
  build(build_image_menu);
  // The commands built so far: the edit target (image windows) and nothing of the adjustments.
  EXPECT_FALSE(greyed(201));
  for (int32_t id : {8, 9, 10, 14, 101, 106, 301, 402, 1301, 1601, 1604, 719}) EXPECT_TRUE(greyed(id)) << id;
}

// The submenu's ids start at 1701 and follow the table, so the second type is 1702. An empty table
// still gives one grey item at 1701, which keeps the submenu from being empty.
TEST_F(Menus, OptimizeToListsTheWebOutputTypesAndChoosesOne) {
  image_with_layers(1);
  build(build_image_menu);
  ASSERT_NE(item(1701), nullptr);
  EXPECT_EQ(caption(1701), "none") << "no web output types registered";
  EXPECT_TRUE(greyed(1701));

  web_formats.resize(2);
  web_formats[0].name = "GIF 8-bit";
  web_formats[1].name = "JPEG 24-bit";
  web_format_count = 2;
  // Starting from 1 makes the result telling: the hook can report 2 only if choosing 1702 stored
  // the type's one-based number before calling it.
  web_format = 1;
  image_optimize_hook = [] { note_call("optimize with " + std::to_string(web_format)); };
  build(build_image_menu);
  EXPECT_EQ(caption(1701), "GIF 8-bit");
  EXPECT_EQ(caption(1702), "JPEG 24-bit");
  EXPECT_FALSE(greyed(1702));
  EXPECT_TRUE(choose(1702));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"optimize with 2"}));
}

// The newest step is the last of the array: with two steps the caption takes steps[1], "Fill", and
// not steps[0]. An image without steps gives the bare word, greyed.
TEST_F(Menus, UndoNamesTheNewestStepAndRunsOnTheCurrentImage) {
  const int32_t image = image_with_layers(1);
  build(build_edit_menu);
  EXPECT_EQ(caption(1), "Undo");
  EXPECT_TRUE(greyed(1));
  static tundostep steps[2];
  steps[0].description = "Brush";
  steps[1].description = "Fill";
  undo_history[image] = {2, steps};
  image_undo_hook = [](int32_t i) { note_call("undo " + std::to_string(i)); };
  build(build_edit_menu);
  EXPECT_EQ(caption(1), "Undo Fill");
  EXPECT_FALSE(greyed(1));
  EXPECT_TRUE(choose(1));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"undo " + std::to_string(image)}));
  // The history points at this test's own static array. It is emptied again so that the tear-down
  // finds no steps there that the store did not make.
  undo_history[image] = {0, nullptr};
}

// Without an X11 display there is no system clipboard to export to, buffer or not (the program on
// the test display exports through the item: layers/clipboard/clipboard_export_e2e_test.cpp).
TEST_F(Menus, ExportClipboardIsGreyWithoutASystemClipboard) {
  constexpr int32_t export_clipboard = 20, import_clipboard = 19;
  // Both hooks are filled, so a missing owner cannot be what greys the export item. The import
  // item, which stays available in the same build, shows that the hooks are seen.
  clipboard_export_hook = clipboard_import_hook = [] {};
  for (const int32_t buffer : {0, 1}) {
    static int32_t current;
    // The hook's lambda captures nothing and can read a static but not the loop's variable, hence
    // the copy. The two passes stand for no current buffer and buffer 1.
    current = buffer;
    clipboard_current_hook = [] { return current; };
    build(build_edit_menu);
    EXPECT_EQ(caption(export_clipboard), "Export clipboard");
    EXPECT_TRUE(greyed(export_clipboard)) << "buffer " << buffer;
    EXPECT_FALSE(greyed(import_clipboard));
  }
}

TEST_F(Menus, RepeatNamesTheNewestRepeatEntryAndRunsIt) {
  image_with_layers(1);
  build(build_edit_menu);
  EXPECT_EQ(caption(3), "Repeat");
  EXPECT_TRUE(greyed(3));
  // The command answers two questions at once: its result says whether there is anything to
  // repeat, and the name it fills in is put behind the word "Repeat". With no such command the
  // item stays a grey, bare "Repeat".
  menu_commands.repeat_newest = [](string31& name) {
    name = "posterize";
    return true;
  };
  repeat_run_newest_hook = [] { note_call("repeat"); };
  build(build_edit_menu);
  EXPECT_EQ(caption(3), "Repeat posterize");
  EXPECT_TRUE(choose(3));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"repeat"}));
  menu_commands.repeat_newest = nullptr;
  repeat_run_newest_hook = nullptr;
}

// Item 16 chooses the kind of fill from the layer and the image. Layer 2 of a still image gets
// kind 3, transparent; layer 1 gets kind 2, the background; and layer 2 of an animation gets kind
// 2 again. The opacity is 100 in the three cases.
TEST_F(Menus, ClearFillsTheBottomLayerAndAnimationsWithTheBackgroundElseMakesTransparent) {
  apply_fillwith_hook = [](int32_t, int32_t layer, int32_t kind, int32_t opacity) {
    note_call(std::to_string(layer) + ":" + std::to_string(kind) + ":" + std::to_string(opacity));
  };
  const int32_t image = image_with_layers(2);
  build(build_edit_menu);
  EXPECT_TRUE(choose(16));
  image_table[image].current_layer = 1;
  build(build_edit_menu);
  EXPECT_TRUE(choose(16));
  image_table[image].current_layer = 2;
  // Flags of the image and layer records hold -1 for yes and 0 for no, here and in the tests
  // below.
  image_table[image].animation = -1;
  build(build_edit_menu);
  EXPECT_TRUE(choose(16));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"2:3:100", "1:2:100", "2:2:100"}));
}

// Three states in turn: the layer as target, the mask as target while the layer has none, and the
// mask as target once it exists. Only the last frees the fill items, so choosing the mask as
// target is not enough by itself.
TEST_F(Menus, AnAdjustmentLayerIsFilledOnlyThroughItsMask) {
  apply_fillwith_hook = [](int32_t, int32_t, int32_t, int32_t) {};
  fillimagewith_hook = [](int32_t, int32_t, bool) {};
  const int32_t image = image_with_layers(2);
  tlayerrecord* layer = image_layer(image, 2);
  layer->kind = layer_kind_adjustment;
  image_table[image].edit_target = edit_target_layer;
  build(build_edit_menu);
  for (int32_t id : {16, 501, 503, 511}) EXPECT_TRUE(greyed(id)) << id;
  image_table[image].edit_target = edit_target_mask;
  build(build_edit_menu);
  EXPECT_TRUE(greyed(16)) << "no mask yet";
  layer->has_mask = -1;
  build(build_edit_menu);
  for (int32_t id : {16, 501, 503, 511}) EXPECT_FALSE(greyed(id)) << id;
  EXPECT_TRUE(greyed(504)) << "Active pattern needs a loaded pattern";
}

TEST_F(Menus, ZoomPresetsAskForTheirCodesAtTheWindowsCentre) {
  static int32_t asked[4];
  image_setzoom_hook = [](int32_t, int32_t x, int32_t y, int32_t zoom, bool interactive, bool) {
    asked[0] = x, asked[1] = y, asked[2] = zoom, asked[3] = interactive;
  };
  const int32_t image = image_with_layers(1);
  // The rectangle's corners both belong to it, so its width is x2 - x1 + 1. With x1 = 10 and x2 =
  // 109 that is 100 pixels and a centre at 10 + 50 = 60, the sum the checks below repeat.
  const tpixelrect client = object_area(image_table[image].window);
  const struct {
    int32_t id, zoom;
  } presets[] = {{101, -2}, {102, 2}, {111, -4}, {113, 0}, {115, 4}, {118, 10}};
  for (const auto& p : presets) {
    build(build_edit_menu);
    EXPECT_TRUE(choose(p.id));
    EXPECT_EQ(asked[2], p.zoom) << p.id;
    EXPECT_EQ(asked[0], client.x1 + (client.x2 - client.x1 + 1) / 2);
    EXPECT_EQ(asked[1], client.y1 + (client.y2 - client.y1 + 1) / 2);
    EXPECT_EQ(asked[3], 0);
  }
  EXPECT_EQ(item(113)->shortcut.view(), "Alt+Ctrl+0");
}

// The same ids are checked on a raster layer first, so that the grey ones afterwards can be blamed
// on the layer's kind. Items 117 and 118 stay for any image here; the third, 106, depends on the
// colour model and is tried in RGB, then in Lab on both kinds of layer.
TEST_F(Menus, OnAnAdjustmentLayerOnlyThreeAdjustmentsStay) {
  // The loop runs over the addresses of the hooks, so that one empty routine can be stored in four
  // globals of the same type.
  for (void (**hook)(int32_t, bool) : {&image_adjust_levels_hook, &image_adjust_desaturate_hook,
                                       &image_adjust_invert_hook, &image_adjust_balance_hook})
    *hook = [](int32_t, bool) {};
  menu_commands.image_adjust_whitebalance = [](int32_t) {};
  menu_commands.image_adjust_posterize = [](int32_t) {};
  const int32_t image = image_with_layers(1);
  build(build_image_menu);
  for (int32_t id : {101, 110, 117, 118, 119}) EXPECT_FALSE(greyed(id)) << id;
  image_layer(image, 1)->kind = layer_kind_adjustment;
  build(build_image_menu);
  for (int32_t id : {101, 110, 119}) EXPECT_TRUE(greyed(id)) << id;
  for (int32_t id : {117, 118}) EXPECT_FALSE(greyed(id)) << id;
  // Auto white balance follows the layout it changes (8-bit Lab), whatever the layer's kind.
  EXPECT_TRUE(greyed(106)) << "Auto white balance in RGB";
  image_table[image].color_model = color_model_lab;
  build(build_image_menu);
  EXPECT_FALSE(greyed(106)) << "Auto white balance in Lab, on an adjustment layer";
  image_layer(image, 1)->kind = layer_kind_raster;
  build(build_image_menu);
  EXPECT_FALSE(greyed(106)) << "Auto white balance in Lab";
  image_table[image].color_model = color_model_cmyk;
  build(build_image_menu);
  EXPECT_TRUE(greyed(110)) << "Color balance in CMYK";
}

// The commands have owners from the start, so grey means that the image itself does not allow
// them. Setting the animation flag then turns its single layer into a single frame: inserting and
// timing become possible, but playing and moving to another frame still have nowhere to go.
TEST_F(Menus, AStillImageGreysEveryFrameCommand) {
  for (void (**c)() : {&menu_commands.newlayer, &make_animation_preview_hook, &firstframe_hook}) *c = [] {};
  menu_commands.convert_image_anim = [](int32_t) {};
  menu_commands.frame_timing = [] {};
  previousframe_hook = nextframe_hook = [] {};
  const int32_t image = image_with_layers(1);
  build(build_animation_menu);
  EXPECT_EQ(caption(2), "Convert to animation");
  EXPECT_FALSE(greyed(2));
  for (int32_t id : {4, 101, 301, 302, 303, 12}) EXPECT_TRUE(greyed(id)) << id;
  image_table[image].animation = -1;
  build(build_animation_menu);
  EXPECT_EQ(caption(2), "Convert to image");
  EXPECT_FALSE(greyed(4)) << "Insert frame";
  EXPECT_TRUE(greyed(101)) << "Play needs two frames";
  EXPECT_TRUE(greyed(301)) << "on frame 1";
  EXPECT_TRUE(greyed(303)) << "on the last frame";
  EXPECT_FALSE(greyed(12)) << "Frame timing";
  for (int32_t id : {14, 16, 17}) EXPECT_TRUE(greyed(id)) << id;
}

TEST_F(Menus, SelectionCommandsNeedASelectionAndReselectAKeptOne) {
  selectall_hook = deselect_hook = invertselection_hook = reselect_hook = [](int32_t) {};
  const int32_t image = image_with_layers(1);
  build(build_select_menu);
  EXPECT_FALSE(greyed(1));
  for (int32_t id : {2, 3, 4, 105, 201}) EXPECT_TRUE(greyed(id)) << id;
  image_table[image].has_selection = -1;
  last_selection[image].present = -1;
  build(build_select_menu);
  for (int32_t id : {2, 3, 4}) EXPECT_FALSE(greyed(id)) << id;
  EXPECT_TRUE(greyed(101)) << "Resize is never offered";
}

TEST_F(Menus, OneLayerGreysRemovingMergingAndStackingButNotAligning) {
  for (void (**c)() : {&menu_commands.deletelayer, &menu_commands.layer_forward, &menu_commands.layer_backward})
    *c = [] {};
  menu_commands.mergedown = [](int32_t) {};
  menu_commands.layer_align = [](int32_t) {};
  flattenlayers_hook = [](int32_t, bool) {};
  layer_tofront_hook = layer_toback_hook = [] {};
  const int32_t image = image_with_layers(1);
  build(build_layer_menu);
  for (int32_t id : {4, 23, 24, 25, 601, 602, 603, 604}) EXPECT_TRUE(greyed(id)) << id;
  for (int32_t id : {606, 610, 613}) EXPECT_FALSE(greyed(id)) << id;
  // The second layer is what the commands for removing, merging and stacking were waiting for. The
  // next step makes the same two layers frames of an animation, and merging and stacking are
  // refused again.
  add_full_layer(image);
  build(build_layer_menu);
  for (int32_t id : {4, 23, 24, 25, 601}) EXPECT_FALSE(greyed(id)) << id;
  image_table[image].animation = -1;
  build(build_layer_menu);
  for (int32_t id : {23, 24, 601}) EXPECT_TRUE(greyed(id)) << "in an animation: " << id;
}

// Items 401 and 402 are a pair of which at most one is available: none without a mask, 402 while
// the mask is on, 401 once it is off. Choosing 402 changes the layer directly and marks the image
// as modified. Growing and shrinking log different words, so swapped commands would be noticed.
TEST_F(Menus, MaskItemsFollowTheMaskAndGrowAndShrinkDoWhatTheySay) {
  menu_commands.selection_grow = [](int32_t, int32_t layer, bool on_mask) {
    note_call("grow " + std::to_string(layer) + (on_mask ? " mask" : ""));
  };
  menu_commands.selection_shrink = [](int32_t, int32_t layer, bool on_mask) {
    note_call("shrink " + std::to_string(layer) + (on_mask ? " mask" : ""));
  };
  const int32_t image = image_with_layers(2);
  build(build_layer_menu);
  EXPECT_TRUE(greyed(401));
  EXPECT_TRUE(greyed(402));
  tlayerrecord* layer = image_layer(image, 2);
  layer->has_mask = -1;
  layer->mask_enabled = -1;
  build(build_layer_menu);
  EXPECT_TRUE(greyed(401));
  EXPECT_FALSE(greyed(402));
  EXPECT_TRUE(choose(402));
  EXPECT_EQ(layer->mask_enabled, 0);
  EXPECT_TRUE(image_table[image].modified);
  build(build_layer_menu);
  EXPECT_FALSE(greyed(401));
  EXPECT_TRUE(greyed(402));
  EXPECT_TRUE(choose(408));
  EXPECT_TRUE(choose(409));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"grow 2 mask", "shrink 2 mask"}));
}

// The step is recorded before anything is cleared. When undo_add answers false the command stops:
// the effect count stays 1 and the image is not marked as modified. The second half lets the
// history accept the step and the same item then clears.
TEST_F(Menus, ClearAllEffectsIsRefusedWhenTheHistoryCannotRecordIt) {
  menu_commands.undo_add = [](int32_t, int32_t, int32_t kind, std::string_view text) {
    note_call(std::to_string(kind) + " " + std::string(text));
    return false;
  };
  const int32_t image = image_with_layers(1);
  tlayerrecord* layer = image_layer(image, 1);
  layer->effect_count = 1;
  // The block comes from the program's own allocator, as the layer's effects do elsewhere, so
  // whatever releases it can treat it like the others.
  mem_alloc(layer->effects, sizeof(teffectrecord));
  *layer->effects = teffectrecord{};
  build(build_layer_menu);
  EXPECT_FALSE(greyed(115));
  EXPECT_TRUE(choose(115));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"16 Clear effects"}));
  EXPECT_EQ(layer->effect_count, 1) << "nothing cleared";
  EXPECT_FALSE(image_table[image].modified);
  menu_commands.undo_add = [](int32_t, int32_t, int32_t, std::string_view) { return true; };
  build(build_layer_menu);
  EXPECT_TRUE(choose(115));
  EXPECT_EQ(layer->effect_count, 0);
  EXPECT_TRUE(image_table[image].modified);
}

namespace {

tplugineffect effect(const char* name, const char* category, uint32_t flags, int32_t running) {
  tplugineffect e{};
  e.name = name;
  e.category = category;
  e.flags = flags;
  e.running = running;
  return e;
}

// The plug-in host's effects, in registration order.
tplugineffect registered[] = {
    effect("Sharpen", "Edges", 0x33C0, 0), effect("Blur", "blur", 0, 0),   effect("Motion", "Blur", 0, 0),
    effect("Plasma", "_Third", 0, 0),      effect("Waves", "Edges", 2, 0), effect("Mosaic", "Edges", 128, 1),
};

}  // namespace

TEST_F(Menus, EffectsAreGroupedByCategoryIgnoringCaseAndSortedByName) {
  // The host numbers its effects from 1, the array here from 0: effect 1 is registered[0],
  // Sharpen.
  for (int32_t n = 1; n <= 6; ++n) plugin_effects[n] = &registered[n - 1];
  plugin_effect_count = 6;
  const std::vector<teffectcategory> categories = effect_categories();
  ASSERT_EQ(categories.size(), 3u);
  // Grouping ignores case, but the groups are ordered by their bytes: "E" comes before "_", and
  // "_" before the small "b". Without regard to case, blur would stand first.
  EXPECT_EQ(categories[0].name.view(), "Edges");
  EXPECT_EQ(categories[1].name.view(), "_Third");
  EXPECT_EQ(categories[2].name.view(), "blur") << "named as its first effect wrote it";
  ASSERT_EQ(categories[2].effects.size(), 2u);
  EXPECT_EQ(categories[2].effects[0].effect->name.view(), "Blur");
  EXPECT_EQ(categories[0].effects[0].effect->name.view(), "Mosaic");

  runeffect_hook = [](int32_t e, bool batch) { note_call("run " + std::to_string(e) + (batch ? " again" : "")); };
  const int32_t image = image_with_layers(1);
  image_table[image].color_model = color_model_cmyk;
  build(build_effects_menu);
  EXPECT_EQ(top->items[2].caption.view(), "Edges");
  EXPECT_TRUE(top->items[3].flags & mi_separator);
  EXPECT_EQ(top->items[3].caption.view(), "External");
  EXPECT_EQ(top->items[4].caption.view(), "Third");
  EXPECT_EQ(top->items[5].caption.view(), "blur");
  const tmenurecord* edges = top->items[2].submenu;
  // An item's id comes from its place in the sorted category: Mosaic 101, Sharpen 102, Waves 103.
  // The command gets the registration number instead, so choosing 102 logs "run 1".
  ASSERT_EQ(edges->count, 5) << "three effects, a separator and Explore";
  EXPECT_EQ(edges->items[4].caption.view(), "Explore edges");
  EXPECT_TRUE(greyed(101)) << "Mosaic is running";
  EXPECT_FALSE(greyed(102)) << "Sharpen works on CMYK";
  EXPECT_TRUE(greyed(103)) << "Waves is for animations";
  EXPECT_EQ(top->items[4].submenu->count, 1) << "no Explore under an external category";
  EXPECT_TRUE(greyed(1)) << "nothing ran yet";
  EXPECT_TRUE(choose(102));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"run 1"}));

  // Repeat effect: a running effect is not started again.
  static int32_t last = 0;
  last_effect_ptr = &last;
  last = 6;
  menu_calls.clear();
  build(build_effects_menu);
  EXPECT_FALSE(greyed(1));
  EXPECT_TRUE(choose(1));
  EXPECT_TRUE(menu_calls.empty()) << "Mosaic still runs";
  // The tree is not built again: the item looks up the last effect, and whether it is running, at
  // the moment it is chosen.
  last = 2;
  EXPECT_TRUE(choose(1));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"run 2 again"}));
  last_effect_ptr = nullptr;
}

TEST_F(Menus, ALayerMaskTargetGreysEveryEffectThatCannotWorkOnAMask) {
  static tplugineffect mask_effects[] = {
      effect("Plain", "Tones", 0, 0), effect("Masked", "Tones", 8192, 0), effect("Ink", "Tones", 8192 | 128, 0)};
  // Sorted by name these become Ink, Masked and Plain. In the cases below Plain is refused on the
  // mask and in CMYK, Masked only in CMYK, and Ink nowhere, so the two conditions show up
  // separately.
  for (int32_t n = 1; n <= 3; ++n) plugin_effects[n] = &mask_effects[n - 1];
  plugin_effect_count = 3;
  runeffect_hook = [](int32_t, bool) {};
  const int32_t image = image_with_layers(1);
  // Ids of the sorted category: 101 Ink, 102 Masked, 103 Plain.
  const struct {
    int32_t model, target;
    bool ink, masked, plain;  // greyed
  } cases[] = {
      {color_model_rgb, edit_target_layer, false, false, false},
      {color_model_rgb, edit_target_mask, false, false, true},
      {color_model_cmyk, edit_target_mask, false, true, true},
      {color_model_cmyk, edit_target_layer, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << ", target " << c.target);
    image_table[image].color_model = c.model;
    image_table[image].edit_target = c.target;
    build(build_effects_menu);
    EXPECT_EQ(greyed(101), c.ink);
    EXPECT_EQ(greyed(102), c.masked);
    EXPECT_EQ(greyed(103), c.plain);
  }
  image_table[image].color_model = color_model_rgb;
  image_table[image].edit_target = edit_target_layer;
  plugin_effect_count = 0;
}

// Item 804 is the first layout and each following id the next, so 805 loads number 2, while 802
// passes 0. Reset all palettes loads the layout last taken from the list and does nothing while
// current_layout is 0.
TEST_F(Menus, TheLayoutListLoadsItsEntriesAndResetAllPalettesOnlyALayoutFromIt) {
  menu_commands.savelayout = [] { note_call("save"); };
  menu_commands.loadlayout = [](int32_t n) { note_call("load " + std::to_string(n)); };
  const std::vector<string255> kept_table = layout_table;
  const int32_t kept_count = layout_count, kept_current = current_layout;
  layout_table = {string255("Evening"), string255("Painting")};
  layout_count = 2;
  build(build_settings_menu);
  EXPECT_EQ(caption(804), "Evening");
  EXPECT_EQ(caption(805), "Painting");
  for (int32_t id : {801, 802, 805}) EXPECT_TRUE(choose(id)) << id;
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"save", "load 0", "load 2"}));

  menu_calls.clear();
  current_layout = 0;
  build(build_window_menu);
  EXPECT_EQ(caption(22), "Reset all palettes");
  EXPECT_TRUE(choose(22));
  EXPECT_TRUE(menu_calls.empty()) << "no layout was taken from the list";
  current_layout = 2;
  EXPECT_TRUE(choose(22));
  EXPECT_EQ(menu_calls, (std::vector<std::string>{"load 2"}));

  layout_table = kept_table;
  layout_count = kept_count;
  current_layout = kept_current;
  menu_commands.savelayout = nullptr;
  menu_commands.loadlayout = nullptr;
}

TEST_F(Menus, TheThemeListMarksTheActiveSkinOrSaysNone) {
  build(build_settings_menu);
  const tmenurecord* themes = item(4)->submenu;
  ASSERT_EQ(themes->count, 1);
  EXPECT_TRUE(themes->items[0].flags & mi_greyed);
  skin_table = {string255("Blue"), string255("Default")};
  skin_count = 2;
  active_skin = "Default";
  build(build_settings_menu);
  // The rebuilt menu has items of its own, so the submenu is fetched again; the earlier pointer
  // belongs to the tree before it.
  themes = item(4)->submenu;
  ASSERT_EQ(themes->count, 2);
  EXPECT_FALSE(themes->items[0].flags & mi_check);
  EXPECT_TRUE(themes->items[1].flags & mi_check);
  EXPECT_TRUE(themes->items[1].flags & mi_bold);
}

TEST_F(Menus, SettingsTogglesFlipTheirFlagsAndCaptions) {
  show_rulers = -1;
  snap_to_grid = 0;
  build(build_settings_menu);
  EXPECT_EQ(caption(403), "Hide rulers");
  EXPECT_EQ(item(403)->shortcut.view(), "Ctrl+R");
  EXPECT_TRUE(choose(403));
  EXPECT_EQ(show_rulers, 0);
  // A toggle writes -1 or 0 into the setting at once, but the caption and the mark belong to the
  // tree as built, hence the rebuild before they are read again.
  EXPECT_TRUE(choose(604));
  EXPECT_EQ(snap_to_grid, -1);
  build(build_settings_menu);
  EXPECT_EQ(caption(403), "Show rulers");
  EXPECT_TRUE(item(604)->state);
}

// The listed title ends before the "@", drops control bytes and loses trailing details. A sized
// title also loses the word before the "@", as with 640x480; in an unsized one that word may
// belong to the name, as with "my photo.png", and is kept.
TEST_F(Menus, TheWindowListNamesImageWindowsWithoutTheirDetails) {
  // sized: an HDR image's title, whose word before the "@" is its size.
  const struct {
    const char* title;
    bool sized;
    const char* listed;
  } titles[] = {{"photo.gv (RGB) @ 100%", true, "photo.gv"},
                {"photo.gv @100%", true, "photo.gv"},
                {"plain title", false, "plain title"},
                {"tab\x09here", false, "tabhere"},
                {"@start", false, ""},
                {"\x07my photo.png\x06 \x07@ 100%\x06 (RGB)\x06", false, "my photo.png"},
                {"\x07my photo.hdr\x06 640x480 \x07@ 50%\x06 (HDR)\x06", true, "my photo.hdr"},
                {"my photo.png", false, "my photo.png"}};
  for (const auto& t : titles) EXPECT_EQ(window_list_title(t.title, t.sized), t.listed) << t.title;
}

TEST_F(Menus, TheWindowListCutsTheSizeOnlyFromHdrImageTitles) {
  current_workspace = 1;
  const int32_t photo = image_with_layers(1);
  const int32_t sky = image_with_layers(1, color_model_hdr);
  image_table[photo].name = "my photo.png";
  image_table[sky].name = "my sky.hdr";
  for (int32_t image : {photo, sky}) {
    twinrecord& w = window_table[image_table[image].window];
    w.doc_kind = 1;
    // The title is worked out from the image's record instead of being a fixed text, so the HDR
    // window really carries its 40x30 and the menu has something to cut.
    w.title_proc = image_title;
  }
  EXPECT_FALSE(window_title_sized(image_table[photo].window));
  EXPECT_TRUE(window_title_sized(image_table[sky].window));
  EXPECT_NE(window_caption(image_table[sky].window).str().find("40x30"), std::string::npos) << "the size is in the title";
  build(build_window_menu);
  EXPECT_EQ(caption(24), "1.\x09\x11" "my photo.png");
  EXPECT_EQ(caption(25), "2.\x09\x11" "my sky.hdr");
}

// Four windows, two of them listed: a tool window is left out, and so is one of workspace 2.
// Workspace 0 means that the window belongs to every workspace. The entries start at item 24,
// behind the separator at 23.
TEST_F(Menus, TheWindowMenuListsTheWindowsOfThisWorkspace) {
  current_workspace = 1;
  const int32_t a = create_window(10, 40, 100, 100, "first.gv @ 50% (RGB)", wf_close);
  const int32_t tool = create_window(10, 40, 100, 100, "Tools", wf_tool);
  const int32_t b = create_window(10, 40, 100, 100, "second", wf_close);
  window_table[b].workspace = 2;
  const int32_t c = create_window(10, 40, 100, 100, "everywhere", wf_close);
  window_table[c].workspace = 0;
  static_cast<void>(tool);
  build(build_window_menu);
  EXPECT_EQ(window_list(), (std::vector<int32_t>{a, c}));
  EXPECT_TRUE(item(23)->flags & mi_separator);
  // The text is joined from two strings because a hex escape takes in as many hex digits as follow
  // it: written in one piece, the "f" of "first" would become part of the escape.
  EXPECT_EQ(caption(24), std::string("1.\x09\x11") + "first.gv");
  EXPECT_EQ(caption(25), std::string("2.\x09\x11") + "everywhere");
  EXPECT_TRUE(item(25)->state) << "the active window is marked";
  EXPECT_TRUE(choose(24));
  EXPECT_EQ(active_window, a);
}

// The caption names what the next click does. Hiding sets the window's hidden flag and leaves the
// window in the table, so the second click can bring the same one back.
TEST_F(Menus, ShowToolsAppearsWhileAWindowIsHidden) {
  const int32_t tool = create_window(10, 40, 100, 100, "Tools", wf_tool);
  build(build_window_menu);
  EXPECT_EQ(caption(1), "Hide tools");
  EXPECT_TRUE(choose(1));
  EXPECT_TRUE(window_table[tool].hidden);
  build(build_window_menu);
  EXPECT_EQ(caption(1), "Show tools");
  EXPECT_TRUE(choose(1));
  EXPECT_FALSE(window_table[tool].hidden);
}

// Each adjustment is offered on the layouts it changes; the adjustment and fill layers on 8-bit RGB.
TEST_F(Menus, AdjustmentsAreOfferedOnTheLayoutsTheyChange) {
  for (void (**hook)(int32_t, bool) : {&image_adjust_hue_hook, &image_adjust_balance_hook,
                                       &image_adjust_desaturate_hook, &image_adjust_invert_hook})
    *hook = [](int32_t, bool) {};
  menu_commands.image_adjust_contrast = menu_commands.image_adjust_gamma = [](int32_t, bool) {};
  menu_commands.image_adjust_tonecolors = menu_commands.image_adjust_exposure = [](int32_t) {};
  menu_commands.image_adjust_posterize = menu_commands.image_adjust_threshold = [](int32_t) {};
  menu_commands.add_adjustment_layer = [](int32_t, int32_t, bool) {};
  // Image menu: 109 hue, 110 balance, 111 brightness and contrast, 112 gamma, 114 tone colours,
  // 115 exposure, 117 desaturate, 118 invert, 119 posterize, 120 threshold; Layer menu: 1001 colour
  // fill, 1101 Levels layer.
  struct tlayoutcase {
    // The model and the bytes per channel of the case. An id that stands in neither list is not
    // checked for that layout, as with most of them for CMYK at two bytes.
    int32_t model, depth;
    std::vector<int32_t> offered, greyed;
  };
  const tlayoutcase cases[] = {
      {color_model_rgb, 1, {109, 110, 111, 112, 114, 115, 117, 118, 119, 120}, {}},
      {color_model_rgb, 2, {110, 111, 112, 114, 115, 117, 118}, {109, 119, 120}},
      {color_model_lab, 1, {115, 117}, {109, 110, 111, 112, 114, 118, 119, 120}},
      {color_model_cmyk, 1, {111, 112, 115, 118}, {109, 110, 114, 117, 119, 120}},
      {color_model_cmyk, 2, {111, 115, 118}, {112}},
      {color_model_gray, 1, {111, 112, 115, 118}, {109, 110, 114, 117, 119, 120}},
      {color_model_hdr, 4, {109, 110, 112, 114, 115, 117}, {111, 118, 119, 120}},
  };
  const int32_t image = image_with_layers(1);
  for (const tlayoutcase& c : cases) {
    image_table[image].color_model = c.model;
    image_table[image].bytes_per_channel = c.depth;
    tpixellayout layout;
    ASSERT_TRUE(pixel_layout(c.model, c.depth, layout));
    // The pixel size must agree with the model and depth set above, so it is taken from the layout
    // table; the ASSERT stops a case whose combination that table does not know.
    image_table[image].bytes_per_pixel = layout.bytes_per_pixel;
    build(build_image_menu);
    for (int32_t id : c.offered) EXPECT_FALSE(greyed(id)) << c.model << "/" << c.depth << " item " << id;
    for (int32_t id : c.greyed) EXPECT_TRUE(greyed(id)) << c.model << "/" << c.depth << " item " << id;
    build(build_layer_menu);
    const bool layers = c.model == color_model_rgb && c.depth == 1;
    EXPECT_EQ(greyed(1001), !layers) << c.model << "/" << c.depth << " colour fill layer";
    EXPECT_EQ(greyed(1101), !layers) << c.model << "/" << c.depth << " Levels layer";
  }
}
