// The plain colour conversions of single pixels (the converters of app/config and the per-pixel
// helpers of color/) against the values their rules give, and two sweeps over every 8-bit RGB
// colour: the CMYK inks and the 8-bit HSV against the written formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/config/active_color_convert.h"
#include "app/config/pixel_convert.h"
#include "color/pixel_helpers.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "os/rounding.h"

namespace {

using tvalues = std::vector<int64_t>;

// The bytes are widened to int64_t so that a result compares directly with the number lists in the
// table. The caller's n must stay within the value's byte array.
tvalues bytes_of(const tcolorvalue& v, size_t n) { return tvalues(v.bytes, v.bytes + n); }
int64_t word_of(const tcolorvalue& v, int i) { return color_word(v, i); }

// One row of the table: run performs the conversion and flattens whatever it checks into one list,
// which must equal expected element by element. The text in what is printed when they differ.
struct tconversioncase {
  const char* what;
  std::function<tvalues()> run;
  tvalues expected;
};

// The value starts zeroed, so a byte the converter leaves unwritten reads as 0. n covers the
// channels plus the transparency byte behind them: 5 for CMYK, 4 for RGB, 2 for grey.
tvalues rgb8(int32_t model, int32_t depth, int r, int g, int b, uint8_t t, size_t n) {
  tcolorvalue v{};
  convert_rgb8_pixel(model, depth, r, g, b, t, v);
  return bytes_of(v, n);
}

const std::vector<tconversioncase>& conversion_cases() {
  static const std::vector<tconversioncase> cases = {
      {"RGB black to CMYK: all black, no division by zero", [] { return rgb8(color_model_cmyk, 1, 0, 0, 0, 9, 5); },
       {0, 0, 0, 255, 9}},
      {"RGB white to CMYK: no ink", [] { return rgb8(color_model_cmyk, 1, 255, 255, 255, 0, 5); }, {0, 0, 0, 0, 0}},
      {"full black ink is RGB black whatever the other inks",
       [] {
         tcolorvalue v{};
         convert_cmyk8_pixel(color_model_rgb, 1, 200, 100, 50, 255, 3, v);
         return bytes_of(v, 4);
       },
       {0, 0, 0, 3}},
      {"grey of (255, 255, 254) is 254", [] { return rgb8(color_model_gray, 1, 255, 255, 254, 7, 2); }, {254, 7}},
      {"float 1.5 and 0.5 to 8 bits: 255 and 128",
       [] {
         // 1.5 is clipped to 1.0 and so gives 255, while 0.5 x 255 is 127.5 and rounds up to 128.
         tcolorvalue v{};
         convert_hdr_pixel(color_model_rgb, 1, 5, 1.5f, 0.5f, 0.0f, v);
         return bytes_of(v, 4);
       },
       {255, 128, 0, 5}},
      {"float 1.5 and 0.5 to 16 bits: 65535 and 32768",
       [] {
         tcolorvalue v{};
         // 0.5 x 65535 is 32767.5, giving 32768, and -3.0 is clipped to 0. The transparency sits
         // in byte 6, behind three two-byte words.
         convert_hdr_pixel(color_model_rgb, 2, 5, 1.5f, 0.5f, -3.0f, v);
         return tvalues{word_of(v, 0), word_of(v, 1), word_of(v, 2), v.bytes[6]};
       },
       {65535, 32768, 0, 5}},
      {"8-bit Lab a of -56 widens to the word 0xC7C8",
       [] {
         // Widening multiplies the signed value by 257: -56 x 257 is -14392, which as a word is
         // 0xC7C8. Repeating the byte 0xC8 would give 0xC8C8 instead.
         tcolorvalue v{};
         convert_lab8_pixel(color_model_lab, 2, 100, -56, 12, 4, v);
         return tvalues{word_of(v, 0), word_of(v, 1), word_of(v, 2), v.bytes[6]};
       },
       {100 * 257, 0xC7C8, 12 * 257, 4}},
      {"16-bit Lab a of 0xC8C8 narrows to -55 (0xC9)",
       [] {
         // Narrowing divides by 257 and drops the fraction: 40000 / 257 is 155.6 and gives 155.
         // 0xC8C8 read as signed is -14136, and dividing that gives -55, so this does not undo the
         // widening of -56.
         tcolorvalue v{};
         convert_lab16_pixel(color_model_lab, 1, 40000, int16_t(0xC8C8), 300, 6, v);
         return bytes_of(v, 4);
       },
       {155, 0xC9, 1, 6}},
      {"HDR to HDR: quantised to 16 bits and clipped at 1.0 (and at 0); 0.3 x 65535 is 19660.5 in single "
       "precision, a tie that goes to the even 19660",
       [] {
         // The middle channel is rounded when scaled back, because 19660 / 65535 held as a float
         // may come out slightly below the whole number and a plain cast would then lose one.
         tcolorvalue v{};
         convert_hdr_pixel(color_model_hdr, 4, 8, 1.5f, 0.3f, -0.2f, v);
         return tvalues{int64_t(color_float(v, 0) * 65535.0f), int64_t(std::lround(color_float(v, 1) * 65535.0f)),
                        int64_t(color_float(v, 2) * 65535.0f), v.bytes[12]};
       },
       {65535, 19660, 0, 8}},
      {"16-bit grey target: V in bytes 0-1, transparency in byte 2",
       [] {
         tcolorvalue v{};
         convert_cmyk16_pixel(color_model_gray, 2, 0, 0, 0, 0, 77, v);
         return bytes_of(v, 3);
       },
       {255, 255, 77}},
      {"every float target carries the transparency to byte 12",
       [] {
         tcolorvalue v{};
         convert_rgb16_pixel(color_model_hdr, 4, 65535, 0, 0, 201, v);
         return tvalues{int64_t(color_float(v, 0)), v.bytes[12]};
       },
       {1, 201}},
      {"rgb8_to_hsv8 of pure red, pure blue",
       [] {
         // Blue is the largest channel in the second colour, so its hue is 4/6 of the circle: 4 /
         // 6 x 255 = 170.
         int32_t h, s, v, h2, s2, v2;
         rgb8_to_hsv8(255, 0, 0, h, s, v);
         rgb8_to_hsv8(0, 0, 255, h2, s2, v2);
         return tvalues{h, s, v, h2, s2, v2};
       },
       {0, 255, 255, 170, 255, 255}},
      {"rgb8_to_hsv8 hue -1 wraps to 255; (255, 0, 1) is 0; grey 40",
       [] {
         // For (255, 0, 4) the hue is -4/255 / 6 x 255 = -0.67, which rounds to -1 and wraps to
         // 255. For (255, 0, 1) it is -0.17, which rounds to 0 and needs no wrap.
         int32_t h, s, v, h2, s2, v2, h3, s3, v3;
         rgb8_to_hsv8(255, 0, 4, h, s, v);
         rgb8_to_hsv8(255, 0, 1, h2, s2, v2);
         rgb8_to_hsv8(40, 40, 40, h3, s3, v3);
         return tvalues{h, h2, h3, s3, v3};
       },
       {255, 0, 0, 0, 40}},
      {"hsv8_to_rgb8 does not give the exact primaries back",
       [] {
         // The inputs are the HSV values that pure red and pure blue convert to, so a round trip
         // through 8-bit HSV moves the green channel by 1 and by 4.
         uint8_t r, g, b, r2, g2, b2;
         hsv8_to_rgb8(0, 255, 255, r, g, b);
         hsv8_to_rgb8(170, 255, 255, r2, g2, b2);
         return tvalues{r, g, b, r2, g2, b2};
       },
       {255, 1, 0, 0, 4, 255}},
      {"rgb8_to_cmyk8 of black and white, cmyk_to_rgb of full black",
       [] {
         uint8_t c, m, y, k, c2, m2, y2, k2, r, g, b;
         rgb8_to_cmyk8(0, 0, 0, c, m, y, k);
         rgb8_to_cmyk8(255, 255, 255, c2, m2, y2, k2);
         cmyk_to_rgb(0, 0, 0, 255, r, g, b);
         return tvalues{c, m, y, k, c2, m2, y2, k2, r, g, b};
       },
       {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}},
      {"luminance of (10, 20, 30)", [] { return tvalues{rgb_luminance(10, 20, 30)}; }, {19}},
      {"hsv_to_rgb_float with hue 1 is hue 0",
       [] {
         float r, g, b, r2, g2, b2;
         hsv_to_rgb_float(r, g, b, 1.0f, 0.8f, 0.6f);
         hsv_to_rgb_float(r2, g2, b2, 0.0f, 0.8f, 0.6f);
         return tvalues{r == r2, g == g2, b == b2, std::lround(r * 1000), std::lround(g * 1000)};
       },
       {1, 1, 1, 600, 120}},
      {"rgb_to_hsv_float of a blue-magenta",
       [] {
         // Blue is the maximum and delta is 1, so the hue is (0.5 - 0 + 4) / 6 = 0.75, and 0.75 x
         // 1200 = 900. The outputs come first in the argument list.
         float h, s, v;
         rgb_to_hsv_float(h, s, v, 0.5f, 0.0f, 1.0f);
         return tvalues{std::lround(h * 1200), std::lround(s * 100), std::lround(v * 100)};
       },
       {900, 100, 100}},
  };
  return cases;
}

// Part of the written rules, in single precision on the fractions i / 255: the inks of an RGB
// colour, each round(255 c) with c = (1 - r - k) / d.
void written_cmyk(int r, int g, int b, int out[4]) {
  const float R = unit_fraction_table[r], G = unit_fraction_table[g], B = unit_fraction_table[b];
  // k is the smallest of the three complements, that is 1 minus the largest channel. (200, 150,
  // 50) has k = 55/255 and d = 200/255, which gives the inks 0, 64, 191 and 55.
  float k = 1.0f - R;
  if (1.0f - G < k) k = 1.0f - G;
  if (1.0f - B < k) k = 1.0f - B;
  float d = 1.0f - k;
  // Only black reaches this. Its three numerators are 0 as well, so the tiny divisor turns 0 / 0
  // into 0 ink.
  if (d == 0.0f) d = 0.00000001f;
  const float c = (1.0f - R - k) / d, m = (1.0f - G - k) / d, y = (1.0f - B - k) / d;
  out[0] = round_int(255.0f * c), out[1] = round_int(255.0f * m), out[2] = round_int(255.0f * y);
  out[3] = round_int(255.0f * k);
}

// The 8-bit HSV rule: max and min of the fractions, s = round(delta / max x 255), the hue of the
// largest channel (red before green before blue) in 256 steps.
void written_hsv(int r, int g, int b, int out[3]) {
  const float R = unit_fraction_table[r], G = unit_fraction_table[g], B = unit_fraction_table[b];
  float max = R, min = R;
  // v keeps the integer channel itself, so it needs no rounding. The strict comparisons below
  // leave the earlier channel in place on a tie.
  int v = r;
  if (G > max) max = G, v = g;
  if (B > max) max = B, v = b;
  if (G < min) min = G;
  if (B < min) min = B;
  const float delta = max - min;
  const int s = max != 0.0f ? round_int(static_cast<long double>(delta) / max * 255.0L) : 0;
  int h = 0;
  // Saturation is 0 only for greys, where delta is 0 too; skipping them avoids dividing by zero
  // and leaves their hue at 0.
  if (s != 0) {
    long double x;
    if (R == max) x = (static_cast<long double>(G) - B) / delta;
    else if (G == max) x = (static_cast<long double>(B) - R) / delta + 2.0L;
    else x = (static_cast<long double>(R) - G) / delta + 4.0L;
    h = round_int(x / 6.0L * 255.0L);
    // Only a red maximum with blue above green goes negative. (255, 0, 128) gives -21.3, rounded
    // to -21 and wrapped to 235.
    if (h < 0) h += 256;
  }
  out[0] = h, out[1] = s, out[2] = v;
}

class PixelConversions : public ::testing::Test {
 protected:
  // The written formulas read unit_fraction_table, so the tables are filled before each test body
  // runs.
  void SetUp() override { init_lookup_tables(); }
};

}  // namespace

TEST_F(PixelConversions, EachRuleGivesItsValue) {
  for (const tconversioncase& c : conversion_cases()) EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST_F(PixelConversions, SixteenBitLabReachesEightBitCmykThroughTheSixteenBitInks) {
  // The Lab colour's RGB, as the one-colour transform would give it.
  static constexpr uint16_t rgb[3] = {300, 40000, 65535};
  // The flag and the hook are globals shared with other tests, so both are put back before the
  // first expectation.
  color_management_loaded = -1;
  // The hook ignores its input and writes three 16-bit words. rgb is static, so the lambda can
  // read it without a capture.
  color_transform_hook = [](int32_t, const void*, void* out) { std::memcpy(out, rgb, sizeof rgb); };
  tcolorvalue v{};
  convert_lab16_pixel(color_model_cmyk, 1, 30000, 100, -100, 12, v);
  color_transform_hook = nullptr;
  color_management_loaded = 0;
  uint16_t c, m, y, k;
  rgb_to_cmyk16(rgb[0], rgb[1], rgb[2], c, m, y, k);
  EXPECT_EQ(bytes_of(v, 5), (tvalues{c / 257, m / 257, y / 257, k / 257, 12}));
  uint8_t c8, m8, y8, k8;
  rgb_to_cmyk8(uint8_t(rgb[0] / 257), uint8_t(rgb[1] / 257), uint8_t(rgb[2] / 257), c8, m8, y8, k8);
  // Narrowing first gives RGB (1, 155, 255) and a cyan of 254. The same formula on the 16-bit
  // words gives 65535 - 300 = 65235, which narrows to 253. A colour where both agreed would prove
  // nothing.
  EXPECT_NE(bytes_of(v, 4), (tvalues{c8, m8, y8, k8})) << "the colour tells the two roads apart";
}

TEST_F(PixelConversions, CmykInksOfEveryRgbColourFollowTheWrittenFormula) {
  int64_t differences = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        int want[4];
        written_cmyk(r, g, b, want);
        uint8_t c, m, y, k;
        rgb8_to_cmyk8(uint8_t(r), uint8_t(g), uint8_t(b), c, m, y, k);
        if (c != want[0] || m != want[1] || y != want[2] || k != want[3]) {
          // Every mismatch is counted but only the first five are printed, since a broken
          // converter could otherwise report up to 16.7 million colours.
          if (differences++ < 5) ADD_FAILURE() << r << "," << g << "," << b << ": " << int(c) << " " << int(m) << " "
                                               << int(y) << " " << int(k);
        }
      }
  EXPECT_EQ(differences, 0);
}

// The comparison is exact, with no tolerance, so a change in rounding or in floating-point width
// in either version can show up here as a difference of one step.
TEST_F(PixelConversions, Rgb8ToHsv8IsTheCompositorsHsvOnEveryColour) {
  int64_t differences = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        int want[3];
        written_hsv(r, g, b, want);
        int32_t h, s, v;
        rgb8_to_hsv8(uint8_t(r), uint8_t(g), uint8_t(b), h, s, v);
        if (h != want[0] || s != want[1] || v != want[2]) {
          if (differences++ < 5) ADD_FAILURE() << r << "," << g << "," << b << ": " << h << " " << s << " " << v
                                               << " want " << want[0] << " " << want[1] << " " << want[2];
        }
      }
  EXPECT_EQ(differences, 0);
}
