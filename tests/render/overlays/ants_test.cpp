// The selection outline and its marching ants on a real image window: the outline of one pixel at
// two zooms, an edge on the image border, the phase sequence, a tool window in front, and the
// cases that show no ants.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "overlay_fixture.h"
#include "image/records/rows.h"
#include "render/canvas/view_coords.h"

namespace {

using OverlayAnts = OverlayTest;

// Both edges of ants_rect belong to it, hence the + 1 on each side: x1 = 10 to x2 = 21 makes 12
// columns. ants_outline must not be null when this is called.
int32_t outline_count() {
  const int64_t n = int64_t{ants_rect.x2 - ants_rect.x1 + 1} * (ants_rect.y2 - ants_rect.y1 + 1);
  return static_cast<int32_t>(std::count_if(ants_outline, ants_outline + n, [](uint8_t v) { return v != 0; }));
}

// Turns the outline bytes back into screen coordinates. Rows follow one another without padding,
// so with w = 12 the byte for (x1 + 1, y1 + 1) is 1 * 12 + 1 = 13.
std::set<std::pair<int32_t, int32_t>> outline_points() {
  std::set<std::pair<int32_t, int32_t>> points;
  const int32_t w = ants_rect.x2 - ants_rect.x1 + 1;
  for (int32_t y = ants_rect.y1; y <= ants_rect.y2; ++y)
    for (int32_t x = ants_rect.x1; x <= ants_rect.x2; ++x)
      if (ants_outline[int64_t{y - ants_rect.y1} * w + (x - ants_rect.x1)]) points.emplace(x, y);
  return points;
}

TEST_F(OverlayAnts, OnePixelIsOneOutlinePixelAtZoomZeroAndARingAtZoomFour) {
  for (const int32_t zoom : {0, 4}) {
    SCOPED_TRACE(zoom);
    open(20, 20, zoom);
    select(5, 5, 5, 5);
    draw_selectionoutline(image);
    ASSERT_NE(ants_outline, nullptr);
    const tpixelrect p = picture_rect(window);
    // At zoom 0 an image pixel covers one screen pixel, so the arithmetic below needs a factor of
    // 1 there, not 0.
    const int32_t z = std::max(zoom, 1);
    std::set<std::pair<int32_t, int32_t>> expected;
    // The border of a z by z block: at z = 4 the 16 pixels less the inner 2 by 2 leave 12, and at
    // z = 1 the single pixel is its own border.
    for (int32_t dy = 0; dy < z; ++dy)
      for (int32_t dx = 0; dx < z; ++dx)
        if (dx == 0 || dy == 0 || dx == z - 1 || dy == z - 1) expected.emplace(p.x1 + 5 * z + dx, p.y1 + 5 * z + dy);
    EXPECT_EQ(outline_points(), expected);
    EXPECT_EQ(outline_count(), zoom == 0 ? 1 : 12);
    // The drawing touches exactly those pixels.
    const std::vector<uint8_t> before = snapshot();
    // A changed pixel outside the outline fails the test; an outline pixel that happens to keep
    // its colour does not.
    step_marchingants(image);
    const auto touched = changed(before);
    for (const auto& pt : touched) EXPECT_TRUE(expected.count(pt)) << pt.first << ", " << pt.second;
    drop_selectionoutline();
  }
}

// The ring of a 12 by 10 picture is two rows of 12 and two columns of 8, the corners being counted
// with the rows: 40 pixels.
TEST_F(OverlayAnts, AnEdgeOnTheImageBorderIsDrawnOnTheBorder) {
  open(12, 10);
  select(0, 0, 11, 9);
  draw_selectionoutline(image);
  const tpixelrect p = picture_rect(window);
  // The whole picture is selected: its outer ring is the outline.
  EXPECT_EQ(outline_count(), 2 * 12 + 2 * 8);
  const auto points = outline_points();
  EXPECT_TRUE(points.count({p.x1, p.y1}));
  EXPECT_TRUE(points.count({p.x2, p.y2}));
  // One step in from the corner is already clear, so the ring is a single pixel thick.
  EXPECT_FALSE(points.count({p.x1 + 1, p.y1 + 1}));
}

TEST_F(OverlayAnts, PhaseStepsByTwoAndWraps) {
  open(20, 20);
  select(2, 2, 10, 10);
  draw_selectionoutline(image);
  // Set after the outline is drawn, so that the steps start from a known phase. Four steps of 2
  // are just enough to see 8 come back as 0.
  ants_phase = 0;
  std::vector<int32_t> phases;
  for (int i = 0; i < 4; ++i) {
    step_marchingants(image);
    phases.push_back(ants_phase);
  }
  EXPECT_EQ(phases, (std::vector<int32_t>{2, 4, 6, 0}));
}

TEST_F(OverlayAnts, AToolWindowInFrontIsNeverPaintedOver) {
  open(100, 100);
  select(0, 0, 99, 99);
  const tpixelrect p = picture_rect(window);
  // Covers the picture's top left corner, from 10 pixels outside it to 40 inside, so the outline's
  // top and left edges both run beneath the window.
  const int32_t tool = create_window(p.x1 - 10, p.y1 - 10, p.x1 + 40, p.y1 + 40, "Tools", wf_tool);
  ASSERT_NE(tool, 0);
  show_window(tool);
  draw_selectionoutline(image);
  const tpixelrect t = window_rect(tool);
  const std::vector<uint8_t> before = snapshot();
  step_marchingants(image);
  const auto touched = changed(before);
  // Without this, a step that painted nothing at all would pass the loop below.
  EXPECT_FALSE(touched.empty());
  for (const auto& pt : touched)
    EXPECT_FALSE(pt.first >= t.x1 && pt.first <= t.x2 && pt.second >= t.y1 && pt.second <= t.y2)
        << pt.first << ", " << pt.second;
}

TEST_F(OverlayAnts, NoAntsInPreviewOrHtmlTabsOrWhileTheSelectionIsPainted) {
  struct tcase {
    const char* name;
    int32_t web_views, tab, target;
  };
  for (const tcase& c : {tcase{"preview", 1, 3, 0}, tcase{"html", 1, 4, 0}, tcase{"selection painted", 0, 1, 2}}) {
    SCOPED_TRACE(c.name);
    open(20, 20);
    select(2, 2, 10, 10);
    // Each case first gets a real outline, so the null pointer expected later can only come from
    // the fields changed in between.
    draw_selectionoutline(image);
    ASSERT_NE(ants_outline, nullptr);
    rec().web_views = c.web_views;
    rec().view_tab = c.tab;
    rec().edit_target = c.target;
    // This call has to discard the outline that already exists; merely declining to build a new
    // one would leave the pointer set.
    draw_selectionoutline(image);
    EXPECT_EQ(ants_outline, nullptr);
    rec().web_views = 0;
    rec().view_tab = 1;
    rec().edit_target = 0;
  }
}

TEST_F(OverlayAnts, AWriteIntoTheSelectionRebuildsTheOutline) {
  open(20, 20);
  select(5, 5, 5, 5);
  draw_selectionoutline(image);
  EXPECT_EQ(outline_count(), 1);
  const uint8_t on[2] = {255, 255};
  // Writes columns 6 and 7 of row 5, next to the selected pixel 5. The run of three is one pixel
  // high, so all three are outline. Nothing here drops the old outline: the next draw has to
  // notice the write itself.
  selection_put_row(image, 6, 5, 7, on);
  draw_selectionoutline(image);
  EXPECT_EQ(outline_count(), 3);
}

}  // namespace
