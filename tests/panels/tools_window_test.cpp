// The Tools window: its place (default or remembered), the cell a click hits, a click on the
// current tool (previous tool, variant pop-ups with their stored values and hints, the BrushFX
// "Other..." submenu, a pop-up closed without a choice), the Transform tool's layer bounds, the
// edit target that needs a mask or a selection, the colour buttons, the web toggles and the zoom
// buttons' state; the painted cells and wells read back from the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <initializer_list>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/shell/status_bar.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_menus.h"
#include "panels/tools/tool_table.h"
#include "panels/tools/tools_window.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"
#include "support/build_files.h"
#include "panels/panels_fixture.h"

namespace {

// Tests the Tools window partly by calling its click handlers with coordinates inside a control,
// partly by opening it and reading the painted pixels and status texts. Nearly all the state is
// global: the current and previous tool, one variable for each tool's variants, the active colours
// and the view flags, which SetUp gives known values. A pop-up is answered from a queue of
// scripted keys, so the keys are queued before the click that opens it.
class ToolsWindow : public PanelDesktop {
 protected:
  void SetUp() override {
    PanelDesktop::SetUp();
    if (HasFatalFailure()) return;
    tools_window = 0;
    tool_window_placement = {};
    // Tool 8 has no variants, so clicking its cell brings up no pop-up, and a click on any other
    // cell is a change of tool.
    current_tool = 8;
    previous_tool = 0;
    for (int32_t* v : {&objectselection_mode, &selection_kind, &transform_mode, &current_brushfx, &pan_mode,
                       &gradient_kind, &bezier_mode, &line_mode, &circle_mode, &rectangle_mode, &shape_mode,
                       &polygon_mode, &slice_mode, &imagemap_mode})
      *v = 1;
    show_layer_bounds = 0;
    show_slices = show_maps = 0;
    flat_toolbar = 0;
    current_image = 0;
    status_text.clear();
    status_default_text = "Ready.";
  }
  void TearDown() override {
    free_brushfx();
    tools_window = 0;
    PanelDesktop::TearDown();
  }

  // Brush-effect kinds named "Kind 1" .. "Kind n", kind 4 unnamed.
  void make_brushfx(int32_t count) {
    // Kinds are numbered from 1, and slot 0 is left alone.
    for (int32_t k = 1; k <= count; ++k) {
      brushfx_table[k] = new tbrushfxrecord{};
      brushfx_table[k]->name = k == 4 ? std::string() : "Kind " + std::to_string(k);
    }
    // free_brushfx deletes by this count, so it must match the records made above.
    brushfx_count = count;
  }
  // Clears the slots and the count as well, so a second call finds nothing to delete.
  static void free_brushfx() {
    for (int32_t k = 1; k <= brushfx_count; ++k) {
      delete brushfx_table[k];
      brushfx_table[k] = nullptr;
    }
    brushfx_count = 0;
  }

  static void script_keys(std::initializer_list<SDLKey> keys) {
    // SDL's codes below 128 are the characters themselves, so Return also carries 13 and Escape
    // 27; the arrow keys lie above and carry 0.
    for (SDLKey key : keys) script_key(key, key < 128 ? key : 0);
  }
  // A click on the current tool's cell with the keys that answer its pop-up queued first.
  static int32_t click_current(std::initializer_list<SDLKey> keys) {
    script_keys(keys);
    // Tools are numbered from 1 in two columns: tool 13 gives column 0 and row 6, and with cells
    // of 24 pixels the click lands at (5, 149).
    const int32_t column = (current_tool - 1) % 2, row = (current_tool - 1) / 2;
    return clickedtool(column * tool_cell_size + 5, row * tool_cell_size + 5);
  }
  // The grid's top-left corner on the screen.
  tpixelrect grid() const {
    const tpixelrect area = object_area(tools_window);
    // Both ends are included: 48 columns for two cells and 312 rows for 13, which makes room for
    // 26 tools.
    return {area.x1 + 2, area.y1 + 31, area.x1 + 49, area.y1 + 342};
  }
};

TEST_F(ToolsWindow, TheWindowStandsAtItsDefaultPlaceOrItsRememberedCorner) {
  openicons();
  ASSERT_NE(tools_window, 0);
  const twinrecord& w = window_table[tools_window];
  EXPECT_EQ((tpixelrect{w.x1, w.y1, w.x2, w.y2}), (tpixelrect{5, 26, 62, 510}));
  EXPECT_EQ(w.title, "Tools");
  EXPECT_TRUE(w.flags & wf_tool);
  EXPECT_FALSE(w.flags & wf_close) << "the user cannot close it";
  EXPECT_EQ(w.workspace, 0);
  EXPECT_EQ(tool_window_placement.window, tools_window);

  // A remembered corner, on a desktop tall enough for the window.
  clear_window_table();
  desktop_area.y2 = 900;
  // Only the corner is taken from the saved placement. Its right and bottom are 0, yet the window
  // comes out 58 pixels wide, as at the default place.
  tool_window_placement = {100, 60, 0, 0, -1, 0, 0, 0};
  openicons();
  const twinrecord& r = window_table[tools_window];
  EXPECT_EQ((tpixelrect{r.x1, r.y1, r.x2, r.y2}), (tpixelrect{100, 60, 157, 517}));
  // One that would leave the desktop is brought back onto it.
  clear_window_table();
  // From x 700 the right edge would be at 757, so the window has to move left until it meets the
  // desktop's edge.
  tool_window_placement = {700, 60, 0, 0, -1, 0, 0, 0};
  openicons();
  EXPECT_EQ(window_table[tools_window].x2, desktop_area.x2);
}

TEST_F(ToolsWindow, AClickChoosesTheToolOfItsCell) {
  struct tcase {
    int32_t x, y, tool;
  };
  // The points test the edges of cells: x 23 is still the first column and 24 the second. (10,
  // 169) is column 0, row 7, which gives 7 * 2 + 1 = tool 15.
  for (const tcase& c : {tcase{0, 0, 1}, tcase{23, 23, 1}, tcase{24, 0, 2}, tcase{47, 47, 4}, tcase{5, 24 * 12, 25},
                         tcase{30, 24 * 12 + 23, 26}, tcase{10, 24 * 7 + 1, 15}}) {
    // Set anew for each point, so that each click is a change and previous_tool must come out as
    // 8.
    current_tool = 8;
    EXPECT_EQ(clickedtool(c.x, c.y), c.tool) << c.x << "," << c.y;
    EXPECT_EQ(current_tool, c.tool);
    EXPECT_EQ(previous_tool, 8);
  }
}

TEST_F(ToolsWindow, AClickOnTheCurrentPlainToolOnlySetsThePreviousTool) {
  openicons();
  current_tool = 8;
  // Any value but 8 would do; it lets the write of previous_tool be seen.
  previous_tool = 3;
  click_current({});
  EXPECT_EQ(current_tool, 8);
  EXPECT_EQ(previous_tool, 8);
  EXPECT_TRUE(scripted_events.empty());
}

TEST_F(ToolsWindow, ChoosingLassoStoresSevenAndShowsItsHint) {
  openicons();
  current_tool = 3;
  // The first Down lands on the first row. The fifth row stores 7, not 5, so a row's position and
  // its stored value must not be taken for the same thing.
  click_current({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(selection_kind, 7);
  // Painting the window is what puts the current tool's hint into both status texts.
  paint_window_at(tools_window, window_table[tools_window].x1, window_table[tools_window].y1);
  const std::string hint =
      "Lasso selection (Alt - add, Ctrl - invert, LeftShift - subtract, RightShift - constrain proportions)";
  EXPECT_EQ(status_text, hint);
  EXPECT_EQ(status_default_text, hint);

  // Escape keeps the variant; variants with items store their own values.
  click_current({SDLK_ESCAPE});
  EXPECT_EQ(selection_kind, 7);
  current_tool = 13;
  // In this menu the fourth row does store 4.
  click_current({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(pan_mode, 4);
  EXPECT_EQ(tool_hint(13), "Ruler tool");
}

TEST_F(ToolsWindow, AVariantWithoutAHintLeavesTheStatusTexts) {
  openicons();
  current_tool = 3;
  selection_kind = 3;
  status_text = "kept";
  // The two texts differ, so that copying one over the other would show as well.
  status_default_text = "kept too";
  EXPECT_EQ(tool_hint(3), "");
  paint_window_at(tools_window, window_table[tools_window].x1, window_table[tools_window].y1);
  EXPECT_EQ(status_text, "kept");
  EXPECT_EQ(status_default_text, "kept too");
  EXPECT_EQ(tool_picture(3, 3), nullptr) << "no picture for that variant";
  EXPECT_NE(tool_picture(3, 7), nullptr);
}

TEST_F(ToolsWindow, TheBrushFxOtherSubmenuStoresSevenPlusItsPosition) {
  // The kinds are made first, so that the table is filled when build_tool_menus runs.
  make_brushfx(10);
  build_tool_menus();
  openicons();
  current_tool = 10;
  // Kind 4 is a separator, so the seventh choosable row is "Other..."; its third item is kind 10.
  click_current({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN,
                 SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  // The main list ends at kind 7, so the third row of the submenu stores 7 + 3 = 10.
  EXPECT_EQ(current_brushfx, 10);
  EXPECT_EQ(tool_hint(10), "Kind 10 (Alt - horizontal align, Shift - vertical align, Ctrl - pick color)");
  // Two Downs reach kind 2 although 10 is current, so the pop-up starts from its top and not from
  // the current variant.
  click_current({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(current_brushfx, 2);
}

TEST_F(ToolsWindow, WithoutBrushFxKindsNoPopupOpensAndTheHintIsBrushFx) {
  openicons();
  current_tool = 10;
  // There is no such kind while the count is 0, and the value must still survive the click.
  current_brushfx = 5;
  // A pop-up would take this key. Finding it still queued afterwards proves that none opened.
  script_key(SDLK_RETURN, 13);
  click_current({});
  EXPECT_EQ(current_brushfx, 5);
  EXPECT_EQ(scripted_events.size(), 1u) << "no pop-up took the key";
  // The unused key is removed so that it cannot answer something later.
  scripted_events.clear();
  EXPECT_EQ(tool_hint(10), "Brush FX (Alt - horizontal align, Shift - vertical align, Ctrl - pick color)");
}

TEST_F(ToolsWindow, VariantMenuMapsSubmenuIdsAfterTheMainItems) {
  // An empty name makes a separator, which keeps its number: "Three" stays 3 although it is the
  // second row that can be chosen.
  const std::string items[] = {"One", "", "Three"};
  const std::string extras[] = {"Four", "Five"};
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  // The third Down reaches the submenu's row, Right enters it and two more Downs reach "Five": 3
  // main items + position 2 = 5.
  EXPECT_EQ(tool_variant_menu(100, 100, items, 2, 3, extras), 5);
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(tool_variant_menu(100, 100, items, 2, 3, extras), 3) << "the separator is skipped";
  script_keys({SDLK_ESCAPE});
  // Items count from 1, so 0 is free to mean that nothing was chosen.
  EXPECT_EQ(tool_variant_menu(100, 100, items, 0, 3, nullptr), 0);
}

TEST_F(ToolsWindow, TheTransformToolTurnsLayerBoundsOnAndLeavingItOff) {
  // Column 1, row 2: the cell of tool 6.
  clickedtool(24, 48);
  EXPECT_EQ(current_tool, 6);
  EXPECT_EQ(show_layer_bounds, -1);
  clickedtool(0, 0);
  EXPECT_EQ(show_layer_bounds, 0);
  // Turned on by hand while tool 1 is current, then tool 2 is chosen; only leaving tool 6 may
  // switch it off.
  show_layer_bounds = -1;
  clickedtool(24, 0);
  EXPECT_EQ(show_layer_bounds, -1) << "a change between two other tools leaves it";
}

TEST_F(ToolsWindow, MaskAndSelectionTargetsNeedAMaskAndASelection) {
  const int32_t image = make_image();
  ASSERT_NE(image, 0);
  timagerecord& r = image_table[image];
  // x picks the target: 3 is the layer itself, 20 its mask and 40 the selection. A refused click
  // leaves edit_target as it was.
  clicked_edit_target(20, 5);
  EXPECT_EQ(r.edit_target, 0) << "no mask";
  clicked_edit_target(40, 5);
  EXPECT_EQ(r.edit_target, 0) << "no selection";
  r.layers[0].has_mask = -1;
  clicked_edit_target(20, 5);
  EXPECT_EQ(r.edit_target, 1);
  // The flag is enough for the choice; no mask buffer has been made here.
  r.has_selection = -1;
  clicked_edit_target(40, 5);
  EXPECT_EQ(r.edit_target, 2);
  clicked_edit_target(3, 5);
  EXPECT_EQ(r.edit_target, 0);
  free_image(image);
  current_image = 0;
  clicked_edit_target(40, 5);  // nothing without an image
  EXPECT_EQ(current_image, 0);
}

TEST_F(ToolsWindow, ZoomButtonsAreGreyedWithoutAnImage) {
  uint16_t flags = 0;
  zoom_buttons_state(flags);
  EXPECT_EQ(flags, 0xC010);
  const int32_t image = make_image();
  // flags still holds 0xC010 from the call before, so the greyed bit 0x8000 must be cleared
  // actively, not just left unset.
  zoom_buttons_state(flags);
  EXPECT_EQ(flags, 0x4010);
  free_image(image);
  current_image = 0;
}

TEST_F(ToolsWindow, ColourButtonsSwapAndResetTheActiveColours) {
  set_active_color_rgb(1, 10, 20, 30);
  set_active_color_rgb(2, 200, 100, 50);
  swap_colors();
  EXPECT_EQ(foreground_color.rgb.bytes[0], 200);
  // 30 was the third byte of the old foreground, so both directions of the swap are covered.
  EXPECT_EQ(background_color.rgb.bytes[2], 30);
  default_colors();
  EXPECT_EQ(foreground_color.rgb.bytes[0], 0);
  EXPECT_EQ(background_color.rgb.bytes[1], 255);
}

TEST_F(ToolsWindow, WebTogglesFlipSlicesOrMaps) {
  clicked_web_toggles(5, 5);
  // The toggles go between 0 and -1, and each half of the control leaves the other flag alone.
  EXPECT_EQ(show_slices, -1);
  EXPECT_EQ(show_maps, 0);
  clicked_web_toggles(30, 5);
  EXPECT_EQ(show_maps, -1);
  clicked_web_toggles(2, 5);
  EXPECT_EQ(show_slices, 0);
}

TEST_F(ToolsWindow, ThePainterShowsTheWellsAndTheCurrentCell) {
  // Pure red and pure blue, so that exchanged wells or colour bytes cannot pass. The colours are
  // set before the window opens, because no further repaint is asked for.
  set_active_color_rgb(1, 255, 0, 0);
  set_active_color_rgb(2, 0, 0, 255);
  current_tool = 1;
  openicons();
  const tpixelrect g = grid();
  // The colour wells are measured from 14 rows below the grid's last row.
  const int32_t wy = g.y2 + 14;
  EXPECT_EQ(pixel_at(g.x1 + 15, wy + 10), static_cast<uint32_t>(pack_color(255, 0, 0))) << "foreground square";
  EXPECT_EQ(pixel_at(g.x1 + 38, wy + 25), static_cast<uint32_t>(pack_color(0, 0, 255))) << "background square";
  EXPECT_EQ(pixel_at(g.x1 + 10, wy + 10), static_cast<uint32_t>(pack_color(0, 0, 0))) << "outline";
  // The variant mark of the Selection tool's cell (row 1, column 0).
  EXPECT_EQ(pixel_at(g.x1 + 21, g.y1 + 1 + 24 + 19), static_cast<uint32_t>(pack_color(0, 0, 0)));
  EXPECT_TRUE(write_surface_png(screen, artifact_path("panels_tools_window.png")));
}

}  // namespace
