// The menus as the program wires them: the program entry's hand-over and the layers unit's set-up
// fill the commands, and then no item is left enabled without a command behind it, in every menu
// and in the states an image can be in. A table of items whose owners are built shows that each
// acts when chosen and changes what it should; Layer > Clear all effects takes one history step
// that gives the effects back, and Layer > Text > Edit text runs the text tool's edit mode on the
// current text layer. Image > Guidelines > Create from layer frames the layer's content with four
// guides as one step; Animation > Frame timing sets the frames' ticks through its dialog (Cancel
// keeps them); Layer > Live effects > Copy and Paste layer style carry a layer's effects to another
// layer with equal settings as one step that Undo takes back, and Save as style writes the style.
// Every key a menu shows beside an item is taken by the main loop.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/records/blend_codes.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "adjust/styles/layer_styles.h"
#include "app/config/config.h"
#include "app/resources/styles.h"
#include "commands/animation.h"
#include "commands/commands_defaults.h"
#include "gui/interaction/wheel.h"
#include "liveeffects/effect_lists.h"
#include "liveeffects/style_kinds.h"
#include "render/overlays/guides.h"
#include "support/window_objects.h"
#include "image/undo/undo_store.h"
#include "layers/window/layers_window.h"
#include "render/canvas/image_window_hooks.h"
#include "menu/menu_builders.h"
#include "menu/menu_commands.h"
#include "program/composition_root.h"
#include "menu/saved_palettes.h"
#include "app/config/config_hooks.h"
#include "app/config/settings_panels.h"
#include "menu_fixture.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "app/resources/keyboard_layouts.h"
#include "app/config/settings_tools.h"
#include "tools/text/text_keymap.h"
#include "support/render_fixture.h"
#include "support/test_fonts.h"
#include "tools/text/text_state.h"

namespace {

// Menu ids of the Layer menu.
constexpr int32_t layer_remove = 4, clear_all_effects = 115, edit_text = 201, add_mask_show_all = 301,
                  disable_mask = 402, move_up = 602, move_down = 603, horizontal_flip = 507;
// Of the Edit and Settings menus.
constexpr int32_t erase_history = 22, show_rulers_item = 403;
// Of the Window menu.
constexpr int32_t show_layers = 10;

class WiredMenus : public WiredDesktop {
 protected:

  // One live effect (a drop shadow) on the layer.
  static void give_effect(int32_t image, int32_t layer) {
    tlayerrecord& l = *image_layer(image, layer);
    mem_alloc(l.effects, int64_t{sizeof(teffectrecord)});
    l.effects[0] = teffectrecord{};
    l.effects[0].kind = 5;
    l.effects[0].enabled = -1;
    l.effect_count = 1;
  }
  // The current layer made a text layer with an empty text whose box is (5, 6)-(30, 20).
  static void make_text_layer(int32_t image) {
    tlayerrecord& l = *image_layer(image, image_table[image].current_layer);
    l.kind = layer_kind_text;
    mem_alloc(l.text_record, int64_t{sizeof(ttextlayerrecord)});
    *l.text_record = ttextlayerrecord{};
    l.text_record->version = 256;
    l.text_record->box_x1 = 5, l.text_record->box_y1 = 6, l.text_record->box_x2 = 30, l.text_record->box_y2 = 20;
  }

  // Every item of the tree that is not greyed carries a command; reports each one that does not.
  void expect_enabled_items_act(const char* title, const tmenurecord* menu) {
    for (int32_t n = 0; n < menu->count; ++n) {
      const tmenuitemrecord& it = menu->items[n];
      if (it.submenu) {
        expect_enabled_items_act(title, it.submenu);
        continue;
      }
      if ((it.flags & (mi_separator | mi_greyed)) != 0) continue;
      const auto action = tree.actions.find(it.id);
      EXPECT_TRUE(action != tree.actions.end() && action->second)
          << title << " > \"" << it.caption.str() << "\" (" << it.id << ") can be chosen but runs nothing";
    }
  }
};

}  // namespace

TEST_F(WiredMenus, NoItemCanBeChosenWithoutACommandInAnyStateOfTheImage) {
  struct tstate {
    const char* name;
    std::function<void(int32_t image)> make;  // nil: no image at all
  };
  const tstate states[] = {
      {"no image", nullptr},
      {"two raster layers", [](int32_t) {}},
      {"a layer with live effects", [](int32_t image) { give_effect(image, 2); }},
      {"a text layer", [](int32_t image) { make_text_layer(image); }},
      {"a mask and a selection",
       [](int32_t image) {
         call_hook(menu_commands.addlayermask, 255);
         call_hook(selectall_hook, image);
       }},
      {"an animation", [](int32_t image) { image_table[image].animation = -1; }},
  };
  for (const tstate& state : states) {
    SCOPED_TRACE(state.name);
    current_image = 0;
    if (state.make) state.make(image_with_layers(2));
    for (const tmenu& menu : all_menus) {
      build(menu.builder);
      expect_enabled_items_act(menu.title, top);
    }
  }
}

namespace {

// The key a label names: its modifier words and its key (SDL symbol); false for a name it does not
// know.
struct tlabelkey {
  int32_t key = 0;
  bool shift = false, ctrl = false, alt = false;
};
bool key_of_label(const std::string& label, tlabelkey& k) {
  std::vector<std::string> parts;
  if (label.size() == 1) {
    parts.push_back(label);
  } else {
    size_t start = 0;
    for (size_t plus; (plus = label.find('+', start)) != std::string::npos; start = plus + 1)
      parts.push_back(label.substr(start, plus - start));
    parts.push_back(label.substr(start));
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "Shift") k.shift = true;
    else if (parts[i] == "Ctrl") k.ctrl = true;
    else if (parts[i] == "Alt") k.alt = true;
    else return false;
  }
  const std::string& name = parts.back();
  static const struct {
    const char* name;
    int32_t key;
  } named[] = {{"Del", SDLK_DELETE}, {"Tab", SDLK_TAB},        {"Min", SDLK_MINUS},       {"Minus", SDLK_MINUS},
               {"-", SDLK_MINUS},    {"Plus", SDLK_PLUS},      {"+", SDLK_PLUS},          {"BkSp", SDLK_BACKSPACE},
               {",", SDLK_COMMA},    {".", SDLK_PERIOD},       {"[", SDLK_LEFTBRACKET},   {"]", SDLK_RIGHTBRACKET}};
  for (const auto& n : named)
    if (name == n.name) return k.key = n.key, true;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return k.key = SDLK_a + (name[0] - 'A'), true;
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return k.key = SDLK_0 + (name[0] - '0'), true;
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return k.key = SDLK_F1 + n - 1, true;
  }
  return false;
}

// Every item's shown key into out ("title > caption: label"), greyed or not: a key that is shown
// must work wherever the item is enabled, and the hooks behind some items are filled only by
// set-ups this desktop does not run.
void shown_keys(const char* title, const tmenurecord* menu, std::vector<std::pair<std::string, std::string>>& out) {
  for (int32_t n = 0; n < menu->count; ++n) {
    const tmenuitemrecord& it = menu->items[n];
    if (it.submenu) {
      shown_keys(title, it.submenu, out);
      continue;
    }
    if (it.shortcut.empty()) continue;
    out.emplace_back(std::string(title) + " > " + it.caption.str(), it.shortcut.str());
  }
}

}  // namespace

// A key a menu shows beside an item works: the main loop takes it.
TEST_F(WiredMenus, EveryKeyAMenuShowsIsTakenByTheMainLoop) {
  struct tstate {
    const char* name;
    std::function<void(int32_t image)> make;  // nil: no image at all
  };
  const tstate states[] = {
      {"no image", nullptr},
      {"an image", [](int32_t) {}},
      {"an animation", [](int32_t image) { image_table[image].animation = -1; }},
  };
  int32_t checked = 0;
  for (const tstate& state : states) {
    SCOPED_TRACE(state.name);
    current_image = 0;
    if (state.make) state.make(image_with_layers(2));
    for (const tmenu& menu : all_menus) {
      build(menu.builder);
      std::vector<std::pair<std::string, std::string>> keys;
      shown_keys(menu.title, top, keys);
      for (const auto& [item, label] : keys) {
        tlabelkey k;
        ASSERT_TRUE(key_of_label(label, k)) << item << ": no key is named \"" << label << "\"";
        EXPECT_TRUE(key_bound(k.key, k.shift, k.ctrl, k.alt)) << item << " shows " << label << ", which does nothing";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 60) << "the menus' keys were found";
}

TEST_F(WiredMenus, ItemsWhoseOwnersAreBuiltActWhenChosen) {
  struct tcase {
    const char* what;
    tmenurecord* (*menu)(tmenutree&);
    int32_t id;
    std::function<void(int32_t image)> before;        // the state the item needs
    std::function<bool(int32_t image)> changed;       // what choosing it must have done
    int32_t answer = 0;                               // the key that answers its question, if any
  };
  const tcase cases[] = {
      {"Layer > Remove layer", build_layer_menu, layer_remove, [](int32_t) {},
       [](int32_t image) { return image_table[image].layer_count == 1; }, SDLK_y},
      {"Layer > Arrange layer > Move down", build_layer_menu, move_down, [](int32_t) {},
       [](int32_t image) { return image_table[image].current_layer == 1; }},
      {"Layer > Arrange layer > Move up", build_layer_menu, move_up,
       [](int32_t image) { image_table[image].current_layer = 1; },
       [](int32_t image) { return image_table[image].current_layer == 2; }},
      {"Layer > Add layer mask > Show all", build_layer_menu, add_mask_show_all, [](int32_t) {},
       [](int32_t image) { return image_layer(image, 2)->has_mask != 0; }},
      {"Layer > Mask manipulation > Disable mask", build_layer_menu, disable_mask,
       [](int32_t) { call_hook(menu_commands.addlayermask, 255); },
       [](int32_t image) { return image_layer(image, 2)->mask_enabled == 0; }},
      {"Layer > Transform > Horizontal flip", build_layer_menu, horizontal_flip,
       [](int32_t image) { undo_clear(image); },
       [](int32_t image) { return undo_history[image].step_count == 1; }},
      {"Layer > Live effects > Clear all effects", build_layer_menu, clear_all_effects,
       [](int32_t image) { give_effect(image, 2); },
       [](int32_t image) { return image_layer(image, 2)->effect_count == 0; }},
      {"Edit > Erase image history", build_edit_menu, erase_history,
       [](int32_t image) { ASSERT_TRUE(undo_add(image, 2, undo_kind_layer_properties, "step")); },
       [](int32_t image) { return undo_history[image].step_count == 0; }},
      {"Settings > Rulers > Show rulers", build_settings_menu, show_rulers_item,
       [](int32_t) { show_rulers = 0; }, [](int32_t) { return show_rulers != 0; }},
      {"Window > Show layers", build_window_menu, show_layers, [](int32_t) {},
       [](int32_t) { return window_in_use(layers_window); }},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t image = image_with_layers(2);
    c.before(image);
    build(c.menu);
    ASSERT_NE(item(c.id), nullptr);
    EXPECT_FALSE(greyed(c.id));
    if (c.answer) script_key(c.answer, c.answer);
    EXPECT_TRUE(choose(c.id)) << "no command";
    EXPECT_TRUE(scripted_events.empty()) << "its question was never asked";
    EXPECT_TRUE(c.changed(image)) << "chosen, but it changed nothing";
    if (window_in_use(layers_window)) closelayerinfo();
    free_image(image);
  }
}

TEST_F(WiredMenus, ClearAllEffectsRemovesTheLayersEffectsWithOneHistoryStepThatGivesThemBack) {
  const int32_t image = image_with_layers(2);
  give_effect(image, 2);
  undo_clear(image);
  build(build_layer_menu);
  ASSERT_FALSE(greyed(clear_all_effects)) << "a raster layer with a live effect";
  ASSERT_TRUE(choose(clear_all_effects));
  EXPECT_EQ(image_layer(image, 2)->effect_count, 0);
  ASSERT_EQ(undo_history[image].step_count, 1) << "one history step";
  EXPECT_EQ(undo_history[image].steps[0].kind, undo_kind_effects);
  EXPECT_EQ(undo_history[image].steps[0].description.str(), "Clear effects");
  EXPECT_NE(image_table[image].modified, 0);

  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  undo_step(image, x1, y1, x2, y2);
  ASSERT_EQ(image_layer(image, 2)->effect_count, 1) << "undone, the effect is back";
  EXPECT_EQ(image_layer(image, 2)->effects[0].kind, 5);
  build(build_layer_menu);
  EXPECT_FALSE(greyed(clear_all_effects));

  // Without any live effect there is nothing to clear.
  image_layer(image, 1)->effect_count = 0;
  image_table[image].current_layer = 1;
  build(build_layer_menu);
  EXPECT_TRUE(greyed(clear_all_effects));
}

TEST_F(WiredMenus, EditTextRunsTheTextToolsEditModeOnTheCurrentTextLayer) {
  std::string sans, mono;
  ASSERT_NO_FATAL_FAILURE(start_test_fonts(sans, mono));
  start_text_editing();
  // A real image window, whose picture edit mode maps its points to.
  const int32_t image = new_image_window(80, 60, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  current_image = image;
  add_full_layer(image);
  build(build_layer_menu);
  EXPECT_TRUE(greyed(edit_text)) << "a raster layer has no text to edit";
  make_text_layer(image);
  build(build_layer_menu);
  ASSERT_FALSE(greyed(edit_text));

  // Edit mode runs its own loop over the event pump; the pump's reader notes what it finds while
  // the loop runs, and Escape ends it.
  static int32_t editing_seen, state_seen;
  editing_seen = state_seen = 0;
  tablet_reader_hook = [](int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
    if (text_editing) {
      editing_seen = text_editing;
      state_seen = text_state;
    }
    return feed_scripted_event(x, y, buttons, pressure);
  };
  script_key(SDLK_ESCAPE, 27);
  const int32_t layers = image_table[image].layer_count, text_layer = image_table[image].current_layer;
  ASSERT_TRUE(choose(edit_text));
  EXPECT_NE(editing_seen, 0) << "edit mode never ran";
  EXPECT_EQ(state_seen, 2) << "edit mode did not open the existing text layer";
  EXPECT_EQ(image_table[image].layer_count, layers) << "no new text layer was made";
  EXPECT_EQ(image_table[image].current_layer, text_layer);
  EXPECT_EQ(text_editing, 0) << "Escape ended edit mode";
  EXPECT_TRUE(scripted_events.empty());

  stop_text_editing();
  textfonts_close();
  mem_free(text_fonts);
  mem_free(text_chars);
  text_charcount = 0;
  free_menu(text_style_menu);
}

TEST_F(WiredMenus, ThePlacementsOfTheWindowsTheProgramReopensAreItsOwnAndTheOthersAreKeptAsRead) {
  EXPECT_EQ(tool_windows_managed_hook, saved_window_managed);
  for (const twindowplacement* p :
       {&tool_window_placement, &layer_window_placement, &zoom_window_placement, &clipboard_window_placement,
        &color_window_placement, &navigator_window_placement, &tool_setup_window_placement,
        &workspace_window_placement, &brush_window_placement, &pattern_window_placement, &texture_window_placement,
        &animation_window_placement, &optimize_window_placement})
    EXPECT_TRUE(saved_window_managed(*p));
  // Its window is not built yet: what the file says is written back.
  EXPECT_FALSE(saved_window_managed(assistant_window_placement));
}

TEST_F(WiredMenus, TheFrameItemsFollowTheCurrentFrameAndTheWindowItemsOpenAndCloseTheAnimationWindow) {
  call_hook(startup_hooks.init_proc2);
  image_window_setup();
  const int32_t image = image_with_layers(3);
  image_table[image].animation = -1;
  image_table[image].current_layer = 1;
  // Arrange frame (201 to beginning, 202 backward, 203 forward, 204 to end) and Go to frame (301
  // first, 302 previous, 303 next, 304 last).
  build(build_animation_menu);
  for (int32_t id : {201, 202, 301, 302}) EXPECT_TRUE(greyed(id)) << "on frame 1: " << id;
  for (int32_t id : {203, 204, 303, 304}) EXPECT_FALSE(greyed(id)) << "on frame 1: " << id;
  EXPECT_FALSE(greyed(12)) << "Frame timing";
  EXPECT_TRUE(choose(304));
  EXPECT_EQ(image_table[image].current_layer, 3);
  build(build_animation_menu);
  for (int32_t id : {203, 204, 303, 304}) EXPECT_TRUE(greyed(id)) << "on the last frame: " << id;
  EXPECT_TRUE(choose(302));
  EXPECT_EQ(image_table[image].current_layer, 2);

  constexpr int32_t animation_item = 15;
  build(build_window_menu);
  EXPECT_EQ(caption(animation_item), "Show animation control");
  EXPECT_TRUE(choose(animation_item));
  EXPECT_TRUE(window_in_use(animation_window));
  build(build_window_menu);
  EXPECT_EQ(caption(animation_item), "Hide animation control");
  EXPECT_TRUE(choose(animation_item));
  EXPECT_EQ(animation_window, 0);
  if (window_in_use(animation_window)) call_hook(menu_commands.closeanimationcontrols);
  free_image(image);
}

TEST_F(WiredMenus, CreateFromLayerFramesTheLayersContentWithFourGuidesAsOneStep) {
  constexpr int32_t guides_from_layer_item = 1602;
  build(build_image_menu);
  EXPECT_TRUE(greyed(guides_from_layer_item)) << "no image";
  const int32_t image = image_with_layers(2);
  // The content box measured before the pixels change, as a paint stroke's display would.
  int32_t bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  layer_content_box(image, 2, bx1, by1, bx2, by2, false);
  // Layer 2 is transparent but for the rectangle (5, 3)-(14, 9).
  tlayerrecord& l = *image_layer(image, 2);
  std::vector<uint8_t> row(size_t(l.width) * 4);
  for (int32_t y = 0; y < l.height; ++y) {
    for (int32_t x = 0; x < l.width; ++x) row[size_t(x) * 4 + 3] = (x >= 5 && x <= 14 && y >= 3 && y <= 9) ? 0 : 255;
    vbuffer_write_row(0, y, l.width * 4 - 1, l.pixels, row.data());
  }
  undo_clear(image);
  build(build_image_menu);
  ASSERT_FALSE(greyed(guides_from_layer_item));
  ASSERT_TRUE(choose(guides_from_layer_item));
  const timagerecord& r = image_table[image];
  std::vector<std::pair<int32_t, int32_t>> guides;
  for (int32_t i = 0; i < r.guide_count; ++i) guides.emplace_back(r.guides[i].kind, r.guides[i].position);
  EXPECT_EQ(guides, (std::vector<std::pair<int32_t, int32_t>>{
                        {guide_horizontal, 3}, {guide_horizontal, 10}, {guide_vertical, 5}, {guide_vertical, 15}}))
      << "at the top and left rows of the content and past its bottom and right";
  ASSERT_EQ(undo_history[image].step_count, 1);
  EXPECT_EQ(undo_history[image].steps[0].kind, undo_kind_guides);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  undo_step(image, x1, y1, x2, y2);
  EXPECT_EQ(image_table[image].guide_count, 0) << "undone";
  // The content changes again within one tick of the clock after the box was measured: the command
  // still measures the content as it is now.
  layer_content_box(image, 2, bx1, by1, bx2, by2, false);
  for (int32_t y = 0; y < l.height; ++y) {
    for (int32_t x = 0; x < l.width; ++x) row[size_t(x) * 4 + 3] = (x >= 1 && x <= 2 && y >= 1 && y <= 2) ? 0 : 255;
    vbuffer_write_row(0, y, l.width * 4 - 1, l.pixels, row.data());
  }
  image_table[image].change_stamp = l.box_stamp = static_cast<int32_t>(get_ticks());
  guides_from_layer(image);
  guides.clear();
  for (int32_t i = 0; i < r.guide_count; ++i) guides.emplace_back(r.guides[i].kind, r.guides[i].position);
  EXPECT_EQ(guides, (std::vector<std::pair<int32_t, int32_t>>{
                        {guide_horizontal, 1}, {guide_horizontal, 3}, {guide_vertical, 1}, {guide_vertical, 3}}));
  free_image(image);
}

TEST_F(WiredMenus, FrameTimingSetsTheTicksOfEveryFrameThroughItsDialog) {
  constexpr int32_t frame_timing_item = 12;
  call_hook(startup_hooks.init_proc2);
  const int32_t image = image_with_layers(3);
  build(build_animation_menu);
  EXPECT_TRUE(greyed(frame_timing_item)) << "a still image has no frames";
  image_table[image].animation = -1;
  frame_ticks = 2;
  // The wheel over the dialog's field, then a click on one of its buttons (OK first, Cancel second).
  auto set_in_dialog = [&](int32_t step, size_t button) {
    build(build_animation_menu);
    ASSERT_FALSE(greyed(frame_timing_item));
    ASSERT_TRUE(choose(frame_timing_item));
    const int32_t w = frame_timing_window;
    ASSERT_TRUE(window_in_use(w));
    EXPECT_EQ(window_table[w].title, "Frame timing");
    const tpixelrect area = object_area(w);
    const std::vector<tobject> spins = objects_of_type(w, ot_int_spin);
    const std::vector<tobject> boxes = objects_of_type(w, ot_checkbox);
    const std::vector<tobject> buttons = objects_of_type(w, ot_button);
    ASSERT_EQ(spins.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_NE(boxes[0].flags & of_greyed, 0) << "the one timing is every frame's";
    script_motion(area.x1 + (spins[0].x1 + spins[0].x2) / 2, area.y1 + (spins[0].y1 + spins[0].y2) / 2);
    while (!scripted_events.empty()) processmessages();
    wheel_window(w, step);
    const tobject& b = buttons[button];
    click_in(w, area.x1 + (b.x1 + b.x2) / 2, area.y1 + (b.y1 + b.y2) / 2);
    EXPECT_FALSE(window_in_use(frame_timing_window)) << "the button closed the dialog";
  };
  set_in_dialog(5, 0);
  EXPECT_EQ(frame_ticks, 7) << "OK";
  set_in_dialog(-3, 1);
  EXPECT_EQ(frame_ticks, 7) << "Cancel keeps the ticks";
  set_in_dialog(30, 0);
  EXPECT_EQ(frame_ticks, 25) << "at most 25 ticks, as the Animation window's field";
  free_image(image);
}

TEST_F(WiredMenus, CopyAndPasteLayerStyleCarryTheEffectsAsOneStepThatUndoTakesBack) {
  constexpr int32_t save_style = 116, copy_style = 117, paste_style = 118;
  style_clipboard.clear();
  const int32_t image = image_with_layers(3);
  // Layer 1 has two styles, layer 2 one of its own, layer 3 none.
  put_layer_effects(image, 1,
                    {{style_kind_drop_shadow, -1, 10, {1, 0, 0, 0, 50, 75, 0, 0, 5, 225}},
                     {style_kind_color_overlay, 0, 4, {1, 2, 3, 50}}});
  put_layer_effects(image, 2, {{style_kind_stroke, -1, 6, {2, 100, 0, 0, 255, 2}}});
  image_table[image].current_layer = 3;
  build(build_layer_menu);
  for (int32_t id : {save_style, copy_style, paste_style}) EXPECT_TRUE(greyed(id)) << "no effects, nothing copied: " << id;
  image_table[image].current_layer = 1;
  build(build_layer_menu);
  EXPECT_FALSE(greyed(save_style));
  ASSERT_FALSE(greyed(copy_style));
  EXPECT_TRUE(greyed(paste_style)) << "nothing copied yet";
  ASSERT_TRUE(choose(copy_style));

  image_table[image].current_layer = 2;
  undo_clear(image);
  build(build_layer_menu);
  ASSERT_FALSE(greyed(paste_style));
  ASSERT_TRUE(choose(paste_style));
  const tlayerrecord& from = *image_layer(image, 1);
  const tlayerrecord& to = *image_layer(image, 2);
  ASSERT_EQ(to.effect_count, 2);
  for (int32_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(to.effects[n].kind, from.effects[n].kind);
    EXPECT_EQ(to.effects[n].enabled, from.effects[n].enabled);
    ASSERT_EQ(to.effects[n].setting_count, from.effects[n].setting_count);
    EXPECT_EQ(std::memcmp(to.effects[n].settings, from.effects[n].settings, size_t(from.effects[n].setting_count) * 4), 0)
        << "settings byte for byte";
    EXPECT_NE(to.effects[n].settings, from.effects[n].settings) << "copies of their own";
    EXPECT_NE(to.effects[n].row, nullptr) << "installed by kind";
  }
  ASSERT_EQ(undo_history[image].step_count, 1) << "one history step";
  EXPECT_EQ(undo_history[image].steps[0].kind, undo_kind_effects);
  EXPECT_EQ(undo_history[image].steps[0].description.str(), "paste layer style");
  EXPECT_NE(image_table[image].modified, 0);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  undo_step(image, x1, y1, x2, y2);
  ASSERT_EQ(image_layer(image, 2)->effect_count, 1) << "undone, the layer's own effect is back";
  EXPECT_EQ(image_layer(image, 2)->effects[0].kind, style_kind_stroke);

  // A layer that cannot carry effects takes none: an adjustment layer, a 16-bit image.
  image_layer(image, 3)->kind = layer_kind_adjustment;
  image_table[image].current_layer = 3;
  build(build_layer_menu);
  EXPECT_TRUE(greyed(paste_style)) << "adjustment layer";
  image_layer(image, 3)->kind = layer_kind_raster;
  image_table[image].bytes_per_channel = 2;
  build(build_layer_menu);
  EXPECT_TRUE(greyed(paste_style)) << "16-bit image";
  style_clipboard.clear();
  free_image(image);
}

TEST_F(WiredMenus, SaveAsStyleWritesTheLayersEffectsUnderTheNextFreeName) {
  constexpr int32_t save_style = 116;
  ttempdir user;
  const string255 saved_user = user_folder;
  user_folder = user.path.c_str();
  style_table.clear();
  style_count = 0;
  const int32_t image = image_with_layers(1);
  put_layer_effects(image, 1, {{style_kind_color_overlay, -1, 4, {1, 2, 3, 50}}});
  std::filesystem::create_directories(user.path + "/Styles");
  write_file_bytes(user.path + "/Styles/style001.sty", "taken");
  build(build_layer_menu);
  ASSERT_FALSE(greyed(save_style));
  ASSERT_TRUE(choose(save_style));
  user_folder = saved_user;
  ASSERT_EQ(style_count, 1);
  EXPECT_EQ(style_table[0].path, user.path + "/Styles/style002.sty") << "the first free name";
  EXPECT_EQ(read_file_bytes(user.path + "/Styles/style001.sty"), "taken");
  const std::string file = read_file_bytes(user.path + "/Styles/style002.sty");
  EXPECT_EQ(file.substr(0, 4), "GSTY");
  EXPECT_EQ(style_table[0].preview_width, 64) << "with the window's preview";
  int32_t slots = 0;
  for (int32_t n = 1; n <= image_slot_count; ++n) slots += image_table[n].in_use != 0;
  EXPECT_EQ(slots, 1) << "the preview's image slot is given back";
  style_table.clear();
  style_count = 0;
  free_image(image);
}
