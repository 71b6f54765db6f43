// Tests of the single-colour conversions between RGB, HSV and CMYK.
#include "render/kernels/color_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/config/active_colors.h"
#include "gui/surface/lookup_tables.h"
#include "render/compositor/compositor_setup.h"

namespace {

using ttriple = std::array<int32_t, 3>;
using tquad = std::array<int32_t, 4>;

class ColorConvert : public ::testing::Test {
 protected:
  void SetUp() override { init_lookup_tables(); }
};

ttriple hsv_of(ttriple rgb) {
  ttriple out;
  rgb_to_hsv(rgb[0], rgb[1], rgb[2], out[0], out[1], out[2]);
  return out;
}

ttriple rgb_of_hsv(ttriple hsv) {
  ttriple out;
  hsv_to_rgb(hsv[0], hsv[1], hsv[2], out[0], out[1], out[2]);
  return out;
}

tquad cmyk_of(ttriple rgb) {
  uint8_t c, m, y, k;
  rgb_to_cmyk(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2]),
              c, m, y, k);
  return {c, m, y, k};
}

ttriple rgb_of_cmyk_bytes(tquad cmyk) {
  uint8_t r, g, b;
  cmyk_to_rgb_bytes(static_cast<uint8_t>(cmyk[0]), static_cast<uint8_t>(cmyk[1]),
                    static_cast<uint8_t>(cmyk[2]), static_cast<uint8_t>(cmyk[3]), r, g, b);
  return {r, g, b};
}

ttriple rgb_of_cmyk_ints(tquad cmyk) {
  ttriple out;
  cmyk_to_rgb_ints(cmyk[0], cmyk[1], cmyk[2], cmyk[3], out[0], out[1], out[2]);
  return out;
}

TEST_F(ColorConvert, RgbToHsvKnownColours) {
  const struct {
    ttriple rgb, hsv;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{255, 255, 255}, {0, 0, 255}},
      {{255, 0, 0}, {0, 255, 255}},
      {{0, 255, 0}, {85, 255, 255}},
      {{0, 0, 255}, {170, 255, 255}},
      {{255, 0, 255}, {214, 255, 255}},  // -42.5 rounds to -42, then a full turn is added
      {{128, 64, 32}, {14, 191, 128}},
      {{255, 255, 0}, {42, 255, 255}},   // red and green tie: the red formula wins
      {{0, 255, 255}, {128, 255, 255}},  // green and blue tie: the green formula wins
  };
  for (const auto& t : cases)
    EXPECT_EQ(hsv_of(t.rgb), t.hsv) << t.rgb[0] << "," << t.rgb[1] << "," << t.rgb[2];
}

// rgb_to_hsv against its steps written out plainly, for every colour there is.
TEST_F(ColorConvert, RgbToHsvMatchesStepsForEveryColour) {
  auto round_ld = [](long double x) { return static_cast<int32_t>(std::lrintl(x)); };  // ties to even
  for (int32_t r = 0; r < 256; ++r)
    for (int32_t g = 0; g < 256; ++g)
      for (int32_t b = 0; b < 256; ++b) {
        const float R = static_cast<float>(r) / 255.0f, G = static_cast<float>(g) / 255.0f,
                    B = static_cast<float>(b) / 255.0f;
        float max = R;
        int32_t v = r;
        if (G > max) max = G, v = g;
        if (B > max) max = B, v = b;
        const float delta = max - std::min({R, G, B});
        const int32_t s = max == 0.0f ? 0 : round_ld(static_cast<long double>(delta) / max * 255.0L);
        int32_t h = 0;
        if (s != 0) {
          const long double x = R == max   ? (static_cast<long double>(G) - B) / delta
                                : G == max ? 2.0L + (static_cast<long double>(B) - R) / delta
                                           : 4.0L + (static_cast<long double>(R) - G) / delta;
          h = round_ld(x / 6.0L * 255.0L);
          if (h < 0) h += 256;
        }
        ASSERT_EQ(hsv_of({r, g, b}), (ttriple{h, s, v})) << r << "," << g << "," << b;
      }
}

TEST_F(ColorConvert, HsvToRgbKnownColours) {
  const struct {
    ttriple hsv, rgb;
  } cases[] = {
      {{0, 255, 255}, {255, 1, 0}},  // pure hues do not come back exactly
      {{214, 255, 255}, {255, 0, 251}},
      {{14, 191, 128}, {128, 64, 32}},
  };
  for (const auto& t : cases)
    EXPECT_EQ(rgb_of_hsv(t.hsv), t.rgb) << t.hsv[0] << "," << t.hsv[1] << "," << t.hsv[2];
  for (int32_t h : {0, 37, 128, 255})
    for (int32_t v : {0, 77, 255}) EXPECT_EQ(rgb_of_hsv({h, 0, v}), (ttriple{v, v, v}));
}

// Over a grid of colours: v is the largest channel, the saturation is 0 exactly for greys, and the
// colour rebuilt from its HSV keeps v as its largest channel.
TEST_F(ColorConvert, HsvPropertiesOverColourGrid) {
  for (int32_t r = 0; r < 256; r += 3)
    for (int32_t g = 0; g < 256; g += 5)
      for (int32_t b = 0; b < 256; b += 7) {
        const ttriple hsv = hsv_of({r, g, b});
        ASSERT_EQ(hsv[2], std::max({r, g, b}));
        ASSERT_EQ(hsv[1] == 0, r == g && g == b);
        ASSERT_TRUE(hsv[0] >= 0 && hsv[0] <= 255 && hsv[1] <= 255);
        const ttriple back = rgb_of_hsv(hsv);
        ASSERT_EQ(std::max({back[0], back[1], back[2]}), hsv[2]);
      }
}

TEST_F(ColorConvert, RgbToCmykKnownColours) {
  const struct {
    ttriple rgb;
    tquad cmyk;
  } cases[] = {
      {{255, 255, 255}, {0, 0, 0, 0}},
      {{0, 0, 0}, {0, 0, 0, 255}},
      {{255, 0, 0}, {0, 255, 255, 0}},
      {{128, 128, 128}, {0, 0, 0, 127}},
      {{200, 100, 50}, {0, 128, 191, 55}},
  };
  for (const auto& t : cases)
    EXPECT_EQ(cmyk_of(t.rgb), t.cmyk) << t.rgb[0] << "," << t.rgb[1] << "," << t.rgb[2];
}

TEST_F(ColorConvert, CmykToRgbKnownColours) {
  const struct {
    tquad cmyk;
    ttriple rgb;
  } cases[] = {
      {{0, 0, 0, 255}, {0, 0, 0}},
      {{255, 17, 200, 255}, {0, 0, 0}},  // full black ink hides the other inks
      {{0, 128, 191, 55}, {200, 100, 50}},
      {{128, 0, 0, 128}, {63, 127, 127}},
      {{0, 0, 0, 0}, {255, 255, 255}},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(rgb_of_cmyk_bytes(t.cmyk), t.rgb);
    EXPECT_EQ(rgb_of_cmyk_ints(t.cmyk), t.rgb);
  }
}

// The byte and integer forms are one computation; integer arguments outside 0..255 are taken at the
// nearest limit rather than read past the fraction table.
TEST_F(ColorConvert, CmykIntsAgreeWithBytesAndClampOutOfRange) {
  for (int32_t c = 0; c < 256; c += 15)
    for (int32_t m = 0; m < 256; m += 17)
      for (int32_t y = 0; y < 256; y += 51)
        for (int32_t k = 0; k < 256; k += 5)
          ASSERT_EQ(rgb_of_cmyk_ints({c, m, y, k}), rgb_of_cmyk_bytes({c, m, y, k}));
  EXPECT_EQ(rgb_of_cmyk_ints({300, -4, 1000, -1}), rgb_of_cmyk_ints({255, 0, 255, 0}));
  EXPECT_EQ(hsv_of({-20, 300, 0}), hsv_of({0, 255, 0}));
}

// Converting to CMYK and back gives the colour that went in.
TEST_F(ColorConvert, CmykRoundTripOverColourGrid) {
  for (int32_t r = 0; r < 256; r += 3)
    for (int32_t g = 0; g < 256; g += 5)
      for (int32_t b = 0; b < 256; b += 7) ASSERT_EQ(rgb_of_cmyk_bytes(cmyk_of({r, g, b})), (ttriple{r, g, b}));
}

// The set-up hands the conversions to the units below through their hooks.
TEST_F(ColorConvert, SetupFillsColourHooks) {
  render_kernels_setup();
  ASSERT_TRUE(rgb_to_hsv_hook && hsv_to_rgb_hook && rgb_to_cmyk_hook);
  int32_t h, s, v, r, g, b;
  rgb_to_hsv_hook(128, 64, 32, h, s, v);
  EXPECT_EQ((ttriple{h, s, v}), (ttriple{14, 191, 128}));
  hsv_to_rgb_hook(14, 191, 128, r, g, b);
  EXPECT_EQ((ttriple{r, g, b}), (ttriple{128, 64, 32}));
  uint8_t c, m, y, k;
  rgb_to_cmyk_hook(200, 100, 50, c, m, y, k);
  EXPECT_EQ((tquad{c, m, y, k}), (tquad{0, 128, 191, 55}));
}

}  // namespace
