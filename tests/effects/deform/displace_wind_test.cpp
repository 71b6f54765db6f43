// Pattern displace and Glass (a flat pattern, the offset that wraps to none, Glass's noise over the
// whole byte range), Wind's streaks, Blinds' line sequences and Radial pixelate without circles,
// each against a plain computation of its steps.
#include <gtest/gtest.h>

#include <numbers>

#include "warp_fixture.h"

namespace {

class DisplaceWind : public WarpTest {};

TEST_F(DisplaceWind, AFlatPatternAveragesEachPixelWithItsRightAndLowerNeighbours) {
  const int32_t w = 13, h = 8;
  use_pattern(4, 3, std::vector<uint8_t>(4 * 3 * 3, 77));
  const int32_t image = rgb_image(w, h, 21);
  const std::vector<uint8_t> src = pixels(image);
  run_warp(wx_pattern_displace, image, {32, 10, 2, 1});
  const std::vector<uint8_t> out = pixels(image);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // At the last column or row the clamp makes xr equal x or yb equal y, which the lines below
      // use as the sign of a missing neighbour.
      const int32_t xr = std::min(x + 1, w - 1), yb = std::min(y + 1, h - 1);
      for (int32_t k = 0; k < 4; ++k) {
        // The edges repeat the pixel itself in place of a missing neighbour.
        const int32_t p00 = fx_at(src, w, x, y)[k];
        const int32_t p10 = xr == x ? p00 : fx_at(src, w, xr, y)[k];
        const int32_t p01 = yb == y ? p00 : fx_at(src, w, x, yb)[k];
        // The diagonal falls back to the pixel itself when either side is missing, not to the
        // neighbour that does exist. In the last column above the bottom row the sum is therefore
        // three times p00 plus p01.
        const int32_t p11 = xr == x || yb == y ? p00 : fx_at(src, w, xr, yb)[k];
        // 25 times the sum is a hundred times the mean of the four: bytes 10, 20, 30 and 41 add up
        // to 101 and give 2525, for 25.25.
        ASSERT_TRUE(wx_rounds(fx_at(out, w, x, y)[k], 25 * int64_t(p00 + p01 + p10 + p11))) << x << "," << y;
      }
    }
  free_image(image);
}

TEST_F(DisplaceWind, PatternOffsetsOfTheFullPatternSizeWrapToNone) {
  const int32_t w = 31, h = 22;
  use_random_pattern(9, 7, 5);
  std::vector<std::vector<uint8_t>> results;
  // The order matters to the checks below: result 0 has no offset, result 1 the full 9 x 7 pattern
  // size and result 2 an offset inside the pattern. The picture's seed stays 22, so only the
  // offsets differ between runs.
  for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{9, 7}, std::pair{4, 0}}) {
    const int32_t image = rgb_image(w, h, 22);
    run_warp(wx_pattern_displace, image, {20, 2, ox, oy});
    results.push_back(pixels(image));
    free_image(image);
  }
  EXPECT_EQ(results[1], results[0]);
  EXPECT_NE(results[2], results[0]) << "an offset inside the pattern moves the blur's neighbourhood";
}

TEST_F(DisplaceWind, PatternDisplaceWithoutAPatternReportsAndChangesNothing) {
  pattern_table.clear();
  pattern_count = 0;
  active_pattern = 0;
  const int32_t image = rgb_image(10, 10, 23);
  const std::vector<uint8_t> before = pixels(image);
  tpluginapi api;
  make_warp_record(api, wx_pattern_displace, image);
  api.pattern = nullptr;
  set_warp_options(api, wx_pattern_displace, {});
  // The entry point is called directly on this record, so that its ok flag and error text can be
  // read before the options are freed.
  wx_effects[wx_pattern_displace].main(pcmd_prepare, 2);
  EXPECT_EQ(api.ok, 0);
  EXPECT_EQ(api.error_text.str(), "Please select a pattern to proceed.");
  free_plugin_options(api);
  EXPECT_EQ(pixels(image), before);
  free_image(image);
}

// Glass per its steps with the seeded random source.
std::vector<uint8_t> glass_reference(const std::vector<uint8_t>& src, int32_t w, int32_t h, int32_t T, int32_t N,
                                     int32_t H) {
  twxrandom random;
  // The bound follows the height: 100 gives 256, 30 gives 77 (from 76.8) and 1 gives 3 (from
  // 2.56).
  const uint32_t n = uint32_t(std::nearbyint(2.56L * H));
  std::vector<uint8_t> a(256 * 256), b(256 * 256);
  for (auto& v : a) v = uint8_t(random(n));
  // Masking with 255 joins opposite edges of the noise grid, so index -1 reads 255 and 256 reads
  // 0. Pixels beyond column or row 255 would reuse the grid from its start.
  auto at = [](std::vector<uint8_t>& g, int32_t y, int32_t x) -> uint8_t& { return g[size_t(y & 255) * 256 + (x & 255)]; };
  // Each pass reads only a and writes only b, so no cell sees a neighbour already smoothed in the
  // same pass. With N at 0, b would stay all zero and nothing would be displaced.
  for (int32_t pass = 0; pass < N; ++pass) {
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x)
        at(b, y, x) = uint8_t((at(a, y, x) + at(a, y - 1, x) + at(a, y + 1, x) + at(a, y, x - 1) + at(a, y, x + 1)) / 5);
    a = b;
  }
  const float k = float(T) / 10.0f;
  std::vector<uint8_t> out(src.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // One horizontal difference of the noise shifts both coordinates, so samples move along a
      // diagonal. With T at 15, k is 1.5; neighbours 100 and 90 give d = 15, and pixel (20, 20)
      // reads from (5, 5).
      const float d = k * float(int32_t(at(b, y, x - 1)) - int32_t(at(b, y, x + 1)));
      const int32_t sx = std::clamp(int32_t(float(x) - d), 0, w - 1), sy = std::clamp(int32_t(float(y) - d), 0, h - 1);
      const int32_t xr = sx < w - 1 ? sx + 1 : sx, yb = sy < h - 1 ? sy + 1 : sy;
      for (int32_t c = 0; c < 4; ++c) {
        // A missing neighbour (beyond the right or bottom edge) is the sample itself.
        const int32_t p00 = fx_at(src, w, sx, sy)[c];
        const int32_t p10 = fx_at(src, w, xr, sy)[c], p01 = fx_at(src, w, sx, yb)[c];
        const int32_t p11 = xr == sx || yb == sy ? p00 : fx_at(src, w, xr, yb)[c];
        const int32_t sum = p00 + p10 + p01 + p11;
        // Halves go to the even byte: a sum of 98 (24.5) gives 24, a sum of 102 (25.5) gives 26.
        out[(size_t(y) * w + x) * 4 + c] = uint8_t(std::nearbyint(sum / 4.0));
      }
    }
  return out;
}

TEST_F(DisplaceWind, GlassDrawsItsNoiseFromTheHeightsRange) {
  const int32_t w = 40, h = 30;
  for (const int32_t height : {100, 30, 1}) {
    SCOPED_TRACE(height);
    // The reference starts a new random source on every call, so the effect's source must start
    // afresh for each height too, or the two noise grids would differ.
    fresh_random();
    const int32_t image = rgb_image(w, h, 24);
    const std::vector<uint8_t> src = pixels(image);
    run_warp(wx_glass, image, {15, 1, height});
    EXPECT_EQ(pixels(image), glass_reference(src, w, h, 15, 1, height));
    free_image(image);
  }
}

// Wind per its steps, with the host's compositing and the seeded random source.
void wind_reference(twxlayer& l, int32_t P, int32_t F, tplugin_compositeproc composite) {
  twxrandom random;
  // Frequency 10 gives a bound of 1, so every pixel starts a streak; frequency 6 gives 41, about
  // one pixel in 41.
  const uint32_t n = uint32_t(101 - 10 * F);
  for (int32_t y = 0; y < l.h; ++y)
    for (int32_t x = 0; x < l.w; ++x) {
      if (random(n) != 0) continue;
      uint8_t c[4];
      // The colour is copied because the first step of the streak writes onto this same pixel.
      // Streaks run left while the scan runs right, so the pixel still holds its source colour
      // here.
      std::memcpy(c, l.at(x, y), 4);
      int32_t t = 0;
      for (int32_t xs = x; xs >= x - P; --xs) {
        if (l.inside(xs, y)) {
          uint8_t* q = l.at(xs, y);
          int32_t r, g, b, tt;
          composite(q[0], q[1], q[2], q[3], c[0], c[1], c[2], t, &r, &g, &b, &tt);
          q[0] = uint8_t(r), q[1] = uint8_t(g), q[2] = uint8_t(b), q[3] = uint8_t(tt);
        }
        // Transparency grows by a whole-number step, so P must be at least 1. Power 4 gives 0, 64,
        // 128, 192 and then 255, held down from 256.
        t = std::min(t + 256 / P, 255);
      }
    }
}

TEST_F(DisplaceWind, WindAtFrequencyTenStreaksFromEveryPixelAndAClearStartTurnsOpaque) {
  const int32_t w = 19, h = 6;
  for (const auto& [power, frequency] : {std::pair{1, 10}, std::pair{4, 10}, std::pair{10, 6}}) {
    SCOPED_TRACE(testing::Message() << power << " " << frequency);
    fresh_random();
    const int32_t image = rgb_image(w, h, 25);
    std::vector<uint8_t> src = pixels(image);
    // The rightmost column fully transparent: only its own streak reaches it.
    for (int32_t y = 0; y < h; ++y) src[(size_t(y) * w + w - 1) * 4 + 3] = 255;
    set_pixels(image, src);
    // The probe record only supplies the host's compositing routine, so that the reference blends
    // with the same one.
    tpluginapi probe{};
    direct_effect_record(probe, image);
    twxlayer ref{w, h, src};
    wind_reference(ref, power, frequency, probe.composite_pixel);
    run_warp(wx_wind, image, {power, frequency});
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, ref.p);
    if (frequency == 10)
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* o = fx_at(out, w, w - 1, y);
        const uint8_t* s = fx_at(src, w, w - 1, y);
        EXPECT_EQ(std::vector<uint8_t>(o, o + 4), std::vector<uint8_t>({s[0], s[1], s[2], 0})) << y;
      }
    free_image(image);
  }
}

TEST_F(DisplaceWind, BlindsTurnAndLightenTheirLinesInTheRisingAndFallingSequence) {
  struct tcase {
    int32_t width;
    std::vector<int32_t> shifts, signs;
  };
  // At width 3 the shift climbs from 0 to 3, falls back to 1 rather than 0 and climbs again. The
  // sign turns negative on the peak line itself and positive again on the line with shift 1.
  const tcase cases[] = {
      {1, {0, 1, 0, 1, 0, 1, 0, 1, 0}, {1, -1, 1, -1, 1, -1, 1, -1, 1}},
      {3, {0, 1, 2, 3, 2, 1, 2, 3, 2}, {1, 1, 1, -1, -1, 1, 1, -1, -1}},
  };
  const int32_t hilight = 20, lines = 9, length = 7;
  for (const tcase& c : cases)
    for (const int32_t direction : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "width " << c.width << " direction " << direction);
      const int32_t w = direction == 2 ? length : lines, h = direction == 2 ? lines : length;
      const int32_t image = rgb_image(w, h, 26);
      const std::vector<uint8_t> src = pixels(image);
      run_warp(wx_blinds, image, {c.width, hilight, direction});
      const std::vector<uint8_t> out = pixels(image);
      for (int32_t line = 0; line < lines; ++line)
        for (int32_t i = 0; i < length; ++i) {
          // Pixel i moves to i + s (round the line's end).
          const int32_t from = ((i - c.shifts[size_t(line)]) % length + length) % length;
          const uint8_t* s = direction == 2 ? fx_at(src, w, from, line) : fx_at(src, w, line, from);
          const uint8_t* o = direction == 2 ? fx_at(out, w, i, line) : fx_at(out, w, line, i);
          // Only the three colour bytes are lightened or darkened; the fourth moves with its pixel
          // unchanged.
          for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(o[k], fx_clamp(s[k] + c.signs[size_t(line)] * hilight)) << line << " " << i;
          ASSERT_EQ(o[3], s[3]);
        }
      free_image(image);
    }
}

// Radial pixelate per its steps over the whole image.
std::vector<uint8_t> radial_reference(const std::vector<uint8_t>& src, int32_t w, int32_t h, int32_t RA, int32_t CI,
                                      int32_t TW, int32_t PX, int32_t PY) {
  const double pi = std::numbers::pi;
  auto rnd = [](double v) { return int32_t(std::nearbyint(v)); };
  // The centre may fall outside the picture: 100 percent of height 29 gives row 29, one below the
  // last.
  const int32_t cx = rnd(double(float(w) / 100.0f) * PX), cy = rnd(double(float(h) / 100.0f) * PY);
  const int32_t as = 360 / RA;
  const int32_t ax = std::abs(0 - cx) > w - 1 - cx ? std::abs(cx) : w - 1 - cx;
  const int32_t ay = std::abs(0 - cy) > h - 1 - cy ? std::abs(cy) : h - 1 - cy;
  // The radius to the farthest corner is divided in whole numbers. Centre (11, 23) in 37 x 29
  // gives 34 / 4 = 8, while centre (0, 29) with 256 circles gives 46 / 256 = 0.
  const int32_t rs = rnd(std::sqrt(double(ax) * ax + double(ay) * ay)) / CI;
  std::vector<uint8_t> out(src.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      float dx = float(x - cx), dy = float(y - cy);
      if (dx == 0) dx = 0.01f;
      if (dy == 0) dy = 0.01f;
      const float a = float(std::atan(double(dy / dx)) * 180.0 / pi);
      // The arctangent covers only -90 to 90 degrees, so the signs of dx and dy choose the
      // quadrant: (-1, 1) becomes 135, (-1, -1) 225 and (1, -1) 315.
      float full = a;
      if (dx > 0 && dy < 0) full = (90.0f - std::fabs(a)) + 270.0f;
      if (dx < 0 && dy > 0) full = (90.0f - std::fabs(a)) + 90.0f;
      if (dx < 0 && dy < 0) full = a + 180.0f;
      // The scaling does not cancel exactly, which can move a pixel to the ray before: 315 degrees
      // comes out near 314.4, and with 45-degree rays falls to 270.
      float A = std::clamp(float(full * 2.8444f * 4.0f), 0.0f, 4095.0f) / 11.4f;
      const int32_t r = rnd(std::sqrt(double(dx) * dx + double(dy) * dy));
      if (TW != 0) {
        A = A + float(r) * float(double(TW) * pi / 180.0);
        if (A > 359.0f) A -= 360.0f;
      }
      // Both divisions drop the remainder: angle 100 with 30-degree rays becomes 90, radius 20
      // with step 8 becomes 16. A step of 0 keeps the radius as it is, leaving only the rays.
      const int32_t qa = (rnd(A) / as) * as, rq = rs > 0 ? (r / rs) * rs : r;
      const int32_t sx = std::clamp(cx + rnd(std::cos(qa * pi / 180.0) * rq), 0, w - 1);
      const int32_t sy = std::clamp(cy + rnd(std::sin(qa * pi / 180.0) * rq), 0, h - 1);
      std::memcpy(&out[(size_t(y) * w + x) * 4], fx_at(src, w, sx, sy), 4);
    }
  return out;
}

TEST_F(DisplaceWind, RadialPixelateQuantisesRaysAndCirclesAndOnlyRaysWhenTheCirclesOutnumberTheRadius) {
  const int32_t w = 37, h = 29;
  struct tcase {
    int32_t rays, circles, twirl, px, py;
  };
  for (const tcase& c : {tcase{72, 40, 0, 50, 50}, tcase{12, 4, 0, 30, 80}, tcase{8, 6, 25, 50, 50},
                         tcase{36, 256, 0, 0, 100}}) {
    SCOPED_TRACE(testing::Message() << c.rays << " " << c.circles);
    const int32_t image = rgb_image(w, h, 27);
    const std::vector<uint8_t> src = pixels(image);
    run_warp(wx_radial, image, {c.rays, c.circles, c.twirl, c.px, c.py});
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, radial_reference(src, w, h, c.rays, c.circles, c.twirl, c.px, c.py));
    EXPECT_NE(out, src);
    free_image(image);
  }
}

}  // namespace
