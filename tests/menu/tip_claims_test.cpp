// The tips of the day against the program: every menu a tip names holds the items the tip sends the
// user to, every key a tip names does what it says (shown by a menu item, or a workspace key that
// switches), every window a tip names exists and opens, and what a tip says a window shows, it
// shows. The program's menus are built by their real builders after the real set-ups.
#include <regex>
#include <string>
#include <vector>

#include "app/config/settings_render.h"
#include "app/run/main_loop_internal.h"
#include "commands/image_info.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "menu/menu_builders.h"
#include "menu/menu_commands.h"
#include "menu_fixture.h"
#include "os/input_state.h"
#include "panels/windows/tips.h"
#include "support/window_objects.h"

namespace {

struct ttipmenu {
  const char* title;
  tmenurecord* (*build)(tmenutree&);
};
const ttipmenu tip_menus[] = {{"File", build_file_menu},         {"Edit", build_edit_menu},
                              {"Image", build_image_menu},       {"Animation", build_animation_menu},
                              {"Layer", build_layer_menu},       {"Effects", build_effects_menu},
                              {"Select", build_select_menu},     {"Settings", build_settings_menu},
                              {"Window", build_window_menu},     {"Help", build_help_menu}};

using tpath = std::vector<std::string>;

// The places of the menus each tip sends the user to (title, submenus, item).
struct ttipplaces {
  int32_t tip;
  std::vector<tpath> places;
};
const ttipplaces tip_places[] = {
    {1, {{"Edit", "Undo"}, {"Edit", "Undo history"}}},
    {4, {{"Settings", "Layout", "Save..."}, {"Settings", "Layout", "Load layout"}}},
    {6, {{"Effects", "Repeat effect"}}},
    {7, {{"Effects", "Effect explorer"}}},
    {8, {{"Window", "Go to workspace", "Workspace 9"}}},
    {9, {{"Window", "Hide tools"}}},
    {10, {{"Settings", "Toggle fullscreen"}}},
    {11, {{"Settings", "Rulers", "Show rulers"}}},
    {12, {{"Window", "Show layers"}, {"Window", "Show navigator"}, {"Window", "Show tool options"}}},
    {13,
     {{"Settings", "Grid and guidelines", "Show grid"},
      {"Settings", "Grid and guidelines", "Show guidelines"},
      {"Settings", "Grid and guidelines", "Snap to grid"},
      {"Settings", "Grid and guidelines", "Snap to guidelines"}}},
    {14, {{"Window", "Minimize windows"}}},
    {15, {{"Window", "Next window"}, {"Window", "Previous window"}}},
    {17, {{"Settings", "Select theme"}}},
    {20, {{"File", "New"}}},
    {21, {{"Edit", "Buffers"}}},
    {22, {{"Edit", "Paste as new...", "Image"}}},
    {23, {{"Layer", "Add layer mask"}}},
    {25, {{"Layer", "Merge with previous"}}},
    {26, {{"Select", "Color range..."}}},
    {27, {{"Select", "Save selection"}, {"Select", "Load selection"}}},
    {28, {{"Edit", "Fill with", "Active pattern"}, {"Edit", "Fill with", "Custom color..."}}},
    {29, {{"Image", "Information"}}},
    {30, {{"Image", "Count unique colors"}}},
    {31, {{"Image", "Transform", "Rotate to left"}, {"Layer", "Transform", "Rotate"}}},
    {32, {{"Image", "Crop image"}, {"Image", "Auto crop image..."}}},
    {33, {{"Image", "Image size"}, {"Image", "Canvas size"}, {"Layer", "Transform", "Resize"}}},
    {34, {{"Image", "Adjust", "Levels"}, {"Image", "Adjust", "Color curves"}}},
    {39, {{"Window", "Show brushes"}}},
    {40, {{"Window", "Show brushes"}, {"Window", "Show patterns"}, {"Window", "Show gradients"}}},
    {42, {{"Image", "Duplicate image"}}},
    {45, {{"Effects"}}},
    {44,
     {{"Image", "Transform", "Horizontal flip"},
      {"Layer", "Transform", "Vertical flip"},
      {"Select", "Transform", "Horizontal flip"}}},
    {46, {{"Settings", "Preferences..."}}},
    {47, {{"Help", "Tip of the day..."}}},
};

// The windows a tip may name: each opens from a place of the menus (the Tools window is always
// there; its place hides and shows it).
struct ttipwindow {
  const char* name;
  tpath opener;
};
const ttipwindow tip_windows[] = {
    {"Tools", {"Window", "Hide tools"}},        {"Colors", {"Window", "Show color picker"}},
    {"Layers", {"Window", "Show layers"}},      {"Tool options", {"Window", "Show tool options"}},
    {"Navigator", {"Window", "Show navigator"}}, {"Information", {"Image", "Information"}},
};

std::string tip_claims_caption(const tmenuitemrecord& it) { return std::string(it.caption.view()); }

// The item at the path below the menu; nil when there is none.
const tmenuitemrecord* tip_claims_find(const tmenurecord* menu, const tpath& path, size_t from) {
  for (int32_t n = 0; menu && n < menu->count; ++n) {
    const tmenuitemrecord& it = menu->items[n];
    if (tip_claims_caption(it) != path[from]) continue;
    if (from + 1 == path.size()) return &it;
    return tip_claims_find(it.submenu, path, from + 1);
  }
  return nullptr;
}

// Every shortcut text the menus show.
void tip_claims_shortcuts(const tmenurecord* menu, std::vector<std::string>& out) {
  for (int32_t n = 0; menu && n < menu->count; ++n) {
    const tmenuitemrecord& it = menu->items[n];
    if (!it.shortcut.empty()) out.emplace_back(it.shortcut.view());
    tip_claims_shortcuts(it.submenu, out);
  }
}

// The texts of a window's title tabs and labels.
std::vector<std::string> tip_claims_texts(int32_t window) {
  std::vector<std::string> out;
  for (const tobject& o : objects_of(window)) {
    if (o.type == ot_label) out.push_back(label_text(o));
    if (o.type == ot_title_tab) {
      const uint8_t* t = o.payload + sizeof(void*);
      out.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
    }
  }
  return out;
}

bool tip_claims_has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

class TipClaims : public WiredDesktop {
 protected:
  std::vector<tmenutree> trees{std::size(tip_menus)};
  std::vector<tmenurecord*> tops;
  std::vector<int32_t> kept_toggles;
  void SetUp() override {
    WiredDesktop::SetUp();
    if (HasFatalFailure()) return;
    kept_toggles = {show_rulers, show_grid, show_guides, workspace_count, current_workspace};
    show_rulers = show_grid = show_guides = 0;
    workspace_count = 9;
    current_workspace = 1;
    for (size_t m = 0; m < std::size(tip_menus); ++m) tops.push_back(tip_menus[m].build(trees[m]));
  }
  void TearDown() override {
    show_rulers = kept_toggles[0], show_grid = kept_toggles[1], show_guides = kept_toggles[2];
    workspace_count = kept_toggles[3], current_workspace = kept_toggles[4];
    for (tmenurecord* t : tops)
      if (t) free_menu_tree(t);
    image_information_close();
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (image_table[n].in_use) free_image(n);
    WiredDesktop::TearDown();
  }
  // The item at the path; for a path of the title alone, the menu's first item.
  const tmenuitemrecord* place(const tpath& path) const {
    for (size_t m = 0; m < std::size(tip_menus); ++m) {
      if (path[0] != tip_menus[m].title) continue;
      if (path.size() == 1) return tops[m] && tops[m]->count > 0 ? &tops[m]->items[0] : nullptr;
      return tip_claims_find(tops[m], path, 1);
    }
    return nullptr;
  }
  // True when the key (its text as a tip writes it) is one the program takes: a menu item shows it,
  // or it is Shift+F1 .. Shift+F9, which switch to that workspace.
  bool key_works(const std::string& key) {
    std::vector<std::string> shown;
    for (const tmenurecord* t : tops) tip_claims_shortcuts(t, shown);
    if (tip_claims_has(shown, key)) return true;
    std::smatch m;
    static const std::regex workspace_key("Shift\\+F([0-9]+)");
    if (!std::regex_match(key, m, workspace_key)) return false;
    const int32_t n = std::stoi(m[1]);
    current_workspace = n == 1 ? 2 : 1;
    run_shortcuts(SDLK_F1 + n - 1, key_shift);
    return current_workspace == n;
  }
};

TEST_F(TipClaims, EveryMenuPlaceAKeyAndAWindowATipNamesIsThere) {
  static const std::regex menu_named("\\b(File|Edit|Image|Animation|Layer|Effects|Select|Settings|Window|Help)"
                                     "( menu|, )|\\bmenu (File|Edit|Image|Animation|Layer|Effects|Select|Settings|"
                                     "Window|Help)\\b");
  static const std::regex key_named("\\b((?:(?:Shift|Ctrl|Alt)\\+)+(?:F[0-9]+|Tab|[A-Z0-9])|F[0-9]+|Tab)\\b");
  static const std::regex window_named("\\b([A-Z][A-Za-z]*(?: [a-z]+)?) window\\b");
  for (int32_t tip = 1; tip <= tip_count; ++tip) {
    SCOPED_TRACE("tip " + std::to_string(tip) + ": " + tip_texts[tip]);
    const std::string text = tip_texts[tip];
    std::vector<tpath> places;
    for (const ttipplaces& p : tip_places)
      if (p.tip == tip) places = p.places;
    for (const tpath& p : places) EXPECT_NE(place(p), nullptr) << p[0] << " ... " << p.back();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), menu_named); it != std::sregex_iterator(); ++it) {
      const std::string title = (*it)[1].matched ? (*it)[1].str() : (*it)[3].str();
      bool claimed = false;
      for (const tpath& p : places) claimed = claimed || p[0] == title;
      EXPECT_TRUE(claimed) << "the " << title << " menu holds nothing this tip sends the user to";
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key_named); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(key_works((*it)[1].str())) << (*it)[1].str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), window_named); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1].str();
      const ttipwindow* known = nullptr;
      for (const ttipwindow& w : tip_windows)
        if (name == w.name || name == std::string("its ") + w.name) known = &w;
      EXPECT_NE(known, nullptr) << "no window named " << name;
      if (known) {
        EXPECT_NE(place(known->opener), nullptr) << name;
      }
    }
  }
}

// Where a tip says which item does what, the item is there: each saying is in its tip's text and
// its place in the menus.
struct ttipsaying {
  int32_t tip;
  const char* saying;
  tpath place;
};
const ttipsaying tip_sayings[] = {
    {1, "see the list of its changes with Ctrl+H", {"Edit", "Undo history"}},
    {28, "with Fill with in the Edit menu", {"Edit", "Fill with"}},
    {29, "in its Information window, from the Image menu", {"Image", "Information"}},
    {30, "with Count unique colors in the Image menu", {"Image", "Count unique colors"}},
    {31, "by 90 degrees from Image, Transform", {"Image", "Transform", "Rotate to right"}},
    {31, "by any angle with Rotate in Layer, Transform", {"Layer", "Transform", "Rotate"}},
    {33, "of a single layer from Layer, Transform, Resize", {"Layer", "Transform", "Resize"}},
    {39, "Show brushes in the Window menu", {"Window", "Show brushes"}},
    {46, "in Settings, Preferences...", {"Settings", "Preferences..."}},
};

TEST_F(TipClaims, EachItemATipSaysDoesSomethingIsWhereItSays) {
  for (const ttipsaying& s : tip_sayings) {
    EXPECT_NE(std::string(tip_texts[s.tip]).find(s.saying), std::string::npos) << "tip " << s.tip << ": " << s.saying;
    EXPECT_NE(place(s.place), nullptr) << "tip " << s.tip << ": " << s.saying;
  }
  // The hints of the items, where they name what the item does.
  const tmenuitemrecord* rotate = place({"Layer", "Transform", "Rotate"});
  const tmenuitemrecord* resize = place({"Layer", "Transform", "Resize"});
  ASSERT_NE(rotate, nullptr);
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(std::string(rotate->hint.view()), "Rotate current layer by custom angle.");
  EXPECT_EQ(std::string(resize->hint.view()), "Change resolution of current layer.");
}

TEST_F(TipClaims, WhatTheTipsSayTheWindowsShowTheyShow) {
  // "the name, resolution, size and EXIF data of an image in its Information window"
  ASSERT_NE(std::string(tip_texts[29]).find("name, resolution, size and EXIF data"), std::string::npos);
  const int32_t image = image_with_layers(1);
  call_hook(menu_commands.image_information, image);
  ASSERT_TRUE(window_in_use(info_window));
  const std::vector<std::string> info = tip_claims_texts(info_window);
  for (const char* shown : {"Information", "Name:", "Resolution:", "Size:", "EXIF"})
    EXPECT_TRUE(tip_claims_has(info, shown)) << shown;
  EXPECT_FALSE(tip_claims_has(info, "Mode:")) << "the window names no colour mode";
  // "on the Zoom page of the Navigator window", "on the Swatch page of the Colors window" and the
  // Colors window's histogram.
  ASSERT_NE(std::string(tip_texts[41]).find("Zoom page of the Navigator window"), std::string::npos);
  ASSERT_NE(std::string(tip_texts[37]).find("Swatch page of the Colors window"), std::string::npos);
  ASSERT_NE(std::string(tip_texts[35]).find("histogram of an image in the Colors window"), std::string::npos);
  const struct {
    const char* title;
    void (*open)();
    std::vector<const char*> pages;
  } windows[] = {{"Navigator", menu_commands.opennavigator, {"Zoom"}},
                 {"Colors", menu_commands.opencolorselector, {"Swatch", "Histogram"}}};
  for (const auto& w : windows) {
    ASSERT_NE(w.open, nullptr) << w.title;
    w.open();
    const int32_t window = find_window_by_title(w.title);
    ASSERT_NE(window, 0) << w.title;
    const std::vector<std::string> texts = tip_claims_texts(window);
    for (const char* page : w.pages) EXPECT_TRUE(tip_claims_has(texts, page)) << w.title << ": " << page;
  }
}
