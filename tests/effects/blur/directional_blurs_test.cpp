// Motion, Radial and Zoom blur: the line walker, Motion blur's clamped box at angle 0 and its "low"
// quality runs, HDR averages, a stopped Motion blur, Radial blur's single sample, and Zoom blur's
// lines that leave the rectangle pulling in the opaque background colour.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "blur_fixture.h"
#include "effects/frame/effect_bands.h"

namespace {

TEST(LineWalker, VisitsEveryPointFromStartToEndInclusive) {
  const struct {
    int32_t xa, ya, xb, yb;
  } lines[] = {{0, 0, 5, 2}, {3, 3, -4, 1}, {0, 0, 0, 0}, {2, -1, 1, 6}, {-5, -5, 5, 5}};
  for (const auto& l : lines) {
    tlinewalk w;
    line_init(w, l.xa, l.ya, l.xb, l.yb);
    EXPECT_EQ(w.n, std::max(std::abs(l.xb - l.xa), std::abs(l.yb - l.ya)) + 1);
    int32_t x = 0, y = 0, px = l.xa, py = l.ya;
    for (int32_t i = 0; i < w.n; ++i) {
      line_step(w, x, y);
      if (i == 0) {
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(l.xa, l.ya));
      }
      EXPECT_LE(std::abs(x - px), 1);
      EXPECT_LE(std::abs(y - py), 1);
      px = x;
      py = y;
    }
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(l.xb, l.yb));
  }
}

// Each pixel the average (per byte, truncated) of the row's pixels at the offsets, clamped.
std::vector<uint8_t> row_average(const std::vector<uint8_t>& p, int32_t w, int32_t h, int32_t from, int32_t to) {
  std::vector<uint8_t> out(p.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 4; ++c) {
        int32_t sum = 0;
        for (int32_t o = from; o <= to; ++o) sum += p[(size_t(y) * w + std::clamp(x + o, 0, w - 1)) * 4 + c];
        out[(size_t(y) * w + x) * 4 + c] = uint8_t(sum / (to - from + 1));
      }
  return out;
}

TEST_F(BlurTest, MotionAtAngleZeroIsAnElevenTapBoxAndLowQualityUsesSamplesEightToFifteen) {
  const int32_t image = rgb_image(37, 11, 3);
  const std::vector<uint8_t> source = pixels(image);
  run_direct(sub_motion, image, {5, 0, 3});
  EXPECT_EQ(pixels(image), row_average(source, 37, 11, -5, 5));

  set_pixels(image, source);
  // Amount 8: 17 samples from x - 8; samples 8..15 are the offsets -1..6.
  run_direct(sub_motion, image, {8, 0, 1});
  EXPECT_EQ(pixels(image), row_average(source, 37, 11, -1, 6));
}

TEST_F(BlurTest, MotionOnHdrAveragesFloatsAndTheTransparencyByte) {
  const int32_t image = random_image(test_layouts[8], 20, 6, 4);
  const std::vector<uint8_t> source = pixels(image);
  run_direct(sub_motion, image, {2, 0, 3});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      float sum[3] = {0, 0, 0};
      int32_t t = 0;
      for (int32_t o = -2; o <= 2; ++o) {
        const uint8_t* p = &source[(size_t(y) * 20 + std::clamp(x + o, 0, 19)) * 16];
        for (int32_t c = 0; c < 3; ++c) {
          float v;
          std::memcpy(&v, p + 4 * c, 4);
          sum[c] += v;
        }
        t += p[12];
      }
      const uint8_t* q = &after[(size_t(y) * 20 + x) * 16];
      for (int32_t c = 0; c < 3; ++c) {
        float v;
        std::memcpy(&v, q + 4 * c, 4);
        EXPECT_EQ(v, sum[c] / 5.0f);
      }
      EXPECT_EQ(q[12], t / 5);
    }
}

TEST_F(BlurTest, AStoppedMotionBlurLeavesTheLayerAndRadialKeepsItsFinishedRows) {
  effect_thread_count = 1;  // helpers would start rows beyond the stop before it is asked for
  const int32_t image = rgb_image(30, 20, 5);
  const std::vector<uint8_t> source = pixels(image);
  static tpluginapi* record = nullptr;
  tpluginapi api;
  make_record(api, sub_motion, image);
  set_options(api, sub_motion, {5, 45, 3});
  record = &api;
  api.progress = [](int32_t done, int32_t) {
    if (done == 10) plugin_store(record->cancel, -1);
  };
  start(sub_motion);
  EXPECT_EQ(pixels(image), source);
  free_plugin_options(api);

  make_record(api, sub_radial, image);
  set_options(api, sub_radial, {40, 3});
  record = &api;
  api.progress = [](int32_t done, int32_t) {
    if (done == 10) plugin_store(record->cancel, -1);
  };
  start(sub_radial);
  const std::vector<uint8_t> after = pixels(image);
  EXPECT_NE(std::vector<uint8_t>(after.begin(), after.begin() + 10 * 30 * 4),
            std::vector<uint8_t>(source.begin(), source.begin() + 10 * 30 * 4));
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 10 * 30 * 4, after.end()),
            std::vector<uint8_t>(source.begin() + 10 * 30 * 4, source.end()));
  free_plugin_options(api);
  effect_thread_count = 0;
}

// Blur, Fire, Motion, Radial and Zoom blur share their rows among threads: on one thread and on
// several they leave the same bytes, also where a thread's band starts anywhere and reaches the
// picture's edges.
TEST_F(BlurTest, RowsSharedAmongThreadsGiveOneThreadsBytes) {
  struct tcase {
    int32_t sub;
    std::initializer_list<intptr_t> options;
  } cases[] = {{sub_blur, {}},            {sub_fire, {}},              {sub_motion, {5, 45, 3}}, {sub_motion, {64, 100, 2}}, {sub_motion, {9, 270, 1}},
               {sub_radial, {10, 3}},    {sub_radial, {90, 1}},       {sub_zoom, {5, 100, 100, 3}},
               {sub_zoom, {16, 0, 200, 2}}};
  for (const tcase& c : cases)
    for (const auto& [w, h] : {std::pair{61, 47}, std::pair{7, 130}}) {
      SCOPED_TRACE(std::to_string(c.sub) + " " + std::to_string(w) + " x " + std::to_string(h));
      const int32_t image = rgb_image(w, h, uint32_t(c.sub * 11 + w));
      const std::vector<uint8_t> source = pixels(image);
      effect_thread_count = 1;
      run_direct(c.sub, image, c.options);
      const std::vector<uint8_t> one = pixels(image);
      EXPECT_NE(one, source);
      set_pixels(image, source);
      effect_thread_count = 5;
      run_direct(c.sub, image, c.options);
      EXPECT_EQ(pixels(image), one);
      effect_thread_count = 0;
    }
}

TEST_F(BlurTest, RadialBlurWithOneDegreeTakesOneSampleNearThePixel) {
  // Uniform columns: a sample half a degree away is the pixel's own column at most one off.
  std::vector<uint8_t> bytes(40 * 40 * 4);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) bytes[(size_t(y) * 40 + x) * 4] = uint8_t(x * 6);
  const int32_t image = rgb_of(40, 40, bytes);
  run_direct(sub_radial, image, {1, 3});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) EXPECT_LE(std::abs(after[(size_t(y) * 40 + x) * 4] - x * 6), 6);
  // Near the centre the half degree moves nothing.
  EXPECT_EQ(after[(size_t(20) * 40 + 22) * 4], 22 * 6);
}

TEST_F(BlurTest, ZoomLinesLeavingTheRectanglePullInTheOpaqueBackground) {
  const int32_t w = 100, h = 100;
  std::vector<uint8_t> bytes(size_t(w) * h * 4);
  for (size_t i = 0; i < bytes.size(); i += 4) bytes[i] = bytes[i + 1] = bytes[i + 2] = 200, bytes[i + 3] = 100;
  const int32_t image = rgb_of(w, h, bytes);
  tpluginapi api;
  make_record(api, sub_zoom, image);
  set_options(api, sub_zoom, {4, 100, 100, 3});
  api.background[0] = 10;
  api.background[1] = 20;
  api.background[2] = 30;
  api.x1 = api.y1 = 0;
  api.x2 = api.y2 = 9;  // the lines run towards the centre, out of the rectangle
  start(sub_zoom);
  const std::vector<uint8_t> after = pixels(image);
  // Amount 4: scale 0.8, the offsets -10; pixel (x, y) walks to (round(0.8 x) + 10, round(0.8 y) + 10).
  for (int32_t y = 0; y <= 9; ++y)
    for (int32_t x = 0; x <= 9; ++x) {
      tlinewalk walk;
      const int32_t tx = int32_t(std::nearbyint(0.8f * float(x))) + 10, ty = int32_t(std::nearbyint(0.8f * float(y))) + 10;
      line_init(walk, x, y, tx, ty);
      int32_t inside = 0;
      for (int32_t i = 0; i < walk.n; ++i) {
        int32_t u, v;
        line_step(walk, u, v);
        inside += (u <= 9 && v <= 9);
      }
      const int32_t outside = walk.n - inside;
      const uint8_t* p = &after[(size_t(y) * w + x) * 4];
      EXPECT_EQ(p[0], (inside * 200 + outside * 10) / walk.n);
      EXPECT_EQ(p[2], (inside * 200 + outside * 30) / walk.n);
      EXPECT_EQ(p[3], inside * 100 / walk.n);
      EXPECT_GT(outside, 0);
    }
  EXPECT_EQ(after[(size_t(50) * w + 50) * 4], 200);  // outside the rectangle: unchanged
  free_plugin_options(api);
}

}  // namespace
