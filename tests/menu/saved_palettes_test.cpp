// The start-up's reopening of the tool windows: without open flags only the info bar and the Tools
// window appear; a window stored open is opened where it was, and docked at once when it was stored
// docked; and the placement of a window that was never opened is written back at exit exactly as
// it was read (a closed window is stored on workspace 1); the colour picker's and the assistant's
// placements, which no start-up reopens, turn into client rectangles as well.
#include <gtest/gtest.h>

#include <string>

#include "app/config/config_hooks.h"
#include "app/config/config_placement.h"
#include "app/config/settings_panels.h"
#include "app/ui/window_geometry.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "layers/clipboard/clipboard_window.h"
#include "layers/window/layers_window.h"
#include "menu/saved_palettes.h"
#include "panels/colors/colors_window.h"
#include "panels/tool_windows_fixture.h"
#include "panels/tools/infobar.h"
#include "panels/windows/navigator.h"
#include "panels/windows/resource_windows.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/quick_zoom.h"

namespace {

twindowplacement* const reopened_placements[] = {
    &texture_window_placement, &zoom_window_placement,       &layer_window_placement,
    &tool_setup_window_placement, &brush_window_placement,   &pattern_window_placement,
    &navigator_window_placement, &clipboard_window_placement, &color_window_placement,
    &workspace_window_placement};

class SavedPalettes : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    if (HasFatalFailure()) return;
    kept_borders = window_border_sizes;
    window_border_sizes = {20, 4, 5, 6};
    window_border_sizes_hook = skin_frame_sizes;
    window_geometry_hook = table_window_geometry;
    tool_window_placement = {};
    kept_picker = color_picker_window_placement;
    kept_assistant = assistant_window_placement;
    // As the configuration reads them when nothing was open: closed, outer rectangles.
    for (twindowplacement* p : reopened_placements) read_window_placement("", *p);
  }
  void TearDown() override {
    for (int32_t* w : {&infobar_window, &tools_window, &layers_window, &quick_zoom_window, &clipboard_window,
                       &colors_window})
      if (window_in_use(*w)) close_window(*w);
      else *w = 0;
    window_border_sizes_hook = nullptr;
    window_geometry_hook = nullptr;
    window_border_sizes = kept_borders;
    color_picker_window_placement = kept_picker;
    assistant_window_placement = kept_assistant;
    placement_read_as_outer(color_picker_window_placement);
    placement_read_as_outer(assistant_window_placement);
    ToolWindowsDesktop::TearDown();
  }
  static int32_t windows_in_use() {
    int32_t n = 0;
    for (int32_t w = 1; w <= max_windows; ++w) n += window_in_use(w);
    return n;
  }
  tbordersizes kept_borders{};
  twindowplacement kept_picker{}, kept_assistant{};
};

}  // namespace

TEST_F(SavedPalettes, WithoutOpenFlagsOnlyTheInfoBarAndTheToolsWindowAppear) {
  open_saved_palettes();
  EXPECT_TRUE(window_in_use(infobar_window));
  EXPECT_TRUE(window_in_use(tools_window));
  EXPECT_EQ(windows_in_use(), 2);
}

TEST_F(SavedPalettes, AWindowStoredOpenAndDockedIsOpenedAndDockedAtOnce) {
  // The configuration's text: workspace, open, x1, y1, x2, y2 (client), docked.
  read_window_placement("01103000100050003001", navigator_window_placement);
  read_window_placement("01101000200030004000", brush_window_placement);
  open_saved_palettes();
  ASSERT_TRUE(window_in_use(navigator_window));
  ASSERT_TRUE(window_in_use(brushes_window));
  EXPECT_TRUE(window_table[navigator_window].docked);
  EXPECT_FALSE(window_table[brushes_window].docked);
  const twinrecord& b = window_table[brushes_window];
  const tbordersizes& f = window_border_sizes;
  EXPECT_EQ((tpixelrect{b.x1 + f.left, b.y1 + f.top, b.x2 - f.right, b.y2 - f.bottom}), (tpixelrect{100, 200, 300, 400}))
      << "at its client rectangle";
  EXPECT_FALSE(window_in_use(patterns_window));
}

TEST_F(SavedPalettes, PlacementsOfWindowsNeverOpenedAreWrittenBackAsRead) {
  const std::string texts[] = {"01004000500060007000", "01001200130014001500"};
  read_window_placement(texts[0], pattern_window_placement);
  read_window_placement(texts[1], workspace_window_placement);
  open_saved_palettes();
  EXPECT_EQ(placement_text(pattern_window_placement).view(), texts[0]);
  EXPECT_EQ(placement_text(workspace_window_placement).view(), texts[1]);
  EXPECT_TRUE(saved_window_managed(pattern_window_placement));
  EXPECT_FALSE(saved_window_managed(input_device_window_placement));
}

// Read back as the outer rectangle, the picker's placement that was never stored passed for one at
// the desktop's corner (its frame's top above zero), so the picker opened at the left edge under
// the Tools window instead of where a new window is placed.
TEST_F(SavedPalettes, ThePickersAndTheAssistantsPlacementsBecomeClientRectanglesToo) {
  read_window_placement("01000000000000000000", color_picker_window_placement);
  read_window_placement("01003000400050006000", assistant_window_placement);
  ASSERT_NE(color_picker_window_placement.y1, 0) << "an outer rectangle as read";
  open_saved_palettes();
  const twindowplacement& picker = color_picker_window_placement;
  EXPECT_EQ((tpixelrect{picker.x1, picker.y1, picker.x2, picker.y2}), (tpixelrect{0, 0, 0, 0})) << "none stored";
  const twindowplacement& assistant = assistant_window_placement;
  EXPECT_EQ((tpixelrect{assistant.x1, assistant.y1, assistant.x2, assistant.y2}), (tpixelrect{300, 400, 500, 600}));
  EXPECT_EQ(placement_text(assistant_window_placement).view(), "01003000400050006000") << "written back as read";
}
