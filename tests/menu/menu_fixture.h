// A desktop for the menu bar's tests: the 640 x 480 software screen with the object painter and
// scripted input (gui/controls/object_fixture.h), the interface font, the pop-up menus' set-up and
// the menu bar's shortcut words, every hook and the bar's tables put back as they were when the test
// ends; with helpers that find an item of a built menu tree by its
// command number and run its action; the bar's menus with their builders; and the same desktop
// after the program's own set-ups.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/run/startup_hooks.h"
#include "every_hook.h"
#include "gui/controls/object_fixture.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_builders.h"
#include "menu/menubar.h"
#include "os/hooks.h"
#include "program/composition_root.h"
#include "support/build_files.h"
#include "support/render_fixture.h"
#include "support/tempdir.h"

// The eleven menus of the bar with their builders, in the bar's order.
struct tmenu {
  const char* title;
  tmenurecord* (*builder)(tmenutree&);
};
inline const tmenu all_menus[] = {{"File", build_file_menu},       {"Edit", build_edit_menu},
                                  {"Image", build_image_menu},     {"Animation", build_animation_menu},
                                  {"Layer", build_layer_menu},     {"Effects", build_effects_menu},
                                  {"Select", build_select_menu},   {"Settings", build_settings_menu},
                                  {"Window", build_window_menu},   {"Help", build_help_menu},
                                  {"Bug report", build_bug_report_menu}};

class MenuDesktop : public ObjectDesktop {
 protected:
  // The hooks (the menus' commands among them) and the bar's own tables, as the test found them:
  // tests fill them with stand-ins, and some run the program's real set-ups.
  tkeptglobals kept;
  void SetUp() override {
    keep_every_hook(kept);
    kept.keep(menubar_procedures, menubar_move, menu_color, current_menu);
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    menus_setup();
    mainmenu_init();
    menubar_move = 0;
    current_menu = nullptr;
  }
  void TearDown() override {
    if (top) free_menu_tree(top);
    top = nullptr;
    ObjectDesktop::TearDown();
    kept.restore();
  }

  // Builds a menu with the builder; the tree and the top menu are kept until the test ends.
  void build(tmenurecord* (*builder)(tmenutree&)) {
    if (top) free_menu_tree(top);
    tree = tmenutree{};
    top = builder(tree);
    ASSERT_NE(top, nullptr);
  }

  // The item with the command number, searched from the top menu through the submenus; nil when
  // none. Submenus of one tree have their own bases, so a number names one item.
  const tmenuitemrecord* item(int32_t id) const { return find(top, id); }
  static const tmenuitemrecord* find(const tmenurecord* menu, int32_t id) {
    if (!menu) return nullptr;
    for (int32_t n = 0; n < menu->count; ++n) {
      const tmenuitemrecord& it = menu->items[n];
      if (it.id == id && !(it.flags & mi_separator) && !it.submenu) return &it;
      if (const tmenuitemrecord* inner = find(it.submenu, id)) return inner;
    }
    for (int32_t n = 0; n < menu->count; ++n)
      if (menu->items[n].id == id) return &menu->items[n];
    return nullptr;
  }
  // An RGB image with the given number of layers, current and with a window; the top layer
  // current. Needs the image store (start_render_store, support/render_fixture.h).
  int32_t image_with_layers(int32_t layers, int32_t model = color_model_rgb) {
    const int32_t image = create_image(40, 30, "picture.gv", 72.0f, 2, model);
    EXPECT_NE(image, 0);
    for (int32_t l = 2; l <= layers; ++l) add_full_layer(image);
    image_table[image].window = create_window(100, 100, 300, 250, "picture.gv", wf_close | wf_minimize);
    window_table[image_table[image].window].image = image;
    current_image = image;
    return image;
  }

  // The submenu of the top menu's item at the position (1-based).
  const tmenurecord* submenu(int32_t position) const { return top->items[position - 1].submenu; }

  bool greyed(int32_t id) const {
    const tmenuitemrecord* it = item(id);
    EXPECT_NE(it, nullptr) << "no item " << id;
    return it && (it->flags & mi_greyed);
  }
  std::string caption(int32_t id) const {
    const tmenuitemrecord* it = item(id);
    return it ? it->caption.str() : std::string();
  }
  // Runs the item's action as choosing it would; false when it has none.
  bool choose(int32_t id) {
    const auto found = tree.actions.find(id);
    if (found == tree.actions.end() || !found->second) return false;
    found->second();
    return true;
  }

  tmenutree tree;
  tmenurecord* top = nullptr;
};

// The menu desktop after the program's own set-ups: the image store, the hand-over to the start-up
// and its first set-up, so the menus carry the program's real commands.
class WiredDesktop : public MenuDesktop {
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
};
