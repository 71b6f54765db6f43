// The noise effects of the other plug-in: Add noise against the random source's formula from a
// known seed (8-bit RGB, one channel, greyscale, HDR), Remove noise's pairs, Diffusion's sources,
// and a stop after some rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "other_fixture.h"

namespace {

// The random source from its definition: state := state x 1664525 + 1013904223 (mod 2^32), the
// draw ((state shr 16) x n) shr 16; the fixture's first state is 12345.
struct tformularandom {
  uint32_t state = 12345;
  int32_t draw(uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return int32_t((uint64_t(state >> 16) * n) >> 16);
  }
};

TEST_F(OtherTest, AddNoiseAddsOneDrawPerPixelToEveryChannel) {
  struct tcase {
    int32_t amount, channel;
  };
  for (const tcase c : {tcase{32, 1}, tcase{1, 1}, tcase{128, 1}, tcase{40, 3}}) {
    SCOPED_TRACE(std::to_string(c.amount) + " channel " + std::to_string(c.channel));
    other_frame.random_state = 0;
    const int32_t image = rgb_image(13, 7, 5);
    const std::vector<uint8_t> before = pixels(image);
    run_direct(sub_add_noise, image, {c.amount, c.channel});
    const std::vector<uint8_t> after = pixels(image);
    tformularandom random;
    for (size_t i = 0; i < before.size(); i += 4) {
      const int32_t v = random.draw(uint32_t(c.amount + 1)) - c.amount / 2;
      for (int32_t ch = 0; ch < 3; ++ch) {
        const bool changed = c.channel == 1 || c.channel == ch + 2;
        const int32_t expected = changed ? std::clamp(before[i + ch] + v, 0, 255) : before[i + ch];
        ASSERT_EQ(after[i + ch], expected) << "pixel " << i / 4 << " channel " << ch;
      }
      ASSERT_EQ(after[i + 3], before[i + 3]);
    }
  }
}

TEST_F(OtherTest, AddNoiseAtOneAddsZeroOrOne) {
  const int32_t image = rgb_of(16, 16, flat(16, 16, {100, 50, 200, 7}));
  run_direct(sub_add_noise, image, {1, 1});
  const std::vector<uint8_t> after = pixels(image);
  int32_t ones = 0;
  for (size_t i = 0; i < after.size(); i += 4) {
    const int32_t d = after[i] - 100;
    ASSERT_TRUE(d == 0 || d == 1);
    EXPECT_EQ(after[i + 1], 50 + d);
    EXPECT_EQ(after[i + 2], 200 + d);
    EXPECT_EQ(after[i + 3], 7);
    ones += d;
  }
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, 256);
}

TEST_F(OtherTest, AddNoiseOnGreyChangesTheGreyByteOnly) {
  const int32_t image = random_image(test_layouts[3], 11, 6, 4);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(sub_add_noise, image, {20});
  const std::vector<uint8_t> after = pixels(image);
  tformularandom random;
  for (size_t i = 0; i < before.size(); i += 2) {
    EXPECT_EQ(after[i], std::clamp(before[i] + random.draw(21) - 10, 0, 255));
    EXPECT_EQ(after[i + 1], before[i + 1]);
  }
}

// HDR: r / 255 - (A / 255) / 2 with r in 0..A - 1, floats held at 0 from below and unlimited above.
TEST_F(OtherTest, AddNoiseOnHdrIsNeverNegativeAndMayExceedOne) {
  constexpr int32_t w = 12, h = 9;
  std::vector<uint8_t> bytes(size_t(w) * h * 16, 0);
  for (int32_t i = 0; i < w * h; ++i) {
    const float v[3] = {0.01f * float(i % 5), 0.99f, 0.5f};
    std::memcpy(&bytes[size_t(i) * 16], v, 12);
    bytes[size_t(i) * 16 + 12] = uint8_t(i);
  }
  const int32_t image = image_of(8, w, h, bytes);
  run_direct(sub_add_noise, image, {128});
  const std::vector<uint8_t> after = pixels(image);
  tformularandom random;
  bool above_one = false;
  for (int32_t i = 0; i < w * h; ++i) {
    float before_v[3], after_v[3];
    std::memcpy(before_v, &bytes[size_t(i) * 16], 12);
    std::memcpy(after_v, &after[size_t(i) * 16], 12);
    const float q = 128.0f / 255.0f;
    const float v = float(double(random.draw(128)) / 255.0 - double(q) / 2.0);
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_GE(after_v[c], 0.0f);
      EXPECT_EQ(after_v[c], std::max(before_v[c] + v, 0.0f));
    }
    above_one = above_one || after_v[1] > 1.0f;
    EXPECT_EQ(after[size_t(i) * 16 + 12], uint8_t(i));
  }
  EXPECT_TRUE(above_one);
}

TEST_F(OtherTest, RemoveNoiseMovesPairsMoreThanSixteenApartByEight) {
  struct tcase {
    uint8_t a, b, a_out, b_out;
  };
  for (const tcase c : {tcase{100, 120, 108, 112}, {120, 100, 112, 108}, {100, 116, 100, 116}, {100, 117, 108, 109},
                        {0, 255, 8, 247}}) {
    SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
    const int32_t image = rgb_of(2, 1, {c.a, 0, c.b, 9, c.b, 0, c.a, 9});
    run_direct(sub_remove_noise, image, {});
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{c.a_out, 0, c.b_out, 9, c.b_out, 0, c.a_out, 9}));
  }
}

// A pair's new value takes part in the next pair: 100, 120, 140 -> 108, 112 then 112 vs 140 -> 120,
// 132.
TEST_F(OtherTest, RemoveNoiseWorksLeftToRightInPlace) {
  const int32_t image = rgb_of(3, 1, {100, 1, 1, 0, 120, 1, 1, 0, 140, 1, 1, 0});
  run_direct(sub_remove_noise, image, {});
  EXPECT_EQ(pixels(image), (std::vector<uint8_t>{108, 1, 1, 0, 120, 1, 1, 0, 132, 1, 1, 0}));
}

// Distances 1 and 1: each pixel comes from itself, its right, lower or lower-right neighbour (held
// to the rectangle), none of which has moved yet; which one follows the draws, horizontal first.
TEST_F(OtherTest, DiffusionTakesEachPixelFromTheDrawnNeighbour) {
  constexpr int32_t w = 9, h = 7;
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < w * h; ++i) bytes.insert(bytes.end(), {uint8_t(i), uint8_t(i * 3), 0, 0});
  const int32_t image = rgb_of(w, h, bytes);
  run_direct(sub_diffusion, image, {1, 1});
  const std::vector<uint8_t> after = pixels(image);
  tformularandom random;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t sx = std::min(x + random.draw(2), w - 1), sy = std::min(y + random.draw(2), h - 1);
      ASSERT_EQ(after[size_t(y * w + x) * 4], uint8_t(sy * w + sx)) << x << "," << y;
    }
}

// A stop asked for at the progress of row 3: rows 0..2 carry the noise, the rest is as it was.

TEST_F(OtherTest, AddNoiseStoppedAfterSomeRowsHasWrittenExactlyThose) {
  const int32_t image = rgb_of(10, 8, flat(10, 8, {100, 100, 100, 0}));
  tpluginapi api;
  make_record(api, sub_add_noise, image);
  set_options(api, sub_add_noise, {64});
  fx_stop_run_at(api, 3);
  finish(api, sub_add_noise);
  fx_stop_record = nullptr;
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < 8; ++y) {
    const bool changed = !std::equal(after.begin() + y * 40, after.begin() + (y + 1) * 40,
                                     flat(10, 1, {100, 100, 100, 0}).begin());
    EXPECT_EQ(changed, y < 3) << "row " << y;
  }
}

}  // namespace
