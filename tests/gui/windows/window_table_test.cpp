// The window table: round-robin slots and a clean refusal of the 129th window, dense stacking
// numbers, tool windows above documents, closing, docking, maximising beside a column of tool
// windows, placement (whole and uncovered where it can be) and the desktop margin, and the decoding
// of object coordinates.
#include <gtest/gtest.h>

#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "window_fixture.h"

namespace {

class WindowTable : public WindowDesktop {};

int32_t make(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags = 0) {
  return create_window(x1, y1, x2, y2, "w", flags);
}

}  // namespace

TEST_F(WindowTable, SlotsAreTakenRoundRobinAndTheTableRefusesA129thWindow) {
  int32_t w[6];
  for (int i = 1; i <= 5; ++i) w[i] = make(100, 100, 300, 300);
  EXPECT_EQ(w[1], 1);
  EXPECT_EQ(w[5], 5);
  int32_t second = w[2];
  close_window(second);
  EXPECT_EQ(second, 0) << "the variable is cleared";
  EXPECT_EQ(make(100, 100, 300, 300), 6) << "the next slot after the last one taken, not the gap";

  for (int i = 7; i <= 128; ++i) ASSERT_EQ(make(100, 100, 300, 300), i);
  EXPECT_EQ(make(100, 100, 300, 300), 2) << "the round wraps to the free slot";
  const int32_t stacking_before = highest_stacking();
  const int32_t active_before = active_window;
  EXPECT_EQ(make(100, 100, 300, 300), 0) << "a full table refuses the window";
  EXPECT_EQ(highest_stacking(), stacking_before);
  EXPECT_EQ(active_window, active_before);
}

TEST_F(WindowTable, ActivationTakesTheTopNumberAndClosesTheGap) {
  const int32_t a = make(10, 40, 200, 200), b = make(20, 50, 210, 210), c = make(30, 60, 220, 220);
  ASSERT_EQ(window_table[a].stacking, 1);
  ASSERT_EQ(window_table[c].stacking, 3);
  EXPECT_EQ(active_window, c);
  activate_window(a);
  EXPECT_EQ(window_table[a].stacking, 3);
  EXPECT_EQ(window_table[b].stacking, 1);
  EXPECT_EQ(window_table[c].stacking, 2);
  EXPECT_EQ(active_window, a);
  EXPECT_EQ(top_window(), a);

  // Closing renumbers the windows above and hands the focus to the top window.
  int32_t closing = a;
  close_window(closing);
  EXPECT_EQ(window_table[b].stacking, 1);
  EXPECT_EQ(window_table[c].stacking, 2);
  EXPECT_EQ(active_window, c);
}

TEST_F(WindowTable, NothingIsActivatedPastAModalWindow) {
  const int32_t a = make(10, 40, 200, 200);
  const int32_t modal = make(50, 80, 250, 250, wf_modal);
  ASSERT_EQ(active_window, modal);
  activate_window(a);
  EXPECT_EQ(active_window, modal);
  EXPECT_EQ(window_table[a].stacking, 1);
  EXPECT_EQ(window_table[modal].stacking, 2);
}

TEST_F(WindowTable, ToolWindowsAreNeverActiveAndLieAboveDocuments) {
  const int32_t doc = make(100, 100, 400, 400);
  window_table[doc].doc_kind = 1;
  const int32_t tool = make(300, 200, 500, 300, wf_tool | wf_minimize);
  EXPECT_EQ(window_table[tool].flags & wf_minimize, 0) << "a tool window gets no minimise button";
  EXPECT_EQ(window_table[tool].focus_button, 0);
  EXPECT_EQ(window_table[doc].focus_button, 1);
  EXPECT_EQ(active_window, doc);
  activate_window(tool);
  EXPECT_EQ(active_window, doc);
  activate_window(doc);  // the document now has the higher number
  ASSERT_GT(window_table[doc].stacking, window_table[tool].stacking);
  EXPECT_EQ(window_at(350, 250), tool) << "tool windows are hit first";
  EXPECT_EQ(window_at(150, 150), doc);
  EXPECT_EQ(window_at(600, 30), 0);
  EXPECT_EQ(top_window(), doc);

  // Raising a tool window renumbers only the tool windows.
  const int32_t tool2 = make(450, 250, 600, 350, wf_tool);
  const int32_t doc_number = window_table[doc].stacking;
  raise_tool_window(tool);
  EXPECT_EQ(window_table[doc].stacking, doc_number);
  EXPECT_GT(window_table[tool].stacking, window_table[tool2].stacking);
  EXPECT_EQ(window_at(470, 270), tool);
}

// Documents lie behind every other window; tool windows, dialogs and the other windows lie among
// themselves by their stacking numbers, so a dialog opened after a tool window lies in front of it.
TEST_F(WindowTable, DialogsAndToolWindowsLieInTheOrderTheyCameToTheFront) {
  const int32_t tool = make(300, 200, 500, 300, wf_tool);
  const int32_t image = make(100, 100, 400, 400, wf_close);
  window_table[image].doc_kind = 1;
  const int32_t dialog = make(250, 150, 450, 350, wf_close | wf_modal);
  const int32_t animation = make(50, 50, 600, 440, wf_close);
  window_table[animation].doc_kind = 2;
  window_table[animation].stacking = 99;  // above every number: a document all the same
  struct tcase {
    const char* what;
    int32_t a, b;
    bool in_front;
  };
  const tcase cases[] = {
      {"a tool window before a document", tool, image, true},
      {"a document behind a tool window", image, tool, false},
      {"a dialog opened after the tool window", dialog, tool, true},
      {"a tool window behind a later dialog", tool, dialog, false},
      {"a dialog before a document", dialog, image, true},
      {"a document with the highest number behind a dialog", animation, dialog, false},
      {"documents among themselves by number", animation, image, true},
  };
  for (const tcase& c : cases) EXPECT_EQ(window_in_front(c.a, c.b), c.in_front) << c.what;
  EXPECT_EQ(window_at(350, 250), dialog);
  EXPECT_EQ(window_at(150, 120), animation) << "of the documents, the one with the higher number";

  raise_tool_window(tool);
  EXPECT_TRUE(window_in_front(tool, dialog)) << "a raised tool window comes in front of the dialog";
  EXPECT_EQ(window_at(350, 250), tool);
  EXPECT_EQ(window_table[animation].stacking, 99) << "documents keep their numbers";

  // Equal numbers: the lower window number lies in front, as the hit test finds it.
  window_table[dialog].stacking = window_table[tool].stacking;
  EXPECT_TRUE(window_in_front(tool, dialog));
  EXPECT_FALSE(window_in_front(dialog, tool));
  EXPECT_EQ(window_at(350, 250), tool);
}

TEST_F(WindowTable, FrameGrowsTheRectangleAndSetsTheMinimumSize) {
  window_border_sizes = {5, 2, 3, 4};
  const int32_t w = make(100, 100, 300, 200);
  EXPECT_EQ(window_table[w].x1, 98);
  EXPECT_EQ(window_table[w].y1, 95);
  EXPECT_EQ(window_table[w].x2, 303);
  EXPECT_EQ(window_table[w].y2, 204);
  EXPECT_EQ(window_table[w].min_width, 2 + 120 + 3);
  EXPECT_EQ(window_table[w].min_height, 5 + 120 + 4);
  EXPECT_EQ(window_table[w].max_width, 640);
  const int32_t bare = make(100, 100, 300, 200, wf_no_title);
  EXPECT_EQ(window_table[bare].x1, 100);
  EXPECT_EQ(window_table[bare].y2, 200);
}

TEST_F(WindowTable, DockingKeepsTheEdgeThatTouchesTheDesktop) {
  window_border_sizes = {2, 0, 0, 0};
  const int32_t left = make(0, 100, 150, 300, wf_tool);
  const int32_t right = make(400, 100, 600, 300, wf_tool);
  minimize_window(left);
  EXPECT_TRUE(window_table[left].docked);
  EXPECT_EQ(window_table[left].x1, 0);
  EXPECT_EQ(window_table[left].x2, 0 + 17 + 2);
  minimize_window(right);
  EXPECT_EQ(window_table[right].x2, 600);
  EXPECT_EQ(window_table[right].x1, 600 - 19);
  restore_window(right);
  EXPECT_FALSE(window_table[right].docked);
  EXPECT_EQ(window_table[right].x1, 400);
  EXPECT_EQ(window_table[right].x2, 600);
  restore_window(right);
  EXPECT_FALSE(window_table[right].docked) << "restoring an undocked tool window leaves it be";
}

TEST_F(WindowTable, MinimisingHandsTheFocusToTheTopWindowAndRestoringTakesItBack) {
  const int32_t a = make(10, 40, 200, 200), b = make(20, 50, 210, 210);
  minimize_window(b);
  EXPECT_TRUE(window_table[b].minimized);
  EXPECT_EQ(active_window, a);
  EXPECT_EQ(window_at(100, 100), a);
  restore_window(b);
  EXPECT_FALSE(window_table[b].minimized);
  EXPECT_EQ(active_window, b);
}

TEST_F(WindowTable, MaximisingStopsLeftOfAColumnOfToolWindows) {
  const int32_t doc = make(100, 100, 300, 300, wf_maximize);
  maximize_window(doc);
  EXPECT_EQ(window_rect(doc), maximize_area);
  EXPECT_TRUE(window_is_maximized(doc));

  make(500, 40, 639, 200, wf_tool);
  make(500, 210, 639, 400, wf_tool);
  maximize_window(doc);
  EXPECT_EQ(window_table[doc].x2, 502);
  EXPECT_EQ(maximize_right_limit, 502);
  EXPECT_TRUE(window_is_maximized(doc));
}

TEST_F(WindowTable, FindingByTitleGivesTheHigherNumber) {
  create_window(10, 40, 100, 100, "Layers", 0);
  const int32_t second = create_window(20, 50, 110, 110, "Layers", 0);
  create_window(30, 60, 120, 120, "Other", 0);
  EXPECT_EQ(find_window_by_title("Layers"), second);
  EXPECT_EQ(find_window_by_title("layers"), 0);
}

TEST_F(WindowTable, KeepOnDesktopKeepsTheTopClearOfTheTopBar) {
  struct tcase {
    tpixelrect in, out;
  };
  // Desktop 0, 19 .. 639, 460: the top must lie at 19 + 22 = 41 or lower.
  const tcase cases[] = {
      {{100, 30, 300, 200}, {100, 41, 300, 211}},      // moved down to the margin
      {{100, 41, 300, 200}, {100, 41, 300, 200}},      // already clear
      {{300, 200, 100, 100}, {100, 100, 300, 200}},    // corners put in order
      {{600, 400, 700, 500}, {539, 360, 639, 460}},    // pulled back from right and bottom
      {{-50, 100, 50, 200}, {0, 100, 100, 200}},       // pulled back from the left
      {{-10, 0, 800, 600}, {0, 41, 810, 641}},         // larger than the desktop: left and top
  };
  for (const tcase& c : cases) {
    tpixelrect r = c.in;
    keep_on_desktop(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(r, c.out) << c.in.x1 << "," << c.in.y1 << "," << c.in.x2 << "," << c.in.y2;
  }
}

TEST_F(WindowTable, PlacementCentresInTheLargestAreaFreeOfToolWindows) {
  int32_t x1, y1, x2, y2;
  // Free area grown from (320, 166) in steps of 10: 0 .. 630 across, 26 .. 456 down.
  place_window(200, 100, x1, y1, x2, y2);
  EXPECT_EQ(tpixelrect({x1, y1, x2, y2}), tpixelrect({215, 191, 414, 290}));

  // A column of tool windows on the right stops the growth at 490; document windows are no
  // obstacle.
  make(100, 100, 400, 400);
  make(500, 19, 639, 460, wf_tool);
  place_window(200, 100, x1, y1, x2, y2);
  EXPECT_EQ(tpixelrect({x1, y1, x2, y2}), tpixelrect({145, 191, 344, 290}));

  // The scale factors apply first.
  place_scale_x = 1.5f;
  place_window(200, 100, x1, y1, x2, y2);
  EXPECT_EQ(x2 - x1 + 1, 300);
  place_scale_x = 1.0f;

  // Too big for the free area: fitted 5 pixels inside it by the call that asks for it.
  place_window(600, 100, x1, y1, x2, y2, tplacefit::inside_free_area);
  EXPECT_EQ(x1, 0) << "an edge inside the free area stays";
  EXPECT_EQ(x2, 490 - 5) << "an edge outside it moves 5 pixels inside";
  place_window(600, 100, x1, y1, x2, y2);
  EXPECT_EQ(x2 - x1 + 1, 600) << "a call that does not ask is not fitted";
}

TEST_F(WindowTable, PlacementTakesTheLargestFreeAreaNotAStripAboveAToolWindow) {
  // A tool window just below the start point (320, 166) and right of it, as the Layers window
  // stands at the first start: grown left, right, up and then down, the area would be the strip
  // 0 .. 630 x 26 .. 166 above it; the area left of it, 0 .. 490 x 26 .. 456, is larger.
  make(500, 176, 639, 400, wf_tool);
  int32_t x1, y1, x2, y2;
  place_window(200, 100, x1, y1, x2, y2);
  EXPECT_EQ(tpixelrect({x1, y1, x2, y2}), tpixelrect({145, 191, 344, 290}));

  // Too big for it: fitted 5 pixels inside the larger area (31 .. 451 down), then moved down to stay
  // 22 pixels below the desktop's top.
  place_window(640, 480, x1, y1, x2, y2, tplacefit::inside_free_area);
  EXPECT_EQ(tpixelrect({x1, y1, x2, y2}), tpixelrect({0, 41, 485, 461}));
}

// A new window shows whole and uncovered where it can: it stays on the desktop and clear of every
// tool window, at the place nearest to the one proposed.
TEST_F(WindowTable, PlacementOverAToolWindowGoesToTheNearestUncoveredPlace) {
  make(250, 100, 400, 250, wf_tool);  // holds the start point (320, 166)
  int32_t x1, y1, x2, y2;
  place_window(100, 60, x1, y1, x2, y2);
  // Centred on the start point it would lie at (270, 136)-(369, 195), over the tool window; the
  // nearest place clear of it starts one row below the tool window's bottom edge.
  EXPECT_EQ(tpixelrect({x1, y1, x2, y2}), tpixelrect({270, 251, 369, 310}));
}

// The custom colour picker's case: too big for the free area around the start, a window still goes
// where it shows whole, not under a tool window.
TEST_F(WindowTable, AWindowTooBigForTheFreeAreaGoesWhereItShowsWhole) {
  make(0, 19, 62, 460, wf_tool);     // the Tools window's column
  make(100, 180, 639, 200, wf_tool); // a bar just below the start point (320, 166)
  int32_t x1, y1, x2, y2;
  // The free area around the start is 577 x 161 above the bar: centred there and kept below the
  // top bar, the window would lie over the bar; below it, it shows whole.
  place_window(300, 200, x1, y1, x2, y2);
  EXPECT_EQ(tpixelrect({x1, y1, x2, y2}), tpixelrect({200, 201, 499, 400}));
  // Where no place shows it whole, it stays where it was proposed, its size kept.
  place_window(600, 300, x1, y1, x2, y2);
  EXPECT_EQ(x2 - x1 + 1, 600);
  EXPECT_EQ(y2 - y1 + 1, 300);
}

TEST_F(WindowTable, ObjectCoordinatesDecodeFromEdgesMiddleAndReferencePoints) {
  const int32_t w = create_window(100, 100, 299, 199, "w", wf_no_title);
  window_table[w].ref_x1 = 40;
  window_table[w].ref_x2 = 70;
  // Object area 100 .. 299 across (half width 100), 100 .. 199 down (half height 50).
  struct tcase {
    int32_t x, y, sx, sy;
  };
  const tcase cases[] = {
      {0, 0, 100, 100},        {-1, -1, 299, 199},      {10005, 10005, 205, 155},
      {30005, 30005, 205, 155}, {-10005, -10005, 195, 145}, {-30005, -30005, 195, 145},
      {29990, 29990, 190, 140}, {40003, 3, 143, 103},   {50000, 0, 170, 100},
      {-40003, 0, 137, 100},   {-50004, 0, 166, 100},
  };
  for (const tcase& c : cases) {
    int32_t x = c.x, y = c.y;
    decode_object_rect(w, 100, 100, 299, 199, x, y);
    EXPECT_EQ(x, c.sx) << c.x;
    EXPECT_EQ(y, c.sy) << c.y;
  }
}

TEST_F(WindowTable, QueuedRedrawsAreListedOnce) {
  queue_redraw(3);
  queue_redraw(5);
  queue_redraw(3);
  ASSERT_EQ(deferred_redraw_count, 2);
  EXPECT_EQ(deferred_redraws[0], 3);
  EXPECT_EQ(deferred_redraws[1], 5);
  flush_redraws();
  EXPECT_EQ(deferred_redraw_count, 0);
}
