// The kernel filters of the other plug-in: the custom filters' identity, their correlation (not
// convolution) and their edges clamped to the rectangle; the fixed kernels on flat areas and on a
// single spike, with results worked out by hand from the weights; Soften on a one-row rectangle;
// Detect edges at an opaque/transparent boundary; and the same bytes on one thread and on many.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gui/surface/colors.h"
#include "other_fixture.h"
#include "render/kernels/kernel_paths.h"

namespace {

// Pixel (x, y) of a picture of width w, 4 bytes a pixel.
const uint8_t* at(const std::vector<uint8_t>& p, int32_t w, int32_t x, int32_t y) {
  return p.data() + (size_t(y) * w + x) * 4;
}

TEST_F(OtherTest, CustomFiltersAtTheirDefaultsLeaveTheLayerAsItWas) {
  for (const int32_t sub : {sub_custom3, sub_custom5}) {
    SCOPED_TRACE(sub);
    const int32_t image = rgb_image(11, 9, 7);
    const std::vector<uint8_t> before = pixels(image);
    run_direct(sub, image, {});
    EXPECT_EQ(pixels(image), before);
  }
}

// One weight 1 in the cell of row dy = -1 and column dx = +1: output (x, y) is input (x + 1, y - 1),
// held to the rectangle, which lies inside a larger layer whose pixels outside it stay.
TEST_F(OtherTest, CustomFilterCorrelatesAndClampsToTheRectangle) {
  struct tcase {
    int32_t sub, size;
  };
  for (const tcase c : {tcase{sub_custom3, 3}, tcase{sub_custom5, 5}}) {
    SCOPED_TRACE(c.size);
    constexpr int32_t w = 10, h = 8, x1 = 2, y1 = 2, x2 = 6, y2 = 5;
    const int32_t image = rgb_image(w, h, 3);
    const std::vector<uint8_t> before = pixels(image);
    tpluginapi api;
    make_record(api, c.sub, image);
    set_options(api, c.sub, {});
    const int32_t r = c.size / 2;
    set_value(api, 0, (r * c.size + r) * 3, 0);            // the centre
    set_value(api, 0, ((r - 1) * c.size + r + 1) * 3, 1);  // dy -1, dx +1
    api.x1 = x1, api.y1 = y1, api.x2 = x2, api.y2 = y2;
    finish(api, c.sub);
    const std::vector<uint8_t> after = pixels(image);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        const uint8_t* expected =
            inside ? at(before, w, std::min(x + 1, x2), std::max(y - 1, y1)) : at(before, w, x, y);
        ASSERT_TRUE(std::equal(expected, expected + 4, at(after, w, x, y))) << x << "," << y;
      }
  }
}

TEST_F(OtherTest, CustomFilterWithOneNegativeWeightGivesZeroInAllFourBytes) {
  for (const auto& [sub, cell] : {std::pair{sub_custom3, 1}, {sub_custom5, 17}}) {
    SCOPED_TRACE(sub);
    const int32_t image = rgb_image(7, 6, 9);
    tpluginapi api;
    make_record(api, sub, image);
    set_options(api, sub, {});
    set_value(api, 0, (sub == sub_custom3 ? 4 : 12) * 3, 0);
    set_value(api, 0, cell * 3, -3);
    finish(api, sub);
    const std::vector<uint8_t> after = pixels(image);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; }));
  }
}

// The custom filter divides toward zero: weights 1 and 1 over a divider of 3 on 100 and 101 give
// 201 div 3 = 67 on the left pixel.
TEST_F(OtherTest, CustomFilterDividesItsSumByTheDivider) {
  const int32_t image = rgb_of(2, 1, {100, 100, 100, 0, 101, 101, 101, 0});
  tpluginapi api;
  make_record(api, sub_custom3, image);
  set_options(api, sub_custom3, {});
  set_value(api, 0, 5 * 3, 1);  // dx +1 beside the centre
  set_value(api, 1, 0, 3);
  finish(api, sub_custom3);
  // Left: (100 + 101) / 3 = 67; right: its right neighbour is itself, (101 + 101) / 3 = 67.
  EXPECT_EQ(pixels(image), (std::vector<uint8_t>{67, 67, 67, 0, 67, 67, 67, 0}));
}

// A flat area through each fixed filter: value x (sum of the weights) div divisor.
TEST_F(OtherTest, FixedFiltersOnAFlatAreaScaleByTheirWeightSum) {
  struct tcase {
    int32_t sub, choice;
    uint8_t out;
    const char* name;
  };
  const tcase cases[] = {
      {sub_soften, 1, 102, "soften low: 100 x 158 div 154"}, {sub_soften, 3, 100, "soften high: 100 x 25 / 25"},
      {sub_sharpen, 2, 100, "sharpen medium"},               {sub_enhance, 0, 112, "enhance: 100 x 28 div 25"},
      {sub_strokes, 0, 100, "edge strokes: 100 x 21 / 21"}, {sub_detect, 0, 0, "detect: weights sum to 0"},
      {sub_trace, 0, 100, "trace: white at transparency 255"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = rgb_of(9, 8, flat(9, 8, {100, 100, 100, 0}));
    tpluginapi api;
    make_record(api, c.sub, image);
    set_options(api, c.sub, {});
    if (c.choice) set_value(api, 0, 2, c.choice);
    finish(api, c.sub);
    EXPECT_EQ(pixels(image), flat(9, 8, {c.out, c.out, c.out, 0}));
  }
}

// A 150 spike on 100, far from the edges: the centre is (centre weight x 150 + the others x 100)
// / 25, its right neighbour (25 x 100 + weight (0, -1) x 50) / 25.
TEST_F(OtherTest, SharpenStrengthsUseTheirOwnKernels) {
  struct tcase {
    int32_t choice;
    uint8_t centre, right;
  };
  // low: 41 x 150 - 16 x 100 = 4550; medium: 49 x 150 - 24 x 100 = 4950, neighbour 2450;
  // high: 45 x 150 - 20 x 100 = 4750, its (0, -1) weight is 0.
  for (const tcase c : {tcase{1, 182, 94}, tcase{2, 198, 98}, tcase{3, 190, 100}}) {
    SCOPED_TRACE(c.choice);
    std::vector<uint8_t> bytes = flat(11, 11, {100, 100, 100, 0});
    std::fill_n(bytes.begin() + (5 * 11 + 5) * 4, 3, 150);
    const int32_t image = rgb_of(11, 11, bytes);
    tpluginapi api;
    make_record(api, sub_sharpen, image);
    set_options(api, sub_sharpen, {});
    set_value(api, 0, 2, c.choice);
    finish(api, sub_sharpen);
    const std::vector<uint8_t> after = pixels(image);
    EXPECT_EQ(at(after, 11, 5, 5)[0], c.centre);
    EXPECT_EQ(at(after, 11, 6, 5)[0], c.right);
    EXPECT_EQ(at(after, 11, 5, 5)[3], 0);
    if (c.choice == 2)  // every pixel within two of the spike
      for (int32_t y = 3; y <= 7; ++y)
        for (int32_t x = 3; x <= 7; ++x)
          if (x != 5 || y != 5) {
            EXPECT_EQ(at(after, 11, x, y)[1], 98) << x << "," << y;
          }
  }
}

// On a rectangle one pixel high every kernel row reads that row: Soften (medium) weighs the row's
// neighbours 5, 15, 5 over 25 (the columns of its kernel summed).
TEST_F(OtherTest, SoftenMediumOnOneRowWeighsFiveFifteenFive) {
  const std::vector<uint8_t> values = {10, 200, 30, 250, 0, 90, 17};
  std::vector<uint8_t> row;
  for (uint8_t v : values) row.insert(row.end(), {v, uint8_t(255 - v), v, 0});
  std::vector<uint8_t> bytes = flat(7, 3, {1, 2, 3, 4});
  std::copy(row.begin(), row.end(), bytes.begin() + 7 * 4);
  const int32_t image = rgb_of(7, 3, bytes);
  tpluginapi api;
  make_record(api, sub_soften, image);
  set_options(api, sub_soften, {});
  set_value(api, 0, 2, 2);
  api.y1 = api.y2 = 1;
  finish(api, sub_soften);
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t x = 0; x < 7; ++x) {
    const int32_t l = values[size_t(std::max(x - 1, 0))], m = values[size_t(x)], r = values[size_t(std::min(x + 1, 6))];
    EXPECT_EQ(at(after, 7, x, 1)[0], (5 * l + 15 * m + 5 * r) / 25) << x;
    EXPECT_EQ(at(after, 7, x, 1)[1], (5 * (255 - l) + 15 * (255 - m) + 5 * (255 - r)) / 25) << x;
  }
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 28, after.begin())) << "the row above stays";
}

TEST_F(OtherTest, DetectEdgesGivesBlackOnFlatAreasAndNoWrappedTransparency) {
  // Opaque grey on the left half, fully transparent on the right.
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) bytes.insert(bytes.end(), {120, 120, 120, uint8_t(x < 4 ? 0 : 255)});
  const int32_t image = rgb_of(8, 6, bytes);
  run_direct(sub_detect, image, {});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const uint8_t* p = at(after, 8, x, y);
      EXPECT_EQ(p[0], 0);
      // Beside the boundary the transparency sums are +-3 x 255, clamped; elsewhere 0.
      EXPECT_EQ(p[3], x == 3 ? 255 : 0) << x << "," << y;
    }
}

// Trace contours lays white over the pixel with transparency 255 - (R + G + B) div 4 of the
// clamped differences of the upper-left and lower-right neighbours.
TEST_F(OtherTest, TraceContoursWhitensWhereTheDiagonalNeighboursDiffer) {
  std::vector<uint8_t> bytes = flat(5, 5, {40, 40, 40, 0});
  for (int32_t i = 0; i < 3; ++i) bytes[(0 * 5 + 0) * 4 + i] = 200;  // upper-left of (1, 1)
  const int32_t image = rgb_of(5, 5, bytes);
  run_direct(sub_trace, image, {});
  const std::vector<uint8_t> after = pixels(image);
  // (1, 1): sums 160 each, v = 255 - 480 div 4 = 135; white over 40 at transparency 135.
  int32_t r, g, b, t;
  composite_pixel(40, 40, 40, 0, 255, 255, 255, 135, r, g, b, t);
  EXPECT_EQ(at(after, 5, 1, 1)[0], r);
  EXPECT_EQ(at(after, 5, 1, 1)[3], t);
  EXPECT_GT(r, 40);
  // The corner's upper-left neighbour is itself (clamped): the same difference over 200.
  composite_pixel(200, 200, 200, 0, 255, 255, 255, 135, r, g, b, t);
  EXPECT_EQ(at(after, 5, 0, 0)[0], r);
  // (2, 2) sees no difference.
  EXPECT_EQ(at(after, 5, 2, 2)[0], 40);
}

TEST_F(OtherTest, KernelFiltersGiveTheSameBytesOnOneThreadAndOnMany) {
  for (const int32_t sub : {sub_sharpen, sub_enhance, sub_trace}) {
    SCOPED_TRACE(sub);
    std::vector<std::vector<uint8_t>> results;
    for (const int32_t threads : {1, 3, 0}) {
      effect_thread_count = threads;
      const int32_t image = rgb_image(97, 83, 11);
      run_direct(sub, image, {});
      results.push_back(pixels(image));
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
  }
}

// The weights of the fixed kernels sum to what their flat-area results rest on, every table entry
// is one of the two sizes, and the outer ring of a 3 x 3 table is empty.
TEST(OtherKernels, TablesHoldTheirWeightSums) {
  struct tcase {
    const tfilterkernel* k;
    int32_t sum, divisor;
  };
  const tcase cases[] = {{&soften_kernels[0], 158, 154},    {&soften_kernels[1], 25, 25},
                         {&soften_kernels[2], 25, 25},      {&sharpen_kernels[0], 25, 25},
                         {&sharpen_kernels[1], 25, 25},     {&sharpen_kernels[2], 25, 25},
                         {&enhance_edges_kernel, 28, 25},   {&edge_strokes_kernel, 21, 21},
                         {&detect_edges_kernel, 0, 1},      {&trace_contours_kernel, 0, 1}};
  for (const tcase& c : cases) {
    int32_t sum = 0;
    for (int32_t i = 0; i < c.k->size * c.k->size; ++i) sum += c.k->weights[i];
    EXPECT_EQ(sum, c.sum);
    EXPECT_EQ(c.k->divisor, c.divisor);
    EXPECT_TRUE(c.k->size == 3 || c.k->size == 5);
    for (int32_t i = c.k->size * c.k->size; i < 25; ++i) EXPECT_EQ(c.k->weights[i], 0);
  }
  // Soften and Sharpen are mirror-symmetric in both directions.
  for (const tfilterkernel* k : {&soften_kernels[0], &soften_kernels[1], &sharpen_kernels[0], &sharpen_kernels[2]})
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(k->weights[y * 5 + x], k->weights[y * 5 + 4 - x]);
        EXPECT_EQ(k->weights[y * 5 + x], k->weights[(4 - y) * 5 + x]);
      }
}

}  // namespace

namespace {

TEST_F(OtherTest, KernelFiltersGiveTheSameBytesOnEveryInstructionPath) {
  const int32_t best = best_kernel_path();
  for (const int32_t sub : {sub_custom5, sub_soften, sub_sharpen, sub_detect}) {
    SCOPED_TRACE(sub);
    std::vector<std::vector<uint8_t>> results;
    for (int32_t path = kernel_path_scalar; path <= best; ++path) {
      select_kernel_path(path);
      const int32_t image = rgb_image(61, 29, 13);
      tpluginapi api;
      make_record(api, sub, image);
      set_options(api, sub, {});
      if (sub == sub_custom5) {
        for (int32_t cell = 0; cell < 25; ++cell) set_value(api, 0, cell * 3, cell % 7 - 3);
        set_value(api, 1, 0, 7);
      } else if (sub != sub_detect) {
        set_value(api, 0, 2, 3);
      }
      finish(api, sub);
      results.push_back(pixels(image));
    }
    select_kernel_path(best);
    for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "path " << i;
  }
}

}  // namespace
