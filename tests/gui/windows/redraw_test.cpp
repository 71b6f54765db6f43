// Window redraw through the back buffer: tool windows stay in front of documents whatever their
// numbers, a dialog opened after a tool window lies in front of it, covered parts and the desktop's outside are never painted, wholly covered windows are
// skipped, redraws asked for during a redraw wait for the next flush, the client-only redraw keeps
// the frame, tab-shaped title bars show the desktop beside the tab, the opening animations, the
// desktop background and scrolling a part of a window.
#include <gtest/gtest.h>

#include <vector>

#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "window_fixture.h"

namespace {

// Every window paints itself as one flat colour of its own; the painter records where it painted.
int32_t paint_count[max_windows + 1];
tpixelrect painted_at[max_windows + 1];

uint32_t colour_of(int32_t window) { return 0x102030u * static_cast<uint32_t>(window) & 0xFFFFFF; }

void flat_painter(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ++paint_count[window];
  painted_at[window] = {x1, y1, x2, y2};
  fill_rect(x1, y1, x2, y2, static_cast<int32_t>(colour_of(window)));
}

constexpr uint32_t marker = 0x5A5A5A;

// Screen updates, as the display would get them.
std::vector<tpixelrect> updates;
void (*real_update_rect)(int32_t, int32_t, int32_t, int32_t) = nullptr;
void record_update(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  updates.push_back({x1, y1, x2, y2});
  real_update_rect(x1, y1, x2, y2);
}

class Redraw : public WindowDesktop {
 protected:
  void SetUp() override {
    WindowDesktop::SetUp();
    draw_objects_hook = flat_painter;
    real_update_rect = primitive_table.update_rect;
    primitive_table.update_rect = record_update;
    fresh_screen();
  }
  // The marker everywhere, nothing painted or updated yet (creating a window repaints the one that
  // loses the focus).
  static void fresh_screen() {
    for (auto& c : paint_count) c = 0;
    clear_screen(static_cast<int32_t>(marker));
    updates.clear();
  }
  void TearDown() override {
    primitive_table.update_rect = real_update_rect;
    draw_objects_hook = nullptr;
    WindowDesktop::TearDown();
  }
};

int32_t redraw_target = 0;
void redraw_target_twice(int32_t) {
  redraw_window(redraw_target);
  redraw_window(redraw_target);
}

}  // namespace

TEST_F(Redraw, ADocumentWindowNeverPaintsOverAToolWindow) {
  const int32_t tool = create_window(200, 150, 400, 300, "tool", wf_tool);
  const int32_t doc = create_window(100, 100, 500, 400, "doc", 0);
  window_table[doc].doc_kind = 1;
  ASSERT_GT(window_table[doc].stacking, window_table[tool].stacking);
  redraw_window(tool);
  redraw_window(doc);
  EXPECT_EQ(pixel_at(300, 200), colour_of(tool));
  EXPECT_EQ(pixel_at(200, 150), colour_of(tool)) << "edges included";
  EXPECT_EQ(pixel_at(150, 120), colour_of(doc));
  EXPECT_EQ(pixel_at(450, 350), colour_of(doc));
  EXPECT_EQ(painted_at[doc].x1, 0) << "a covered window is painted off screen";

  // The tool window, redrawn, still paints whole.
  redraw_window(tool);
  EXPECT_EQ(painted_at[tool].x1, 200) << "nothing covers it: painted straight onto the screen";
}

// A dialog opened after a tool window lies in front of it, so its buttons can be seen and clicked; a
// tool window raised by a click comes in front of the dialog, and the dialog activated comes back.
TEST_F(Redraw, ADialogOpenedAfterAToolWindowPaintsOverIt) {
  const int32_t tool = create_window(200, 150, 400, 300, "tool", wf_tool);
  const int32_t dialog = create_window(100, 100, 500, 400, "dialog", wf_close | wf_modal);
  redraw_window(tool);
  redraw_window(dialog);
  EXPECT_EQ(pixel_at(300, 200), colour_of(dialog));
  EXPECT_EQ(painted_at[dialog].x1, 100) << "nothing covers it: painted straight onto the screen";
  EXPECT_EQ(window_at(300, 200), dialog);

  raise_tool_window(tool);
  EXPECT_EQ(pixel_at(300, 200), colour_of(tool));
  EXPECT_EQ(window_at(300, 200), tool);
  redraw_window(dialog);
  EXPECT_EQ(pixel_at(300, 200), colour_of(tool)) << "the dialog paints only around the raised tool window";
  EXPECT_EQ(pixel_at(150, 120), colour_of(dialog));
}

TEST_F(Redraw, APartlyCoveredWindowRepaintsOnlyItsVisibleParts) {
  const int32_t low = create_window(100, 100, 300, 300, "low", 0);
  const int32_t high = create_window(200, 200, 400, 400, "high", 0);
  ASSERT_GT(window_table[high].stacking, window_table[low].stacking);
  redraw_window(low);
  EXPECT_EQ(pixel_at(150, 150), colour_of(low));
  EXPECT_EQ(pixel_at(299, 199), colour_of(low));
  EXPECT_EQ(pixel_at(199, 299), colour_of(low));
  EXPECT_EQ(pixel_at(200, 200), marker) << "the covered corner is left alone";
  EXPECT_EQ(pixel_at(300, 300), marker);
  EXPECT_EQ(pixel_at(350, 350), marker) << "the window in front is not touched";
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back(), tpixelrect({100, 100, 300, 300}));
}

TEST_F(Redraw, AWindowOverTheDesktopsEdgeIsPaintedOnlyInsideIt) {
  desktop_area.x1 = 20;
  const int32_t w = create_window(-50, 100, 100, 200, "w", wf_no_title);
  redraw_window(w);
  EXPECT_EQ(pixel_at(10, 150), marker);
  EXPECT_EQ(pixel_at(19, 150), marker);
  EXPECT_EQ(pixel_at(20, 150), colour_of(w));
  EXPECT_EQ(pixel_at(100, 200), colour_of(w));
  EXPECT_EQ(pixel_at(60, 50), marker) << "the top bar above the desktop";
}

TEST_F(Redraw, WhollyCoveredOrHiddenWindowsAreNotPainted) {
  const int32_t doc = create_window(100, 100, 200, 200, "doc", 0);
  const int32_t tool = create_window(50, 50, 250, 250, "tool", wf_tool);
  redraw_window(doc);
  EXPECT_EQ(paint_count[doc], 0);
  EXPECT_TRUE(updates.empty());
  window_table[tool].hidden = -1;
  redraw_window(doc);
  EXPECT_EQ(paint_count[doc], 1);
  window_table[doc].workspace = 2;
  redraw_window(doc);
  EXPECT_EQ(paint_count[doc], 1) << "a window of another workspace is not drawn";
  window_table[doc].workspace = 0;
  redraw_window(doc);
  EXPECT_EQ(paint_count[doc], 2) << "workspace 0 shows everywhere";
  redraw_window(0);
  redraw_window(129);
}

TEST_F(Redraw, ARedrawAskedForDuringARedrawWaitsForTheNextFlushAndRunsOnce) {
  const int32_t a = create_window(10, 40, 100, 100, "a", 0);
  const int32_t b = create_window(300, 40, 400, 100, "b", 0);
  redraw_target = b;
  window_table[a].after_redraw_proc = redraw_target_twice;
  redraw_window(a);
  EXPECT_EQ(paint_count[b], 0);
  EXPECT_EQ(deferred_redraw_count, 1);
  flush_redraws();
  EXPECT_EQ(paint_count[b], 1);
  EXPECT_EQ(deferred_redraw_count, 0);
  flush_redraws();
  EXPECT_EQ(paint_count[b], 1);
}

TEST_F(Redraw, ASuppressedScreenUpdateActsForOneRedrawOnly) {
  const int32_t a = create_window(10, 40, 100, 100, "a", 0);
  int32_t after_calls = 0;
  static int32_t* counter;
  counter = &after_calls;
  window_table[a].after_redraw_proc = [](int32_t) { ++*counter; };
  update_after_redraw = 0;
  redraw_window(a);
  EXPECT_EQ(after_calls, 0);
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(update_after_redraw, -1);
  redraw_window(a);
  EXPECT_EQ(after_calls, 1);
  ASSERT_EQ(updates.size(), 1u);

  // A suppressed update given to a call that is ignored does not leak into the next redraw.
  update_after_redraw = 0;
  redraw_window(0);
  redraw_window(a);
  EXPECT_EQ(after_calls, 2);
}

TEST_F(Redraw, TheClientOnlyRedrawLeavesTheFrameOnTheScreen) {
  window_border_sizes = {2, 1, 1, 1};
  const int32_t low = create_window(100, 100, 300, 300, "low", 0);
  create_window(250, 250, 400, 400, "high", 0);
  fresh_screen();
  redraw_window_client(low);
  const tpixelrect area = object_area(low);
  EXPECT_EQ(pixel_at(150, 100), marker) << "title strip";
  EXPECT_EQ(pixel_at(window_table[low].x1, 150), marker) << "left border";
  EXPECT_EQ(pixel_at(area.x1, area.y1), colour_of(low));
  EXPECT_EQ(pixel_at(area.x2, area.y1), colour_of(low));
  EXPECT_EQ(pixel_at(area.x2 + 1, area.y1), marker) << "right border";
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back(), area);
  EXPECT_EQ(redraw_client_only, 0);
}

TEST_F(Redraw, TabShapedTitleBarsShowTheDesktopBesideTheTab) {
  dialog_style = 2;
  const int32_t w = create_window(100, 100, 400, 300, "", 0);
  redraw_window(w);
  // Without a font the caption measures 0: the tab is 60 pixels wide.
  EXPECT_EQ(window_table[w].title_tab_width, 60);
  EXPECT_EQ(pixel_at(160, 105), colour_of(w));
  EXPECT_EQ(pixel_at(161, 105), marker);
  EXPECT_EQ(pixel_at(400, 117), marker);
  EXPECT_EQ(pixel_at(400, 118), colour_of(w)) << "below the title row";
  dialog_style = 1;
}

TEST_F(Redraw, TheFadeOpensAWindowInFiveSteps) {
  window_animation = -1;
  window_animation_type = 2;
  clear_screen(0);
  const int32_t w = create_window(100, 100, 299, 199, "w", wf_no_title);
  draw_objects_hook = [](int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    fill_rect(x1, y1, x2, y2, pack_color(200, 200, 200));
  };
  static std::vector<uint32_t> seen;
  seen.clear();
  primitive_table.update_rect = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    updates.push_back({x1, y1, x2, y2});
    seen.push_back(pixel_at(150, 150));
  };
  show_window(w);
  ASSERT_EQ(updates.size(), 6u) << "five rounds and the final picture";
  for (const tpixelrect& r : updates) EXPECT_EQ(r, tpixelrect({100, 100, 299, 199}));
  // Each round goes the share (255 - amount) / 255 of the way from black to grey 200.
  const uint32_t steps[6] = {20, 59, 98, 137, 176, 200};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[i], steps[i] * 0x010101u) << i;
  EXPECT_EQ(redraw_busy, 0);
}

TEST_F(Redraw, TheSlideComesDownUnderTheTitleBar) {
  window_animation = -1;
  window_animation_type = 1;
  const int32_t w = create_window(100, 100, 299, 199, "w", 0);
  show_window(w);
  ASSERT_GE(updates.size(), 3u);
  EXPECT_EQ(updates.front(), tpixelrect({100, 100, 299, 120})) << "the title strip first";
  EXPECT_EQ(updates.size(), 1u + (199 - 100 - 20) / 8 + 1u);
  EXPECT_EQ(pixel_at(150, 150), colour_of(w));
  EXPECT_EQ(pixel_at(299, 199), colour_of(w));
}

TEST_F(Redraw, TheDesktopIsPaintedBehindTheWindowsAndUnderAClosedOne) {
  skin_background_color = pack_color(1, 2, 3);
  int32_t w = create_window(100, 100, 200, 200, "w", 0);
  redraw_desktop();
  EXPECT_EQ(pixel_at(50, 50), 0x010203u);
  EXPECT_EQ(pixel_at(150, 150), colour_of(w));
  EXPECT_EQ(pixel_at(50, 10), marker) << "the top bar is not the desktop";
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back(), desktop_area);
  close_window(w);
  EXPECT_EQ(pixel_at(150, 150), 0x010203u);

  // A texture is laid from the desktop's top-left corner whatever part is repainted.
  timagebuffer* t = new_image_buffer(2, 2);
  auto* px = reinterpret_cast<uint32_t*>(t->pixels());
  px[0] = 0x000011;
  px[1] = 0x000022;
  px[2] = 0x000033;
  px[3] = 0x000044;
  background_texture = t;
  redraw_desktop_area(3, 20, 10, 30);
  EXPECT_EQ(pixel_at(4, 20), 0x000033u);
  EXPECT_EQ(pixel_at(5, 21), 0x000022u);
  EXPECT_EQ(pixel_at(11, 20), 0x010203u) << "outside the repainted rectangle";
  background_texture = nullptr;
  free_image_buffer(t);
}

namespace {

std::vector<tpixelrect> strips;
void record_strip(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t sx1, int32_t sy1,
                  int32_t sx2, int32_t sy2) {
  strips.push_back({sx1, sy1, sx2, sy2});
  fill_rect(sx1, sy1, sx2, sy2, 0x0000FF);
}

}  // namespace

TEST_F(Redraw, ScrollingShiftsTheVisiblePiecesAndRepaintsWhatWasUncovered) {
  const int32_t doc = create_window(100, 100, 300, 300, "doc", 0);
  create_window(250, 100, 350, 300, "tool", wf_tool);
  // A pattern that tells columns apart.
  for (int32_t x = 100; x <= 300; ++x) vline(x, 100, 300, x);
  strips.clear();
  scroll_window_area(doc, 100, 150, 300, 250, 10, 0, record_strip);
  // Visible piece 100..249: its columns move 10 to the right, the first 10 are repainted.
  EXPECT_EQ(pixel_at(120, 200), 110u);
  EXPECT_EQ(pixel_at(249, 200), 239u);
  EXPECT_EQ(pixel_at(260, 200), 260u) << "the tool window's part is not touched";
  EXPECT_EQ(pixel_at(120, 140), 120u) << "outside the scrolled rectangle";
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0], tpixelrect({100, 150, 109, 250}));
  EXPECT_EQ(pixel_at(105, 200), 0x0000FFu);
}

TEST_F(Redraw, AFlashShowsTheOtherStateTwiceAndKeepsTheFocus) {
  const int32_t a = create_window(10, 40, 100, 100, "a", 0);
  static std::vector<int32_t> active_seen;
  active_seen.clear();
  draw_objects_hook = [](int32_t, int32_t, int32_t, int32_t, int32_t) {
    active_seen.push_back(active_window);
  };
  flash_window(a);
  const std::vector<int32_t> expected = {0, a, 0, a};
  EXPECT_EQ(active_seen, expected);
  EXPECT_EQ(active_window, a);
}
