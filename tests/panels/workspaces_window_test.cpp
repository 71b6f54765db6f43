// The Workspaces window: the square grid of miniatures for 4, 9 and 10 workspaces with the clicks
// that choose a cell and those that fall on border lines or outside, the windows a miniature shows
// (none of workspace 0, tiny ones as outlines, those of a desktop without rows as of one row) and
// the window's place kept over closing.
#include <gtest/gtest.h>

#include "gui/draw/skin_values.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "panels/tool_windows_fixture.h"
#include "panels/windows/workspaces.h"

namespace {

class WorkspacesWindow : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    kept_count = workspace_count;
    workspace_count = 9;
    current_workspace = 1;
  }
  void TearDown() override {
    workspace_count = kept_count;
    current_workspace = 1;
    ToolWindowsDesktop::TearDown();
  }
  // Counts the miniature's pixels (inside its outline) equal to the pixel value.
  int32_t count_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value) const {
    int32_t n = 0;
    for (int32_t y = y1 + 1; y < y2; ++y)
      for (int32_t x = x1 + 1; x < x2; ++x) n += pixel_at(x, y) == value;
    return n;
  }
  int32_t kept_count = 9;
};

TEST_F(WorkspacesWindow, GridIsTheLargestSquareAndAClickInsideACellSwitchesToIt) {
  struct tcase {
    int32_t count;
    int32_t x, y;    // relative to the area of 90 x 90 pixels
    int32_t chosen;  // 0: the current workspace stays 1
  } const cases[] = {
      {9, 75, 75, 9},   // row 2, column 2 of 3 x 3 cells of 30
      {9, 31, 1, 2},    // just inside the second cell
      {9, 30, 45, 0},   // the left border line of a cell
      {9, 45, 60, 0},   // the top border line
      {10, 75, 75, 9},  // ten still give 3 x 3: workspace 10 has no cell
      {10, 89, 89, 9},
      {4, 60, 60, 4},   // 2 x 2 cells of 45
      {4, 89, 20, 2},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " workspaces, click " << c.x << "," << c.y);
    workspace_count = c.count;
    current_workspace = 1;
    paint_workspaces(100, 100, 189, 189);
    const int32_t k = c.count >= 9 ? 3 : 2;
    EXPECT_EQ(workspace_cell_width, 90 / k);
    EXPECT_EQ(workspace_cell_height, 90 / k);
    clicked_workspaces(c.x, c.y);
    EXPECT_EQ(current_workspace, c.chosen ? c.chosen : 1);
  }
}

TEST_F(WorkspacesWindow, MiniatureShowsOnlyItsOwnWorkspacesWindowsAndTinyOnesAsOutlines) {
  const uint32_t desktop = static_cast<uint32_t>(desktop_color);
  const uint32_t grey = static_cast<uint32_t>(pack_color(128, 128, 128));
  // A miniature of 40 + 4 pixels across for the 640-pixel desktop: 16 desktop pixels a pixel.
  constexpr int32_t x1 = 300, y1 = 300, x2 = 344, y2 = 340;
  draw_workspace_preview(2, x1, y1, x2, y2);
  EXPECT_EQ(count_in(x1, y1, x2, y2, grey), 43 * 39) << "another workspace's miniature is grey";
  const std::vector<uint32_t> empty = screen_pixels();

  int32_t everywhere = create_window(50, 60, 400, 300, "All", wf_close);
  window_table[everywhere].workspace = 0;
  draw_workspace_preview(2, x1, y1, x2, y2);
  EXPECT_EQ(screen_pixels(), empty) << "a window on every workspace is in no miniature";

  int32_t tiny = create_window(100, 100, 110, 110, "Tiny", wf_close);
  window_table[tiny].workspace = 2;
  draw_workspace_preview(2, x1, y1, x2, y2);
  EXPECT_EQ(count_in(x1, y1, x2, y2, desktop), 0) << "under 3 x 3 pixels: an outline only";
  EXPECT_GT(count_in(x1, y1, x2, y2, static_cast<uint32_t>(pack_color(0, 0, 0))), 0);

  int32_t big = create_window(100, 100, 400, 300, "Big", wf_close);
  window_table[big].workspace = 2;
  draw_workspace_preview(2, x1, y1, x2, y2);
  EXPECT_GT(count_in(x1, y1, x2, y2, desktop), 100) << "a larger window is filled with the desktop colour";
  for (int32_t w : {everywhere, tiny, big}) close_window(w);
}

// Without a window manager the program's window may be lower than its two bars: 38 rows leave a
// desktop of no row, 37 one upside down. Its miniature is drawn as that of a desktop of one row.
TEST_F(WorkspacesWindow, ADesktopWithoutRowsIsScaledAsOneRow) {
  constexpr int32_t x1 = 300, y1 = 300, x2 = 344, y2 = 340;
  // From the top of the screen down, so that the miniature shows the top of its outline.
  int32_t document = create_window(50, 19, 400, 300, "Document", wf_close);
  window_table[document].workspace = 2;
  window_table[document].y1 = 0;
  desktop_area = {0, 19, screen_w - 1, 19};
  draw_workspace_preview(2, x1, y1, x2, y2);
  const std::vector<uint32_t> one_row = screen_pixels();
  ASSERT_GT(count_in(x1, y1, x2, y2, static_cast<uint32_t>(pack_color(0, 0, 0))), 0);
  for (const int32_t bottom : {18, 17}) {
    SCOPED_TRACE(bottom);
    desktop_area = {0, 19, screen_w - 1, bottom};
    EXPECT_EQ(desktop_area_height(), 1);
    draw_workspace_preview(2, x1, y1, x2, y2);
    EXPECT_EQ(screen_pixels(), one_row);
  }
  close_window(document);
}

TEST_F(WorkspacesWindow, OpensOnEveryWorkspaceAndKeepsItsPlaceOverClosing) {
  openworkspaces();
  ASSERT_TRUE(window_in_use(workspaces_window));
  const twinrecord first = window_table[workspaces_window];
  EXPECT_EQ(first.workspace, 0);
  EXPECT_EQ(first.x2 - first.x1 + 1, 120);
  EXPECT_EQ(first.y2 - first.y1 + 1, 120);
  EXPECT_FALSE(window_table[workspaces_window].long_text.empty());
  closeworkspaces();
  EXPECT_EQ(workspaces_window, 0);
  openworkspaces();
  ASSERT_TRUE(window_in_use(workspaces_window));
  const twinrecord& again = window_table[workspaces_window];
  EXPECT_EQ(again.x1, first.x1);
  EXPECT_EQ(again.y1, first.y1);
  EXPECT_EQ(again.x2, first.x2);
  EXPECT_EQ(again.y2, first.y2);
}

}  // namespace
