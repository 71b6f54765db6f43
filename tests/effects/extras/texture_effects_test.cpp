// The texture effects: Pointilize's dot table and its values on white; Add pattern's brightness
// change by the pattern (none for grey 128, -40 for black at Amount 1, everything 0 at Amount 32),
// its tiling from the image's origin, and its prepare step (pattern pixels loaded on the GUI
// thread, an error and no change without a pattern).
#include <gtest/gtest.h>

#include <cmath>

#include "sundry_fixture.h"

namespace {

class TextureEffects : public SpecialTest {};

TEST_F(TextureEffects, PointilizeDotsAreRoundSymmetricDotsAroundOneCentre) {
  int32_t threes = 0;
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const int32_t w = pointilize_dots[size_t(r)][size_t(c)];
      EXPECT_LE(w, 3);
      EXPECT_EQ(w, pointilize_dots[size_t(c)][size_t(r)]);
      threes += w == 3;
      // Weights never grow away from the centre (3, 3), along rows and columns alike.
      if (r != 3) {
        EXPECT_LE(w, pointilize_dots[size_t(r + (r < 3 ? 1 : -1))][size_t(c)]);
      }
      if (c != 3) {
        EXPECT_LE(w, pointilize_dots[size_t(r)][size_t(c + (c < 3 ? 1 : -1))]);
      }
      if (r == 7 || c == 7) {
        EXPECT_EQ(w, 0);
      }
    }
  EXPECT_EQ(threes, 5);
  EXPECT_EQ(pointilize_dots[3][3], 3);
}

TEST_F(TextureEffects, PointilizeOnWhiteGivesTheFourWeightsValues) {
  const uint8_t by_weight[4] = {102, 191, 230, 255};
  const int32_t rect[4] = {3, 1, 28, 20};
  const int32_t image = flat_image(30, 22, 255, 255, 255, 77);
  run_direct(fx_pointilize, image, {}, rect);
  const std::vector<uint8_t> after = pixels(image);
  int32_t seen[4] = {};
  for (int32_t y = 0; y < 22; ++y)
    for (int32_t x = 0; x < 30; ++x) {
      const uint8_t* p = fx_at(after, 30, x, y);
      uint8_t expected = 255;
      if (x >= 3 && x <= 28 && y >= 1 && y <= 20) {
        // Anchored at the rectangle's left edge and the image's row 0; each block of 8 columns one
        // row higher than the one to its left.
        const int32_t w = pointilize_dots[size_t((x - 3) % 8)][size_t(((x - 3) / 8 + y) % 8)];
        expected = by_weight[w];
        ++seen[w];
      }
      EXPECT_EQ(p[0], expected) << x << "," << y;
      EXPECT_EQ(p[1], expected);
      EXPECT_EQ(p[2], expected);
      EXPECT_EQ(p[3], 77);
    }
  for (int32_t w = 0; w < 4; ++w) EXPECT_GT(seen[w], 0);
}

TEST_F(TextureEffects, AddPatternChangesBrightnessByThePatternsOffsetFrom128) {
  struct tcase {
    uint8_t grey;
    int32_t amount;
    int32_t change;  // -1000: every channel 0
  } cases[] = {{128, 1, 0}, {128, 32, 0}, {0, 1, -40}, {0, 32, -1000}, {255, 1, 40}, {200, 17, 45}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.grey) + " " + std::to_string(c.amount));
    use_pattern(3, 2, std::vector<uint8_t>(18, c.grey));
    const int32_t image = rgb_image(20, 12, 4);
    const std::vector<uint8_t> before = pixels(image);
    run_direct(fx_add_pattern, image, {c.amount});
    const std::vector<uint8_t> after = pixels(image);
    // (N - 128) / s with s = (33 - Amount) / 10, rounded: 200 at 17 gives 72 / 1.6 = 45.
    for (size_t i = 0; i < after.size(); ++i) {
      const int32_t expected = i % 4 == 3 ? before[i] : c.change == -1000 ? 0 : fx_clamp(before[i] + c.change);
      ASSERT_EQ(after[i], expected) << i;
    }
  }
}

TEST_F(TextureEffects, AddPatternOnTwoNeighbouringSelectionsJoinsSeamlessly) {
  use_random_pattern(7, 5, 11);
  const int32_t whole = rgb_image(40, 30, 8), halves = rgb_image(40, 30, 8);
  run_direct(fx_add_pattern, whole, {9});
  const int32_t left[4] = {0, 0, 18, 29}, right[4] = {19, 0, 39, 29};
  run_direct(fx_add_pattern, halves, {9}, left);
  run_direct(fx_add_pattern, halves, {9}, right);
  EXPECT_EQ(pixels(halves), pixels(whole));
  // The pattern is tiled from the image's origin: pixel (x, y) takes pattern pixel (x mod 7, y mod 5).
  const int32_t image = flat_image(40, 30, 100, 100, 100);
  run_direct(fx_add_pattern, image, {1});
  const std::vector<uint8_t> after = pixels(image);
  const tpatternrecord& p = pattern_at(1);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const uint8_t* q = &p.pixels[(size_t(y % 5) * 7 + x % 7) * 3];
      const long double s = 3.2f, half = float((256.0L / s) / 2.0L);
      const int32_t v = int32_t(std::nearbyintl((q[0] + q[1] + q[2]) / 3 / s - half));
      ASSERT_EQ(fx_at(after, 40, x, y)[1], fx_clamp(100 + v)) << x << "," << y;
    }
}

TEST_F(TextureEffects, AddPatternWithoutAPatternReportsAndChangesNothing) {
  pattern_table.clear();
  pattern_count = 0;
  active_pattern = 0;
  const int32_t image = rgb_image(10, 8, 2);
  const std::vector<uint8_t> before = pixels(image);
  tpluginapi api;
  make_record(api, fx_add_pattern, image);
  set_options(api, fx_add_pattern, {5});
  texture_plugin_main(pcmd_prepare, 1);
  EXPECT_EQ(plugin_load(api.ok), 0);
  EXPECT_EQ(api.error_text.str(), "Please select a pattern to proceed.");
  // Even started, the worker leaves the layer alone.
  texture_plugin_main(pcmd_start, 1);
  EXPECT_TRUE(poll(fx_add_pattern));
  EXPECT_EQ(pixels(image), before);
  free_plugin_options(api);
}

TEST_F(TextureEffects, AddPatternLoadsThePatternsPixelsInItsPrepareStep) {
  // A pattern whose file cannot be read is loaded as grey 191 (the library's rule): 63 above 128
  // at Amount 1 lifts every channel by round(63 / 3.2) = 20.
  tpatternrecord p;
  p.name = "unread";
  p.file_name = "/nonexistent/unread.gtx";
  p.width = 4;
  p.height = 4;
  pattern_table.assign(1, p);
  pattern_count = 1;
  active_pattern = 1;
  const int32_t image = flat_image(6, 5, 50, 60, 70);
  run_direct(fx_add_pattern, image, {1});
  EXPECT_EQ(pattern_at(1).pixels.size(), 4u * 4 * 3);
  const std::vector<uint8_t> after = pixels(image);
  EXPECT_EQ(after[0], 70);
  EXPECT_EQ(after[1], 80);
  EXPECT_EQ(after[2], 90);
}

}  // namespace
