// The paint-over rule of the dabs: in every 8-bit layout it gives the bytes of the dabs' own rule
// written out step by step (a sweep over every paint and pixel transparency), so the row access's
// over rule serves the dabs; the 16-bit and float rule on its cases; the rows a dab paints per edit
// target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "support/render_fixture.h"
#include "tools/paint/paint_over.h"

namespace {

// The dabs' 8-bit rule as its steps say, on channels 0..n-1 and the transparency byte at to; Lab a
// and b (channels 1 and 2) are worked on as (byte + 128) mod 256.
void dab_rule8(bool lab, int n, int to, uint8_t* d, const uint8_t* p, int t) {
  if (t == 255) return;
  const int T = d[to];
  auto in = [&](int k, int v) { return lab && (k == 1 || k == 2) ? (v + 128) % 256 : v; };
  if (t == 0) {
    for (int k = 0; k < n; ++k) d[k] = p[k];
    d[to] = 0;
  } else if (T == 0) {
    for (int k = 0; k < n; ++k) d[k] = static_cast<uint8_t>(in(k, in(k, d[k]) + alpha_entry(t, in(k, p[k]) - in(k, d[k]))));
  } else if (T == 255) {
    for (int k = 0; k < n; ++k) d[k] = p[k];
    d[to] = static_cast<uint8_t>(t);
  } else {
    const toverentry& w = over_table[T][t];
    for (int k = 0; k < n; ++k) {
      // A byte holds no more than 255, where rounding both weights up would pass it.
      const int v = std::min(255, multiply_table[in(k, d[k])][w.lower_weight] + multiply_table[in(k, p[k])][w.upper_weight]);
      d[k] = static_cast<uint8_t>(in(k, v));
    }
    d[to] = static_cast<uint8_t>(w.transparency);
  }
}

class PaintOverRule : public RenderTest {};

TEST_F(PaintOverRule, EveryEightBitLayoutGivesTheBytesOfTheDabRule) {
  const uint8_t values[] = {0, 1, 37, 100, 127, 128, 200, 254, 255};
  for (const ttestlayout& lay : test_layouts) {
    if (lay.depth != 1) continue;
    SCOPED_TRACE(lay.name);
    const int32_t image = new_image(lay, 4, 4);
    tdabtarget d{};
    ASSERT_TRUE(dab_target(image, d));
    const bool lab = lay.model == color_model_lab;
    int64_t compared = 0, differing = 0;
    for (int t = 0; t < 255; ++t) {
      for (int T = 0; T < 256; ++T) {
        for (uint8_t dv : values) {
          for (uint8_t pv : values) {
            uint8_t pixel[16], paint[16], expected[16];
            std::memset(pixel, 0x5A, sizeof pixel);
            for (int k = 0; k < lay.channels; ++k) pixel[k] = static_cast<uint8_t>(dv + 40 * k);
            pixel[lay.t] = static_cast<uint8_t>(T);
            std::memset(paint, 0xC3, sizeof paint);
            for (int k = 0; k < lay.channels; ++k) paint[k] = static_cast<uint8_t>(pv + 17 * k);
            std::memcpy(expected, pixel, sizeof pixel);
            dab_rule8(lab, lay.channels, lay.t, expected, paint, t);
            paint_over(d, pixel, paint, t);
            ++compared;
            if (std::memcmp(pixel, expected, static_cast<size_t>(lay.bpp)) != 0) ++differing;
          }
        }
      }
    }
    EXPECT_EQ(differing, 0) << "of " << compared;
  }
}

TEST_F(PaintOverRule, SpareBytesOfThePixelAreKept) {
  const int32_t image = new_image(test_layouts[2], 2, 2);  // 8-bit CMYK: three spare bytes
  tdabtarget d{};
  ASSERT_TRUE(dab_target(image, d));
  uint8_t pixel[8] = {10, 20, 30, 40, 0, 7, 8, 9};
  const uint8_t paint[8] = {200, 200, 200, 200, 99, 1, 2, 3};
  paint_over(d, pixel, paint, 100);
  EXPECT_EQ(pixel[5], 7);
  EXPECT_EQ(pixel[6], 8);
  EXPECT_EQ(pixel[7], 9);
}

// The 16-bit and float rule: full paint, paint on a clear pixel, on an opaque pixel, on a partly
// transparent one, and signed Lab a and b.
TEST_F(PaintOverRule, WideChannelsFollowTheSinglePrecisionRule) {
  struct tcase {
    const char* name;
    int layout;                 // index into test_layouts
    int32_t d[3], p[3];         // channel values (16-bit as numbers, signed for Lab a and b)
    int T, t;
    int32_t want[3];
    int want_T;
  };
  const tcase cases[] = {
      {"full paint", 4, {1000, 2000, 3000}, {60000, 0, 5}, 100, 0, {60000, 0, 5}, 0},
      {"clear pixel", 4, {1000, 2000, 3000}, {60000, 0, 5}, 255, 77, {60000, 0, 5}, 77},
      // D + a (P - D) with a = 1 - 127/255.
      {"opaque pixel", 4, {0, 65535, 1000}, {65535, 0, 1000}, 0, 127, {32896, 32639, 1000}, 0},
      // o = a + b - ab with a = b = 128/255; wu = a / o, wl = b (1 - a) / o.
      {"half over half", 4, {0, 0, 0}, {65535, 65535, 65535}, 127, 127, {43747, 43747, 43747}, 63},
      {"lab a and b signed", 5, {50000, 100 * 257, -100 * 257}, {50000, -100 * 257, 100 * 257}, 0, 127,
       {50000, -100, 100}, 0},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const ttestlayout& lay = test_layouts[c.layout];
    const int32_t image = new_image(lay, 2, 2);
    tdabtarget d{};
    ASSERT_TRUE(dab_target(image, d));
    uint8_t pixel[16] = {}, paint[16] = {};
    for (int k = 0; k < 3; ++k) {
      const uint16_t dv = static_cast<uint16_t>(c.d[k]), pv = static_cast<uint16_t>(c.p[k]);
      std::memcpy(pixel + 2 * k, &dv, 2);
      std::memcpy(paint + 2 * k, &pv, 2);
    }
    pixel[lay.t] = static_cast<uint8_t>(c.T);
    pixel[7] = 0xAB;
    paint_over(d, pixel, paint, c.t);
    for (int k = 0; k < 3; ++k) {
      uint16_t v;
      std::memcpy(&v, pixel + 2 * k, 2);
      const int32_t got = lay.model == color_model_lab && k > 0 ? static_cast<int16_t>(v) : v;
      EXPECT_NEAR(got, c.want[k], 1) << "channel " << k;
    }
    EXPECT_EQ(pixel[lay.t], c.want_T);
    EXPECT_EQ(pixel[7], 0xAB) << "the spare byte stays";
  }
}

TEST_F(PaintOverRule, FloatChannelsAreStoredAsComputed) {
  const int32_t image = new_image(test_layouts[8], 2, 2);
  tdabtarget d{};
  ASSERT_TRUE(dab_target(image, d));
  float pixel_f[4] = {0.0f, 2.0f, 0.5f, 0.0f}, paint_f[4] = {1.0f, 0.0f, 0.5f, 0.0f};
  uint8_t pixel[16], paint[16];
  std::memcpy(pixel, pixel_f, 16);
  std::memcpy(paint, paint_f, 16);
  pixel[12] = 0;
  paint_over(d, pixel, paint, 191);  // opacity 64 / 255
  float out[3];
  std::memcpy(out, pixel, 12);
  const float a = 1.0f - 191.0f / 255.0f;
  EXPECT_FLOAT_EQ(out[0], a);
  EXPECT_FLOAT_EQ(out[1], 2.0f - 2.0f * a);
  EXPECT_FLOAT_EQ(out[2], 0.5f);
  EXPECT_EQ(pixel[12], 0);
}

TEST_F(PaintOverRule, MasksAndTheSelectionArePaintedAsGreyRows) {
  const int32_t image = new_image(test_layouts[6], 4, 4);  // 16-bit CMYK
  tdabtarget d{};
  ASSERT_TRUE(dab_target(image, d));
  EXPECT_EQ(d.layout.bytes_per_pixel, 16);
  EXPECT_FALSE(four_byte_rows(d));
  for (int32_t target : {edit_target_mask, edit_target_selection}) {
    image_table[image].edit_target = target;
    ASSERT_TRUE(dab_target(image, d));
    EXPECT_EQ(d.layout.bytes_per_pixel, 4);
    EXPECT_EQ(d.model, color_model_rgb);
    EXPECT_TRUE(four_byte_rows(d));
    EXPECT_TRUE(d.grey_rows);
  }
  image_table[image].edit_target = -1;
  EXPECT_FALSE(dab_target(image, d)) << "a negative edit target paints nothing";
}

}  // namespace
