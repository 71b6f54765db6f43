// The Brushes and Patterns windows' grids: the first scrolled entry kept at its least with few
// entries and moved back when a taller window shows the end, the clicks that choose an entry or
// copy its spacing and those on grid lines that do nothing, and the real-size view of a large
// active brush, shown shifted onto the screen while the button is held and leaving the screen as it
// was.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "panels/tool_windows_fixture.h"
#include "panels/windows/resource_windows.h"
#include "support/event_script.h"

namespace {

class ResourceGrids : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    kept_brush = active_brush, kept_pattern = active_pattern, kept_spacing = brush_spacing;
    brush_first = 2, pattern_first = 1;
  }
  void TearDown() override {
    brush_table.clear(), brush_count = 0;
    pattern_table.clear(), pattern_count = 0;
    active_brush = kept_brush, active_pattern = kept_pattern, brush_spacing = kept_spacing;
    ToolWindowsDesktop::TearDown();
  }
  // n coverage brushes of 10 x 10, full in the middle; brush i has spacing 2i. Brush big (if any) is
  // 40 x 30.
  static void make_brushes(int32_t n, int32_t big = 0) {
    brush_table.clear();
    for (int32_t i = 1; i <= n; ++i) {
      tbrushrecord b;
      b.name = "B" + std::to_string(i);
      b.width = i == big ? 40 : 10, b.height = i == big ? 30 : 10;
      b.fixed = -1;
      b.spacing = 2 * i;
      b.size = b.width;
      b.shape.assign(size_t(b.width) * size_t(b.height), 255);
      brush_table.push_back(std::move(b));
    }
    for (tbrushrecord& b : brush_table) b.pixels = b.shape.data();
    brush_count = n;
  }
  static void make_patterns(int32_t n) {
    pattern_table.clear();
    for (int32_t i = 1; i <= n; ++i) {
      tpatternrecord p;
      p.name = "P" + std::to_string(i);
      p.width = p.height = p.preview_width = p.preview_height = 16;
      p.pixels.assign(16 * 16 * 3, uint8_t(10 * i));
      p.preview_pixels = p.pixels;
      pattern_table.push_back(std::move(p));
    }
    pattern_count = n;
  }
  int32_t kept_brush = 1, kept_pattern = 1, kept_spacing = 0;
};

TEST_F(ResourceGrids, FirstScrolledBrushStaysAtTwoWithFewAndMovesBackForATallerWindow) {
  make_brushes(5);
  active_brush = 1;
  paint_brushes(10, 30, 160, 30 + 4 * 24 - 1);  // four rows
  EXPECT_EQ(brush_visible_rows, 4);
  EXPECT_EQ(brush_first, 2);
  EXPECT_EQ(brush_scroll_max, 2) << "brushes 2 to 5 drawn";

  make_brushes(30);
  brush_first = 20;
  paint_brushes(10, 30, 160, 30 + 2 * 24 - 1);
  EXPECT_EQ(brush_first, 19) << "the last row full: 19..30";
  paint_brushes(10, 30, 160, 30 + 3 * 24 - 1);
  EXPECT_EQ(brush_first, 13) << "a taller window moves it back";
  EXPECT_EQ(brush_scroll_max, 13);

  make_patterns(10);
  pattern_first = 8;
  paint_patterns(10, 30, 180, 30 + 23);
  EXPECT_EQ(pattern_first, 4);
  EXPECT_EQ(pattern_scroll_max, 4);
}

TEST_F(ResourceGrids, ClicksChooseTheCellsBrushAndGridLinesDoNothing) {
  struct tcase {
    int32_t x, y;
    int32_t brush;  // 0: no cell
  } const cases[] = {
      {12, 12, 1},  {1, 23, 1},  {24, 12, 0}, {0, 5, 0},          // brush 1's fixed cell and its edges
      {27, 1, 2},   {38, 12, 2}, {26, 12, 0}, {50, 12, 0},        // the first scrolled column; grid lines
      {62, 12, 3},  {38, 36, 8}, {38, 24, 0}, {26 + 6 * 24 + 5, 12, 0},  // past the sixth column
      {38, 2 * 24 + 5, 0},                                        // below the visible rows
  };
  make_brushes(20);
  paint_brushes(10, 30, 170, 30 + 2 * 24 - 1);
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    active_brush = 20, brush_spacing = 99;
    clickedbrush(c.x, c.y);
    EXPECT_EQ(active_brush, c.brush ? c.brush : 20);
    EXPECT_EQ(brush_spacing, c.brush ? 2 * c.brush : 99);
  }
  // The active brush, small enough for its cell: only its spacing is copied back.
  active_brush = 3, brush_spacing = 99;
  clickedbrush(62, 12);
  EXPECT_EQ(active_brush, 3);
  EXPECT_EQ(brush_spacing, 6);

  make_patterns(10);
  paint_patterns(10, 30, 180, 30 + 23);
  for (const auto& c : std::vector<std::array<int32_t, 3>>{{12, 12, 1}, {36, 12, 2}, {24, 12, 0}, {12, 24, 0}}) {
    active_pattern = 10;
    clickedpattern(c[0], c[1]);
    EXPECT_EQ(active_pattern, c[2] ? c[2] : 10) << c[0] << "," << c[1];
  }
}

// What lay at the view's middle while the button was held, read by the pump's first call.
int32_t seen_while_held = -1;
uint32_t (*seen_reader)(int32_t, int32_t) = nullptr;
bool observe_then_feed(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  if (seen_while_held < 0 && seen_reader) seen_while_held = static_cast<int32_t>(seen_reader(617, 462));
  return feed_scripted_event(x, y, buttons, pressure);
}
SDL_Surface* observed_screen = nullptr;
uint32_t observed_pixel(int32_t x, int32_t y) {
  return static_cast<uint32_t*>(observed_screen->pixels)[y * observed_screen->pitch / 4 + x];
}

TEST_F(ResourceGrids, LargeActiveBrushShowsAtRealSizeOnTheScreenAndLeavesItAsItWas) {
  struct tcase {
    int32_t w, h, x, y, corner_x, corner_y;
  } const corners[] = {{46, 36, 630, 470, 594, 444}, {46, 36, -10, -5, 0, 0}, {46, 36, 100, 90, 100, 90}};
  for (const tcase& c : corners) {
    int32_t x = c.x, y = c.y;
    real_size_box_corner(c.w, c.h, x, y);
    EXPECT_EQ(x, c.corner_x);
    EXPECT_EQ(y, c.corner_y);
  }
  make_brushes(6, 4);
  paint_brushes(10, 30, 170, 30 + 2 * 24 - 1);
  active_brush = 4;
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(200, 220, 240));
  const std::vector<uint32_t> before = screen_pixels();
  // Pressed near the bottom-right corner: the box of 46 x 36 is shifted to (594, 444); the shape's
  // middle (20, 15) lies at (617, 462).
  press_now(636, 476);
  script_release(636, 476);
  observed_screen = screen;
  seen_reader = observed_pixel;
  seen_while_held = -1;
  tablet_reader_hook = observe_then_feed;
  clickedbrush(26 + 2 * 24 + 12, 12);  // brush 4's cell
  tablet_reader_hook = feed_scripted_event;
  EXPECT_EQ(seen_while_held, pack_color(0, 0, 0)) << "the full coverage shows in black while held";
  EXPECT_EQ(screen_pixels(), before) << "byte-identical after the release";
  EXPECT_EQ(active_brush, 4);
  EXPECT_EQ(brush_spacing, 8);
}

}  // namespace
