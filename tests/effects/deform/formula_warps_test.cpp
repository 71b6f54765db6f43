// The warps that mix four samples: the 0.4 rule for exact fractions (Rotozoomer in both draw modes,
// its mirrored tiles and zero zoom, Twirl's centre), Lens's square, Water ripples' edge rows, Wave
// distort's transparent edges and Zig Zag on a single column, each against a plain computation of
// its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "effects/deform/deform_common.h"
#include "os/rounding.h"
#include "render/kernels/kernel_paths.h"
#include "warp_fixture.h"

namespace {

class FormulaWarps : public WarpTest {};

const uint8_t wx_clear[4] = {255, 255, 255, 255};

TEST_F(FormulaWarps, RotozoomerWithoutTurnOrZoomMixesEachPixelWithItsNeighboursByPointFour) {
  const int32_t w = 9, h = 7;
  for (const int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    const int32_t image = rgb_image(w, h, 11);
    const std::vector<uint8_t> src = pixels(image);
    run_warp(wx_rotozoomer, image, {0, 0, mode, 1, 0, 0, 0});
    const std::vector<uint8_t> out = pixels(image);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Tiled: the right and lower neighbours wrap round; standard: they are transparent white.
        auto s = [&](int32_t i, int32_t j) -> const uint8_t* {
          if (mode == 1) return fx_at(src, w, i % w, j % h);
          return i < w && j < h ? fx_at(src, w, i, j) : wx_clear;
        };
        for (int32_t k = 0; k < 4; ++k)
          ASSERT_TRUE(wx_rounds(fx_at(out, w, x, y)[k], wx_quirk_mix(s(x, y), s(x, y + 1), s(x + 1, y), s(x + 1, y + 1), k)))
              << x << "," << y << " byte " << k;
      }
    free_image(image);
  }
}

TEST_F(FormulaWarps, RotozoomerMirrorsColumnMinusWidthButNotTheColumnsRightOfIt) {
  // Centre X of -w moves every sample w columns left: output column c reads -w + c and -w + c + 1.
  const int32_t w = 8, h = 5;
  for (const int32_t mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    const int32_t image = rgb_image(w, h, 12);
    const std::vector<uint8_t> src = pixels(image);
    run_warp(wx_rotozoomer, image, {0, 0, 1, 1, -w, 0, mirror});
    const std::vector<uint8_t> out = pixels(image);
    // Column -w lies in the tile left of the rectangle with |i| div w = 1: mirrored onto w - 1;
    // columns -w + 1..-1 have |i| div w = 0 and are not.
    auto column = [&](int32_t i) { return i == -w && mirror ? w - 1 : ((i % w) + w) % w; };
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const int32_t a = column(x - w), b = column(x - w + 1);
        // Row h lies in the tile below with h div h = 1: mirrored back onto row h - 1.
        const int32_t y1 = y + 1 < h ? y + 1 : mirror ? h - 1 : 0;
        for (int32_t k = 0; k < 4; ++k)
          ASSERT_TRUE(wx_rounds(fx_at(out, w, x, y)[k], wx_quirk_mix(fx_at(src, w, a, y), fx_at(src, w, a, y1),
                                                                      fx_at(src, w, b, y), fx_at(src, w, b, y1), k)))
              << x << "," << y;
      }
    free_image(image);
  }
}

TEST_F(FormulaWarps, RotozoomerAtDistanceMinusTenSamplesTheCentreEverywhere) {
  const int32_t w = 10, h = 6;
  const int32_t image = rgb_image(w, h, 13);
  const std::vector<uint8_t> src = pixels(image);
  run_warp(wx_rotozoomer, image, {30, -10, 2, 1, 0, 0, 0});
  const std::vector<uint8_t> out = pixels(image);
  const int32_t hw = w / 2, hh = h / 2;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t k = 0; k < 4; ++k)
        ASSERT_TRUE(wx_rounds(fx_at(out, w, x, y)[k],
                              wx_quirk_mix(fx_at(src, w, hw, hh), fx_at(src, w, hw, hh + 1), fx_at(src, w, hw + 1, hh),
                                           fx_at(src, w, hw + 1, hh + 1), k)));
  free_image(image);
}

// The four-sample mix against its plain sum: each byte round(p00 w00 + p01 w01 + p10 w10 + p11 w11)
// in double precision from single-precision weights, halves to even, held to 0 .. 255, on random
// pixels and fractions, exact halves, the edges 0 and 1 and fractions far outside (as a turned
// position far away gives them).
TEST_F(FormulaWarps, TheFourSampleMixEqualsItsPlainSum) {
  std::mt19937 rng(93);
  const float special[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.4f, 1e-7f, 0.9999999f, -3.5f, 7.25f, 1e20f, -1e30f, 1e38f};
  for (int32_t n = 0; n < 200000; ++n) {
    uint8_t p[4][4];
    for (auto& q : p)
      for (uint8_t& b : q) b = uint8_t(rng() % 5 == 0 ? (rng() & 1) * 255 : rng());
    const auto fraction = [&] {
      return rng() % 4 == 0 ? special[rng() % std::size(special)] : float(rng() % 1000001) / 1000000.0f;
    };
    const float fx = fraction(), fy = fraction();
    uint8_t out[4];
    deform_mix(p[0], p[1], p[2], p[3], fx, fy, out);
    const float gx = 1.0f - fx, gy = 1.0f - fy;
    const float w00 = gx * gy, w01 = gx * fy, w10 = fx * gy, w11 = fx * fy;
    for (int32_t k = 0; k < 4; ++k) {
      const double v = double(p[0][k]) * w00 + double(p[1][k]) * w01 + double(p[2][k]) * w10 + double(p[3][k]) * w11;
      ASSERT_EQ(out[k], round_byte(v)) << "fx " << fx << " fy " << fy << " byte " << k;
    }
  }
}

// The Rotozoomer's eight-pixel mix against the four-sample mix, on random pixels and fractions, on
// cases whose sum lies within 2^-16 of a half, where a quicker sum could round the other way, and on
// channels where the quicker sum does.
TEST_F(FormulaWarps, TheRotozoomerEightPixelMixEqualsTheFourSampleMix) {
  if (kernel_path() < kernel_path_avx2) GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(930);
  const float special[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.4f, 0.75f, 1e-7f, 0.9999999f, 0.125f};
  const auto fraction = [&] {
    return rng() % 4 == 0 ? special[rng() % std::size(special)] : float(rng() % 1000001) / 1000000.0f;
  };
  struct tcase {
    uint8_t p[4][4];
    float fx, fy;
  };
  const auto near_half = [](const tcase& c) {
    const float gx = 1.0f - c.fx, gy = 1.0f - c.fy;
    const float w00 = gx * gy, w01 = gx * c.fy, w10 = c.fx * gy, w11 = c.fx * c.fy;
    for (int32_t k = 0; k < 4; ++k) {
      const double v = double(c.p[0][k]) * w00 + double(c.p[1][k]) * w01 + double(c.p[2][k]) * w10 + double(c.p[3][k]) * w11;
      const double off = std::abs(v - std::floor(v) - 0.5);
      if (off > 0 && off < 0x1p-16) return true;
    }
    return false;
  };
  std::vector<tcase> cases, near;
  while (near.size() < 400 || cases.size() < 40000) {
    tcase c;
    for (auto& q : c.p)
      for (uint8_t& b : q) b = uint8_t(rng() % 5 == 0 ? (rng() & 1) * 255 : rng());
    c.fx = fraction(), c.fy = fraction();
    if (near_half(c)) near.push_back(c);
    else if (cases.size() < 40000) cases.push_back(c);
  }
  // Channels whose fused single-precision sum lies on the other side of a half from the double sum.
  const struct {
    float fx, fy;
    uint8_t p[4];
  } across[] = {{0.391983002f, 0.0702610016f, {69, 119, 241, 130}},   {0.147811994f, 0.155346006f, {111, 229, 4, 252}},
                {0.398200005f, 0.355192989f, {137, 248, 193, 161}},  {0.248536006f, 0.798385978f, {148, 239, 154, 146}},
                {0.0115459999f, 0.0511640012f, {222, 232, 38, 239}}, {0.00201199995f, 0.497404009f, {206, 119, 46, 55}},
                {0.232516006f, 0.371493012f, {124, 74, 4, 220}},      {0.005963f, 0.0336280018f, {150, 179, 241, 181}}};
  for (size_t n = 0; n < std::size(across); ++n) {
    tcase c = near[n];
    c.fx = across[n].fx, c.fy = across[n].fy;
    for (int32_t k = 0; k < 4; ++k) c.p[k][n % 4] = across[n].p[k];
    near.push_back(c);
  }
  cases.insert(cases.end(), near.begin(), near.end());
  for (size_t at = 0; at + 8 <= cases.size(); at += 8) {
    uint8_t samples[4][8][4], out[8][4];
    float fx[8], fy[8];
    for (int32_t l = 0; l < 8; ++l) {
      for (int32_t k = 0; k < 4; ++k) std::memcpy(samples[k][l], cases[at + l].p[k], 4);
      fx[l] = cases[at + l].fx, fy[l] = cases[at + l].fy;
    }
    rotozoomer_mix_eight(&samples[0][0][0], fx, fy, &out[0][0]);
    for (int32_t l = 0; l < 8; ++l) {
      const tcase& c = cases[at + l];
      uint8_t want[4];
      deform_mix(c.p[0], c.p[1], c.p[2], c.p[3], c.fx, c.fy, want);
      ASSERT_EQ(0, std::memcmp(out[l], want, 4)) << "case " << at + l << " fx " << c.fx << " fy " << c.fy;
    }
  }
}

// The Rotozoomer's own rows (on every instruction-set path) against its plain row on random
// pictures: every look, tiled with and without mirrored tiles and standard, turned and zoomed in and
// out, moved centres, rectangles touching the edges, pictures wider and taller than the vector rows'
// stretches and blocks, on one thread and on three; one picture taller than several pages of the
// layer, so that on three threads the snapshot and the rows go in bands that follow the pages, the
// corner's first band a short one.
TEST_F(FormulaWarps, TheRotozoomerRowEqualsItsPlainRow) {
  struct tsetting {
    int32_t angle, distance, mode, look, cx, cy, mirror;
  };
  const tsetting settings[] = {{45, 0, 1, 1, 0, 0, 0},   {45, 0, 1, 1, 0, 0, 1},   {30, -5, 2, 1, 3, -2, 0},
                               {200, 15, 1, 2, 0, 0, 1}, {-70, 4, 1, 3, 7, 1, 0},  {90, -9, 2, 3, 0, 0, 0},
                               {10, 2, 1, 4, -4, 9, 1},  {359, 30, 2, 4, 0, 0, 0}, {120, 0, 1, 5, 2, 2, 1},
                               {0, 0, 2, 5, 0, 0, 0},    {45, -10, 1, 1, 0, 0, 0}, {1, 100, 1, 6, 0, 0, 1}};
  uint32_t seed = 93;
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{1, 9}, std::pair{64, 1}, std::pair{203, 45}, std::pair{29, 1100}})
    for (const tsetting& t : settings) {
      const int32_t image = rgb_image(w, h, seed++);
      const std::vector<uint8_t> source = pixels(image);
      const int32_t whole[4] = {0, 0, w - 1, h - 1}, corner[4] = {w / 3, h / 3, w - 1, h - 1};
      for (const int32_t* rect : {whole, corner})
        for (const int32_t threads : {1, 3}) {
          band_thread_count = threads;
          const std::initializer_list<intptr_t> options = {t.angle, t.distance, t.mode, t.look, t.cx, t.cy, t.mirror};
          rotozoomer_plain = true;
          set_pixels(image, source);
          run_warp(wx_rotozoomer, image, options, rect);
          const std::vector<uint8_t> plain = pixels(image);
          rotozoomer_plain = false;
          for (int32_t path = kernel_path_sse2; path <= best_kernel_path(); ++path) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " angle " + std::to_string(t.angle) + " look " +
                         std::to_string(t.look) + " mode " + std::to_string(t.mode) + " mirror " +
                         std::to_string(t.mirror) + (rect == corner ? " corner" : "") + " threads " +
                         std::to_string(threads) + " path " + kernel_path_name(path));
            select_kernel_path(path);
            set_pixels(image, source);
            run_warp(wx_rotozoomer, image, options, rect);
            const std::vector<uint8_t> own = pixels(image);
            const auto differ = std::mismatch(own.begin(), own.end(), plain.begin()).first;
            EXPECT_TRUE(differ == own.end()) << "first at pixel " << (differ - own.begin()) / 4;
          }
          select_kernel_path(best_kernel_path());
        }
      free_image(image);
    }
  band_thread_count = 0;
}

TEST_F(FormulaWarps, TwirlMixesItsCentrePixelByPointFourAndLeavesASinglePixelAlone) {
  const int32_t w = 11, h = 9;
  const int32_t image = rgb_image(w, h, 14);
  const std::vector<uint8_t> src = pixels(image);
  run_warp(wx_twirl, image, {180});
  const std::vector<uint8_t> out = pixels(image);
  const int32_t cx = w / 2, cy = h / 2;
  EXPECT_NE(out, src);
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_TRUE(wx_rounds(fx_at(out, w, cx, cy)[k], wx_quirk_mix(fx_at(src, w, cx, cy), fx_at(src, w, cx, cy + 1),
                                                                 fx_at(src, w, cx + 1, cy), fx_at(src, w, cx + 1, cy + 1), k)));
  free_image(image);
  // A 1 x 1 rectangle at the origin has its far corner on the centre (no distance to divide by).
  const int32_t one = rgb_image(1, 1, 15);
  const std::vector<uint8_t> before = pixels(one);
  run_warp(wx_twirl, one, {600});
  EXPECT_EQ(pixels(one), before);
  free_image(one);
}

// Lens per its steps: the centred square, the centre in the proportions of the whole rectangle.
std::vector<uint8_t> lens_reference(const std::vector<uint8_t>& src, int32_t W, int32_t H, int32_t R, int32_t CX,
                                    int32_t CY) {
  std::vector<uint8_t> out = src;
  int32_t x1 = 0, y1 = 0, x2 = W - 1, y2 = H - 1, w = W, h = H;
  const float k = float(R) / 10.0f, cx = float(w) * float(CX) / 100.0f, cy = float(h) * float(CY) / 100.0f;
  if (w < h) y1 += h / 2 - w / 2, y2 = y1 + w - 1;
  h = y2 - y1 + 1;
  if (h < w) x1 += w / 2 - h / 2, x2 = x1 + h - 1;
  const float s = float(x2 - x1 + 1);
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) {
      const float dx = float(x - x1) - cx, dy = float(y - y1) - cy;
      float d = 2.0f * std::sqrt(dx * dx + dy * dy);
      if (d > s) d = s;
      const float f = ((s - d) * (s - d) / s) * k;
      float sx = float(x1) + cx + 256.0f * dx / (f + 255.0f), sy = float(y1) + cy + 256.0f * dy / (f + 255.0f);
      sx = std::clamp(sx, float(x1), float(x2));
      sy = std::clamp(sy, float(y1), float(y2));
      const int32_t ix = int32_t(sx), iy = int32_t(sy);
      const float fx = sx - float(ix), fy = sy - float(iy);
      const uint8_t* p00 = fx_at(src, W, ix, iy);
      const uint8_t* p01 = iy < y2 ? fx_at(src, W, ix, iy + 1) : p00;
      const uint8_t* p10 = ix < x2 ? fx_at(src, W, ix + 1, iy) : p00;
      const uint8_t* p11 = ix < x2 && iy < y2 ? fx_at(src, W, ix + 1, iy + 1) : p00;
      for (int32_t c = 0; c < 4; ++c) {
        const double v = p00[c] * double((1 - fx) * (1 - fy)) + p01[c] * double((1 - fx) * fy) +
                         p10[c] * double(fx * (1 - fy)) + p11[c] * double(fx * fy);
        out[(size_t(y) * W + x) * 4 + c] = uint8_t(std::nearbyint(v));
      }
    }
  return out;
}

TEST_F(FormulaWarps, LensChangesOnlyTheCentredSquareAndKeepsTheMiddleOfAnEvenSide) {
  struct tcase {
    int32_t w, h, r, cx, cy;
  };
  for (const tcase& c : {tcase{30, 12, 40, 50, 50}, tcase{12, 30, 100, 50, 50}, tcase{16, 16, 10, 20, 70},
                         tcase{9, 1, 100, 50, 50}, tcase{12, 12, 60, 50, 50}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const int32_t image = rgb_image(c.w, c.h, 16);
    const std::vector<uint8_t> src = pixels(image);
    run_warp(wx_lens, image, {c.r, c.cx, c.cy});
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, lens_reference(src, c.w, c.h, c.r, c.cx, c.cy));
    const int32_t side = std::min(c.w, c.h);
    if (side > 2) { EXPECT_NE(out, src); }
    const int32_t sx1 = c.w > c.h ? c.w / 2 - c.h / 2 : 0, sy1 = c.h > c.w ? c.h / 2 - c.w / 2 : 0;
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        if (x < sx1 || x >= sx1 + side || y < sy1 || y >= sy1 + side) {
          ASSERT_EQ(std::memcmp(fx_at(out, c.w, x, y), fx_at(src, c.w, x, y), 4), 0) << "beside the square " << x << "," << y;
        }
    if (side % 2 == 0 && c.w == c.h && c.cx == 50 && c.cy == 50) {
      EXPECT_EQ(std::memcmp(fx_at(out, c.w, side / 2, side / 2), fx_at(src, c.w, side / 2, side / 2), 4), 0);
    }
    free_image(image);
  }
}

TEST_F(FormulaWarps, WaterRipplesRepeatTheEdgeRowsBeyondTheTopAndBottom) {
  const int32_t w = 40, h = 9;
  const int32_t amplitude = 6, frequency = 37;
  const int32_t image = rgb_image(w, h, 17);
  const std::vector<uint8_t> src = pixels(image);
  run_warp(wx_water_ripples, image, {amplitude, frequency});
  const std::vector<uint8_t> out = pixels(image);
  int32_t edges = 0, mixed = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double ax = std::abs(x - w / 2), ay = std::abs(y - h / 2);
      const int32_t r = int32_t(std::nearbyint(std::sqrt(ax * ax + ay * ay)));
      const float deg = float(r - 1) * float(frequency);
      const float t = float(amplitude) * std::sin(deg * (std::numbers::pi_v<float> / 180.0f));
      const float s = float(y) + t;
      int32_t iy = int32_t(s);
      iy = std::clamp(iy, 0, h - 1);
      const uint8_t* p = fx_at(src, w, x, iy);
      const uint8_t* o = fx_at(out, w, x, y);
      if (iy == 0 || iy == h - 1) {
        ++edges;
        ASSERT_EQ(std::memcmp(o, p, 4), 0) << x << "," << y;
      } else {
        ++mixed;
        float fy = s - float(iy);
        if (fy == 0.0f) fy = 0.4f;
        const uint8_t* q = fx_at(src, w, x, iy + 1);
        for (int32_t k = 0; k < 4; ++k)
          ASSERT_EQ(o[k], uint8_t(std::nearbyint(double(1.0f - fy) * p[k] + double(fy) * q[k]))) << x << "," << y;
      }
    }
  EXPECT_GT(edges, 10);
  EXPECT_GT(mixed, 10);
  free_image(image);
}

// Wave distort per its steps over the whole image.
std::vector<uint8_t> wave_reference(const std::vector<uint8_t>& src, int32_t w, int32_t h, const int32_t o[7]) {
  std::vector<uint8_t> out = src;
  auto frac = [](float v, int32_t i) {
    float f = v - float(i);
    if (f < 0) f += 1.0f;
    return f == 0.0f ? 0.5f : f;
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const float sx = float(x) - float(o[1]) * float(std::sin(double(y + o[5] - 100) / o[0]));
      const float sy = float(y) - float(o[3]) * float(std::cos(double(x + o[4] - 100) / o[2]));
      int32_t ix = int32_t(sx), iy = int32_t(sy);
      const float fx = frac(sx, ix), fy = frac(sy, iy);
      const uint8_t *p00, *p01, *p10, *p11;
      if (o[6] == 1) {
        ix = std::clamp(ix, 0, w - 1);
        iy = std::clamp(iy, 0, h - 1);
        p00 = fx_at(src, w, ix, iy);
        p01 = iy < h - 1 ? fx_at(src, w, ix, iy + 1) : p00;
        p10 = ix < w - 1 ? fx_at(src, w, ix + 1, iy) : p00;
        p11 = ix < w - 1 && iy < h - 1 ? fx_at(src, w, ix + 1, iy + 1) : p00;
      } else {
        const bool in_x = ix >= 0 && ix < w, in_y = iy >= 0 && iy < h;
        p00 = in_x && in_y ? fx_at(src, w, ix, iy) : wx_clear;
        p01 = in_x && iy > 0 && iy < h - 1 ? fx_at(src, w, ix, iy + 1) : p00;
        p10 = ix > 0 && ix < w - 1 && in_y ? fx_at(src, w, ix + 1, iy) : p00;
        p11 = ix > 0 && ix < w - 1 && iy > 0 && iy < h - 1 ? fx_at(src, w, ix + 1, iy + 1) : p00;
      }
      for (int32_t c = 0; c < 4; ++c) {
        const double v = p00[c] * double((1 - fx) * (1 - fy)) + p01[c] * double((1 - fx) * fy) +
                         p10[c] * double(fx * (1 - fy)) + p11[c] * double(fx * fy);
        out[(size_t(y) * w + x) * 4 + c] = uint8_t(std::nearbyint(v));
      }
    }
  return out;
}

TEST_F(FormulaWarps, WaveDistortCopiesTheBorderOrBringsTransparentWhiteFromTheLeftOnly) {
  const int32_t w = 24, h = 18;
  const int32_t cases[][7] = {{5, 2, 5, 2, 100, 100, 1}, {5, 2, 5, 2, 100, 100, 2}, {3, 16, 7, 9, 40, 160, 2},
                              {1, 16, 1, 16, 0, 200, 1}};
  for (const auto& o : cases) {
    SCOPED_TRACE(testing::Message() << "amplitudes " << o[1] << " " << o[3] << " edges " << o[6]);
    // Each row one colour (by its index), so a sample from another row shows.
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) rows.insert(rows.end(), {uint8_t(10 * y), uint8_t(200 - 7 * y), uint8_t(x), 0});
    const int32_t image = rgb_of(w, h, rows);
    run_warp(wx_wave, image, {o[0], o[1], o[2], o[3], o[4], o[5], o[6]});
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, wave_reference(rows, w, h, o));
    if (o[6] == 2) {
      // Column 0 of a row shifted right (sx < 0 with a whole pixel to spare) is transparent white.
      int32_t clear = 0;
      for (int32_t y = 0; y < h; ++y) {
        const float sx = -float(o[1]) * float(std::sin(double(y + o[5] - 100) / o[0]));
        if (sx <= -1.0f) {
          ++clear;
          EXPECT_EQ(fx_at(out, w, 0, y)[3], 255) << y;
        }
      }
      EXPECT_GT(clear, 0);
    }
    free_image(image);
  }
}

TEST_F(FormulaWarps, ZigZagOnAOnePixelColumnReadsTheRowsItHasWritten) {
  const int32_t w = 1, h = 23;
  for (const int32_t size : {1, 5, 10}) {
    const int32_t image = rgb_image(w, h, 18);
    twxlayer ref{w, h, pixels(image)};
    run_warp(wx_zigzag, image, {size});
    for (int32_t y = 0; y < h; ++y) {
      uint8_t row[4];
      // The column clamps every sample to itself: fx is 0.4 but the right neighbour is p00.
      const float sy = std::clamp(float(y) - float(size) * float(std::sin(std::numbers::pi + 0)), 0.0f, float(h - 1));
      const int32_t iy = int32_t(sy);
      float fy = sy - float(iy);
      if (fy == 0.0f) fy = 0.4f;
      const uint8_t* p00 = ref.at(0, iy);
      const uint8_t* p01 = iy < h - 1 ? ref.at(0, iy + 1) : p00;
      for (int32_t c = 0; c < 4; ++c) {
        const float gy = 1.0f - fy;
        const double v = p00[c] * double((1.0f - 0.4f) * gy) + p01[c] * double((1.0f - 0.4f) * fy) + p00[c] * double(0.4f * gy) +
                         p00[c] * double(0.4f * fy);
        row[c] = uint8_t(std::nearbyint(v));
      }
      ref.put(0, y, row);
    }
    EXPECT_EQ(pixels(image), ref.p) << size;
    free_image(image);
  }
}

}  // namespace
