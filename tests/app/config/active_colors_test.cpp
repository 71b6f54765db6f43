// Colour models and the active colours: the CMYK formulas at 8 and 16 bits, setting a colour from
// every model, reading it back at 8 and 16 bits, the 16-bit converters with their depths and
// transparency places, and the Lab paths with and without colour management.
#include <gtest/gtest.h>

#include <cmath>

#include "app/config/active_color_convert.h"
#include "app/config/active_colors.h"
#include "image/memory/image_hooks.h"
#include "support/kept_globals.h"

namespace {

using V = std::vector<int32_t>;

// Widened to int32_t so that a failed comparison prints numbers rather than characters. The caller
// keeps n within the storage of v.bytes, since nothing here checks it.
V bytes(const tcolorvalue& v, int n) { return V(v.bytes, v.bytes + n); }
V words(const tcolorvalue& v, int n) {
  V out;
  for (int i = 0; i < n; ++i) out.push_back(color_word(v, i));
  return out;
}
// The value starts zeroed, so bytes not listed read as 0. The cast keeps the low eight bits, so
// signed Lab bytes are passed in wrapped form: -10 is written as 246.
tcolorvalue value_of(std::initializer_list<int> b) {
  tcolorvalue v{};
  int i = 0;
  for (int x : b) v.bytes[i++] = static_cast<uint8_t>(x);
  return v;
}
// The list index counts 16-bit places, so entry i lands where color_word(v, i) reads it back.
// Places not listed stay 0.
tcolorvalue words_of(std::initializer_list<int> w) {
  tcolorvalue v{};
  int i = 0;
  for (int x : w) set_color_word(v, i++, static_cast<uint16_t>(x));
  return v;
}

// A stand-in colour management: RGB to Lab gives (mean, r - g, g - b) as signed bytes, Lab to RGB
// gives (L + a, L, L - b); the 16-bit forms the same on words. Enough to see which way data flows.
void fake_transform(int32_t kind, const void* source, void* destination) {
  // The two 8-bit kinds work on bytes; any other kind falls to the branch below and is read as
  // 16-bit words.
  if (kind == transform_rgb8_to_lab8 || kind == transform_lab8_to_rgb8) {
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    if (kind == transform_rgb8_to_lab8) {
      // For example (90, 60, 30) gives L = 180 / 3 = 60, a = 30 and b = 30.
      d[0] = static_cast<uint8_t>((s[0] + s[1] + s[2]) / 3);
      d[1] = static_cast<uint8_t>(s[0] - s[1]);
      d[2] = static_cast<uint8_t>(s[1] - s[2]);
    } else {
      // a and b go through int8_t before the sums, otherwise a negative one would count as a large
      // positive. (100, 20, 246) has b = -10 and gives (120, 100, 110).
      d[0] = static_cast<uint8_t>(s[0] + static_cast<int8_t>(s[1]));
      d[1] = s[0];
      d[2] = static_cast<uint8_t>(s[0] - static_cast<int8_t>(s[2]));
    }
  } else {
    const uint16_t* s = static_cast<const uint16_t*>(source);
    uint16_t* d = static_cast<uint16_t*>(destination);
    if (kind == transform_rgb16_to_lab16) {
      d[0] = static_cast<uint16_t>((s[0] + s[1] + s[2]) / 3), d[1] = 1000, d[2] = static_cast<uint16_t>(-1000);
    } else {
      d[0] = s[0], d[1] = s[0], d[2] = s[0];
    }
  }
}

// Fixture that starts each test from empty colours, no colour management and simple HSV hooks, and
// puts the process's own values back afterwards.
class ActiveColors : public ::testing::Test {
 protected:
  // The colours and the converters the tests set, as a new program has them.
  tkeptglobals kept;
  void SetUp() override {
    // This has to come before the assignments below: it records the values that TearDown restores,
    // and after them it would record the test's values instead.
    kept.keep(foreground_color, background_color, color_components, color_management_loaded, rgb_to_hsv_hook,
              hsv_to_rgb_hook, color_transform_hook);
    // What earlier tests of the process set (the configuration's colours) is not a new program's.
    foreground_color = tactivecolor{};
    background_color = tactivecolor{};
    color_components = tcolorcomponents{};
    // Tests begin without colour management. One that needs it sets both this flag and
    // color_transform_hook.
    color_management_loaded = 0;
    color_transform_hook = nullptr;
    // The kernels' HSV rule for greys and pure red is enough here: v = max, s and h from the spread.
    rgb_to_hsv_hook = [](int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& s, int32_t& v) {
      v = std::max({r, g, b});
      // The test for v == 0 keeps black from dividing by zero. Pure red gives s = 255 * 255 / 255
      // = 255.
      s = v == 0 ? 0 : (v - std::min({r, g, b})) * 255 / v;
      h = 0;
    };
    hsv_to_rgb_hook = [](int32_t h, int32_t s, int32_t v, int32_t& r, int32_t& g, int32_t& b) {
      // Not an inverse of the hook above: h is passed straight through as blue, so a test can see
      // that all three inputs arrived. (255, 51, 200) gives r = 200, g = 200 - 40 = 160, b = 255.
      r = v, g = v - s * v / 255, b = h;
    };
  }
  void TearDown() override { kept.restore(); }
};

}  // namespace

TEST(ColorModels, RgbAndCmykAtEightBits) {
  struct tcase {
    V rgb, cmyk;
  };
  // In the last case the largest channel is 200, so K = 255 - 200 = 55. M is 100 / 200 of 255 =
  // 127.5, expected as 128, and Y is 150 / 200 of 255 = 191.25, expected as 191. Black has no
  // largest channel to divide by and is expected as K alone.
  const tcase cases[] = {{{255, 255, 255}, {0, 0, 0, 0}},   {{0, 0, 0}, {0, 0, 0, 255}},
                         {{255, 0, 0}, {0, 255, 255, 0}},   {{128, 128, 128}, {0, 0, 0, 127}},
                         {{200, 100, 50}, {0, 128, 191, 55}}};
  for (const tcase& c : cases) {
    uint8_t C, M, Y, K;
    rgb_to_cmyk8(c.rgb[0], c.rgb[1], c.rgb[2], C, M, Y, K);
    EXPECT_EQ((V{C, M, Y, K}), c.cmyk) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
  }
  uint8_t r, g, b;
  cmyk8_to_rgb(0, 0, 0, 255, r, g, b);
  EXPECT_EQ((V{r, g, b}), (V{0, 0, 0}));
  cmyk8_to_rgb(0, 255, 255, 0, r, g, b);
  EXPECT_EQ((V{r, g, b}), (V{255, 0, 0}));
  // The rounded inks still lead back to the exact colour: 200 * (255 - 128) / 255 = 99.6 gives
  // 100, and 200 * (255 - 191) / 255 = 50.2 gives 50.
  cmyk8_to_rgb(0, 128, 191, 55, r, g, b);
  EXPECT_EQ((V{r, g, b}), (V{200, 100, 50}));
  // Every colour that went to CMYK comes back within one step.
  for (int v = 0; v < 256; v += 5) {
    uint8_t C, M, Y, K;
    rgb_to_cmyk8(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 40, C, M, Y, K);
    cmyk8_to_rgb(C, M, Y, K, r, g, b);
    // The three channel errors are added up and the sum is held to 3, which allows for rounding on
    // the way out and on the way back.
    EXPECT_LE(std::abs(r - v) + std::abs(g - (255 - v)) + std::abs(b - 40), 3) << v;
  }
}

TEST(ColorModels, RgbAndCmykAtSixteenBits) {
  uint16_t c, m, y, k;
  rgb_to_cmyk16(0, 0, 0, c, m, y, k);
  EXPECT_EQ((V{c, m, y, k}), (V{0, 0, 0, 65535}));
  // With one channel at full scale K is 0 and each ink is simply the complement, here 65535 -
  // 32768 = 32767.
  rgb_to_cmyk16(65535, 32768, 0, c, m, y, k);
  EXPECT_EQ((V{c, m, y, k}), (V{0, 32767, 65535, 0}));
  uint16_t r, g, b;
  cmyk16_to_rgb(0, 32767, 65535, 0, r, g, b);
  EXPECT_EQ((V{r, g, b}), (V{65535, 32768, 0}));
  // Full K gives black whatever the other inks are.
  cmyk16_to_rgb(65535, 0, 0, 65535, r, g, b);
  EXPECT_EQ((V{r, g, b}), (V{0, 0, 0}));
}

TEST_F(ActiveColors, SettingRgbFillsEveryModel) {
  set_active_color_rgb(1, 255, 0, 0);
  const tactivecolor& c = foreground_color;
  EXPECT_EQ(bytes(c.rgb, 4), (V{255, 0, 0, 0}));
  // Gray is the plain mean of the channels, 255 / 3 = 85, not a weighted luminance.
  EXPECT_EQ(color_int(c.gray, 0), 85);
  EXPECT_EQ(bytes(c.cmyk, 5), (V{0, 255, 255, 0, 0}));
  EXPECT_EQ((V{color_int(c.hsv, 0), color_int(c.hsv, 1), color_int(c.hsv, 2)}), (V{0, 255, 255}));
  EXPECT_FLOAT_EQ(color_float(c.hdr, 0), 1.0f);
  EXPECT_FLOAT_EQ(color_float(c.hdr, 1), 0.0f);
  EXPECT_EQ(bytes(c.lab, 4), (V{0, 0, 0, 0}));  // no colour management
  // color_components follows the colour just set and, for RGB, holds the channels on their 0..255
  // scale.
  EXPECT_EQ((V{color_components.slots[0], color_components.slots[1], color_components.slots[2]}),
            (V{255, 0, 0}));
  // Target 1 is the foreground, so the background keeps the zeros from SetUp.
  EXPECT_EQ(bytes(background_color.rgb, 3), (V{0, 0, 0}));
}

TEST_F(ActiveColors, EachModelDerivesTheOthersFromRgb) {
  tcolorvalue gray{};
  set_color_int(gray, 0, 128);
  set_active_color(2, gray, color_model_gray);
  EXPECT_EQ(bytes(background_color.rgb, 3), (V{128, 128, 128}));
  EXPECT_NEAR(color_float(background_color.hdr, 0), 0.50196f, 1e-5);
  EXPECT_EQ(bytes(background_color.cmyk, 4), (V{0, 0, 0, 127}));

  set_active_color(1, value_of({0, 128, 191, 55}), color_model_cmyk);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{200, 100, 50}));
  EXPECT_EQ(bytes(foreground_color.cmyk, 4), (V{0, 128, 191, 55}));  // kept as given
  // For CMYK the slots hold rounded percentages: 128 is 50.2, 191 is 74.9 and 55 is 21.6 percent,
  // giving 50, 75 and 22.
  EXPECT_EQ((V{color_components.slots[0], color_components.slots[1], color_components.slots[2],
               color_components.slots[3]}),
            (V{0, 50, 75, 22}));

  tcolorvalue hdr{};
  // One value above the range, one inside and one below. The bytes are clipped to 0..255, with 0.5
  // * 255 = 127.5 expected as 128, while the HDR entry and color_components.hdr stay unclipped.
  set_color_float(hdr, 0, 2.0f), set_color_float(hdr, 1, 0.5f), set_color_float(hdr, 2, -1.0f);
  set_active_color(1, hdr, color_model_hdr);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{255, 128, 0}));
  EXPECT_FLOAT_EQ(color_float(foreground_color.hdr, 0), 2.0f);  // the entry keeps the value
  EXPECT_FLOAT_EQ(color_components.hdr[2], -1.0f);

  tcolorvalue hsv{};
  set_color_int(hsv, 0, 255), set_color_int(hsv, 1, 51), set_color_int(hsv, 2, 200);
  set_active_color(1, hsv, color_model_hsv);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{200, 160, 255}));
  EXPECT_EQ(color_int(foreground_color.hsv, 0), 255);  // kept as given
  // The HSV slots use degrees and percent: hue 255 is the full 360, 51 / 255 is 20 percent and 200
  // / 255 is 78.4, shown as 78.
  EXPECT_EQ((V{color_components.slots[0], color_components.slots[1], color_components.slots[2]}),
            (V{360, 20, 78}));
}

TEST_F(ActiveColors, LabWithoutColourManagementIsBlackButKeepsTheLabEntry) {
  set_active_color(1, value_of({200, 10, 246}), color_model_lab);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{0, 0, 0}));
  EXPECT_EQ(color_int(foreground_color.gray, 0), 0);
  EXPECT_EQ(bytes(foreground_color.cmyk, 4), (V{0, 0, 0, 255}));
  EXPECT_EQ(bytes(foreground_color.lab, 3), (V{200, 10, 246}));
  // L is shown as a percentage, 200 / 255 = 78, while a and b are shown as signed bytes, so 246
  // appears as -10.
  EXPECT_EQ((V{color_components.slots[0], color_components.slots[1], color_components.slots[2]}),
            (V{78, 10, -10}));
}

TEST_F(ActiveColors, LabThroughColourManagement) {
  color_management_loaded = -1;
  color_transform_hook = fake_transform;
  set_active_color_rgb(1, 90, 60, 30);
  EXPECT_EQ(bytes(foreground_color.lab, 3), (V{60, 30, 30}));
  set_active_color(2, value_of({100, 20, 246}), color_model_lab);  // a 20, b -10
  EXPECT_EQ(bytes(background_color.rgb, 3), (V{120, 100, 110}));
  EXPECT_EQ(bytes(background_color.lab, 3), (V{100, 20, 246}));
  // The transform hook stays installed here, so the flag alone decides. The Lab entry must go back
  // to zeros rather than keep the 60, 30, 30 of the earlier call.
  color_management_loaded = 0;  // unloaded: no Lab any more
  set_active_color_rgb(1, 90, 60, 30);
  EXPECT_EQ(bytes(foreground_color.lab, 3), (V{0, 0, 0}));
}

TEST_F(ActiveColors, OtherTargetsAndModelsStoreNothingOrZeros) {
  set_active_color_rgb(1, 1, 2, 3);
  // Only targets 1 and 2 name a colour; setting target 3 must leave both as they were.
  set_active_color_rgb(3, 9, 9, 9);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{1, 2, 3}));
  EXPECT_EQ(bytes(background_color.rgb, 3), (V{0, 0, 0}));
  // An unknown model overwrites the target with zeros in every entry checked. CMYK is all zero
  // too, so this is not the black of a conversion, which would have K = 255.
  set_active_color(1, value_of({5, 5, 5}), 7);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{0, 0, 0}));
  EXPECT_EQ(bytes(foreground_color.cmyk, 4), (V{0, 0, 0, 0}));
}

TEST_F(ActiveColors, ReadingBackAtSixteenBitsWidensBy257) {
  set_active_color_rgb(1, 10, 20, 30);
  tcolorvalue v;
  // The third argument is the depth in bytes per channel. Widening by 257 maps 255 exactly to
  // 65535, and 10 to 2570.
  get_active_color(1, color_model_rgb, 2, v);
  EXPECT_EQ(words(v, 4), (V{2570, 5140, 7710, 0}));
  get_active_color(1, color_model_rgb, 1, v);
  EXPECT_EQ(bytes(v, 4), (V{10, 20, 30, 0}));
  get_active_color(1, color_model_gray, 2, v);
  EXPECT_EQ(words(v, 2), (V{20 * 257, 0}));
  get_active_color(1, color_model_cmyk, 2, v);
  EXPECT_EQ(words(v, 5)[4], 0);
  // HDR has no 16-bit form, so this request is answered with zeros.
  get_active_color(1, color_model_hdr, 2, v);
  EXPECT_EQ(words(v, 8), V(8, 0));
  get_active_color(4, color_model_rgb, 1, v);
  EXPECT_EQ(bytes(v, 16), V(16, 0));

  set_active_color(2, value_of({100, 20, 246}), color_model_lab);
  get_active_color(2, color_model_lab, 2, v);
  // a and b are widened as signed values: 246 stands for -10 and becomes -2570, stored as 62966.
  // Unsigned widening would give 63222.
  EXPECT_EQ(words(v, 3), (V{25700, 5140, static_cast<uint16_t>(-10 * 257)}));
}

TEST_F(ActiveColors, TheImageUnitGetsPixelsOfItsLayouts) {
  active_colors_init();
  set_active_color_rgb(1, 10, 20, 30);
  uint8_t pixel[16];
  // The filler marks untouched bytes: pixel[2] still being 0xEE shows that a gray pixel writes no
  // more than its two bytes.
  std::memset(pixel, 0xEE, sizeof pixel);
  get_active_color_hook(1, color_model_gray, 1, pixel);
  EXPECT_EQ((V{pixel[0], pixel[1], pixel[2]}), (V{20, 0, 0xEE}));  // two bytes: level, transparency
}

TEST(ColorConverters, SixteenBitRgbToEveryModelAndDepth) {
  tcolorvalue v;
  struct tcase {
    int32_t model, depth;
    V bytes;
  };
  // Source (51400, 25700, 2570) with transparency 9.
  const tcase cases[] = {
      {color_model_rgb, 1, {200, 100, 10, 9}},
      {color_model_gray, 1, {103, 9}},
      {color_model_cmyk, 1, {0, 128, 242, 55, 9}},
      {color_model_rgb, 2, {0xC8, 0xC8, 0x64, 0x64, 0x0A, 0x0A, 9}},
      {color_model_gray, 2, {0xBC, 0x67, 9}},
  };
  for (const tcase& c : cases) {
    // Cleared for each case so that bytes left by the one before cannot make a check pass.
    v = tcolorvalue{};
    convert_rgb16_pixel(c.model, c.depth, 51400, 25700, 2570, 9, v);
    EXPECT_EQ(bytes(v, static_cast<int>(c.bytes.size())), c.bytes) << c.model << "/" << c.depth;
  }
  convert_rgb16_pixel(color_model_cmyk, 2, 51400, 25700, 2570, 9, v);
  EXPECT_EQ(words(v, 4), (V{0, 32768, 62258, 14135}));
  EXPECT_EQ(v.bytes[8], 9);
  convert_rgb16_pixel(color_model_rgb, 4, 65535, 32768, 0, 9, v);
  EXPECT_FLOAT_EQ(color_float(v, 0), 1.0f);
  EXPECT_FLOAT_EQ(color_float(v, 1), 32768.0f / 65535.0f);
  // At depth 4 three floats fill bytes 0 to 11, so the transparency byte sits at 12.
  EXPECT_EQ(v.bytes[12], 9);
  // Outside the models and depths: unchanged.
  tcolorvalue before = value_of({1, 2, 3, 4});
  v = before;
  convert_rgb16_pixel(5, 1, 1, 2, 3, 0, v);
  convert_rgb16_pixel(color_model_rgb, 3, 1, 2, 3, 0, v);
  EXPECT_EQ(bytes(v, 16), bytes(before, 16));
}

TEST(ColorConverters, CmykAndLabSourcesCopyTheirOwnModel) {
  tcolorvalue v;
  convert_cmyk16_pixel(color_model_cmyk, 1, 257 * 10, 257 * 20, 257 * 30, 257 * 40, 7, v);
  EXPECT_EQ(bytes(v, 5), (V{10, 20, 30, 40, 7}));
  convert_cmyk16_pixel(color_model_rgb, 1, 0, 65535, 65535, 0, 7, v);
  EXPECT_EQ(bytes(v, 4), (V{255, 0, 0, 7}));
  convert_cmyk16_pixel(color_model_gray, 1, 0, 65535, 65535, 0, 7, v);
  // 771 is 3 * 257: the mean of the three channels and the narrowing to a byte in one division,
  // giving 85.
  EXPECT_EQ(bytes(v, 2), (V{65535 / 771, 7}));
  // Narrowing drops the fraction toward zero: 5340 / 257 = 20.8 gives 20, and -2570 gives exactly
  // -10. A shift by eight bits would turn -2570 into -11.
  convert_lab16_pixel(color_model_lab, 1, 257 * 100, -257 * 10, 257 * 20 + 200, 7, v);
  EXPECT_EQ((V{v.bytes[0], static_cast<int8_t>(v.bytes[1]), v.bytes[2], v.bytes[3]}), (V{100, -10, 20, 7}));
  convert_lab16_pixel(color_model_lab, 2, 1000, -2000, 3000, 7, v);
  EXPECT_EQ(words(v, 3), (V{1000, static_cast<uint16_t>(-2000), 3000}));
  EXPECT_EQ(v.bytes[6], 7);
  // Without colour management a Lab source has no RGB: black.
  convert_lab16_pixel(color_model_rgb, 1, 50000, 0, 0, 7, v);
  // This test runs without the fixture, so the expected black depends on colour management being
  // unloaded already.
  EXPECT_EQ(bytes(v, 4), (V{0, 0, 0, 7}));
}

TEST_F(ActiveColors, PickerValuesAreNarrowedFirst) {
  set_active_color_picker(1, words_of({2570, 5140, 7710}), color_model_rgb, 2);
  EXPECT_EQ(bytes(foreground_color.rgb, 3), (V{10, 20, 30}));
  set_active_color_picker(1, words_of({257 * 77, 0xFFFF}), color_model_gray, 2);
  EXPECT_EQ(color_int(foreground_color.gray, 0), 77);
  // Gray is stored as an integer, so only the level byte may be taken; reading the neighbouring
  // bytes along with it would give a far larger number.
  set_active_color_picker(1, value_of({77, 200, 0x55, 0x66}), color_model_gray, 1);  // level, transparency
  EXPECT_EQ(color_int(foreground_color.gray, 0), 77);
  set_active_color_picker(2, words_of({0, 257 * 128, 257 * 191, 257 * 55}), color_model_cmyk, 2);
  EXPECT_EQ(bytes(background_color.cmyk, 4), (V{0, 128, 191, 55}));
  EXPECT_EQ(bytes(background_color.rgb, 3), (V{200, 100, 50}));
}
