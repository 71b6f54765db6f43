// The Tool options window: its place when none was saved or a saved one, the fixed width, the
// pages (every tool's header, none for tool 0), the grids it positions on opening, the zoom page's
// even magnification, the variant radios that redraw the Tools window, the crop buttons, the
// sampler page with its wheel and "Clear", and the length of its control stream.
#include <gtest/gtest.h>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "gui/controls/object_stream.h"
#include "panels/colors/sampler_list.h"
#include "panels/tool_windows_fixture.h"
#include "panels/tools/tool_menus.h"
#include "panels/windows/resource_windows.h"
#include "panels/windows/tooloptions.h"
#include "render/canvas/quick_zoom.h"
#include "tools/dispatch/measure_tools.h"

namespace {

// Opens the Tool options window, works it with repaints, clicks at client points and direct key
// calls, and reads the outcome from window records, screen pixels and the option globals. The page
// follows current_tool and its variant, so a test sets those and repaints before it clicks. The
// fixture keeps the globals it saves at SetUp and puts them back at TearDown. This counter is
// raised by a paint callback given to a substitute Tools window.
int32_t tools_paints = 0;
// The rectangle is ignored, since only the fact of a repaint matters. The count is not reset, so
// compare it with a value read beforehand.
void count_tools_paint(int32_t, int32_t, int32_t, int32_t) { ++tools_paints; }

class ToolOptions : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    build_tool_menus();
    kept_tool = current_tool, kept_pan = pan_mode, kept_zoom = magnifier_zoom, kept_kind = selection_kind;
    kept_brush = active_brush, kept_pattern = active_pattern;
    // The tables and their counts are separate variables and have to be emptied together.
    brush_table.clear(), brush_count = 0, pattern_table.clear(), pattern_count = 0;
    color_samples.clear();
    sampler_scroll = 0;
    crop_active = 0, crop_result = 0, transform_mode = 1;
  }
  void TearDown() override {
    current_tool = kept_tool, pan_mode = kept_pan, magnifier_zoom = kept_zoom, selection_kind = kept_kind;
    active_brush = kept_brush, active_pattern = kept_pattern;
    brush_table.clear(), brush_count = 0, pattern_table.clear(), pattern_count = 0;
    color_samples.clear();
    crop_active = 0, crop_result = 0;
    ToolWindowsDesktop::TearDown();
  }
  // The tool and its variant are best set before this call; after a later change the tests call
  // redraw_window to see the new page.
  void open_window() {
    opentooloptions();
    ASSERT_TRUE(window_in_use(tooloptions_window));
  }
  // The header band's grey at the client point, as the page shows it.
  bool band_at(int32_t cx, int32_t cy) {
    int32_t x, y, r, g, b;
    client_point(tooloptions_window, cx, cy, x, y);
    rgb_at(x, y, r, g, b);
    // The match is exact, so a pixel one shade away is not band; the icon check below counts its
    // pixels that way.
    return r == 245 && g == 245 && b == 245;
  }
  int32_t kept_tool = 1, kept_pan = 1, kept_zoom = 4, kept_kind = 1, kept_brush = 1, kept_pattern = 1;
};

TEST_F(ToolOptions, PlacedAtTheDesktopsCornerUnlessBothSavedCornersAreSetAndOnlyItsHeightChanges) {
  struct tcase {
    const char* name;
    twindowplacement saved;
    int32_t x1, y1, x2, y2;
  } const cases[] = {
      {"nothing saved", {}, desktop_area.x2 - 200, desktop_area.y2 - 158, desktop_area.x2, desktop_area.y2 - 1},
      {"x1 is 0", {0, 100, 300, 400, 0, 0, 0, 0}, desktop_area.x2 - 200, desktop_area.y2 - 158, desktop_area.x2,
       desktop_area.y2 - 1},
      {"both saved", {50, 60, 90, 300, 0, 0, 0, 0}, 50, 60, 250, 300},
  };
  // The default runs from x2 - 200 to x2, which is 201 columns. In the last case the saved right
  // edge 90 is ignored and 50 + 200 = 250 is used, while the saved bottom 300 is kept. A saved x1
  // of 0 counts as unset even with y1 at 100.
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing writes the window's rectangle back into this variable, so each case has to set it
    // afresh.
    tool_setup_window_placement = c.saved;
    open_window();
    const twinrecord& w = window_table[tooloptions_window];
    EXPECT_EQ(w.x1, c.x1);
    EXPECT_EQ(w.y1, c.y1);
    EXPECT_EQ(w.x2, c.x2);
    EXPECT_EQ(w.y2, c.y2);
    EXPECT_EQ(w.min_width, 201);
    EXPECT_EQ(w.max_width, 201) << "the width cannot change";
    EXPECT_EQ(std::string(w.title.view()), "Tool options");
    closetooloptions();
    EXPECT_EQ(tooloptions_window, 0);
  }
  EXPECT_EQ(tool_setup_window_placement.x1, 50) << "closing keeps the client rectangle";
  EXPECT_EQ(tool_setup_window_placement.y2, 300);
}

TEST_F(ToolOptions, EveryToolHasItsPageAndToolZeroNone) {
  selection_kind = 2;
  open_window();
  EXPECT_GT(tooloptions_stream_length32, 0);
  EXPECT_LT(tooloptions_stream_length32, object_stream_limit) << "run-time error 79 beyond";
  for (int32_t tool = 0; tool <= tool_image_map; ++tool) {
    SCOPED_TRACE(tool);
    current_tool = tool;
    redraw_window(tooloptions_window);
    // Tool 0 is the counter-check: the same point must not show the band.
    EXPECT_EQ(band_at(150, 2), tool != 0) << "the header band of the tool's page";
    // The tool's icon, for a tool with variants the picture of the variant in force.
    int32_t icon = 0;
    // Looks at the 24 x 24 square from (3, 3) to (26, 26) and counts what is not header grey; more
    // than 10 such pixels are taken as a picture.
    for (int32_t cy = 3; cy < 27; ++cy)
      for (int32_t cx = 3; cx < 27; ++cx) icon += !band_at(cx, cy);
    if (tool == tool_move || tool == tool_selection) { EXPECT_GT(icon, 10); }
  }
}

TEST_F(ToolOptions, OpeningPutsTheBrushAndPatternGridsAboutTheActiveEntries) {
  struct tcase {
    int32_t brushes, active_brush, first, brush_max;
    int32_t patterns, active_pattern, pattern_first, pattern_max;
  } const cases[] = {
      {5, 5, 2, -1, 3, 3, 1, -4},
      {30, 20, 17, 24, 20, 12, 8, 13},
      {30, 29, 24, 24, 20, 20, 13, 13},
  };
  // The figures follow active - 3 for brushes and active - 4 for patterns, with maxima of count -
  // 6 and count - 7. With 30 brushes and 29 active, 26 is held to 24; pattern 3 would give -1 and
  // is raised to 1. A negative maximum does not limit: 5 brushes have -1, yet the first stays 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brushes << " brushes, " << c.active_brush << " active");
    // Only the counts change while the tables stay empty, so they must be 0 again at the end.
    brush_count = c.brushes, active_brush = c.active_brush;
    pattern_count = c.patterns, active_pattern = c.active_pattern;
    open_window();
    EXPECT_EQ(brush_first, c.first);
    EXPECT_EQ(brush_scroll_max, c.brush_max);
    EXPECT_EQ(pattern_first, c.pattern_first);
    EXPECT_EQ(pattern_scroll_max, c.pattern_max);
    closetooloptions();
  }
  brush_count = pattern_count = 0;
}

TEST_F(ToolOptions, ExpandedZoomPageKeepsTheMagnificationEven) {
  current_tool = tool_zoom;
  // An odd value, so that keeping it and making it even can be told apart.
  magnifier_zoom = 5;
  open_window();
  EXPECT_EQ(zoom_options_page, 1);
  EXPECT_TRUE(zoom_options_compact());
  redraw_window(tooloptions_window);
  EXPECT_EQ(magnifier_zoom, 5) << "the compact page leaves it";
  zoom_options_toggle();
  EXPECT_FALSE(zoom_options_compact());
  EXPECT_EQ(magnifier_zoom, 6) << "the expanded page shows 6 after its first repaint";
}

TEST_F(ToolOptions, VariantRadiosRedrawTheToolsWindow) {
  // A bare window whose number is put in tools_window, so that a redraw meant for the Tools window
  // reaches the counting painter.
  tools_window = open_dialog(10, 40, 50, 200, [] { add_paint_area(0, 0, -1, -1, count_tools_paint); }, wf_tool);
  current_tool = tool_selection;
  selection_kind = 1;
  open_window();
  redraw_window(tooloptions_window);
  // Repaints still waiting are done before the count is read; otherwise they would pass for the
  // effect of the click.
  flush_redraws();
  const int32_t before = tools_paints;
  int32_t x, y;
  client_point(tooloptions_window, 69 + 12, 34 + 12, x, y);  // "Circular selection"
  click_in(tooloptions_window, x, y);
  flush_redraws();
  EXPECT_EQ(selection_kind, 2);
  EXPECT_GT(tools_paints, before) << "the Tools window shows the new variant";
}

TEST_F(ToolOptions, CropButtonsAnswerTheCropToolOnlyWhileACropIsShown) {
  current_tool = tool_transform;
  transform_mode = 3;
  open_window();
  int32_t x, y;
  client_point(tooloptions_window, 30, -12, x, y);
  redraw_window(tooloptions_window);
  click_in(tooloptions_window, x, y);
  EXPECT_EQ(crop_result, 0) << "no crop in progress: the page is empty";
  crop_active = 1;
  // The same point is clicked again after a repaint, so the only difference is that a crop is now
  // in progress.
  redraw_window(tooloptions_window);
  click_in(tooloptions_window, x, y);
  EXPECT_EQ(crop_result, 1);
  client_point(tooloptions_window, 100, -12, x, y);
  click_in(tooloptions_window, x, y);
  EXPECT_EQ(crop_result, 2);
}

TEST_F(ToolOptions, SamplerPageScrollsByThirtyAndClearsTheList) {
  const int32_t image = make_image();
  // Ten samples make the list longer than the page; the maximum must exceed 60 or two steps of 30
  // would be cut short.
  for (int32_t i = 0; i < 10; ++i) {
    tcolorsample s{};
    s.color_model = color_model_rgb, s.bytes_per_channel = 1, s.x = i, s.y = i, s.image = image;
    color_samples.push_back(s);
  }
  color_sample_count = 10;
  current_tool = tool_pan_image;
  pan_mode = 3;
  open_window();
  redraw_window(tooloptions_window);
  ASSERT_GT(sampler_scroll_max, 60);
  tooloptions_keys(tooloptions_window, -2);
  EXPECT_EQ(sampler_scroll, 30);
  // Here -2 scrolls down and -1 up: 30 goes to 60 and back to 30.
  tooloptions_keys(tooloptions_window, -2);
  tooloptions_keys(tooloptions_window, -1);
  EXPECT_EQ(sampler_scroll, 30);
  tooloptions_keys(tooloptions_window, -1);
  tooloptions_keys(tooloptions_window, -1);
  EXPECT_EQ(sampler_scroll, 0) << "not below 0";
  pan_mode = 2;
  tooloptions_keys(tooloptions_window, -2);
  EXPECT_EQ(sampler_scroll, 0) << "another pan variant: the wheel does nothing";

  pan_mode = 3;
  // The sampler page has to be painted again before its button is clicked, as the variant has just
  // been changed back.
  redraw_window(tooloptions_window);
  int32_t x, y;
  client_point(tooloptions_window, -30, -12, x, y);  // "Clear"
  click_in(tooloptions_window, x, y);
  EXPECT_TRUE(color_samples.empty());
}

}  // namespace
