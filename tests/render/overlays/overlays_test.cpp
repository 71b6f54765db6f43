// The overlays: the layer bounds at a magnifying zoom and their absence for the bottom layer and a
// transparent one, a straight path as one line and the path handles only with the object
// selection tool, and the text selection's rectangles meeting between the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/surface/primitives.h"
#include "image/records/record_lists.h"
#include "os/memory.h"
#include "overlay_fixture.h"
#include "render/overlays/overlays.h"

namespace {

class Overlays : public OverlayTest {
 protected:
  // Draws the overlay over the picture and returns the screen points it changed.
  std::vector<std::pair<int32_t, int32_t>> drawn(toverlayproc overlay) {
    const std::vector<uint8_t> before = snapshot();
    const tpixelrect p = picture_rect(window);
    overlay(image, p.x1, p.y1, p.x2, p.y2, rec().scroll_x, rec().scroll_y);
    return changed(before);
  }
  // A layer of the size at the position, opaque or fully transparent.
  int32_t layer_at(int32_t x, int32_t y, int32_t w, int32_t h, bool opaque) {
    const int32_t l = top_layer(image, w, h, x, y);
    put_pixels(image, l, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, opaque ? 0 : 255));
    rec().current_layer = l;
    ++rec().change_stamp;
    return l;
  }
};

TEST_F(Overlays, LayerBoundsAtZoomTwoEncloseTheContent) {
  open(40, 40, 2);
  layer_at(5, 5, 10, 10, true);
  const auto points = drawn(draw_layer_bounds);
  ASSERT_FALSE(points.empty());
  const tpixelrect p = picture_rect(window);
  // The edges run along the content's outer screen pixels 10..29; the handles reach 2 further.
  std::set<int32_t> xs, ys;
  for (const auto& pt : points) {
    xs.insert(pt.first - p.x1);
    ys.insert(pt.second - p.y1);
  }
  EXPECT_EQ(*xs.begin(), 8);
  EXPECT_EQ(*xs.rbegin(), 31);
  EXPECT_EQ(*ys.begin(), 8);
  EXPECT_EQ(*ys.rbegin(), 31);
  // A dotted edge pixel on the top edge between the handles, on the content's first row.
  const auto on = [&](int32_t x, int32_t y) { return std::count(points.begin(), points.end(), std::make_pair(p.x1 + x, p.y1 + y)) > 0; };
  EXPECT_TRUE(on(14, 10) || on(15, 10));
  EXPECT_TRUE(on(14, 29) || on(15, 29));
  EXPECT_FALSE(on(14, 9));
  EXPECT_FALSE(on(14, 30));
}

TEST_F(Overlays, NoBoundsForTheBottomOrATransparentLayer) {
  open(30, 30);
  rec().current_layer = 1;
  EXPECT_TRUE(drawn(draw_layer_bounds).empty()) << "bottom layer";
  layer_at(2, 2, 8, 8, false);
  EXPECT_TRUE(drawn(draw_layer_bounds).empty()) << "transparent layer";
  layer_at(2, 2, 8, 8, true);
  EXPECT_FALSE(drawn(draw_layer_bounds).empty()) << "opaque layer";
}

class OverlayPaths : public Overlays {
 protected:
  void SetUp() override {
    Overlays::SetUp();
    if (HasFatalFailure()) return;
    open(60, 60);
  }
  void TearDown() override {
    free_path_list(rec().paths, rec().path_count);
    Overlays::TearDown();
  }
  void one_segment(const tpathpoint& s) {
    mem_alloc(rec().paths, sizeof(tpathrecord));
    std::memset(static_cast<void*>(rec().paths), 0, sizeof(tpathrecord));
    rec().path_count = 1;
    tpathrecord& path = rec().paths[0];
    path.visible = -1;
    mem_alloc(path.subpaths, sizeof(tsubpathrecord));
    path.subpath_count = 1;
    path.subpaths[0].segment_count = 1;
    path.subpaths[0].combine_mode = 0;
    mem_alloc(path.subpaths[0].segments, sizeof(tpathpoint));
    path.subpaths[0].segments[0] = s;
  }
};

TEST_F(OverlayPaths, AStraightSegmentIsOneLineAndHandlesNeedTheObjectSelectionTool) {
  one_segment({10, 20, 10, 20, 40, 20, 40, 20, -1, 0, 0, 0});
  current_tool = tool_move;
  const auto line = drawn(draw_paths);
  const tpixelrect p = picture_rect(window);
  std::set<std::pair<int32_t, int32_t>> expected;
  for (int32_t x = 10; x <= 40; ++x) expected.emplace(p.x1 + x, p.y1 + 20);
  using tpoints = std::set<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(tpoints(line.begin(), line.end()), expected);
  current_tool = tool_object_selection;
  const auto with_handles = drawn(draw_paths);
  EXPECT_GT(with_handles.size(), line.size());
  // A 5 x 5 black square on the end anchor.
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx) EXPECT_EQ(raw(p.x1 + 40 + dx, p.y1 + 20 + dy), static_cast<uint32_t>(pack_color(0, 0, 0)));
}

TEST_F(OverlayPaths, ACurveEndsOnItsEndAnchor) {
  one_segment({10, 10, 30, 10, 50, 50, 50, 30, -1, 0, 0, 0});
  current_tool = tool_move;
  const auto curve = drawn(draw_paths);
  const tpixelrect p = picture_rect(window);
  EXPECT_TRUE(std::count(curve.begin(), curve.end(), std::make_pair(p.x1 + 50, p.y1 + 30)));
  EXPECT_TRUE(std::count(curve.begin(), curve.end(), std::make_pair(p.x1 + 10, p.y1 + 10)));
}

TEST(HighlightBoxes, ASelectionAcrossTwoLinesMakesTwoRectanglesMeetingHalfway) {
  const tscreenbox boxes[] = {{10, 0, 15, 9}, {16, 1, 20, 9}, {10, 20, 14, 29}, {15, 20, 18, 30}};
  tscreenbox out[4];
  int32_t count = 0;
  merge_highlight_boxes(boxes, 4, out, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(out[0].x1, 10);
  EXPECT_EQ(out[0].x2, 20);
  EXPECT_EQ(out[0].y1, 0);
  EXPECT_EQ(out[0].y2, 9 + (20 - 9) / 2);
  EXPECT_EQ(out[1].y1, out[0].y2 + 1);
  EXPECT_EQ(out[1].y2, 30);
  EXPECT_EQ(out[1].x2, 18);
}

}  // namespace
