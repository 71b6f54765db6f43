// The Edit, Image and Layer menus with the image commands filled in: Fill with offers each kind as
// the fill takes it for the image's layout, the Buffers list stops before Fill with's numbers, the
// items without a command of their own stay grey beside those that have one, "Rotate" follows the
// free rotation's layouts, "400%" zooms the image to 4, the filled commands run from their items,
// and Delete in the open Image menu leaves its tree to the tool window it becomes.
#include <algorithm>
#include <string>
#include <vector>

#include "app/run/main_loop_hooks.h"
#include "commands/duplicate_image.h"
#include "commands/fillwith.h"
#include "commands/image_info.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "menu/menu_builders.h"
#include "menu/menu_commands.h"
#include "menu/menus.h"
#include "menu_fixture.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_zoom.h"
#include "support/event_script.h"
#include "support/render_fixture.h"

namespace {

std::vector<int32_t> filled_kinds;

class MenuCommandStates : public MenuDesktop {
 protected:
  ttempdir base;
  void SetUp() override {
    MenuDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(base));
    current_image = 0;
    filled_kinds.clear();
    fillimagewith_hook = [](int32_t, int32_t kind, bool) { filled_kinds.push_back(kind); };
  }
  void TearDown() override {
    fillimagewith_hook = nullptr;
    image_setzoom_hook = nullptr;
    menu_commands = tmenucommands{};
    if (top) free_menu_tree(top);
    image_information_close();
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (image_table[n].in_use) free_image(n);
    stop_render_store();
    MenuDesktop::TearDown();
  }
  // An image of the layout with one layer, current, with a window.
  int32_t layout_image(int32_t model, int32_t depth) {
    const int32_t image = create_image_depth(40, 30, "picture.gv", 72.0f, 2, model, depth);
    EXPECT_NE(image, 0);
    image_table[image].window = create_window(100, 100, 300, 250, "picture.gv", wf_close | wf_minimize);
    window_table[image_table[image].window].image = image;
    current_image = image;
    return image;
  }
};

}  // namespace

TEST_F(MenuCommandStates, FillWithOffersTheFixedColoursOnlyOnEightBitRgb) {
  const struct {
    int32_t model, depth;
    bool fixed;
  } layouts[] = {{color_model_rgb, 1, true}, {color_model_rgb, 2, false}, {color_model_cmyk, 1, false},
                 {color_model_hdr, 4, false}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(std::to_string(l.model) + "/" + std::to_string(l.depth));
    layout_image(l.model, l.depth);
    build(build_edit_menu);
    for (int32_t id : {501, 502, 503}) EXPECT_FALSE(greyed(id)) << id;
    for (int32_t id = 505; id <= 517; ++id)
      if (id != 506) { EXPECT_EQ(greyed(id), !l.fixed) << id; }
    EXPECT_TRUE(greyed(504)) << "no pattern loaded";
  }
  // A chosen kind is the item's place.
  layout_image(color_model_rgb, 1);
  build(build_edit_menu);
  EXPECT_TRUE(choose(509));
  EXPECT_EQ(filled_kinds, std::vector<int32_t>{9});
}

TEST_F(MenuCommandStates, TheBuffersListStopsBeforeFillWithsNumbers) {
  menu_commands.clipboard_count = [] { return 100; };
  menu_commands.clipboard_buffer = [](int32_t n, tmenuclipboard& b) {
    b.name = "buffer " + std::to_string(n);
    b.color_model = color_model_rgb;
    b.bytes_per_channel = 1;
    b.width = b.height = n;
    return true;
  };
  menu_commands.clipboard_choose = [](int32_t) {};
  layout_image(color_model_rgb, 1);
  build(build_edit_menu);
  const tmenurecord* buffers = submenu(12);
  ASSERT_NE(buffers, nullptr);
  EXPECT_EQ(buffers->count, 99);
  EXPECT_EQ(caption(499), "buffer 99, 99x99 (RGB)");
  EXPECT_EQ(caption(501).find("buffer"), std::string::npos) << "501 is Fill with's first kind";
}

TEST_F(MenuCommandStates, ItemsWithoutACommandOfTheirOwnStayGrey) {
  menu_commands.liveeffects = [](int32_t, int32_t, int32_t) {};
  menu_commands.frame_timing = [] {};
  const int32_t image = layout_image(color_model_rgb, 1);
  build(build_layer_menu);
  EXPECT_FALSE(greyed(101)) << "Ambient";
  EXPECT_TRUE(greyed(110)) << "Gradient overlay";
  image_table[image].animation = -1;
  build(build_animation_menu);
  EXPECT_FALSE(greyed(12)) << "Frame timing";
  for (int32_t id : {14, 16, 17}) EXPECT_TRUE(greyed(id)) << "Reduce frames, Transitions, Frame scroller: " << id;
}

TEST_F(MenuCommandStates, RotateIsGreyWhereTheFreeRotationRefuses) {
  menu_commands.image_rotate = [] {};
  menu_commands.transform_rotate = [](int32_t) {};
  const struct {
    int32_t model, depth;
    bool offered;
  } layouts[] = {{color_model_rgb, 1, true}, {color_model_lab, 1, true}, {color_model_rgb, 2, false},
                 {color_model_gray, 1, false}};
  for (const auto& l : layouts) {
    const int32_t image = layout_image(l.model, l.depth);
    image_table[image].has_selection = -1;
    build(build_layer_menu);
    EXPECT_EQ(greyed(503), !l.offered) << l.model << "/" << l.depth;
    build(build_edit_menu);
    EXPECT_EQ(greyed(303), !l.offered) << l.model << "/" << l.depth;
  }
}

TEST_F(MenuCommandStates, FourHundredPercentZoomsTheImageToFour) {
  image_setzoom_hook = image_setzoom;
  const int32_t image = layout_image(color_model_rgb, 1);
  build(build_edit_menu);
  EXPECT_TRUE(choose(115));
  EXPECT_EQ(image_table[image].zoom, 4);
}

TEST_F(MenuCommandStates, TheImageCommandsRunFromTheirItems) {
  menu_commands.duplicateimage = duplicateimage;
  menu_commands.image_information = image_information;
  menu_commands.image_countcolors = image_countcolors;
  const int32_t image = layout_image(color_model_rgb, 1);
  build(build_image_menu);
  for (int32_t id : {10, 24, 25}) EXPECT_FALSE(greyed(id)) << id;
  EXPECT_TRUE(choose(24));
  ASSERT_TRUE(window_in_use(info_window));
  EXPECT_EQ(info_image, image);
  EXPECT_TRUE(choose(10));
  int32_t copies = 0;
  for (int32_t n = 1; n <= image_slot_count; ++n)
    if (image_table[n].in_use && image_table[n].name.view() == "picture copy.gv") ++copies;
  EXPECT_EQ(copies, 1);
}

TEST_F(MenuCommandStates, DeleteInTheOpenImageMenuLeavesItsTreeToTheToolWindow) {
  layout_image(color_model_rgb, 1);
  script_key(SDLK_DELETE);
  menu_obraz(0);
  int32_t torn = 0;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].title.view() == "Image menu") torn = w;
  ASSERT_NE(torn, 0) << "the menu became a tool window";
  tmenurecord* menu = window_table[torn].menu;
  ASSERT_NE(menu, nullptr);
  // The tree is whole: the items and a submenu's items read as built, in the window's own copy
  // (the menu bar freed the tree it built), which goes with the window.
  EXPECT_EQ(static_cast<void*>(menu), window_table[torn].attached_block);
  ASSERT_EQ(menu->count, 25);
  EXPECT_EQ(menu->items[23].caption.view(), "Information");
  ASSERT_NE(menu->items[0].submenu, nullptr);
  EXPECT_EQ(menu->items[0].submenu->items[0].caption.view(), "Manage colors");
  redraw_window(torn);
  close_window(torn);
}
