// Laying a character's colour over layer pixels by coverage, in every pixel layout, against a plain
// reference of the rule written out with its formulas (no tables): over pixels of transparency 0,
// 128 and 255 and coverages from none to full. Also the colour in each layout.
#include <cmath>
#include <cstring>
#include <vector>

#include "os/rounding.h"
#include "support/render_fixture.h"
#include "tools/text/text_pixels.h"

namespace {

using Pixels = RenderTest;

// round(v) to the nearest integer, ties to even (the program's one rule).
int64_t rnd(long double v) { return static_cast<int64_t>(std::nearbyintl(v)); }

// The weights of laying an upper transparency over a lower one: lower colour, upper colour,
// resulting transparency.
struct tweights {
  int64_t lower, upper, t;
};
tweights over_weights(int32_t lower_t, int32_t upper_t) {
  const long double c = 1.0L - lower_t / 255.0L, d = 1.0L - upper_t / 255.0L, e = c + d - c * d;
  if (e == 0) return {0, 0, 255};
  return {rnd(c * (1 - d) / e * 255), rnd(d / e * 255), 255 - rnd(e * 255)};
}

bool is_signed(const ttestlayout& lay, int32_t k) { return lay.model == color_model_lab && (k == 1 || k == 2); }

// Channel k of a pixel as a number: 8-bit Lab a and b in the offset form (+128) that the byte rule
// works in, 16-bit Lab a and b as signed words.
int64_t channel(const ttestlayout& lay, const uint8_t* p, int32_t k) {
  if (lay.depth == 1) return is_signed(lay, k) ? (p[k] ^ 0x80) : p[k];
  const uint16_t w = static_cast<uint16_t>(p[2 * k] | (p[2 * k + 1] << 8));
  return is_signed(lay, k) ? static_cast<int16_t>(w) : w;
}
void set_channel(const ttestlayout& lay, uint8_t* p, int32_t k, int64_t v) {
  if (lay.depth == 1) {
    v = std::min<int64_t>(v, 255);
    p[k] = static_cast<uint8_t>(is_signed(lay, k) ? (v ^ 0x80) : v);
    return;
  }
  v = is_signed(lay, k) ? std::clamp<int64_t>(v, -32768, 32767) : std::clamp<int64_t>(v, 0, 65535);
  p[2 * k] = static_cast<uint8_t>(v);
  p[2 * k + 1] = static_cast<uint8_t>(v >> 8);
}

// The rule for one pixel at 8 and 16 bits: t = 255 - coverage.
void reference_integer(const ttestlayout& lay, uint8_t* p, const uint8_t* ink, int32_t coverage) {
  const int32_t t = 255 - coverage, u = p[lay.t];
  if (t == 255) return;
  for (int32_t k = 0; k < lay.channels; ++k) {
    const int64_t v = channel(lay, p, k), c = channel(lay, ink, k);
    if (t == 0 || u == 255) set_channel(lay, p, k, c);
    else if (u == 0) set_channel(lay, p, k, v + rnd((255 - t) * (c - v) / 255.0L));
    else {
      const tweights w = over_weights(u, t);
      set_channel(lay, p, k, rnd(v * w.lower / 255.0L) + rnd(c * w.upper / 255.0L));
    }
  }
  p[lay.t] = static_cast<uint8_t>(t == 0 || u == 0 ? 0 : u == 255 ? t : over_weights(u, t).t);
}

// The rule for HDR pixels, in floats.
void reference_hdr(uint8_t* p, const uint8_t* ink, int32_t coverage, float out[3], int32_t& out_t) {
  float v[3], c[3];
  std::memcpy(v, p, 12);
  std::memcpy(c, ink, 12);
  const int32_t t = 255 - coverage, u = p[12];
  const float a = 1.0f - t / 255.0f, d = 1.0f - u / 255.0f, e = d + a - d * a;
  out_t = u;
  for (int32_t k = 0; k < 3; ++k) out[k] = v[k];
  if (t == 255) return;
  if (t == 0 || u == 255) {
    for (int32_t k = 0; k < 3; ++k) out[k] = c[k];
    out_t = t;
  } else if (u == 0) {
    for (int32_t k = 0; k < 3; ++k) out[k] = v[k] + a * (c[k] - v[k]);
    out_t = 0;
  } else {
    for (int32_t k = 0; k < 3; ++k) out[k] = c[k] * a / e + v[k] * d * (1 - a) / e;
    out_t = 255 - static_cast<int32_t>(rnd(e * 255));
  }
}

TEST(TextInk, EachLayoutTakesItsShareOfTheColour) {
  uint8_t ink[16];
  uint8_t cmyk[4];
  rgb_to_cmyk_bytes(255, 0, 0, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  EXPECT_EQ(std::vector<uint8_t>(cmyk, cmyk + 4), (std::vector<uint8_t>{0, 255, 255, 0}));
  rgb_to_cmyk_bytes(0, 0, 0, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  EXPECT_EQ(std::vector<uint8_t>(cmyk, cmyk + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
  rgb_to_cmyk_bytes(255, 128, 0, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  EXPECT_EQ(std::vector<uint8_t>(cmyk, cmyk + 4), (std::vector<uint8_t>{0, 127, 255, 0}));

  ASSERT_TRUE(text_ink_pixel(color_model_cmyk, 1, 255, 0, 0, ink));
  EXPECT_EQ(std::vector<uint8_t>(ink, ink + 4), (std::vector<uint8_t>{0, 255, 255, 0}));
  ASSERT_TRUE(text_ink_pixel(color_model_gray, 1, 10, 20, 30, ink));
  EXPECT_EQ(ink[0], 20);
  ASSERT_TRUE(text_ink_pixel(color_model_lab, 1, 10, 200, 30, ink));
  EXPECT_EQ(std::vector<uint8_t>(ink, ink + 3), (std::vector<uint8_t>{10, 200, 30}));
  ASSERT_TRUE(text_ink_pixel(color_model_rgb, 2, 1, 128, 255, ink));
  EXPECT_EQ(std::vector<uint8_t>(ink, ink + 6), (std::vector<uint8_t>{1, 1, 128, 128, 255, 255}));
  ASSERT_TRUE(text_ink_pixel(color_model_lab, 2, 100, 200, 30, ink));  // a = -56 x 257 = -14392
  EXPECT_EQ(static_cast<int16_t>(ink[2] | (ink[3] << 8)), -14392);
  EXPECT_EQ(static_cast<int16_t>(ink[4] | (ink[5] << 8)), 30 * 257);
  ASSERT_TRUE(text_ink_pixel(color_model_hdr, 4, 255, 51, 0, ink));
  float f[3];
  std::memcpy(f, ink, 12);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], 0.2f);
  EXPECT_EQ(f[2], 0.0f);
  EXPECT_FALSE(text_ink_pixel(color_model_hdr, 1, 0, 0, 0, ink));
}

TEST_F(Pixels, EveryLayoutFollowsTheRuleOverEveryTransparency) {
  const int32_t coverages[] = {0, 1, 64, 128, 200, 254, 255};
  const int32_t transparencies[] = {0, 128, 255};
  const int32_t colours[][3] = {{200, 30, 120}, {0, 250, 7}, {255, 255, 255}};
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    std::vector<uint8_t> row, expected;
    std::vector<uint8_t> coverage;
    // Every pair of old pixel and coverage, the old pixels of varied colours with spare bytes set.
    int32_t seed = 0;
    for (int32_t t : transparencies)
      for (int32_t cov : coverages) {
        std::vector<uint8_t> px(static_cast<size_t>(lay.bpp));
        for (size_t b = 0; b < px.size(); ++b) px[b] = static_cast<uint8_t>(37 * (seed + 1) + 91 * b);
        if (lay.model == color_model_hdr) {
          const float v[3] = {0.25f * (seed % 5), 1.5f - 0.1f * (seed % 7), 0.5f};
          std::memcpy(px.data(), v, 12);
        }
        px[static_cast<size_t>(lay.t)] = static_cast<uint8_t>(t);
        row.insert(row.end(), px.begin(), px.end());
        coverage.push_back(static_cast<uint8_t>(cov));
        ++seed;
      }
    const int32_t count = static_cast<int32_t>(coverage.size());
    for (const auto& colour : colours) {
      uint8_t ink[16];
      ASSERT_TRUE(text_ink_pixel(lay.model, lay.depth, colour[0], colour[1], colour[2], ink));
      std::vector<uint8_t> laid = row;
      text_lay_ink(lay.model, lay.depth, laid.data(), coverage.data(), count, ink);
      for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "pixel " << i << " transparency " << int{row[i * lay.bpp + lay.t]}
                                        << " coverage " << int{coverage[i]});
        const uint8_t* got = laid.data() + i * lay.bpp;
        std::vector<uint8_t> old(row.begin() + i * lay.bpp, row.begin() + (i + 1) * lay.bpp);
        if (lay.model == color_model_hdr) {
          float want[3], have[3];
          int32_t want_t = 0;
          reference_hdr(old.data(), ink, coverage[i], want, want_t);
          std::memcpy(have, got, 12);
          for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(have[k], want[k], 1e-6f * std::max(1.0f, std::fabs(want[k])));
          EXPECT_EQ(got[12], want_t);
        } else {
          std::vector<uint8_t> want = old;
          reference_integer(lay, want.data(), ink, coverage[i]);
          EXPECT_EQ(std::vector<uint8_t>(got, got + lay.t + 1), std::vector<uint8_t>(want.begin(), want.begin() + lay.t + 1));
        }
        // The bytes after the transparency byte are never touched.
        EXPECT_EQ(std::vector<uint8_t>(got + lay.t + 1, got + lay.bpp), std::vector<uint8_t>(old.begin() + lay.t + 1, old.end()));
      }
    }
  }
}

TEST_F(Pixels, LabAAndBMixAsSignedValues) {
  // a = -1 half covered by ink a = 1 over an opaque pixel: about 0, not the unsigned middle.
  uint8_t px[4] = {50, 0xFF, 0x01, 0}, ink[16] = {50, 0x01, 0xFF, 0};
  const uint8_t half = 128;
  text_lay_ink(color_model_lab, 1, px, &half, 1, ink);
  EXPECT_LE(std::abs(static_cast<int8_t>(px[1])), 1);
  EXPECT_LE(std::abs(static_cast<int8_t>(px[2])), 1);
  EXPECT_EQ(px[3], 0);
}

}  // namespace
