// The even-odd polygon scan converter: the square that includes the pixels its corners name, the
// box that always reaches 0, random outlines against a point-in-polygon test, outlines beyond the
// first edge-table size, flat outlines, refused sizes and the whole-pixel runs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "image/kernels/plane_blur.h"
#include "image/kernels/polygon_mask.h"

namespace {

// Checks polygon_mask, polygon_spans and pad_plane8 against values worked out by hand or against a
// separate crossing test in doubles. polygon_mask and polygon_spans rewrite the corner arrays they
// are given, so whatever a test needs of the original outline is taken before the call. Masks are
// row-major bytes, one per pixel, which polygon_at indexes by the returned width. The random test
// uses distance_to_outline to pass over border pixels and inside to judge the rest.
uint8_t polygon_at(const std::vector<uint8_t>& m, int32_t w, int32_t x, int32_t y) { return m[size_t(y) * size_t(w) + size_t(x)]; }

// Even-odd crossing test at a real point.
bool inside(const std::vector<double>& xs, const std::vector<double>& ys, double px, double py) {
  bool in = false;
  // j starts at the last corner, so the closing edge counts too. An edge counts only if its ends
  // lie on different sides of py, which leaves out horizontal edges and with them a division by
  // zero.
  for (size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++)
    if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i]) in = !in;
  return in;
}

double distance_to_outline(const std::vector<double>& xs, const std::vector<double>& ys, double px, double py) {
  double best = 1e9;
  for (size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++) {
    const double dx = xs[i] - xs[j], dy = ys[i] - ys[j];
    const double len = dx * dx + dy * dy;
    // Two equal corners in a row give len 0; t = 0 then measures to that corner instead of
    // dividing 0 by 0.
    double t = len > 0 ? ((px - xs[j]) * dx + (py - ys[j]) * dy) / len : 0;
    // Keeps the nearest point on the edge itself, not on the endless line through it.
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(px - (xs[j] + t * dx), py - (ys[j] + t * dy)));
  }
  return best;
}

}  // namespace

TEST(PolygonMask, SquareIncludesThePixelsItsCornersName) {
  std::vector<int32_t> xs{0, 4, 4, 0}, ys{0, 0, 4, 4};
  int32_t w = 0, h = 0;
  const auto m = polygon_mask(4, xs.data(), ys.data(), w, h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(m, std::vector<uint8_t>(25, 255));
  // The factor is 16: corner 4 becomes 64.
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 64, 64, 0})) << "translated and scaled in place";
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 0, 64, 64}));
}

TEST(PolygonMask, BoxReachesColumnZeroForAPolygonAtNegativeX) {
  std::vector<int32_t> xs{-10, -5, -5, -10}, ys{2, 2, 4, 4};
  int32_t w = 0, h = 0;
  const auto m = polygon_mask(4, xs.data(), ys.data(), w, h);
  ASSERT_EQ(w, 11) << "from -10 to the largest x, which starts at 0";
  ASSERT_EQ(h, 3) << "from the smallest y to 4";
  // Columns 0..5 are x = -10..-5; columns 6..10 are there only because the box reaches 0.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      EXPECT_EQ(polygon_at(m, w, x, y), x <= 5 ? 255 : 0) << x << "," << y;
  EXPECT_EQ(xs[0], 0);
  EXPECT_EQ(ys[0], 0);
}

TEST(PolygonMask, RandomOutlinesAreFullInsideAndEmptyOutside) {
  std::mt19937 random(26);
  // Corners come in no order, so outlines may cross themselves; the expected value must follow the
  // even-odd rule too.
  std::uniform_int_distribution<int32_t> coordinate(0, 60), corners(3, 9);
  for (int round = 0; round < 40; ++round) {
    const int32_t n = corners(random);
    std::vector<int32_t> xs, ys;
    std::vector<double> fx, fy;
    for (int32_t i = 0; i < n; ++i) {
      xs.push_back(coordinate(random));
      ys.push_back(coordinate(random));
      fx.push_back(xs.back());
      fy.push_back(ys.back());
    }
    // Must come before polygon_mask, which moves the corners to start at 0.
    const polygon_box box = polygon_bounds(n, xs.data(), ys.data());
    int32_t w = 0, h = 0;
    const auto m = polygon_mask(n, xs.data(), ys.data(), w, h);
    ASSERT_EQ(w, box.max_x - box.min_x + 1);
    ASSERT_EQ(h, box.max_y - box.min_y + 1);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // The pixel's centre in the outline's own coordinates: with min_x 7, column 0 has its
        // centre at 7.5.
        const double cx = x + box.min_x + 0.5, cy = y + box.min_y + 0.5;
        const double reach = distance_to_outline(fx, fy, cx, cy);
        if (reach < 2.0) continue;  // the anti-aliased border
        EXPECT_EQ(polygon_at(m, w, x, y), inside(fx, fy, cx, cy) ? 255 : 0) << "round " << round << " at " << x << "," << y;
      }
  }
}

TEST(PolygonMask, OutlinesWithThousandsOfEdgesFit) {
  constexpr int32_t n = 5000;
  std::vector<int32_t> xs, ys;
  for (int32_t i = 0; i < n; ++i) {
    // A circle of radius 90 around (100, 100) spans 10..190, hence 181 pixels a side. Rounding
    // makes many neighbouring corners equal.
    const double a = 2 * M_PI * i / n;
    xs.push_back(int32_t(std::lround(100 + 90 * std::cos(a))));
    ys.push_back(int32_t(std::lround(100 + 90 * std::sin(a))));
  }
  int32_t w = 0, h = 0;
  const auto m = polygon_mask(n, xs.data(), ys.data(), w, h);
  ASSERT_EQ(w, 181);
  ASSERT_EQ(h, 181);
  EXPECT_EQ(polygon_at(m, w, 90, 90), 255);
  EXPECT_EQ(polygon_at(m, w, 90, 170), 255);
  // This pixel is (12, 12) in the outline's coordinates, about 124 from the centre and so outside
  // the circle.
  EXPECT_EQ(polygon_at(m, w, 2, 2), 0);
  EXPECT_EQ(polygon_at(m, w, 178, 178), 0);
}

TEST(PolygonMask, FlatOutlineGivesItsHorizontalRunsOnly) {
  std::vector<int32_t> xs{2, 10, 5}, ys{3, 3, 3};
  int32_t w = 0, h = 0;
  const auto m = polygon_mask(3, xs.data(), ys.data(), w, h);
  ASSERT_EQ(w, 9);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(m, std::vector<uint8_t>(9, 255));
}

TEST(PolygonMask, LongThinOutlinePastTheImageSideGetsItsMask) {
  std::vector<int32_t> xs{0, 40000, 40000, 0}, ys{0, 0, 2, 2};
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> m = polygon_mask(4, xs.data(), ys.data(), w, h);
  ASSERT_EQ(w, 40001);
  ASSERT_EQ(h, 3);
  // Row 1, column 20000: the middle of the strip, away from both long edges.
  EXPECT_EQ(m[static_cast<size_t>(w) + 20000], 255);
}

TEST(PolygonMask, BoxTooLargeToAllocateIsRefused) {
  std::vector<int32_t> xs{0, 40000, 0}, ys{0, 0, 40000};
  // Starting at 7 shows that the refusal itself sets both sizes to 0.
  int32_t w = 7, h = 7;
  EXPECT_TRUE(polygon_mask(3, xs.data(), ys.data(), w, h).empty());
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(xs[1], 40000) << "a refused outline is left as it was";
  EXPECT_TRUE(polygon_mask(0, xs.data(), ys.data(), w, h).empty());
}

TEST(PolygonSpans, RunsComeInTheCallersCoordinatesWithHorizontalEdgesAsTheyCome) {
  std::vector<int32_t> xs{10, 14, 14, 10}, ys{20, 20, 23, 23};
  const polygon_box box = polygon_bounds(4, xs.data(), ys.data());
  std::vector<std::tuple<int32_t, int32_t, int32_t>> runs;
  polygon_spans(box.min_x, box.min_y, 4, xs.data(), ys.data(),
                [](void* c, int32_t x1, int32_t y, int32_t x2) {
                  static_cast<std::vector<std::tuple<int32_t, int32_t, int32_t>>*>(c)->emplace_back(x1, y, x2);
                },
                &runs);
  // The two horizontal edges come first, in corner order and drawn direction, so the second runs
  // from 14 down to 10. The filled rows follow from 23 up to 20, so rows 20 and 23 appear twice.
  const std::vector<std::tuple<int32_t, int32_t, int32_t>> expected{
      {10, 20, 14}, {14, 23, 10}, {10, 23, 14}, {10, 22, 14}, {10, 21, 14}, {10, 20, 14}};
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 4, 4, 0})) << "translated, not scaled";
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 0, 3, 3}));
}

TEST(PlanePad, OldPlaneLandsInTheMiddle) {
  const std::vector<uint8_t> plane(100, 9);
  // The 5 extra columns split as 2 before and 3 after, and the rows likewise.
  const auto padded = pad_plane8(plane.data(), 10, 10, 15, 15);
  ASSERT_EQ(padded.size(), 225u);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 15; ++x)
      EXPECT_EQ(polygon_at(padded, 15, x, y), (x >= 2 && x < 12 && y >= 2 && y < 12) ? 9 : 0) << x << "," << y;
}
