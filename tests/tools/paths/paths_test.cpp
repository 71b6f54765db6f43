// Vector paths on a shown image: the node rules, the path tool's clicks with their history steps,
// the edits of anchors and handles by scripted drags, the ellipse and rectangle conversions, the
// anchor box and the geometric growth of the path arrays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "image/records/record_lists.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "tools/paint/paint_fixture.h"
#include "tools/paths/path_records.h"
#include "tools/paths/paths.h"
#include "tools/shapes/shape_hooks.h"
#include "tools/shapes/shape_tool.h"

namespace {

// The image's pixel (0, 0) appears at screen (100, 100). Calls that take screen coordinates add ox
// and oy, while pathtool_click and the expected anchors use image coordinates.
constexpr int32_t ox = 100, oy = 100, paths_side = 80;
using tpoint = std::pair<int32_t, int32_t>;

// Both flags use -1 for yes and 0 for no. A segment that has only its first node is written with
// its end at (0, 0) and end_placed 0.
struct tanchor {
  float sx, sy, ex, ey;
  int32_t end_placed, closes;
};

// The ASSERT on the count leaves only this helper. It keeps the loop from indexing past the
// shorter array, but the calling test goes on.
void expect_anchors(const tsubpathrecord& sub, const std::vector<tanchor>& expected) {
  ASSERT_EQ(sub.segment_count, static_cast<int32_t>(expected.size()));
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("segment " + std::to_string(k + 1));
    const tpathpoint& s = sub.segments[k];
    EXPECT_FLOAT_EQ(s.start_x, expected[k].sx);
    EXPECT_FLOAT_EQ(s.start_y, expected[k].sy);
    EXPECT_FLOAT_EQ(s.end_x, expected[k].ex);
    EXPECT_FLOAT_EQ(s.end_y, expected[k].ey);
    EXPECT_EQ(s.end_placed, expected[k].end_placed);
    EXPECT_EQ(s.closes, expected[k].closes);
    if (s.end_placed) {
      // Straight segments: the control points lie on their anchors.
      EXPECT_FLOAT_EQ(s.control1_x, s.start_x);
      EXPECT_FLOAT_EQ(s.control2_y, s.end_y);
    }
    if (k > 0) {
      EXPECT_FLOAT_EQ(s.start_x, sub.segments[k - 1].end_x) << "a segment starts where the one before ends";
      EXPECT_FLOAT_EQ(s.start_y, sub.segments[k - 1].end_y);
    }
  }
}

// One point of a segment (start, control 1, control 2 or end) against its expected place.
#define EXPECT_POINT(segment, which, x, y)              \
  do {                                                  \
    EXPECT_FLOAT_EQ((segment).which##_x, x) << #which; \
    EXPECT_FLOAT_EQ((segment).which##_y, y) << #which; \
  } while (0)

// The tolerance is measured on each axis, not as a distance: (7, 3) closes onto (5, 5) because
// both differences are exactly 2, though the points lie about 2.83 apart. (7.01, 5) fails on x
// alone. Closing stores the first point itself, so the last end is (5, 5) and not the clicked
// place.
TEST(NodeRules, ClicksPlaceCloseRemoveAndAddNodes) {
  const struct {
    const char* name;
    std::vector<std::pair<float, float>> clicks;
    bool last_closes;
    std::vector<tanchor> segments;
  } cases[] = {
      {"a lone first node", {{5, 5}}, false, {{5, 5, 0, 0, 0, 0}}},
      {"the second click completes it", {{5, 5}, {20, 5}}, false, {{5, 5, 20, 5, -1, 0}}},
      {"within 2.0 of the first point closes exactly onto it",
       {{5, 5}, {20, 5}, {20, 20}, {7, 3}},
       true,
       {{5, 5, 20, 5, -1, 0}, {20, 5, 20, 20, -1, 0}, {20, 20, 5, 5, -1, -1}}},
      {"just beyond 2.0 does not close",
       {{5, 5}, {20, 5}, {20, 20}, {7.01f, 5}},
       false,
       {{5, 5, 20, 5, -1, 0}, {20, 5, 20, 20, -1, 0}, {20, 20, 7.01f, 5, -1, 0}}},
      {"near the end of segment 2 joins segments 2 and 3",
       {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {21, 1}},
       false,
       {{0, 0, 10, 0, -1, 0}, {10, 0, 30, 0, -1, 0}}},
      {"near the end of the last segment removes it",
       {{0, 0}, {10, 0}, {20, 0}, {22, -2}},
       false,
       {{0, 0, 10, 0, -1, 0}}},
      {"near the end of segment 1 adds a node",
       {{0, 0}, {10, 0}, {20, 0}, {11, 1}},
       false,
       {{0, 0, 10, 0, -1, 0}, {10, 0, 20, 0, -1, 0}, {20, 0, 11, 1, -1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tpathrecord path{};
    tsubpathrecord& sub = append_subpath(path);
    bool closed = false;
    // Each click overwrites the result, so only the answer to the last click is compared with
    // last_closes.
    for (const auto& [x, y] : c.clicks) closed = subpath_add_node(sub, x, y, 2);
    EXPECT_EQ(closed, c.last_closes);
    EXPECT_EQ(sub.combine_mode, 2);
    expect_anchors(sub, c.segments);
    free_path(path);
  }
}

// Gives each test a white 80 x 80 image shown in a window, with the helpers that click and drag on
// it. The tests read the results straight from the image's record.
class PathTool : public PaintTest {
 protected:
  int32_t image = 0;

  void SetUp() override {
    PaintTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // checked here before an image and a window are made.
    if (HasFatalFailure()) return;
    // The mode is a global that a test may change, so it is set again before each one.
    path_combine_mode = 1;
    image = rgb_image(paths_side, paths_side, 255, 255, 255);
    // The image's corners are inclusive: 80 pixels from 100 end at 179, hence the - 1.
    window_for(image, ox - 10, oy - 30, ox + paths_side + 40, oy + paths_side + 40, ox, oy, ox + paths_side - 1, oy + paths_side - 1);
  }
  timagerecord& record() const { return image_table[image]; }
  // Paths and subpaths are numbered from 1, as in current_path and current_subpath, so sub(1, 2)
  // reads paths[0].subpaths[1]. Nothing is range-checked here; assert the counts first.
  const tsubpathrecord& sub(int32_t path, int32_t subpath) const {
    return record().paths[path - 1].subpaths[subpath - 1];
  }
  // A press at the image pixel dragged through the points and released at the last one.
  void edit_drag(const std::vector<tpoint>& points, int32_t anchors_only) {
    // The whole drag is queued before the edit starts, because path_edit_click follows the mouse
    // itself until the release. The loop below uses up what a miss leaves, so that no event
    // reaches the next drag.
    script_stroke(ox, oy, points);
    path_edit_click(image, points.front().first, points.front().second, anchors_only);
    // A press that hits nothing leaves its events to the main loop.
    while (mouse_left) processmessages();
  }
  // Straight nodes through the points, as the path tool places them.
  void nodes(const std::vector<std::pair<float, float>>& points) {
    // The node rules apply here too: a point within 2 of an earlier node may close, join or remove
    // instead of adding, so keep the points apart unless that is wanted.
    for (const auto& [x, y] : points) pathtool_click(image, x, y);
  }
};

TEST_F(PathTool, TheFirstClickMakesPath1AndEachClickIsOneStep) {
  pathtool_click(image, 10.5f, 12.25f);
  ASSERT_EQ(record().path_count, 1);
  EXPECT_EQ(record().current_path, 1);
  const tpathrecord& path = record().paths[0];
  EXPECT_EQ(path.name.view(), "Path 1");
  EXPECT_EQ(path.visible, -1);
  ASSERT_EQ(path.subpath_count, 1);
  EXPECT_EQ(path.current_subpath, 1);
  expect_anchors(sub(1, 1), {{10.5f, 12.25f, 0, 0, 0, 0}});
  EXPECT_EQ(record().modified, -1);

  // The last point is 0.5 and 0.75 away from the first node (10.5, 12.25), so it closes the
  // triangle.
  nodes({{30, 12}, {30, 40}, {11, 13}});
  ASSERT_EQ(record().paths[0].subpath_count, 2) << "closing appends an empty subpath";
  EXPECT_EQ(record().paths[0].current_subpath, 2);
  EXPECT_EQ(sub(1, 1).segments[2].closes, -1);
  pathtool_click(image, 60, 60);
  expect_anchors(sub(1, 2), {{60, 60, 0, 0, 0, 0}});
  // One click, then three, then one: the closing click and the subpath it appends share a single
  // step.
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>(5, "Path"));

  // A hidden path is shown again by the next click; undo takes the clicks back one by one.
  record().paths[0].visible = 0;
  // This is the sixth click. The two undos below take back (70, 60) and (60, 60), leaving the
  // second subpath empty; the remaining four take back the triangle and, with its first node, the
  // path itself.
  pathtool_click(image, 70, 60);
  EXPECT_EQ(record().paths[0].visible, -1);
  undo(image);
  undo(image);
  ASSERT_EQ(record().path_count, 1);
  EXPECT_EQ(record().paths[0].subpath_count, 2);
  EXPECT_EQ(sub(1, 2).segment_count, 0);
  for (int32_t i = 0; i < 4; ++i) undo(image);
  EXPECT_EQ(record().path_count, 0);
  EXPECT_EQ(record().paths, nullptr);
}

// Which point a press finds depends on where the handles lie. At first both rest on the anchor
// (20, 0), so the press pulls a handle out; once they are away from it, a press near the anchor
// finds the anchor and retracts them.
TEST_F(PathTool, AnUnpulledHandleMirrorsThenMovesAlone) {
  nodes({{0, 0}, {20, 0}, {40, 0}});
  // On the shared anchor, the first segment's second control point is found first.
  edit_drag({{20, 0}, {20, 5}, {20, 10}}, 0);
  const tsubpathrecord& s = sub(1, 1);
  // The opposite handle is twice the anchor minus the dragged one: y = 2 * 0 - 10 = -10, while x
  // stays 20.
  EXPECT_POINT(s.segments[0], control2, 20, 10);
  EXPECT_POINT(s.segments[1], control1, 20, -10);  // mirrored through the anchor
  EXPECT_EQ(s.segments[0].handle2_pulled, -1);
  EXPECT_EQ(s.segments[1].handle1_pulled, -1);

  edit_drag({{20, 10}, {25, 12}}, 0);
  EXPECT_POINT(s.segments[0], control2, 25, 12);
  EXPECT_POINT(s.segments[1], control1, 20, -10);  // pulled handles move alone

  // A press on the anchor itself retracts both handles onto it.
  edit_drag({{21, 1}}, 0);
  EXPECT_POINT(s.segments[0], control2, 20, 0);
  EXPECT_POINT(s.segments[1], control1, 20, 0);
  EXPECT_EQ(s.segments[0].handle2_pulled, 0);
  EXPECT_EQ(s.segments[1].handle1_pulled, 0);
  // Three node clicks and three edits; the press that only retracts the handles is a step as well.
  EXPECT_EQ(history_descriptions(image).size(), 6u);
}

TEST_F(PathTool, AnchorDragsCarryTheirHandlesAndNeighbours) {
  nodes({{0, 0}, {20, 0}, {40, 0}});
  tsubpathrecord& s = record().paths[0].subpaths[0];
  // The handle is set directly, without a history step. The drag moves the anchor by (2, 5), and
  // the handle must move by the same amount, from (30, 30) to (32, 35).
  s.segments[1].control1_x = 30, s.segments[1].control1_y = 30;
  edit_drag({{20, 0}, {22, 5}}, -1);
  EXPECT_POINT(s.segments[0], end, 22, 5);
  EXPECT_FLOAT_EQ(s.segments[0].control2_x, 22);
  EXPECT_POINT(s.segments[1], start, 22, 5);
  EXPECT_POINT(s.segments[1], control1, 32, 35);

  // Hidden paths and presses beyond 4 pixels change nothing.
  edit_drag({{22, 10}, {60, 60}}, -1);
  EXPECT_FLOAT_EQ(s.segments[0].end_y, 5);
  record().paths[0].visible = 0;
  edit_drag({{22, 5}, {60, 60}}, -1);
  EXPECT_FLOAT_EQ(s.segments[0].end_x, 22);
  // The two drags without effect left no step, so a single undo goes straight back to x = 20. The
  // segment is then read through record() again, because undo may replace the arrays that s refers
  // to.
  undo(image);
  EXPECT_FLOAT_EQ(record().paths[0].subpaths[0].segments[0].end_x, 20) << "one step undoes the drag";
}

TEST_F(PathTool, ShapesBecomeClosedSubpathsOfCircle1) {
  // The first subpath is expected to get mode 1 although the global mode is 2.
  path_combine_mode = 2;
  path_from_ellipse(image, 0, 0, 40, 20);
  ASSERT_EQ(record().path_count, 1);
  const tpathrecord& path = record().paths[0];
  EXPECT_EQ(path.name.view(), "Circle 1");
  ASSERT_EQ(path.subpath_count, 2);
  EXPECT_EQ(path.current_subpath, 2);
  const tsubpathrecord& e = sub(1, 1);
  EXPECT_EQ(e.combine_mode, 1);
  ASSERT_EQ(e.segment_count, 4);
  // The centre is (20, 10) and the radii are 20 and 10. The factor is the usual handle length, as
  // a share of the radius, for a Bezier quarter arc: kx is about 11.05, so the first control point
  // lies at x = 31.05. The arcs run from the top through right, bottom and left back to the top.
  const float kx = 20 * 0.5522847498f, ky = 10 * 0.5522847498f;
  const float controls[4][4] = {{20 + kx, 0, 40, 10 - ky}, {40, 10 + ky, 20 + kx, 20}, {20 - kx, 20, 0, 10 + ky},
                                {0, 10 - ky, 20 - kx, 0}};
  const float ends[4][2] = {{40, 10}, {20, 20}, {0, 10}, {20, 0}};
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(e.segments[k].control1_x, controls[k][0]);
    EXPECT_FLOAT_EQ(e.segments[k].control1_y, controls[k][1]);
    EXPECT_FLOAT_EQ(e.segments[k].control2_x, controls[k][2]);
    EXPECT_FLOAT_EQ(e.segments[k].control2_y, controls[k][3]);
    EXPECT_FLOAT_EQ(e.segments[k].end_x, ends[k][0]);
    EXPECT_FLOAT_EQ(e.segments[k].end_y, ends[k][1]);
  }
  EXPECT_EQ(e.segments[3].closes, -1);

  path_from_rectangle(image, 5, 5, 15, 25);
  ASSERT_EQ(record().path_count, 1) << "later shapes join the current path";
  // Each shape appends its own subpath and an empty one after it. The rectangle does not fill the
  // empty subpath 2; it becomes number 3, with number 4 empty.
  ASSERT_EQ(record().paths[0].subpath_count, 4);
  expect_anchors(sub(1, 3), {{5, 5, 15, 5, -1, 0}, {15, 5, 15, 25, -1, 0}, {15, 25, 5, 25, -1, 0}, {5, 25, 5, 5, -1, -1}});
}

TEST_F(PathTool, TheVectorShapeToolsAddTheirPathAsOneStep) {
  path_from_ellipse_hook = path_from_ellipse;
  path_from_rectangle_hook = path_from_rectangle;
  circle_mode = rectangle_mode = 4;
  draw_object(image, shape_ellipse, ox + 10, oy + 10, ox + 50, oy + 30);
  draw_object(image, shape_rectangle, ox + 5, oy + 40, ox + 25, oy + 60);
  // The hooks are globals, so they are cleared again and later tests do not reach the path code
  // through them.
  path_from_ellipse_hook = path_from_rectangle_hook = nullptr;
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"circle", "rectangle"}));
  ASSERT_EQ(record().path_count, 1);
  EXPECT_EQ(record().paths[0].name.view(), "Circle 1");
  const struct {
    int32_t subpath;
    float x, y, w, h;
  } boxes[] = {{1, 10, 10, 41, 21}, {3, 5, 40, 21, 21}};
  // The sizes count both edge pixels: dragging from 10 to 50 gives 50 - 10 + 1 = 41.
  for (const auto& b : boxes) {
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(path_bounds(image, 1, b.subpath, x, y, w, h));
    EXPECT_FLOAT_EQ(x, b.x);
    EXPECT_FLOAT_EQ(y, b.y);
    EXPECT_FLOAT_EQ(w, b.w);
    EXPECT_FLOAT_EQ(h, b.h);
  }
  undo(image);
  EXPECT_EQ(record().paths[0].subpath_count, 2) << "one undo takes the rectangle back";
}

// Width and height are the anchor span plus 1: x from -10 to -2 gives 9, y from -20 to -5 gives
// 16. A box started at (0, 0) would wrongly stretch to zero for negative points.
TEST(PathBounds, TheBoxStartsAtTheFirstAnchor) {
  const struct {
    const char* name;
    std::vector<std::pair<float, float>> clicks;
    bool has_box;
    float x, y, w, h;
  } cases[] = {
      {"negative points", {{-10, -5}, {-2, -20}}, true, -10, -20, 9, 16},
      {"positive points", {{4.5f, 3}, {14.5f, 8}, {9, 30}}, true, 4.5f, 3, 11, 28},
      {"a lone node counts its end at (0, 0)", {{5, 5}}, true, 0, 0, 6, 6},
      {"an empty subpath has no box", {}, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tpathrecord path{};
    tsubpathrecord& sub = append_subpath(path);
    for (const auto& [x, y] : c.clicks) subpath_add_node(sub, x, y, 0);
    // Starting at -1 shows that the call also writes zeros when it reports no box.
    float x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(subpath_bounds(sub, x, y, w, h), c.has_box);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    EXPECT_FLOAT_EQ(w, c.w);
    EXPECT_FLOAT_EQ(h, c.h);
    free_path(path);
  }
}

TEST(PathArrays, AppendsMoveTheArrayOnlyLogarithmicallyOftenAndCopiesKeepTheirRoom) {
  // Two arrays grown in turn, so neither can simply grow in place.
  tpathrecord path{};
  append_subpath(path);
  append_subpath(path);
  std::set<const void*> places[2];
  constexpr int32_t count = 200000;
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t k = 0; k < 2; ++k) {
      tpathpoint& p = append_segment(path.subpaths[k]);
      p.start_x = static_cast<float>(i);
      // The set keeps one entry for each distinct address, so its size tells how often the array
      // moved to a new place. Doubling from one element passes 200000 after 18 steps (262144),
      // within the limit of 20; growth by a fixed small amount would far exceed it.
      places[k].insert(path.subpaths[k].segments);
    }
  }
  EXPECT_LE(places[0].size(), 20u);
  EXPECT_LE(places[1].size(), 20u);

  // The history's copy of a path list is appended to in turn when a step is undone.
  int32_t n = 1;
  tpathrecord* copy = copy_path_list(&path, n);
  for (int32_t i = 0; i < 5; ++i) append_segment(copy[0].subpaths[0]).start_x = -1;
  append_subpath(copy[0]);
  // The appends to the copy must follow the 200000 copied segments without disturbing them, hence
  // the checks at count - 1 and count + 4.
  EXPECT_EQ(copy[0].subpaths[0].segment_count, count + 5);
  EXPECT_FLOAT_EQ(copy[0].subpaths[0].segments[count - 1].start_x, count - 1);
  EXPECT_FLOAT_EQ(copy[0].subpaths[0].segments[count + 4].start_x, -1);
  EXPECT_EQ(copy[0].subpath_count, 3);
  free_path_list(copy, n);

  // Indices count from 0 here. Removing from the end means that no later segment has to move down.
  for (int32_t i = count; i > 0; --i) remove_segment(path.subpaths[0], i - 1);
  EXPECT_EQ(path.subpaths[0].segments, nullptr) << "an emptied array is freed";
  free_path(path);
}

}  // namespace
