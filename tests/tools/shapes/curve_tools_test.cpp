// The Bezier curve, the polygon and poly line, and the wide line: the curve's samples and the tool
// clicked through four points, the wide line's outline and fill, the polygon closed near its first
// vertex, its fill by coverage, the poly line's segments, the right press that records nothing, and
// Bezier points at the screen's edges. Images are shown at 100 % with the picture's corner at
// (100, 100).
#include <gtest/gtest.h>

#include "gui/shell/status_bar.h"
#include "gui/text/font.h"
#include "os/input_state.h"
#include "support/build_files.h"
#include "support/event_script.h"
#include "tools/paint/paint_fixture.h"
#include "tools/shapes/curve_tools.h"

namespace {

constexpr int32_t curve_ox = 100, curve_oy = 100;
using tpoint = std::pair<int32_t, int32_t>;

TEST(BezierCurve, SamplesRunFromTheFirstPointToTheLastThroughTheMiddleSample) {
  const int32_t xs[4] = {0, 0, 100, 100}, ys[4] = {0, 100, 100, 0};
  const struct {
    int32_t k, x, y;
  } cases[] = {{0, 0, 0}, {50, 50, 75}, {100, 100, 0}, {25, 16, 56}};
  for (const auto& c : cases) {
    int32_t x = -1, y = -1;
    bezier_sample(xs, ys, c.k, x, y);
    EXPECT_EQ(x, c.x) << c.k;
    EXPECT_EQ(y, c.y) << c.k;
  }
}

TEST(WideLine, OutlineIsTheRectangleOfTheWidthAroundTheSegment) {
  int32_t xs[5], ys[5];
  wide_line_outline(10, 50, 110, 50, 10, xs, ys);
  EXPECT_EQ(std::vector<int32_t>(xs, xs + 5), (std::vector<int32_t>{10, 10, 110, 110, 10}));
  EXPECT_EQ(std::vector<int32_t>(ys, ys + 5), (std::vector<int32_t>{45, 55, 55, 45, 45}));
  wide_line_outline(50, 10, 50, 90, 4, xs, ys);  // straight down: 270 degrees
  EXPECT_EQ(std::vector<int32_t>(xs, xs + 5), (std::vector<int32_t>{52, 48, 48, 52, 52}));
  EXPECT_EQ(std::vector<int32_t>(ys, ys + 5), (std::vector<int32_t>{10, 10, 90, 90, 10}));
}

class CurveTools : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    shape_new_layer = 0;
    tool_opacity = 100;
    selection_feather = 0;
    bezier_mode = polygon_mode = 1;
    line_width = 10;
  }
  int32_t shown_image(int32_t width, int32_t height) {
    const int32_t image = rgb_image(width, height, 255, 255, 255);
    window_for(image, curve_ox - 10, curve_oy - 30, curve_ox + width + 40, curve_oy + height + 40, curve_ox, curve_oy, curve_ox + width - 1, curve_oy + height - 1);
    return image;
  }
  // The tool's press at the first point, released, then a click at every other point (image points).
  static void script_clicks(const std::vector<tpoint>& points, uint8_t last_button = SDL_BUTTON_LEFT) {
    press_now(curve_ox + points[0].first, curve_oy + points[0].second);
    script_release(curve_ox + points[0].first, curve_oy + points[0].second);
    for (size_t i = 1; i < points.size(); ++i) {
      script_motion(curve_ox + points[i].first, curve_oy + points[i].second);
      script_click(curve_ox + points[i].first, curve_oy + points[i].second,
                   i + 1 == points.size() ? last_button : SDL_BUTTON_LEFT);
    }
  }
  static bool black(int32_t image, int32_t x, int32_t y) { return pixel_at(image, 1, x, y) == tbytes{0, 0, 0, 0}; }
};

TEST_F(CurveTools, FourClicksDrawTheCurveAsOneStep) {
  const int32_t image = shown_image(110, 110);
  script_clicks({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
  bezier_tool(image, 0, 0);
  for (const tpoint& p : std::vector<tpoint>{{0, 0}, {50, 75}, {100, 0}, {16, 56}})
    EXPECT_TRUE(black(image, p.first, p.second)) << p.first << "," << p.second;
  EXPECT_FALSE(black(image, 50, 50));
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"beziere"});
  EXPECT_EQ(status_text.view(), status_default_text.view());
}

// Points taken at every edge of the screen, one where the menu bar's "File" lies: each marker saves
// the screen around its point, over the edge, and puts back just what it covered; the curve is
// drawn as one step. The save used to read beyond the screen's rows.
TEST_F(CurveTools, PointsAtTheScreensEdgesPutBackWhatTheirMarkersCovered) {
  struct tcase {
    const char* name;
    std::vector<tpoint> points;  // screen points, the first on the picture
  };
  const tcase cases[] = {
      {"a point on the menu bar's File", {{120, 120}, {25, 8}, {200, 150}, {150, 200}}},
      {"near the bottom edge, then two corners", {{120, 120}, {300, 477}, {639, 479}, {0, 0}}},
      {"on the left, right and top edges", {{120, 120}, {0, 240}, {639, 240}, {320, 0}}},
      {"the other two corners", {{130, 110}, {639, 0}, {0, 479}, {140, 140}}},
  };
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat"))) << "the markers' numbers are drawn";
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = shown_image(110, 110);
    const tpixelrect w = window_rect(image_table[image].window);
    auto outside_window = [&] {
      std::vector<uint32_t> v;
      for (int32_t y = 0; y < screen_h; ++y)
        for (int32_t x = 0; x < screen_w; ++x)
          if (x < w.x1 || x > w.x2 || y < w.y1 || y > w.y2) v.push_back(screen_pixel(x, y));
      return v;
    };
    // The places outside the window whose pixels differ from the ones kept, as "x,y" (the first few).
    auto changed_since = [&](const std::vector<uint32_t>& kept) {
      std::vector<std::string> places;
      size_t i = 0;
      for (int32_t y = 0; y < screen_h; ++y)
        for (int32_t x = 0; x < screen_w; ++x)
          if ((x < w.x1 || x > w.x2 || y < w.y1 || y > w.y2) && screen_pixel(x, y) != kept[i++] && places.size() < 8)
            places.push_back(std::to_string(x) + "," + std::to_string(y));
      return places;
    };
    show_status_text("");  // the bar as the tool leaves it
    const std::vector<uint32_t> before = outside_window();
    const tpoint first = c.points[0];
    press_now(first.first, first.second);
    script_release(first.first, first.second);
    for (size_t i = 1; i < c.points.size(); ++i) {
      script_motion(c.points[i].first, c.points[i].second);
      script_click(c.points[i].first, c.points[i].second);
    }
    bezier_tool(image, first.first - curve_ox, first.second - curve_oy);
    EXPECT_EQ(changed_since(before), std::vector<std::string>{}) << "a marker left pixels behind";
    EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"beziere"});
  }
}

TEST_F(CurveTools, ARightPressCancelsTheCurveAndThePolygon) {
  const int32_t image = shown_image(60, 60);
  script_clicks({{5, 5}, {20, 20}, {30, 5}}, SDL_BUTTON_RIGHT);
  bezier_tool(image, 5, 5);
  script_clicks({{5, 5}, {40, 5}, {40, 40}}, SDL_BUTTON_RIGHT);
  render_lines(image, 5, 5);
  EXPECT_TRUE(history_descriptions(image).empty());
  EXPECT_FALSE(black(image, 5, 5));
}

// A key typed while the Bezier or polygon tool waits for its next point is no input of theirs: it
// stays queued for the main loop, and the wait still sleeps rather than turning round on it.
TEST_F(CurveTools, AKeyTypedWhileWaitingForAPointStaysQueuedAndTheWaitSleeps) {
  const int32_t image = shown_image(60, 60);
  for (void (*tool)(int32_t, int32_t, int32_t) : {bezier_tool, render_lines}) {
    // Once the key is typed, the right press that cancels the tool comes.
    tablet_reader_hook = feed_then_click_after_sleep;
    click_after_sleep_armed(SDL_BUTTON_RIGHT);
    press_now(curve_ox + 5, curve_oy + 5);
    script_release(curve_ox + 5, curve_oy + 5);
    script_key(SDLK_a, 'a');
    tool(image, 5, 5);
    tablet_reader_hook = feed_scripted_event;
    EXPECT_TRUE(slept_before_click) << "the wait turned round on the key without sleeping";
    EXPECT_EQ(key_queue_count, 1) << "the key waits for the main loop";
    while (key_pending()) read_key();
  }
  EXPECT_TRUE(history_descriptions(image).empty());
}

TEST_F(CurveTools, APolygonClosedNearItsFirstVertexEndsOnIt) {
  set_active_color_rgb(1, 0, 0, 0);
  const int32_t clicked = shown_image(50, 50);
  script_clicks({{10, 10}, {40, 10}, {40, 40}, {12, 11}});  // 2 px off the first vertex
  render_lines(clicked, 10, 10);
  EXPECT_EQ(history_descriptions(clicked), std::vector<std::string>{"polygon"});
  const int32_t exact = rgb_image(50, 50, 255, 255, 255);
  std::vector<int32_t> xs{10, 40, 40, 10}, ys{10, 10, 40, 10};
  ASSERT_TRUE(fill_polygon(exact, xs, ys, 0, true, "polygon"));
  EXPECT_EQ(layer_pixels(clicked, 1), layer_pixels(exact, 1));
  EXPECT_TRUE(black(clicked, 38, 20)) << "fully covered pixels take the foreground";
  const tbytes edge = pixel_at(clicked, 1, 20, 20);
  EXPECT_GT(edge[0], 0) << "the diagonal's pixels mix by their coverage";
  EXPECT_LT(edge[0], 255);
}

TEST_F(CurveTools, PolygonFillFeathersOutwardsAndPaintsOnlyWhatItCovers) {
  const int32_t image = rgb_image(60, 60, 255, 255, 255);
  selection_feather = 20;
  std::vector<int32_t> xs{20, 40, 40, 20}, ys{20, 20, 40, 40};
  ASSERT_TRUE(fill_polygon(image, xs, ys, selection_feather, false, "polygon"));
  EXPECT_LT(pixel_at(image, 1, 18, 30)[0], 255) << "the soft edge reaches beyond the outline";
  EXPECT_EQ(pixel_at(image, 1, 10, 30)[0], 255);
  EXPECT_EQ(pixel_at(image, 1, 30, 30)[0], 0);
  std::vector<int32_t> flat_x{5, 30, 50}, flat_y{7, 7, 7};
  EXPECT_FALSE(fill_polygon(image, flat_x, flat_y, 0, false, "polygon")) << "no height";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"polygon"});
}

TEST_F(CurveTools, PolyLineStrokesEachSegmentUntilTheRightPress) {
  polygon_mode = 2;
  const int32_t image = shown_image(40, 40);
  script_clicks({{5, 5}, {30, 5}, {30, 30}, {30, 30}}, SDL_BUTTON_RIGHT);
  render_lines(image, 5, 5);
  for (const tpoint& p : std::vector<tpoint>{{5, 5}, {20, 5}, {30, 5}, {30, 20}, {30, 30}})
    EXPECT_TRUE(black(image, p.first, p.second)) << p.first << "," << p.second;
  EXPECT_FALSE(black(image, 20, 20));
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"poly line"});
}

TEST_F(CurveTools, WideLineFillsItsRectangleAsOneStep) {
  const int32_t image = shown_image(130, 70);
  script_stroke(curve_ox, curve_oy, {{10, 50}, {60, 50}, {110, 50}});
  wide_line(image, 10, 50);
  EXPECT_TRUE(black(image, 60, 50));
  EXPECT_TRUE(black(image, 60, 46));
  EXPECT_TRUE(black(image, 60, 54));
  EXPECT_FALSE(black(image, 60, 40));
  EXPECT_FALSE(black(image, 5, 50));
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"line"});
}

}  // namespace
