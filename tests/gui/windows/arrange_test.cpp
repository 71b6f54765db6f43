// Tiling, cascading and stepping the focus through the document windows of the current workspace:
// the grid's shape, cells, centring of small windows and restoring of minimised ones, the cascade's
// steps, sizes and cuts, and that tool windows, dialogs and other workspaces are left alone.
#include <set>

#include "arrange_fixture.h"
#include "gui/windows/arrange.h"

namespace {

// With no tool window on the 640 x 480 screen the free area grows from the desktop's upper middle
// to (0, 26, 630, 456); the proposal for a screen-sized window, kept 5 pixels inside it and its
// top 22 pixels below the desktop's, is (0, 41, 625, 461).
constexpr tpixelrect free_area = {0, 41, 625, 461};

class Arrange : public ArrangeDesktop {};

TEST_F(Arrange, AreaIsTheFreeDesktopLessFivePixels) {
  EXPECT_EQ(arranging_area(), free_area);
  // A tool window at the right edge stops the area 10 pixels before it.
  make_window(560, 100, 639, 300, wf_tool, 0);
  const tpixelrect area = arranging_area();
  EXPECT_EQ(area, (tpixelrect{0, 41, 545, 461}));
}

TEST_F(Arrange, TileThreeGivesTwoByTwoWithTheLastCellEmpty) {
  const int32_t a = make_document(10, 60, 409, 359);
  const int32_t b = make_document(20, 70, 419, 369);
  const int32_t c = make_document(30, 80, 429, 379);
  tile_windows();
  // Cells of 313 x 210 from (0, 41), each less 2 pixels at the right and bottom.
  EXPECT_EQ(rect_of(a), (tpixelrect{0, 41, 310, 248}));
  EXPECT_EQ(rect_of(b), (tpixelrect{313, 41, 623, 248}));
  EXPECT_EQ(rect_of(c), (tpixelrect{0, 251, 310, 458}));
  EXPECT_EQ(active_window, c);
  EXPECT_EQ(window_table[c].stacking, highest_stacking());
  for (int32_t w : {a, b, c}) EXPECT_TRUE(shows_at_middle(w)) << w;
  // Nothing was put in the fourth cell: the desktop shows there.
  const uint32_t empty = pixel_at(470, 350);
  for (int32_t w : {a, b, c}) EXPECT_NE(empty, colour_of(w));
}

struct tgridcase {
  int32_t windows, columns, rows;
};

class TileGrid : public Arrange, public ::testing::WithParamInterface<tgridcase> {};

TEST_P(TileGrid, ColumnsAreTheRoundedRootAndRowsHoldTheRest) {
  const tgridcase& t = GetParam();
  int32_t made[16];
  for (int32_t i = 0; i < t.windows; ++i) made[i] = make_document(5 * i, 30, 5 * i + 639, 460);
  tile_windows();
  std::set<int32_t> lefts, tops;
  for (int32_t i = 0; i < t.windows; ++i) {
    lefts.insert(rect_of(made[i]).x1);
    tops.insert(rect_of(made[i]).y1);
  }
  EXPECT_EQ(static_cast<int32_t>(lefts.size()), t.columns);
  EXPECT_EQ(static_cast<int32_t>(tops.size()), t.rows);
  // Row by row in window-number order: the first window is top left, the second to its right
  // (or below it in a single column).
  EXPECT_EQ(rect_of(made[0]).x1, free_area.x1);
  EXPECT_EQ(rect_of(made[0]).y1, free_area.y1);
  if (t.columns > 1) EXPECT_GT(rect_of(made[1]).x1, rect_of(made[0]).x1);
  else EXPECT_GT(rect_of(made[1]).y1, rect_of(made[0]).y1);
  EXPECT_EQ(active_window, made[t.windows - 1]);
}

INSTANTIATE_TEST_SUITE_P(Counts, TileGrid,
                         ::testing::Values(tgridcase{2, 1, 2}, tgridcase{3, 2, 2},
                                           tgridcase{4, 2, 2}, tgridcase{5, 2, 3},
                                           tgridcase{7, 3, 3}, tgridcase{10, 3, 4}));

TEST_F(Arrange, TileNeedsTwoDocumentWindows) {
  const int32_t only = make_document(50, 60, 449, 359);
  make_window(300, 200, 499, 399, wf_close, 0);  // a dialog is no document
  tile_windows();
  EXPECT_EQ(rect_of(only), (tpixelrect{50, 60, 449, 359}));
}

TEST_F(Arrange, SmallWindowKeepsItsSizeInTheMiddleOfItsCell) {
  const int32_t big = make_document(0, 30, 639, 460);
  const int32_t small = make_document(100, 100, 299, 249);  // 199 x 149 between the edges
  tile_windows();
  // One column of two 626 x 210 cells.
  EXPECT_EQ(rect_of(big), (tpixelrect{0, 41, 623, 248}));
  EXPECT_EQ(rect_of(small), (tpixelrect{213, 251 + 30, 213 + 199, 251 + 30 + 149}));
  EXPECT_TRUE(shows_at_middle(small));
}

TEST_F(Arrange, TileRestoresMinimisedWindowsAndKeepsTheMinimumSize) {
  const int32_t a = make_document(10, 60, 409, 359);
  const int32_t b = make_document(20, 70, 419, 369);
  window_table[b].min_width = 400;
  window_table[b].min_height = 300;
  minimize_window(a);
  ASSERT_NE(window_table[a].minimized, 0);
  tile_windows();
  EXPECT_EQ(window_table[a].minimized, 0);
  EXPECT_TRUE(shows_at_middle(a));
  // Narrower than its 626-pixel cell (from (0, 251)), it is centred across; the minimum height then
  // pushes it up onto the desktop.
  EXPECT_EQ(rect_of(b), (tpixelrect{113, 161, 512, 460}));
}

TEST_F(Arrange, ToolWindowsDialogsAndOtherWorkspacesStayWhereTheyAre) {
  const int32_t tool = make_window(560, 100, 639, 300, wf_tool, 0);
  const int32_t dialog = make_window(200, 300, 299, 399, wf_close, 0);
  const int32_t a = make_document(10, 60, 609, 359);
  const int32_t everywhere = make_document(20, 70, 619, 369);
  window_table[everywhere].workspace = 0;
  const int32_t elsewhere = make_document(30, 80, 129, 179);
  window_table[elsewhere].workspace = 2;
  tile_windows();
  EXPECT_EQ(rect_of(tool), (tpixelrect{560, 100, 639, 300}));
  EXPECT_EQ(rect_of(dialog), (tpixelrect{200, 300, 299, 399}));
  EXPECT_EQ(rect_of(elsewhere), (tpixelrect{30, 80, 129, 179}));
  // The two documents share one column left of the tool window (free area 0..545).
  EXPECT_EQ(rect_of(a), (tpixelrect{0, 41, 543, 248}));
  EXPECT_EQ(rect_of(everywhere), (tpixelrect{0, 251, 543, 458}));
  EXPECT_TRUE(shows_at_middle(tool));
  EXPECT_NE(pixel_at(80, 130), colour_of(elsewhere));
}

int32_t preferred_width = 0, preferred_height = 0;
void preferred_size(int32_t, int32_t& width, int32_t& height) {
  width = preferred_width;
  height = preferred_height;
}

TEST_F(Arrange, CascadeStepsTenPixelsAndSizesEachWindow) {
  const int32_t plain = make_document(300, 200, 499, 349);  // 199 x 149 between the edges
  const int32_t sized = make_document(100, 100, 199, 199);
  preferred_width = 300;
  preferred_height = 250;
  window_table[sized].size_proc = preferred_size;
  const int32_t wide = make_document(0, 60, 639, 400);
  const int32_t tiny = make_document(400, 300, 449, 349);
  const int32_t tool = make_window(560, 100, 639, 300, wf_tool, 0);  // leaves 0..545 free
  minimize_window(tiny);
  cascade_windows();
  EXPECT_EQ(rect_of(plain), (tpixelrect{0, 41, 199, 190}));
  EXPECT_EQ(rect_of(sized), (tpixelrect{10, 51, 310, 301}));
  EXPECT_EQ(rect_of(wide), (tpixelrect{20, 61, 545, 401}));  // cut to the free area
  EXPECT_EQ(rect_of(tiny), (tpixelrect{30, 71, 149, 190}));   // grown to 120 x 120, restored
  EXPECT_EQ(window_table[tiny].minimized, 0);
  EXPECT_EQ(rect_of(tool), (tpixelrect{560, 100, 639, 300}));
  EXPECT_EQ(active_window, tiny);
  EXPECT_EQ(window_table[tiny].stacking, highest_stacking());
  // Each later window lies in front of the earlier ones.
  EXPECT_LT(window_table[plain].stacking, window_table[sized].stacking);
  EXPECT_LT(window_table[sized].stacking, window_table[wide].stacking);
  EXPECT_TRUE(shows_at_middle(tiny));
  EXPECT_EQ(pixel_at(5, 45), colour_of(plain));
  EXPECT_EQ(pixel_at(15, 55), colour_of(sized));
}

// The focus steps: documents 1, 3 (minimised), 4 (hidden), 6 (every workspace); 2 is a dialog and
// 5 lies on workspace 2.
class FocusStep : public Arrange {
 protected:
  void SetUp() override {
    Arrange::SetUp();
    if (HasFatalFailure()) return;
    w[1] = make_document(10, 60, 209, 259);
    w[2] = make_window(20, 70, 219, 269, wf_close, 0);
    w[3] = make_document(30, 80, 229, 279);
    w[4] = make_document(40, 90, 239, 289);
    w[5] = make_document(50, 100, 249, 299);
    w[6] = make_document(60, 110, 259, 309);
    minimize_window(w[3]);
    window_table[w[4]].hidden = -1;
    window_table[w[5]].workspace = 2;
    window_table[w[6]].workspace = 0;
    for (int32_t i = 1; i <= 6; ++i) ASSERT_EQ(w[i], i);
    activate_window(1);
  }
  int32_t w[7] = {};
};

TEST_F(FocusStep, NextAndPreviousSkipMinimisedDialogsAndOtherWorkspaces) {
  const int32_t forward[] = {4, 6, 1, 4};
  for (int32_t expected : forward) {
    next_window();
    EXPECT_EQ(active_window, expected);
  }
  const int32_t backward[] = {1, 6, 4, 1};
  for (int32_t expected : backward) {
    previous_window();
    EXPECT_EQ(active_window, expected);
  }
}

TEST_F(FocusStep, NothingWithoutAnActiveWindowOrUnderAModalOne) {
  active_window = 0;
  next_window();
  EXPECT_EQ(active_window, 0);
  const int32_t modal = make_window(100, 100, 299, 299, wf_modal, 0);
  ASSERT_EQ(active_window, modal);
  next_window();
  previous_window();
  EXPECT_EQ(active_window, modal);
}

TEST_F(Arrange, NextWithOneDocumentReactivatesIt) {
  const int32_t only = make_document(10, 60, 209, 259);
  make_window(100, 100, 299, 299, wf_close, 0);  // a dialog in front of it
  active_window = only;
  next_window();
  EXPECT_EQ(active_window, only);
  EXPECT_EQ(window_table[only].stacking, highest_stacking());
  EXPECT_TRUE(shows_at_middle(only));
}

}  // namespace
