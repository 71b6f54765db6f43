// The menus as the program wires them: the program entry's hand-over and the layers unit's set-up
// fill the commands, and then no item is left enabled without a command behind it, in every menu
// and in the states an image can be in. A table of items whose owners are built shows that each
// acts when chosen and changes what it should; Layer > Clear all effects takes one history step
// that gives the effects back, and Layer > Text > Edit text runs the text tool's edit mode on the
// current text layer.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/window/layers_window.h"
#include "render/canvas/image_window_hooks.h"
#include "menu/menu_builders.h"
#include "menu/menu_commands.h"
#include "services/online/program_handover.h"
#include "menu/saved_palettes.h"
#include "app/config/config_hooks.h"
#include "app/config/settings_panels.h"
#include "menu_fixture.h"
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

using tbuilder = tmenurecord* (*)(tmenutree&);
struct tmenu {
  const char* title;
  tbuilder builder;
};
const tmenu all_menus[] = {{"File", build_file_menu},       {"Edit", build_edit_menu},
                           {"Image", build_image_menu},     {"Animation", build_animation_menu},
                           {"Layer", build_layer_menu},     {"Effects", build_effects_menu},
                           {"Select", build_select_menu},   {"Settings", build_settings_menu},
                           {"Window", build_window_menu},   {"Help", build_help_menu},
                           {"Bug report", build_bug_report_menu}};

// Menu ids of the Layer menu.
constexpr int32_t layer_remove = 4, clear_all_effects = 115, edit_text = 201, add_mask_show_all = 301,
                  disable_mask = 402, move_up = 602, move_down = 603, horizontal_flip = 507;
// Of the Edit and Settings menus.
constexpr int32_t erase_history = 22, show_rulers_item = 403;
// Of the Window menu.
constexpr int32_t show_layers = 10;

class WiredMenus : public MenuDesktop {
 protected:
  ttempdir base;
  void SetUp() override {
    MenuDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(base));
    hand_over_to_startup();
    call_hook(startup_hooks.init_proc1);
    current_image = 0;
  }
  void TearDown() override {
    if (top) free_menu_tree(top);
    top = nullptr;
    stop_render_store();
    MenuDesktop::TearDown();
  }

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

// Every item's shown key, for the items that have a command, into out ("title > caption: label").
void shown_keys(const char* title, const tmenurecord* menu, const tmenutree& tree,
                std::vector<std::pair<std::string, std::string>>& out) {
  for (int32_t n = 0; n < menu->count; ++n) {
    const tmenuitemrecord& it = menu->items[n];
    if (it.submenu) {
      shown_keys(title, it.submenu, tree, out);
      continue;
    }
    const auto action = tree.actions.find(it.id);
    if (it.shortcut.empty() || action == tree.actions.end() || !action->second) continue;
    out.emplace_back(std::string(title) + " > " + it.caption.str(), it.shortcut.str());
  }
}

}  // namespace

// A key a menu shows beside an item works: the main loop takes it (an item whose command's owner
// is not built yet has no command and is greyed; its key is not asked for until it has one).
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
      shown_keys(menu.title, top, tree, keys);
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
    tbuilder menu;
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
  EXPECT_TRUE(greyed(12)) << "Frame timing";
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
