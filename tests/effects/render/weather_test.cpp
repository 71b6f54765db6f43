// The weather plug-in's effects against values computed here: Snow at full amount flakes every
// pixel, Rain streaks fade in by their length, the fog's transparency starts at the opacity, and
// Animated snow's single flake zig-zags down and starts again at the top.
#include <gtest/gtest.h>

#include "generators_fixture.h"

namespace {

class Weather : public GeneratorsTest {
 protected:
  static int32_t white_over_black(const tpluginapi& api, int32_t t) {
    int32_t r, g, b, a;
    api.composite_pixel(0, 0, 0, 0, 255, 255, 255, t, &r, &g, &b, &a);
    return r;
  }
};

TEST_F(Weather, SnowAtFullAmountPutsAFlakeOnEveryPixel) {
  const int32_t w = 24, h = 16;
  const int32_t image = flat_image(w, h, 0, 0, 0);
  run_direct(gen_snow, image, {100, 1, 100});
  const std::vector<uint8_t> p = pixels(image);
  // Size 1: each flake is its own pixel, at an opacity of 255 less up to 63.
  tpluginapi api{};
  direct_effect_record(api, image);
  tgenrandom random;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      random(1);
      random(1);
      const int32_t a = 255 - int32_t(random(64));
      ASSERT_EQ(gen_at(p, w, x, y)[0], white_over_black(api, 255 - a)) << x << " " << y;
    }
  free_image(image);
}

TEST_F(Weather, RainStreaksFadeInAlongTheirLengthAndSizeOneChangesNothing) {
  const int32_t w = 40, h = 6;
  const int32_t image = flat_image(w, h, 0, 0, 0);
  run_direct(gen_rain, image, {100, 1, 100, 1});
  EXPECT_EQ(pixels(image), flat_bytes(w, h, 0, 0, 0));
  // Streaks started on row 0 run down and to the left, each on its own diagonal.
  run_direct(gen_rain, image, {100, 4, 100, 1}, [](tpluginapi& api) { api.y2 = 0; });
  const std::vector<uint8_t> p = pixels(image);
  tpluginapi api{};
  direct_effect_record(api, image);
  std::vector<uint8_t> expected = flat_bytes(w, h, 0, 0, 0);
  tgenrandom random;
  random.state = 0;
  // The draws continue from the first run's: w x h pixels, one draw each for the amount and one
  // for the length.
  for (int32_t i = 0; i < w * h; ++i) random(1), random(1);
  int32_t fours = 0;
  for (int32_t x = 0; x < w; ++x) {
    random(1);
    const int32_t length = int32_t(random(4)) + 1;
    fours += length == 4;
    for (int32_t k = 0; k < length; ++k) {
      const int32_t t = std::min(255, 255 - int32_t(std::nearbyintl(k * (256.0L / length))));
      if (length == 4) {
        EXPECT_EQ(t, (std::array<int32_t, 4>{255, 191, 127, 63})[size_t(k)]);
      }
      if (x - k < 0) continue;
      uint8_t* q = &expected[(size_t(k) * w + (x - k)) * 4];
      q[0] = q[1] = q[2] = uint8_t(white_over_black(api, t));
    }
  }
  EXPECT_GT(fours, 0);
  EXPECT_EQ(p, expected);
  free_image(image);
}

TEST_F(Weather, FogTransparencyStartsAtTheOpacityAndRisesTowardsTheAmbient) {
  const int32_t w = 30, h = 20;
  // Ambient 100 holds every entry at 255 - round(25 x 2.55) = 191.
  const int32_t image = flat_image(w, h, 0, 0, 0);
  run_direct(gen_fog, image, {25, 2, 100, keep, 100});
  tpluginapi api{};
  direct_effect_record(api, image);
  EXPECT_EQ(pixels(image), flat_bytes(w, h, uint8_t(white_over_black(api, 191)), uint8_t(white_over_black(api, 191)),
                                      uint8_t(white_over_black(api, 191))));
  // Ambient 0: the map's low values take entries near the top, whose transparency is near 255.
  set_pixels(image, flat_bytes(w, h, 0, 0, 0));
  run_direct(gen_fog, image, {25, 2, 100, keep, 0});
  const std::vector<uint8_t> p = pixels(image);
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x) ASSERT_LE(gen_at(p, w, x, y)[0], white_over_black(api, 230)) << x << " " << y;
  free_image(image);
}

TEST_F(Weather, AnimatedSnowWithShakingOneZigZagsAndStartsAgainAtTheTop) {
  const int32_t w = 100, h = 10, frames = 14;
  const int32_t image = frames_image(w, h, frames);
  for (int32_t l = 1; l <= frames; ++l) set_pixels(image, flat_bytes(w, h, 0, 0, 0), l);
  // One flake (round(1 / 1000 x 1000)) of radius 1: one pixel per frame.
  run_direct(gen_animated_snow, image, {1, 1, 100, 1, frames, 1, 1});
  // Per frame the flake's pixel; none while its row lies just below the layer.
  std::vector<std::pair<int32_t, int32_t>> at;
  for (int32_t l = 1; l <= frames; ++l) {
    const std::vector<uint8_t> p = pixels(image, l);
    std::pair<int32_t, int32_t> lit{-1, -1};
    int32_t count = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (gen_at(p, w, x, y)[0] > 0) lit = {x, y}, ++count;
    ASSERT_LE(count, 1) << l;
    at.push_back(lit);
  }
  bool restarted = false;
  int32_t hidden = 0;
  for (size_t f = 1; f < at.size(); ++f) {
    if (at[f].second < 0) {
      EXPECT_EQ(at[f - 1].second, h - 1) << f;  // one row below the last
      ++hidden;
      continue;
    }
    if (at[f - 1].second < 0) {
      EXPECT_EQ(at[f].second, 0) << f;  // then again at the top
      restarted = true;
      continue;
    }
    EXPECT_EQ(std::abs(at[f].first - at[f - 1].first), 1) << f;
    if (f >= 2 && at[f - 2].second >= 0) {
      EXPECT_EQ(at[f].first, at[f - 2].first) << f;  // back and forth
    }
    EXPECT_EQ(at[f].second, at[f - 1].second + 1) << f;
  }
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(restarted);
}

TEST_F(Weather, SeededRunsOfSnowRepeatByteForByte) {
  std::vector<uint8_t> first;
  for (int32_t pass = 0; pass < 2; ++pass) {
    reseed();
    const int32_t image = rgb_image(40, 30, 6);
    run_direct(gen_snow, image, {});
    if (pass == 0) {
      first = pixels(image);
    } else {
      EXPECT_EQ(pixels(image), first);
    }
    free_image(image);
  }
}

}  // namespace
