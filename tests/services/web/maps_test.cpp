// Image maps: the even-odd test against a plain one, arranging, maps from guides, deleting, and the
// tool's rectangles, moves, resizes and polygons, each one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "image/undo/undo_store.h"
#include "os/input_state.h"
#include "services/web/map_tool.h"
#include "support/event_script.h"
#include "web_fixture.h"

namespace {

class Maps : public WebTest {
 protected:
  int32_t polygon(const std::vector<tmappoint>& points) {
    const int32_t n = image_map_append(image, map_shape_polygon, 0, 0, 0, 0);
    timagemaprecord& m = rec().maps[n - 1];
    mem_resize(m.points, 2 * int64_t{sizeof(tmappoint)}, static_cast<int64_t>(points.size() * sizeof(tmappoint)));
    for (size_t k = 0; k < points.size(); ++k) m.points[k] = points[k];
    m.point_count = static_cast<int32_t>(points.size());
    return n;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < rec().map_count; ++i) out.push_back(rec().maps[i].texts[0].str());
    return out;
  }
};

// The crossing rule in whole numbers: a point is inside when a ray to its left crosses the outline
// an odd number of times, an edge counting for the rows from its lower end up to, not including,
// its upper end.
bool plain_inside(const std::vector<tmappoint>& p, int32_t x, int32_t y) {
  bool inside = false;
  for (size_t k = 0, j = p.size() - 1; k < p.size(); j = k++) {
    const tmappoint a = p[k], b = p[j];
    if ((a.y <= y) == (b.y <= y)) continue;
    // x < a.x + (y - a.y) (b.x - a.x) / (b.y - a.y), multiplied out with the sign of b.y - a.y.
    const int64_t lhs = int64_t{x - a.x} * (b.y - a.y), rhs = int64_t{y - a.y} * (b.x - a.x);
    if (b.y > a.y ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}

TEST_F(Maps, TheEvenOddTestAgreesWithAPlainOneOnAConcavePolygonWithHorizontalEdges) {
  open(60, 60);
  // A "U" with a notch: horizontal edges at rows 10, 40 and 50, a vertex on row 25 that only
  // touches it (the notch's tip), and concave corners.
  const std::vector<tmappoint> shape = {{10, 10}, {20, 10}, {20, 40}, {30, 25}, {40, 40},
                                        {40, 10}, {50, 10}, {50, 50}, {10, 50}};
  const int32_t map = polygon(shape);
  int32_t inside = 0;
  for (int32_t y = 5; y <= 55; ++y)
    for (int32_t x = 5; x <= 55; ++x) {
      const bool expected = plain_inside(shape, x, y);
      ASSERT_EQ(point_in_map_polygon(x, y, image, map), expected) << x << "," << y;
      inside += expected;
    }
  EXPECT_GT(inside, 500);
  EXPECT_FALSE(point_in_map_polygon(30, 20, image, map));  // in the notch above the tip
  EXPECT_TRUE(point_in_map_polygon(30, 30, image, map));   // below the tip, between its arms
  EXPECT_TRUE(point_in_map_polygon(15, 25, image, map));   // on the tip's row, in the left arm of the U
  EXPECT_FALSE(point_in_map_polygon(0, 0, image, map + 1));
}

TEST_F(Maps, ArrangePlacesTheCurrentMapAndMovesItInTheList) {
  struct tcase {
    int32_t operation;
    tbox box;  // of the map that was current
    std::vector<std::string> order;
    int32_t current;
  };
  const std::vector<std::string> start = {"map1", "map2", "map3"};
  const tcase cases[] = {
      {1, {80, 40, 119, 59}, start, 2},
      {2, {80, 10, 119, 29}, start, 2},
      {3, {10, 40, 49, 59}, start, 2},
      {4, {0, 10, 39, 29}, start, 2},
      {5, {160, 10, 199, 29}, start, 2},
      {6, {10, 0, 49, 19}, start, 2},
      {7, {10, 80, 49, 99}, start, 2},
      {8, {10, 10, 49, 29}, {"map1", "map3", "map2"}, 3},
      {9, {10, 10, 49, 29}, {"map1", "map3", "map2"}, 3},
      {10, {10, 10, 49, 29}, {"map2", "map1", "map3"}, 1},
      {11, {10, 10, 49, 29}, {"map2", "map1", "map3"}, 1},
  };
  for (const tcase& c : cases) {
    open(200, 100);
    image_map_append(image, map_shape_rectangle, 0, 0, 5, 5);
    image_map_append(image, map_shape_rectangle, 10, 10, 49, 29);
    image_map_append(image, map_shape_rectangle, 100, 50, 120, 60);
    rec().current_map = 2;
    const int32_t steps = undo_history[image].step_count;
    image_map_arrange(c.operation);
    EXPECT_EQ(names(), c.order) << c.operation;
    EXPECT_EQ(rec().current_map, c.current) << c.operation;
    EXPECT_EQ(maps()[static_cast<size_t>(c.current - 1)], c.box) << c.operation;
    EXPECT_EQ(undo_history[image].step_count, steps + 1) << c.operation;
    undo();
    EXPECT_EQ(names(), start) << c.operation;
  }
}

TEST_F(Maps, OneVerticalGuideGivesTwoMapsBesideTheOldOnesTheSecondCurrent) {
  open(200, 100);
  image_map_append(image, map_shape_circle, 5, 5, 15, 15);
  add_guide(3, 100);
  image_map_create(image, 2);
  EXPECT_EQ(maps(), std::vector<tbox>({{5, 5, 15, 15}, {0, 0, 99, 99}, {100, 0, 199, 99}}));
  EXPECT_EQ(names(), std::vector<std::string>({"map1", "map2", "map3"}));
  EXPECT_EQ(rec().current_map, 3);
  EXPECT_EQ(rec().maps[2].texts[1].view(), "#");
  undo();
  EXPECT_EQ(rec().map_count, 1);
}

TEST_F(Maps, DeletingTheLastMakesTheNewLastCurrentAndTheOnlyOneLeavesNone) {
  open(100, 100);
  for (int32_t k = 0; k < 3; ++k) image_map_append(image, map_shape_rectangle, k * 10, 0, k * 10 + 5, 5);
  image_map_delete(image);
  EXPECT_EQ(names(), std::vector<std::string>({"map1", "map2"}));
  EXPECT_EQ(rec().current_map, 2);
  rec().current_map = 1;
  image_map_delete(image);
  EXPECT_EQ(names(), std::vector<std::string>({"map2"}));
  EXPECT_EQ(rec().current_map, 1);
  image_map_delete(image);
  EXPECT_EQ(rec().map_count, 0);
  EXPECT_EQ(rec().current_map, 0);
  undo();
  EXPECT_EQ(names(), std::vector<std::string>({"map2"}));
  image_map_clear(image);
  EXPECT_EQ(rec().map_count, 0);
}

TEST_F(Maps, TheToolDrawsARectangleMovesItAndTurnsItOverTheOppositeEdgeEachOneStep) {
  open(200, 200);
  imagemap_mode = 2;
  map_style = 1;
  show_maps = 0;
  auto [px, py] = at(20, 30);
  press_now(px, py);
  script_motion(px + 20, py + 10);
  script_release(px + 40, py + 20);
  map_tool(image, 20, 30);
  EXPECT_EQ(maps(), std::vector<tbox>({{20, 30, 60, 50}}));
  EXPECT_EQ(show_maps, -1);
  const int32_t drawn = undo_history[image].step_count;

  imagemap_mode = 1;
  std::tie(px, py) = at(40, 40);
  press_now(px, py);
  script_motion(px + 5, py + 5);
  script_release(px + 10, py + 20);
  map_tool(image, 40, 40);
  EXPECT_EQ(maps(), std::vector<tbox>({{30, 50, 70, 70}}));

  // The left handle past the right edge: the right edge stays and the box turns over it.
  std::tie(px, py) = at(30, 60);
  const auto [qx, qy] = at(100, 60);
  press_now(px, py);
  script_motion(qx - 20, qy);
  script_release(qx, qy);
  map_tool(image, 30, 60);
  EXPECT_EQ(maps(), std::vector<tbox>({{70, 50, 100, 70}}));
  EXPECT_EQ(undo_history[image].step_count, drawn + 2);
  undo();
  EXPECT_EQ(maps(), std::vector<tbox>({{30, 50, 70, 70}}));
  undo();
  EXPECT_EQ(maps(), std::vector<tbox>({{20, 30, 60, 50}}));

  // A press beside every map clears the current map and records nothing.
  map_tool(image, 150, 150);
  EXPECT_EQ(rec().current_map, 0);
  EXPECT_EQ(undo_history[image].step_count, drawn);
}

TEST_F(Maps, APolygonTakesOneVertexPerPressAndTheRightButtonDropsTheFloatingOne) {
  open(200, 200);
  imagemap_mode = 4;
  const auto [ax, ay] = at(10, 10);
  press_now(ax, ay);
  // Held while moving: still the first vertex only.
  script_motion(ax + 1, ay);
  script_motion(ax + 2, ay);
  script_release(ax + 2, ay);
  script_motion(ax + 50, ay);
  script_click(ax + 50, ay);
  script_motion(ax + 50, ay + 40);
  script_button(SDL_MOUSEBUTTONDOWN, ax + 50, ay + 40);
  script_motion(ax + 51, ay + 40);
  script_motion(ax + 52, ay + 40);
  script_button(SDL_MOUSEBUTTONUP, ax + 52, ay + 40);
  script_motion(ax + 10, ay + 60);
  script_click(ax + 10, ay + 60, SDL_BUTTON_RIGHT);
  map_tool(image, 10, 10);
  ASSERT_EQ(rec().map_count, 1);
  const timagemaprecord& m = rec().maps[0];
  EXPECT_EQ(m.shape, map_shape_polygon);
  ASSERT_EQ(m.point_count, 3);
  EXPECT_EQ(m.points[0].x, 10);
  EXPECT_EQ(m.points[1].x, 60);
  EXPECT_EQ(m.points[2].y, 50);
  // Clicking inside a polygon keeps the current map.
  imagemap_mode = 1;
  rec().current_map = 1;
  map_tool(image, 50, 20);
  EXPECT_EQ(rec().current_map, 1);
}

TEST_F(Maps, APolygonEndedRightAfterItsFirstClickHasOnePoint) {
  open(100, 100);
  imagemap_mode = 4;
  const auto [ax, ay] = at(10, 10);
  press_now(ax, ay);
  script_release(ax, ay);
  script_click(ax + 5, ay + 5, SDL_BUTTON_RIGHT);
  map_tool(image, 10, 10);
  ASSERT_EQ(rec().map_count, 1);
  EXPECT_EQ(rec().maps[0].point_count, 1);
  // Nothing reads a second point of it: the overlay, the arrange and the page pass it by.
  image_map_arrange(1);
  EXPECT_EQ(rec().maps[0].point_count, 1);
}

// A key typed while the polygon waits for its next vertex stays queued for the main loop, and the
// wait still sleeps rather than turning round on it; the right press ends the polygon.
TEST_F(Maps, AKeyTypedWhileThePolygonWaitsStaysQueuedAndTheWaitSleeps) {
  open(100, 100);
  imagemap_mode = 4;
  const auto [ax, ay] = at(10, 10);
  tablet_reader_hook = feed_then_click_after_sleep;
  click_after_sleep_armed(SDL_BUTTON_RIGHT);
  press_now(ax, ay);
  script_release(ax, ay);
  script_key(SDLK_a, 'a');
  map_tool(image, 10, 10);
  tablet_reader_hook = feed_scripted_event;
  EXPECT_TRUE(slept_before_click) << "the wait turned round on the key without sleeping";
  EXPECT_EQ(key_queue_count, 1);
  while (key_pending()) read_key();
  ASSERT_EQ(rec().map_count, 1);
  EXPECT_EQ(rec().maps[0].point_count, 1);
}

TEST_F(Maps, TheDrawingStylesConstrainOrFixTheBoxAndTheLayerGivesItsContent) {
  struct tcase {
    int32_t style;
    int32_t release_x, release_y;
    tbox drawn;
  };
  const tcase cases[] = {{1, 30, 60, {20, 20, 30, 60}}, {2, 50, 30, {20, 20, 50, 50}}, {3, 60, 60, {50, 55, 69, 64}}};
  imagemap_mode = 3;
  map_fixed_width = 20;
  map_fixed_height = 10;
  for (const tcase& c : cases) {
    open(100, 100);
    map_style = c.style;
    const auto [px, py] = at(20, 20);
    const auto [qx, qy] = at(c.release_x, c.release_y);
    press_now(px, py);
    script_motion(qx, qy);
    script_release(qx, qy);
    map_tool(image, 20, 20);
    ASSERT_EQ(rec().map_count, 1) << c.style;
    EXPECT_EQ(rec().maps[0].shape, map_shape_circle);
    EXPECT_EQ(maps()[0], c.drawn) << c.style;
  }
  image_map_create(image, 1);
  EXPECT_EQ(maps().back(), tbox({0, 0, 99, 99}));
  EXPECT_EQ(rec().current_map, 2);
}

}  // namespace
