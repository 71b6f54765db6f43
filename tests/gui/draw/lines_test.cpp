// Lines and the ellipse: the points they visit, in order, read by putting a recorder in the
// primitive table's clipped pixel slot; the dash patterns at every depth; inverting twice.
#include "gui/draw/lines.h"

#include <utility>
#include <vector>

#include "gui/draw/ellipse.h"
#include "gui/surface/screen_clip.h"
#include "gui/surface/drawing_surface.h"

struct tplotted {
  int32_t x, y, pixel;
  bool operator==(const tplotted&) const = default;
};
void PrintTo(const tplotted& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ": " << p.pixel << ")"; }

namespace {

// Global because the table's slot holds a plain function pointer, which cannot carry a fixture
// object along. record() empties it, so a test sees only the points drawn since.
std::vector<tplotted> plotted;
void (*real_put_pixel_clipped)(int32_t, int32_t, int32_t) = nullptr;
// Notes the point before the real routine applies the clip, so the list also holds points outside
// it; passing the call on keeps the surface drawn as usual.
void record_pixel(int32_t x, int32_t y, int32_t pixel) {
  plotted.push_back({x, y, pixel});
  real_put_pixel_clipped(x, y, pixel);
}

class Lines : public DrawingSurface {
 protected:
  void SetUp() override { open_surface(40, 30); }
  void record() {
    plotted.clear();
    // Without this check a second record() would save record_pixel as the real routine, which
    // would then call itself without end.
    if (primitive_table.put_pixel_clipped != record_pixel) {
      real_put_pixel_clipped = primitive_table.put_pixel_clipped;
      primitive_table.put_pixel_clipped = record_pixel;
    }
  }
  std::vector<std::pair<int, int>> points() const {
    std::vector<std::pair<int, int>> p;
    for (const tplotted& q : plotted) p.push_back({q.x, q.y});
    return p;
  }
};

struct tlinecase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<std::pair<int, int>> points;
};
void PrintTo(const tlinecase& k, std::ostream* os) { *os << k.name; }

class LinePoints : public Lines, public ::testing::WithParamInterface<tlinecase> {};

TEST_P(LinePoints, VisitsThePointsInOrder) {
  const tlinecase& k = GetParam();
  record();
  draw_line(k.x1, k.y1, k.x2, k.y2, 0x123456);
  EXPECT_EQ(points(), k.points);
  for (const tplotted& p : plotted) EXPECT_EQ(p.pixel, 0x123456);

  // The dotted line takes the first point and every second one after it.
  record();
  // Indices 0, 2, 4 and so on are drawn: the 11 points of "shallow" give 6.
  draw_dotted_line(k.x1, k.y1, k.x2, k.y2, 7);
  std::vector<std::pair<int, int>> odd;
  for (size_t i = 0; i < k.points.size(); i += 2) odd.push_back(k.points[i]);
  EXPECT_EQ(points(), odd);

  // The dashed line walks the same points: black, except k mod 8 in 4..7.
  record();
  draw_dashed_line(k.x1, k.y1, k.x2, k.y2);
  ASSERT_EQ(points(), k.points);
  // Indices 0 to 2 are black, 3 to 6 white and 7 to 10 black again: the phase is counted from the
  // line's first point, whatever its coordinates.
  for (size_t i = 0; i < plotted.size(); ++i)
    EXPECT_EQ(plotted[i].pixel, (i + 1) % 8 >= 4 ? color_white : 0) << i;
}

// The longer axis moves one pixel a step and the other follows rounded, with a half counted as a
// full pixel. "shallow" moves 3 down in 10 steps: after 5 steps 1.5 becomes 2, giving (5, 2).
// "steep_up_left" moves 3 left in 10 steps and rounds its 1.5 away from its own start, giving (1,
// 5).
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePoints,
    ::testing::Values(
        tlinecase{"shallow", 0, 0, 10, 3,
                  {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        tlinecase{"steep_up_left", 3, 10, 0, 0,
                  {{3, 10}, {3, 9}, {2, 8}, {2, 7}, {2, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        tlinecase{"single_point", 5, 5, 5, 5, {{5, 5}}},
        tlinecase{"diagonal", 4, 4, 1, 7, {{4, 4}, {3, 5}, {2, 6}, {1, 7}}},
        tlinecase{"vertical_up", 2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}, {2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lines, LinesObeyTheClip) {
  push_clip(5, 0, 9, 29);
  const std::vector<uint8_t> before = snapshot();
  draw_line(0, 2, 20, 2, 0);
  // Columns 5 and 9 still belong to the clip. Outside it the pixel must equal the old one, put
  // together from the snapshot's four bytes with the low byte first.
  for (int x = 0; x <= 20; ++x) {
    if (x >= 5 && x <= 9) EXPECT_EQ(raw(x, 2), 0u) << x;
    else EXPECT_EQ(raw(x, 2), before[2 * surface->pitch + x * 4] | before[2 * surface->pitch + x * 4 + 1] << 8 |
                                  before[2 * surface->pitch + x * 4 + 2] << 16 |
                                  static_cast<uint32_t>(before[2 * surface->pitch + x * 4 + 3]) << 24) << x;
  }
}

TEST_F(Lines, CoordinatesBeyondSixteenBitsStayOnTheirLine) {
  // A line whose far end lies past the 16-bit range still crosses the target where it should.
  record();
  push_clip(0, 0, 39, 29);
  draw_line(0, 5, 70000, 5, 1);
  size_t inside = 0;
  for (const tplotted& p : plotted) {
    EXPECT_EQ(p.y, 5);
    inside += p.x >= 0 && p.x <= 39;
  }
  // The recorder sits ahead of the clip, so it sees the full 70001 points, of which x = 0..39 lie
  // on the target.
  EXPECT_EQ(plotted.size(), 70001u);
  EXPECT_EQ(inside, 40u);
}

TEST_F(Lines, DashedLineFromTheSpecimen) {
  draw_dashed_line(0, 0, 15, 0);
  for (int x = 0; x <= 15; ++x)
    EXPECT_EQ(raw(x, 0), (x >= 3 && x <= 6) || (x >= 11 && x <= 14) ? white() : 0u) << x;
}

TEST_F(Lines, DashedHorizontalAndVerticalLinesKeepTheirDashesInPlace) {
  // Here the phase comes from the coordinate and not from the start: the line begins at 2, yet
  // white lies at 4..7, where (x & 7) >= 4. Dashes of lines with different starts therefore stay
  // aligned.
  dashed_hline(2, 1, 9);
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(raw(x, 1), x >= 4 && x <= 7 ? white() : 0u) << x;
  // Negative starts: -4..-1 is white, so after the cut only the screen part is drawn, in phase.
  dashed_hline(-6, 3, 5);
  for (int x = 0; x <= 5; ++x) EXPECT_EQ(raw(x, 3), x >= 4 ? white() : 0u) << x;
  dashed_vline(20, -3, 12);
  for (int y = 0; y <= 12; ++y) EXPECT_EQ(raw(20, y), (y & 7) >= 4 ? white() : 0u) << y;
}

TEST_F(Lines, RectangleOutlines) {
  const std::vector<uint8_t> before = snapshot();
  // An end before the start, in x here and in y in the next call, draws nothing.
  draw_rectangle(5, 5, 4, 9, 0);
  draw_rectangle_clipped(5, 9, 9, 5, 0);
  EXPECT_EQ(snapshot(), before);
  draw_rectangle(2, 3, 6, 5, 0);
  push_clip(0, 0, 19, 29);
  // The clip ends at column 19, so the side at 25 is missing and the outline stays open on the
  // right.
  draw_rectangle_clipped(15, 10, 25, 12, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool first = (x >= 2 && x <= 6 && (y == 3 || y == 5)) || ((x == 2 || x == 6) && y >= 3 && y <= 5);
      const bool second = ((x >= 15 && x <= 19) && (y == 10 || y == 12)) || (x == 15 && y >= 10 && y <= 12);
      if (first || second) EXPECT_EQ(raw(x, y), 0u) << x << "," << y;
      else EXPECT_NE(raw(x, y), 0u) << x << "," << y;
    }
}

class LinesAtDepth : public Lines, public ::testing::WithParamInterface<tsurfacelayout> {
 protected:
  void SetUp() override { open_surface(40, 30, GetParam()); }
};

// The last argument is the phase. Two calls cancel out only if they pick the same points, so both
// calls of a pair use the same phase.
TEST_P(LinesAtDepth, InvertingTwiceRestoresAndBothPhasesInvertEveryPointOnce) {
  const std::vector<uint8_t> before = snapshot();
  invert_dashed_line(1, 2, 37, 25, 0);
  EXPECT_NE(snapshot(), before);
  invert_dashed_line(1, 2, 37, 25, 0);
  EXPECT_EQ(snapshot(), before);
  invert_dashed_line(1, 2, 37, 25, 3);
  invert_dashed_line(1, 2, 37, 25, 3);
  EXPECT_EQ(snapshot(), before);

  // Phases 0 and 1 together: every point of the line exactly once.
  std::vector<std::pair<int, int>> line;
  record();
  // Drawn only to list its points. It blackens them on the surface, so the snapshot is copied back
  // before the inversions, which would otherwise start from black. The real routine returns to the
  // slot first, as recording is over.
  draw_line(1, 2, 37, 25, 0);
  primitive_table.put_pixel_clipped = real_put_pixel_clipped;
  line = points();
  std::vector<uint8_t> model = before;
  const int bytes = surface->format->BytesPerPixel;
  for (auto [x, y] : line)
    for (int i = 0; i < bytes; ++i) model[y * surface->pitch + x * bytes + i] = before[y * surface->pitch + x * bytes + i];
  std::memcpy(surface->pixels, before.data(), before.size());
  invert_dashed_line(1, 2, 37, 25, 0);
  invert_dashed_line(1, 2, 37, 25, 1);
  // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
  const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
  const uint32_t valid = screen_bpp == 15 ? 0x7FFFu : mask;  // a 15-bit pixel keeps its top bit clear
  for (auto [x, y] : line) {
    uint32_t old = 0;
    for (int i = 0; i < bytes; ++i) old |= static_cast<uint32_t>(before[y * surface->pitch + x * bytes + i]) << (8 * i);
    // Subtracting from 0x7FFFFFFF flips the low 31 bits: 0x102030 gives 0x7FEFDFCF, which masked
    // to three bytes is 0xEFDFCF. A point inverted by both phases, or by neither, would show its
    // old value instead.
    EXPECT_EQ(raw(x, y) & valid, ((0x7FFFFFFFu - old) & mask) & valid) << x << "," << y;
  }
}

TEST_P(LinesAtDepth, InvertedSpansInvertEachColourAndTwiceRestoreTheTarget) {
  // A palette screen inverts to the nearest colours it has, which need not lead back.
  if (screen_bpp == 8) GTEST_SKIP() << "no exact inverse on a palette screen";
  fill_rect(0, 0, 39, 29, pack_color(200, 100, 40));
  const std::vector<uint8_t> before = snapshot();
  // The argument orders differ: the horizontal span takes x1, x2, y and the vertical one x, y1,
  // y2. Inverting takes each part from 255, so 200, 100, 40 become 55, 155, 215.
  invert_hspan(3, 20, 4);
  invert_vspan(30, 2, 27);
  int32_t r = 0, g = 0, b = 0;
  unpack_color(static_cast<int32_t>(raw(3, 4)), r, g, b);
  const int32_t tolerance = screen_bpp <= 16 ? 8 : 0;  // the fewer bits of 15- and 16-bit pixels
  EXPECT_NEAR(r, 55, tolerance);
  EXPECT_NEAR(g, 155, tolerance);
  EXPECT_NEAR(b, 215, tolerance);
  EXPECT_EQ(raw(2, 4), raw(0, 0)) << "the span starts at x1";
  EXPECT_EQ(raw(21, 4), raw(0, 0)) << "and ends at x2";
  EXPECT_EQ(raw(30, 1), raw(0, 0));
  EXPECT_NE(raw(30, 27), raw(0, 0));
  invert_hspan(3, 20, 4);
  invert_vspan(30, 2, 27);
  EXPECT_EQ(snapshot(), before);
  // An end before the start, and points outside the clip rectangle, change nothing.
  invert_hspan(9, 8, 5);
  invert_vspan(9, 8, 7);
  push_clip(0, 0, 10, 10);
  invert_hspan(11, 39, 5);
  pop_clip();
  EXPECT_EQ(snapshot(), before);
}

TEST_P(LinesAtDepth, DashedLineUsesWhiteAndBlack) {
  draw_dashed_line(0, 7, 15, 7);
  for (int x = 0; x <= 15; ++x) EXPECT_EQ(raw(x, 7), (x + 1) % 8 >= 4 ? white() : 0u) << x;
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinesAtDepth, ::testing::ValuesIn(surface_layouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The ellipse ----

std::vector<std::pair<int, int>> steps;
int32_t step_counters_seen = 0;
// A plotter that only notes the offsets from the centre. It also sums the counter, so a test can
// tell whether it stayed 0 during the calls.
void record_step(int32_t cx, int32_t cy, int32_t x, int32_t y) {
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, -50);
  steps.push_back({x, y});
  step_counters_seen += ellipse_step;
}

TEST_F(Lines, EllipseStepsOfTheMidpointAlgorithm) {
  steps.clear();
  // A stale value: were the counter not reset, the five steps below would sum to 5 x 99 = 495.
  ellipse_step = 99;
  ellipse_plot_hook = record_step;
  rubber_ellipse(100, -50, 4, 2, 0, 255);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 0}}));
  EXPECT_EQ(step_counters_seen, 0);  // the counter starts at 0 and only the dashed plotter moves it
  EXPECT_EQ(ellipse_plot_hook, record_step);

  steps.clear();
  rubber_ellipse(100, -50, 0, 5, 0, 255);
  // The last argument chooses the plotter: 255 keeps the installed hook, while 1 puts in the
  // dashed one. With a zero radius the hook must stay even for 1.
  rubber_ellipse(100, -50, 5, 0, 0, 1);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(ellipse_plot_hook, record_step);  // nothing at all with a zero radius

  ellipse_plot_hook = nullptr;
  rubber_ellipse(100, -50, 3, 3, 0, 255);  // no plotter: nothing, and no call through nil
}

TEST_F(Lines, UnitEllipsePlotsTwoBlackSteps) {
  record();
  rubber_ellipse(10, 10, 1, 1, 0, 1);
  EXPECT_EQ(ellipse_plot_hook, dashed_ellipse_plot);
  EXPECT_EQ(ellipse_step, 8);
  // The steps (0, 1) and (1, 0) are each mirrored in the order (+x, +y), (-x, +y), (+x, -y), (-x,
  // -y). Mirror points that coincide are still plotted twice, which gives eight entries.
  const std::vector<tplotted> expected = {{10, 11, 0}, {10, 11, 0}, {10, 9, 0}, {10, 9, 0},
                                          {11, 10, 0}, {9, 10, 0}, {11, 10, 0}, {9, 10, 0}};
  EXPECT_EQ(plotted, expected);
}

TEST_F(Lines, DashedEllipseAlternatesEveryFourSteps) {
  record();
  rubber_ellipse(20, 15, 12, 9, 0, 1);
  ASSERT_GT(plotted.size(), 40u);
  // Four points make one step, so i / 4 is the step's number: points 0..15 are black, 16..31
  // white, and 32 begins black again.
  for (size_t i = 0; i < plotted.size(); ++i)
    EXPECT_EQ(plotted[i].pixel, (i / 4) % 8 >= 4 ? color_white : 0) << i;
}

TEST_F(Lines, LargeEllipseStaysOnItsCurve) {
  // Radii where 2 a^2 b no longer fits 32 bits.
  steps.clear();
  ellipse_plot_hook = record_step;
  const double rx = 6000, ry = 2500;
  // 2 x 6000 x 6000 x 2500 is 180,000,000,000, far beyond 32 bits.
  rubber_ellipse(100, -50, 6000, 2500, 0, 255);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), std::make_pair(0, 2500));
  EXPECT_EQ(steps.back(), std::make_pair(6000, 0));
  for (size_t i = 0; i < steps.size(); ++i) {
    const double u = steps[i].first / rx, v = steps[i].second / ry;
    // Near the top of the curve one row off changes the sum by about 2 / 2500 = 0.0008, so 0.002
    // allows between two and three rows. The limits on neighbouring steps below rule out gaps.
    EXPECT_NEAR(u * u + v * v, 1.0, 0.002) << i;
    if (i > 0) {
      EXPECT_LE(std::abs(steps[i].first - steps[i - 1].first), 1);
      EXPECT_LE(std::abs(steps[i].second - steps[i - 1].second), 1);
    }
  }
}

}  // namespace
