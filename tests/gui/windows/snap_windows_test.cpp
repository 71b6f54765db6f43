// Tool windows snapping to each other: the four sides at 4 and 5 pixels, the edges lining up once
// the windows touch, which windows count, and a tool window dragged by its title in both forms.
#include "gui/windows/snap_windows.h"

#include "window_move_fixture.h"

namespace {

using SnapWindows = MoveDesktop;

// The other tool window lies at (200, 100, 299, 199); the moving one is 100 x 80.
struct tsnapcase {
  const char* what;
  // The top-left corner the moving window is asked to take, and below it the one it should get;
  // the size is always 100 x 80.
  int32_t x1, y1;
  int32_t want_x1, want_y1;
};

// Rectangles include their last pixel, so touching below means y1 = 199 + 1 = 200, and touching
// above means y2 = 99, hence y1 = 20. In "right edges 4 apart" x2 is 196 + 99 = 295, and lining up
// with 299 moves x1 to 200. In "4 below" the left edges lie 30 apart, so x stays.
const tsnapcase snap_cases[] = {
    {"4 below", 230, 204, 230, 200},
    {"5 below", 230, 205, 230, 205},
    {"3 right of it", 303, 150, 300, 150},
    {"2 above", 150, 18, 150, 20},
    {"4 left of it", 96, 130, 100, 130},
    {"5 left of it", 95, 130, 95, 130},
    {"below, left edges 3 apart", 203, 202, 200, 200},
    {"below, right edges 4 apart", 196, 203, 200, 200},
    {"right of it, tops 3 apart", 302, 103, 300, 100},
    {"right of it, bottoms 2 apart", 301, 118, 300, 120},
    {"far away", 400, 300, 400, 300},
};

TEST_F(SnapWindows, SidesSnapWithinFourPixelsAndTouchingEdgesLineUp) {
  const int32_t other = create_window(200, 100, 299, 199, "Other", wf_tool);
  const int32_t moving = create_window(0, 300, 99, 379, "Moving", wf_tool);
  ASSERT_NE(other, 0);
  for (const tsnapcase& c : snap_cases) {
    SCOPED_TRACE(c.what);
    // The four coordinates are changed in place by the call, so each case needs fresh ones.
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x1 + 99, y2 = c.y1 + 79;
    snap_tool_window(moving, x1, y1, x2, y2);
    EXPECT_EQ(x1, c.want_x1);
    EXPECT_EQ(y1, c.want_y1);
    EXPECT_EQ(x2 - x1, 99) << "the size is kept";
    EXPECT_EQ(y2 - y1, 79);
  }
}

TEST_F(SnapWindows, OnlyToolWindowsShownOnThisWorkspaceOrAllCountHiddenOnesIncluded) {
  struct tcase {
    const char* what;
    int32_t flags;
    void (*change)(twinrecord& w);
    bool snaps;
  };
  const tcase cases[] = {
      {"a tool window", wf_tool, [](twinrecord&) {}, true},
      {"a document window", 0, [](twinrecord&) {}, false},
      {"minimised", wf_tool, [](twinrecord& w) { w.minimized = -1; }, false},
      {"hidden", wf_tool, [](twinrecord& w) { w.hidden = -1; }, true},
      {"on another workspace", wf_tool, [](twinrecord& w) { w.workspace = 2; }, false},
      {"on every workspace", wf_tool, [](twinrecord& w) { w.workspace = 0; }, true},
  };
  const int32_t moving = create_window(0, 300, 99, 379, "Moving", wf_tool);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t other = create_window(200, 100, 299, 199, "Other", c.flags);
    c.change(window_table[other]);
    // Three pixels below the other window, with left and right edges both 30 apart: only y1 can
    // show a snap.
    int32_t x1 = 230, y1 = 203, x2 = 329, y2 = 282;
    snap_tool_window(moving, x1, y1, x2, y2);
    EXPECT_EQ(y1, c.snaps ? 200 : 203);
    // Must go before the next case, or a window that snaps would still be there at the same place.
    close_window(other);
  }
}

TEST_F(SnapWindows, DraggedToolWindowTouchesTheOtherAtFourPixelsNotAtFive) {
  for (const int32_t smooth : {0, -1}) {
    for (const int32_t gap : {4, 5}) {
      SCOPED_TRACE(std::to_string(smooth) + " gap " + std::to_string(gap));
      smooth_movement = smooth;
      int32_t other = open_window(200, 100, 349, 199, wf_tool | wf_close, "Other");
      int32_t moving = open_window(400, 300, 549, 399, wf_tool | wf_close, "Moving");
      const tscreencopy before = copy_screen();
      // The left edges come 2 pixels apart: once the windows touch they line up.
      const int32_t dx = 202 - 400, dy = 200 + gap - 300;
      // The pointer takes hold 30 right of and 10 below the window's corner. With gap 4 the move
      // is (-198, -96), which alone would put the window at (202, 204).
      drag(moving, 430, 310, {{400, 300}, {430 + dx, 310 + dy}});
      // Both windows are 150 wide, so lining up moves x from 202 to 200; at gap 5 they never touch
      // and the 2 pixels remain.
      if (gap == 4) EXPECT_TRUE(has_rect(moving, {200, 200, 349, 299}));
      else EXPECT_TRUE(has_rect(moving, {202, 205, 351, 304}));
      expect_clean(before);
      close_window(moving);
      close_window(other);
      redraw_desktop();
    }
  }
}

}  // namespace
