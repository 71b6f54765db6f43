// The Quick Zoom tool window: where it opens, what it keeps when closed, undocking, and its two tabs.
#include <gtest/gtest.h>

#include "app/config/settings_panels.h"
#include "gui/controls/object_reader.h"
#include "gui/windows/redraw.h"
#include "image_window_fixture.h"
#include "render/canvas/quick_zoom.h"

namespace {

// Each test opens the window with openquickzoom, which leaves the handle in quick_zoom_window, and
// then reads or changes that window's record in window_table. The handle, the placement record and
// the chosen tab are globals, so SetUp puts the start state and tab 1 in place before each test.
class QuickZoom : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure()) return;
    quick_zoom_start_state();
    quick_zoom_tab = 1;
  }
};

TEST_F(QuickZoom, OpensAsAToolWindowOfItsDefaultSizeWithItsTexts) {
  openquickzoom();
  const int32_t window = quick_zoom_window;
  ASSERT_TRUE(window_shown(window));
  const twinrecord& w = window_table[window];
  EXPECT_EQ(w.title.view(), "Quick Zoom");
  EXPECT_NE(w.flags & wf_tool, 0);
  EXPECT_NE(w.flags & wf_resizable, 0);
  // Both corners belong to the window, hence the + 1.
  EXPECT_EQ(w.x2 - w.x1 + 1, 160);
  EXPECT_EQ(w.y2 - w.y1 + 1, 150);
  EXPECT_EQ(w.min_width, 160);
  EXPECT_EQ(w.min_height, 120);
  EXPECT_EQ(w.long_text, "You can lock/unlock quick zoom position by pressing Ctrl+K hotkey.");
  EXPECT_EQ(zoom_window_placement.window, window);
  EXPECT_TRUE(zoom_window_placement.open);
}

TEST_F(QuickZoom, ClosingKeepsTheClientRectangleForTheNextOpening) {
  openquickzoom();
  twinrecord& w = window_table[quick_zoom_window];
  w.x1 = 100, w.y1 = 60, w.x2 = 300, w.y2 = 250;
  // The close procedure takes no argument, so the window to close is named here first.
  close_button_window = quick_zoom_window;
  w.close_proc();
  EXPECT_EQ(quick_zoom_window, 0);
  EXPECT_FALSE(zoom_window_placement.open);
  EXPECT_EQ(zoom_window_placement.window, 0);
  // The placement is the outer rectangle less its frame: 100 + 2, 60 + 4, 300 - 3 and 250 - 5.
  // Reopening adds the same widths back.
  EXPECT_EQ(zoom_window_placement.x1, 102);
  EXPECT_EQ(zoom_window_placement.y1, 64);
  EXPECT_EQ(zoom_window_placement.x2, 297);
  EXPECT_EQ(zoom_window_placement.y2, 245);
  openquickzoom();
  const twinrecord& again = window_table[quick_zoom_window];
  EXPECT_EQ(again.x1, 100);
  EXPECT_EQ(again.y1, 60);
  EXPECT_EQ(again.x2, 300);
  EXPECT_EQ(again.y2, 250);
}

TEST_F(QuickZoom, OpeningAgainUndocksADockedWindow) {
  openquickzoom();
  const int32_t window = quick_zoom_window;
  minimize_window(window);
  ASSERT_TRUE(window_table[window].docked);
  openquickzoom();
  EXPECT_EQ(quick_zoom_window, window) << "no second window";
  EXPECT_FALSE(window_table[window].docked);
}

TEST_F(QuickZoom, TheZoomTabPaintsTheMagnifierAndTheOptionsTabItsSettings) {
  // Static, so that the hook's lambda can count without a capture.
  static int32_t magnifier_paints = 0;
  draw_zoom_view_hook = [](int32_t, int32_t, int32_t, int32_t) { ++magnifier_paints; };
  openquickzoom();
  EXPECT_EQ(magnifier_paints, 1);
  quick_zoom_tab = 2;
  redraw_window(quick_zoom_window);
  EXPECT_EQ(magnifier_paints, 1) << "hidden with its tab";
  int32_t spins = 0, checkboxes = 0;
  walk_shown_objects(quick_zoom_window, [&](const tobjectheader& h) {
    // The spin is recognised by the variable it points to; the type test comes first, so the
    // pointer is read from int spins only.
    if (h.type == ot_int_spin && object_read_pointer() == &magnifier_zoom) ++spins;
    if (h.type == ot_checkbox) ++checkboxes;
    return true;
  });
  EXPECT_EQ(spins, 1);
  EXPECT_EQ(checkboxes, 2);
  // The hook is global and would otherwise stay set for later tests.
  draw_zoom_view_hook = nullptr;
}

}  // namespace
