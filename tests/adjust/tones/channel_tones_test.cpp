// The other adjustments' numbers: hue and saturation, brightness and contrast, gamma, exposure,
// colour balance, desaturate, invert, threshold, posterize and tone colours, through their row
// procedures on small images, and the dialogs' OK and Cancel.
#include <gtest/gtest.h>

#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/tones.h"
#include "../adjust_fixture.h"
#include "color/pixel_helpers.h"
#include "image/documents/image_close.h"
#include "effects/runner/repeat_list.h"

namespace {

// Checks the colour arithmetic of the tone adjustments mostly without their dialogs. A test sets
// the global settings that a dialog would edit, and through() makes a one-row image, runs the
// optional prepare procedure and then the row procedure, and returns the layer's bytes. Other
// tests call the table builders directly or run whole commands to check undo steps, messages and
// repeat entries. The settings are shared globals, so each test sets those it depends on before
// the rows run.
class ToneRows : public AdjustTest {
 protected:
  // The tables make many small images: their slots go back after each test.
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }

 public:
  // One row of pixels of the layout through the row procedure (prepare first when given).
  static std::vector<uint8_t> through(const char* layout, const std::vector<uint8_t>& pixels, tadjustrowproc row,
                                      tadjustprepareproc prepare = nullptr) {
    const ttestlayout& lay = layout_named(layout);
    // Bytes divided by bytes per pixel: 8 bytes make two rgb8 pixels but only one cmyk8 pixel.
    const int32_t n = int32_t(pixels.size()) / lay.bpp;
    const int32_t image = image_with(lay, n, 1, pixels);
    adjust_image = image;
    // Has to come before the row, which uses the tables built here from the current settings;
    // settings changed later would not reach them.
    if (prepare) prepare(image, 1);
    // The last column is inclusive, hence n - 1.
    row(image, 1, 0, 0, n - 1);
    return layer_bytes(image);
  }
};

// One pixel in and out with the four settings. For saturation and value 100 means no change, and a
// colorize of -1 means on.
struct thuecase {
  const char* name;
  int32_t h, s, v, colorize;
  std::vector<uint8_t> in, out;
};

TEST_F(ToneRows, HueSaturationAndValueMoveEachPixel) {
  // Saturation and value are added, not multiplied, which is why value 200 turns black white and
  // saturation 200 colours a grey: grey has hue 0, so it becomes red. Colorize sets the hue
  // instead of shifting it, so blue at hue 0 turns red.
  const thuecase cases[] = {
      {"H 128 turns red cyan", 128, 100, 100, 0, {255, 0, 0, 0}, {0, 254, 255, 0}},
      {"S 0 greys at the value", 0, 0, 100, 0, {200, 100, 50, 7}, {200, 200, 200, 7}},
      {"V 200 whitens black", 0, 100, 200, 0, {0, 0, 0, 255}, {255, 255, 255, 255}},
      {"V 0 blackens", 0, 100, 0, 0, {90, 200, 10, 0}, {0, 0, 0, 0}},
      {"S 200 on grey gives red", 0, 200, 100, 0, {128, 128, 128, 0}, {128, 0, 0, 0}},
      {"colorize gives the hue", 0, 100, 100, -1, {0, 0, 255, 0}, {255, 1, 0, 0}},
  };
  for (const thuecase& c : cases) {
    hue_shift = c.h, hue_saturation = c.s, hue_value = c.v, hue_colorize = c.colorize;
    EXPECT_EQ(through("rgb8", c.in, hue_row), c.out) << c.name;
  }
}

TEST_F(ToneRows, HueOnHdrWrapsTheHueAndKeepsSaturationInRange) {
  // Saturation 300 would push the already full saturation of red past its limit; it has to stay at
  // full, or the lowest channel would not come out as 0.
  hue_shift = 128, hue_saturation = 300, hue_value = 100, hue_colorize = 0;
  // The value 2.0 lies above the usual white, to show that HDR values are not cut to 1.
  float px[4] = {2.0f, 0.0f, 0.0f, 0.0f};
  std::vector<uint8_t> bytes(16);
  std::memcpy(bytes.data(), px, 16);
  const std::vector<uint8_t> out = through("hdr", bytes, hue_row);
  float got[3];
  std::memcpy(got, out.data(), 12);
  // Red half a turn on is cyan; the value stays 2.0.
  EXPECT_NEAR(got[0], 0.0f, 1e-3);
  // Green gets the wider tolerance because near cyan a small hue error shows in this channel,
  // while red and blue are the minimum and maximum.
  EXPECT_NEAR(got[1], 2.0f, 3e-2);
  EXPECT_NEAR(got[2], 2.0f, 1e-3);
}

TEST_F(ToneRows, BrightnessAndContrastTables) {
  uint8_t t[256];
  // Brightness, contrast, the highest level, then the 8-bit and 16-bit tables; the one not wanted
  // is null. Zero brightness and contrast give the identity.
  contrast_table(0, 0, 255, t, nullptr);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(t[i], i);
  // Full contrast leaves only black and white, with the split between 127 and 128.
  contrast_table(0, 127, 255, t, nullptr);
  EXPECT_EQ(t[127], 0);
  EXPECT_EQ(t[128], 255);
  // The lowest contrast squeezes the whole range into the two middle levels, 127 and 128.
  contrast_table(0, -127, 255, t, nullptr);
  EXPECT_EQ(t[0], 127);
  EXPECT_EQ(t[255], 128);
  contrast_table(-100, 0, 255, t, nullptr);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(t[i], 0);
  // Brightness +100 doubles: 100 gives 200, and 200 would give 400 and clamps to 255.
  contrast_table(100, 0, 255, t, nullptr);
  EXPECT_EQ(t[100], 200);
  EXPECT_EQ(t[200], 255);
  // At 16 bits the contrast counts in 8-bit levels as well: 127 splits near the middle.
  std::vector<uint16_t> t16(65536);
  contrast_table(0, 127, 65535, nullptr, t16.data());
  // 127 * 257 = 32639 is 8-bit level 127 at 16 bits and goes black; 33024, just past the middle,
  // goes white.
  EXPECT_EQ(t16[127 * 257], 0);
  EXPECT_EQ(t16[128 * 257 + 128], 65535);
}

TEST_F(ToneRows, ContrastRowsChangeEveryColourChannelByTheTable) {
  // Doubling makes the expected bytes easy to read, and the transparency byte of each layout must
  // not be doubled.
  contrast_brightness = 100, contrast_amount = 0;
  EXPECT_EQ(through("rgb8", {10, 100, 200, 5}, contrast_row, contrast_prepare), (std::vector<uint8_t>{20, 200, 255, 5}));
  EXPECT_EQ(through("cmyk8", {10, 20, 30, 40, 5, 0, 0, 0}, contrast_row, contrast_prepare),
            (std::vector<uint8_t>{20, 40, 60, 80, 5, 0, 0, 0}));
  EXPECT_EQ(through("gray8", {60, 9}, contrast_row, contrast_prepare), (std::vector<uint8_t>{120, 9}));
  // 16-bit values are stored low byte first: 0x0110 becomes 0x0220, 0x0200 becomes 0x0400, and
  // 0xFFFF clamps instead of wrapping.
  EXPECT_EQ(through("rgb16", {0x10, 0x01, 0, 0x02, 0xFF, 0xFF, 3, 0}, contrast_row, contrast_prepare),
            (std::vector<uint8_t>{0x20, 0x02, 0, 0x04, 0xFF, 0xFF, 3, 0}));
}

TEST_F(ToneRows, GammaTableAndRows) {
  uint8_t t[256];
  // Gamma is given in hundredths, so 100 is 1.0 and changes nothing.
  gamma_build_table(100, t);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(t[i], i);
  gamma_build_table(200, t);
  // 255 * (64 / 255) ^ (1 / 2) = 127.7, cut to 127.
  EXPECT_EQ(t[64], 127);
  // Black has to stay black at any gamma, down to the smallest one, 1.
  for (int32_t g : {1, 50, 200, 300}) {
    gamma_build_table(g, t);
    EXPECT_EQ(t[0], 0) << g;
  }
  gamma_hundredths = 200;
  EXPECT_EQ(through("rgb8", {64, 0, 255, 9}, gamma_row, gamma_prepare), (std::vector<uint8_t>{127, 0, 255, 9}));
  // CMYK: only the black ink.
  EXPECT_EQ(through("cmyk8", {64, 64, 64, 64, 0, 0, 0, 0}, gamma_row, gamma_prepare),
            (std::vector<uint8_t>{64, 64, 64, 127, 0, 0, 0, 0}));
}

TEST_F(ToneRows, WindowsToMacintoshAppliesGammaAndAddsARepeatEntry) {
  const int32_t image = image_of(layout_named("rgb8"), 2, 2, {64, 128, 255, 0});
  // Taken before the call, because the list is shared and may hold entries already.
  const int32_t entries = repeat_action_count;
  image_apply_gamma(image, 81);
  uint8_t t[256];
  gamma_build_table(81, t);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {t[64], t[128], t[255], 0});
  EXPECT_EQ(layer_bytes(image), expected);
  // A gamma below 100 darkens the middle tones.
  EXPECT_LT(t[128], 128);
  EXPECT_EQ(steps(image), 1);
  // A full list does not grow, so the count alone can't prove that an entry was added; the newest
  // name below does.
  ASSERT_EQ(repeat_action_count, std::min(entries + 1, int32_t(max_repeat_actions)));
  string31 newest;
  ASSERT_TRUE(repeat_newest(newest));
  EXPECT_EQ(std::string(newest.view()), "gamma");
}

TEST_F(ToneRows, ExposureGainAndOffset) {
  exposure_gain = 100, exposure_offset = 0;
  EXPECT_EQ(through("rgb8", {10, 100, 200, 7}, exposure_row, exposure_prepare), (std::vector<uint8_t>{20, 200, 255, 7}));
  // The offset counts in tenths of a level: 1000 adds 100, so 10 becomes 110 and 200 clamps to
  // 255.
  exposure_gain = 0, exposure_offset = 1000;
  EXPECT_EQ(through("rgb8", {10, 100, 200, 7}, exposure_row, exposure_prepare), (std::vector<uint8_t>{110, 200, 255, 7}));
  // At 16 bits the same offset adds 100 of the 16-bit steps, so 10 becomes 110 here too.
  EXPECT_EQ(through("gray16", {10, 0, 7, 0}, exposure_row, exposure_prepare), (std::vector<uint8_t>{110, 0, 7, 0}));
}

TEST_F(ToneRows, BalanceLeavesAnUnshiftedChannelAloneAtSixteenBits) {
  balance_red = 100, balance_green = 0, balance_blue = -100;
  // Red 0x4000 doubles to 0x8000 and blue drops to 0. Green 0x1234 must come back exactly, which a
  // detour through 8 bits would not allow.
  EXPECT_EQ(through("rgb16", {0x00, 0x40, 0x34, 0x12, 0xFF, 0xFF, 5, 0}, balance_row),
            (std::vector<uint8_t>{0x00, 0x80, 0x34, 0x12, 0, 0, 5, 0}));
  EXPECT_EQ(through("rgb8", {200, 9, 50, 3}, balance_row), (std::vector<uint8_t>{255, 9, 0, 3}));
}

TEST_F(ToneRows, DesaturateByMethod) {
  struct tdesatcase {
    int32_t method;
    uint8_t grey;
  };
  // Method 1 is the plain mean, (30 + 120 + 150) / 3 = 100. The pixel is far from grey, so that
  // other weightings give other results.
  for (const tdesatcase& c : {tdesatcase{1, 100}, {2, 103}, {3, 102}, {4, 97}, {5, 103}}) {
    desaturate_method = c.method;
    EXPECT_EQ(through("rgb8", {30, 120, 150, 4}, desaturate_row),
              (std::vector<uint8_t>{c.grey, c.grey, c.grey, 4}))
        << c.method;
  }
  desaturate_method = 6;
  // The weights are not scaled to a sum of 1: with three ones the channels simply add up, 100 +
  // 100 + 55 = 255 and 100 + 100 + 54 = 254.
  desaturate_weights[0] = desaturate_weights[1] = desaturate_weights[2] = 1.0f;
  EXPECT_EQ(through("rgb8", {100, 100, 55, 0, 100, 100, 54, 0}, desaturate_row),
            (std::vector<uint8_t>{255, 255, 255, 0, 254, 254, 254, 0}));
  // 65535 + 1 must clamp to 65535; kept in 16 bits it would wrap to 0.
  EXPECT_EQ(through("rgb16", {0xFF, 0xFF, 1, 0, 0, 0, 0, 0}, desaturate_row),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  // Lab: a and b become the signed neutral 0; L stays.
  EXPECT_EQ(through("lab8", {90, 30, 200, 6}, desaturate_row), (std::vector<uint8_t>{90, 0, 0, 6}));
}

TEST_F(ToneRows, DesaturateOnLabRunsAtOnce) {
  const int32_t image = image_of(layout_named("lab8"), 3, 2, {50, 20, 236, 0});
  // No key or click is queued, because Lab has no method to choose and the call returns without
  // opening a dialog.
  image_adjust_desaturate(image, false);
  EXPECT_FALSE(window_in_use(adjust_window));
  EXPECT_EQ(layer_bytes(image), (std::vector<uint8_t>{50, 0, 0, 0, 50, 0, 0, 0, 50, 0, 0, 0, 50, 0, 0, 0, 50, 0, 0, 0,
                                                       50, 0, 0, 0}));
  EXPECT_EQ(steps(image), 1);
}

TEST_F(ToneRows, InvertTwiceRestoresAndCmykInvertsAllInks) {
  for (const char* name : {"rgb8", "cmyk8", "gray16", "rgb16"}) {
    const int32_t image = random_image(layout_named(name), 9, 5, 7);
    const std::vector<uint8_t> before = layer_bytes(image);
    image_adjust_invert(image, false);
    const std::vector<uint8_t> once = layer_bytes(image);
    EXPECT_NE(once, before) << name;
    image_adjust_invert(image, false);
    EXPECT_EQ(layer_bytes(image), before) << name;
    // Restoring the bytes by a second invert is still a change of its own, so there are two steps
    // and not none.
    EXPECT_EQ(steps(image), 2) << name;
  }
  // Each ink becomes 255 minus itself, black included, while the transparency 77 stays.
  EXPECT_EQ(through("cmyk8", {0, 10, 200, 255, 77, 0, 0, 0}, invert_row),
            (std::vector<uint8_t>{255, 245, 55, 0, 77, 0, 0, 0}));
}

TEST_F(ToneRows, ThresholdStartsAtTheTallestBarAndSplitsThere) {
  // Means 30, 91, 91, 254: the bar at 91 is the tallest.
  const std::vector<uint8_t> pixels = {30, 30, 30, 0, 90, 90, 93, 0, 91, 91, 91, 0, 255, 255, 254, 0};
  const int32_t image = image_with(layout_named("rgb8"), 4, 1, pixels);
  // Starts at -1, a value no bar can have, so the check also fails if the probe never ran.
  int32_t opened_at = -1;
  probe([&] { opened_at = threshold_level; });
  key(SDLK_ESCAPE);
  image_adjust_threshold(image);
  EXPECT_EQ(opened_at, 91);
  EXPECT_EQ(layer_bytes(image), pixels);
  EXPECT_EQ(steps(image), 0);
  // A mean equal to the level turns white: at 91 the two middle pixels pass and 30 goes black.
  threshold_level = 91;
  EXPECT_EQ(through("rgb8", pixels, threshold_row),
            (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0}));
  // At level 0 even black passes, so the whole image turns white.
  threshold_level = 0;
  EXPECT_EQ(through("rgb8", {0, 0, 0, 3}, threshold_row), (std::vector<uint8_t>{255, 255, 255, 3}));
  // At 255 only pure white passes; (255, 255, 254) has a mean cut to 254 and goes black.
  threshold_level = 255;
  EXPECT_EQ(through("rgb8", {255, 255, 254, 3, 255, 255, 255, 3}, threshold_row),
            (std::vector<uint8_t>{0, 0, 0, 3, 255, 255, 255, 3}));
}

TEST_F(ToneRows, PosterizeAndToneColours) {
  // Three levels come out as 0, 128 and 255, with the input split at 127 and 254: 126 gives 0, 127
  // and 253 give 128, 254 gives 255.
  posterize_levels = 3;
  EXPECT_EQ(through("rgb8", {0, 126, 127, 0, 253, 254, 255, 9}, posterize_row),
            (std::vector<uint8_t>{0, 0, 128, 0, 128, 255, 255, 9}));
  // With two levels only 255 itself reaches the upper one, so 254 turns black.
  posterize_levels = 2;
  EXPECT_EQ(through("rgb8", {254, 255, 1, 0}, posterize_row), (std::vector<uint8_t>{0, 255, 0, 0}));
  // As many levels as an 8-bit channel has, so each value maps to itself.
  posterize_levels = 256;
  EXPECT_EQ(through("rgb8", {1, 128, 254, 0}, posterize_row), (std::vector<uint8_t>{1, 128, 254, 0}));
  tonecolors_kind = 1, tonecolors_intensity = 255;
  EXPECT_EQ(through("rgb8", {255, 255, 255, 0}, tonecolors_row, tonecolors_prepare),
            (std::vector<uint8_t>{229, 253, 255, 0}));
  // Intensity 0 must give the pixel back unchanged; the table is prepared again because the
  // setting has changed.
  tonecolors_intensity = 0;
  EXPECT_EQ(through("rgb8", {1, 128, 255, 0}, tonecolors_row, tonecolors_prepare),
            (std::vector<uint8_t>{1, 128, 255, 0}));
}

TEST_F(ToneRows, RefusedLayoutsChangeNothingAndSayWhy) {
  struct trefusal {
    const char* layout;
    void (*open)(int32_t);
  };
  // The lambdas give commands with and without a second argument one signature, so that one loop
  // can run them all.
  const trefusal cases[] = {
      {"rgb16", [](int32_t i) { image_adjust_hue(i, false); }},
      {"lab8", [](int32_t i) { image_adjust_balance(i, false); }},
      {"hdr", [](int32_t i) { image_adjust_contrast(i, false); }},
      {"cmyk16", [](int32_t i) { image_adjust_gamma(i, false); }},
      {"lab8", [](int32_t i) { image_adjust_invert(i, false); }},
      {"gray8", [](int32_t i) { image_adjust_threshold(i); }},
      {"rgb16", [](int32_t i) { image_adjust_posterize(i); }},
      {"cmyk8", [](int32_t i) { image_adjust_tonecolors(i); }},
      {"cmyk8", [](int32_t i) { image_adjust_desaturate(i, false); }},
  };
  for (const trefusal& c : cases) {
    const int32_t image = random_image(layout_named(c.layout), 4, 4);
    const std::vector<uint8_t> before = layer_bytes(image);
    // Messages from earlier cases may still be open, so each case is checked for exactly one more
    // than before.
    const size_t shown = shown_messages().size();
    c.open(image);
    EXPECT_FALSE(window_in_use(adjust_window)) << c.layout;
    EXPECT_EQ(layer_bytes(image), before) << c.layout;
    EXPECT_EQ(steps(image), 0) << c.layout;
    EXPECT_EQ(shown_messages().size(), shown + 1) << c.layout;
  }
}

}  // namespace

namespace {

// The hue rows' table conversion gives the colour helpers' hue, saturation and value for every
// 8-bit colour, and with nothing to change a pixel makes the helpers' round trip.
TEST(HueTables, EveryColourConvertsAsTheColourHelpersDo) {
  int32_t mismatches = 0;
  for (int32_t r = 0; r < 256; ++r)
    for (int32_t g = 0; g < 256; ++g)
      for (int32_t b = 0; b < 256; ++b) {
        int32_t h1, s1, v1, h2, s2, v2;
        rgb8_to_hsv8(uint8_t(r), uint8_t(g), uint8_t(b), h1, s1, v1);
        hue_rgb8_to_hsv8(uint8_t(r), uint8_t(g), uint8_t(b), h2, s2, v2);
        // The comparison comes first, so the counter grows only on a difference. All differences
        // are counted but only the first five reported, as the loop covers 256 ^ 3, about 16.8
        // million, colours.
        if ((h1 != h2 || s1 != s2 || v1 != v2) && ++mismatches <= 5)
          ADD_FAILURE() << r << " " << g << " " << b << ": " << h1 << "/" << h2 << " " << s1 << "/" << s2;
        uint8_t back[3];
        const uint8_t in[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
        uint8_t out[3];
        // The expected colour is made by the helpers alone, so an error in the table conversion
        // can't slip into both sides.
        hsv8_to_rgb8(h1, s1, v1, back[0], back[1], back[2]);
        // Here 0 means no change for all three amounts, unlike the settings, where saturation and
        // value rest at 100.
        hue_pixel8(in, out, 0, 0, 0, false);
        if ((out[0] != back[0] || out[1] != back[1] || out[2] != back[2]) && ++mismatches <= 5)
          ADD_FAILURE() << r << " " << g << " " << b << " round trip";
      }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
