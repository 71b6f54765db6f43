// The one-step corrections: auto levels' ranges and its already-stretched message, auto contrast's
// mapping, auto colour balance's shifts with clamping, auto white balance on neutral and tinted Lab,
// and the layouts each refuses before any step.
#include <gtest/gtest.h>

#include "adjust/tones/auto_corrections.h"
#include "../adjust_fixture.h"

namespace {

// Checks the corrections that run at once, without a dialog, on images whose pixel values make the
// expected result easy to work out by hand. The arithmetic helpers (ranges, contrast mapping,
// balance and white balance shifts) are tested directly with plain numbers, and the image_adjust_
// calls then on whole layers, together with the history steps and messages they leave.
// close_messages() clears earlier messages, so that a test can count those of one call.
class AutoCorrections : public AdjustTest {
 protected:
  void close_messages() {
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && window_table[w].close_proc == message_ok) close_window(w);
    // Deferred messages are dropped too, so that none from an earlier call can be counted with the
    // next one's.
    deferred_message_count = 0;
  }
};

// An 8-bit RGB image whose every column holds one level from..to in all three channels, 31 rows
// high, so each level's count is above 30.
std::vector<uint8_t> ramp(int32_t from, int32_t to) {
  std::vector<uint8_t> bytes;
  // The rows repeat the same ramp, so each level occurs exactly 31 times per channel, just over
  // the limit of 30.
  for (int32_t y = 0; y < 31; ++y)
    for (int32_t v = from; v <= to; ++v) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 0});
  return bytes;
}

TEST_F(AutoCorrections, AutoLevelsStretchesTheWellPopulatedRange) {
  // 231 columns, which has to equal the number of levels ramp(10, 240) writes in a row.
  const int32_t width = 240 - 10 + 1;
  const int32_t image = image_with(layout_named("rgb8"), width, 31, ramp(10, 240));
  image_adjust_autolevels(image);
  const std::vector<uint8_t> after = layer_bytes(image);
  EXPECT_EQ(after[0], 0);
  // The last pixel of the first row holds level 240, the top of the range, and goes to 255 as
  // level 10 goes to 0.
  EXPECT_EQ(after[size_t(width - 1) * 4], 255);
  EXPECT_EQ(after[size_t(width - 1) * 4 + 3], 0) << "transparency untouched";
  EXPECT_EQ(steps(image), 1);
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(AutoCorrections, AnAlreadyStretchedImageGetsTheMessageAndNoStep) {
  // Levels 0 and 255 are both well populated, so the range found is already the full one and there
  // is nothing to stretch.
  const int32_t image = image_with(layout_named("rgb8"), 256, 31, ramp(0, 255));
  const std::vector<uint8_t> before = layer_bytes(image);
  image_adjust_autolevels(image);
  EXPECT_EQ(layer_bytes(image), before);
  EXPECT_EQ(steps(image), 0);
  const std::vector<std::string> messages = shown_messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("already processed with auto levels"), std::string::npos) << messages[0];
}

TEST(AutoRanges, AChannelOfSparseLevelsStaysWhileTheOthersStretch) {
  static int32_t counts[4][256] = {};
  // 31 is the smallest count that makes a level part of the range, hence 20 to 200 for channel 0.
  for (int32_t v = 20; v <= 200; ++v) counts[0][v] = 31;
  counts[1][5] = 30, counts[1][250] = 30;  // never above 30
  int32_t low[4], high[4];
  // True because one channel can be stretched; the sparse channel gets 0 to 255, which leaves it
  // as it is.
  ASSERT_TRUE(autolevels_ranges(counts, 2, low, high));
  EXPECT_EQ(low[0], 20);
  EXPECT_EQ(high[0], 200);
  EXPECT_EQ(low[1], 0);
  EXPECT_EQ(high[1], 255);
}

TEST(AutoContrast, TheFixedRangeStretchesToTheFullOne) {
  // The range 32 to 223 maps linearly to 0 to 255 and clamps outside it: 33 gives 1 * 255 / 191 =
  // 1.3, so 1, and 128 gives 96 * 255 / 191 = 128.2, so 128.
  const std::pair<int32_t, int32_t> bytes[] = {{0, 0}, {32, 0}, {33, 1}, {128, 128}, {223, 255}, {250, 255}};
  for (auto [in, out] : bytes) EXPECT_EQ(autocontrast8(uint8_t(in)), out) << in;
  // The 8-bit limits times 257: 32 * 257 = 8224 and, below, 223 * 257 = 57311.
  EXPECT_EQ(autocontrast16(8224), 0);
  EXPECT_EQ(autocontrast16(57311), 65535);
  EXPECT_EQ(autocontrast16(65535), 65535);
  // 0.1 is under the low limit of 32 / 255, about 0.125, so it clamps to 0.
  EXPECT_FLOAT_EQ(autocontrast_float(0.1f), 0.0f);
  EXPECT_GT(autocontrast_float(2.0f), 2.0f) << "no upper clamp on HDR";
}

TEST_F(AutoCorrections, AutoContrastChangesRgbAndCmykChannelsOnly) {
  const int32_t rgb = image_of(layout_named("rgb8"), 2, 2, {32, 128, 223, 77});
  image_adjust_autocontrast(rgb);
  const std::vector<uint8_t> rgb_after = layer_bytes(rgb);
  EXPECT_EQ(std::vector<uint8_t>(rgb_after.begin(), rgb_after.begin() + 4), (std::vector<uint8_t>{0, 128, 255, 77}));
  // A CMYK pixel takes 8 bytes here: four inks, then the transparency 9, which must stay. Ink 240
  // lies above 223 and clamps to 255.
  const int32_t cmyk = image_of(layout_named("cmyk8"), 2, 2, {32, 128, 223, 240, 9, 0, 0, 0});
  image_adjust_autocontrast(cmyk);
  const std::vector<uint8_t> cmyk_after = layer_bytes(cmyk);
  EXPECT_EQ(std::vector<uint8_t>(cmyk_after.begin(), cmyk_after.begin() + 8),
            (std::vector<uint8_t>{0, 128, 255, 255, 9, 0, 0, 0}));
}

TEST(AutoBalance, TheStrongestChannelLosesAndTheWeakestGains) {
  struct tcase {
    int64_t r, g, b;
    int32_t shift[3];
  };
  // The three sums and the shifts expected. A tie for strongest takes nothing from either: (200,
  // 200, 100) only raises blue. Three equal sums shift nothing.
  const tcase cases[] = {{300, 200, 100, {-16, 0, 16}}, {100, 300, 200, {16, -16, 0}},
                         {200, 200, 100, {0, 0, 16}},   {100, 100, 100, {0, 0, 0}}};
  for (const tcase& c : cases) {
    int32_t shift[3];
    autobalance_shifts(c.r, c.g, c.b, shift);
    EXPECT_EQ(std::vector<int32_t>(shift, shift + 3), std::vector<int32_t>(c.shift, c.shift + 3)) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(AutoCorrections, AutoBalanceShiftsAndClamps) {
  // Sums: red 258, green 200, blue 260: blue loses 16, green gains 16.
  const int32_t image = image_with(layout_named("rgb8"), 2, 1, {250, 100, 10, 5, 8, 100, 250, 6});
  image_adjust_autobalance(image, false);
  // Blue 10 - 16 would be -6 and clamps to 0, while 250 - 16 gives 234; red and the transparency
  // stay.
  EXPECT_EQ(layer_bytes(image), (std::vector<uint8_t>{250, 116, 0, 5, 8, 116, 234, 6}));
  EXPECT_EQ(steps(image), 1);
  const int32_t neutral = image_of(layout_named("rgb8"), 3, 3, {90, 90, 90, 0});
  const std::vector<uint8_t> before = layer_bytes(neutral);
  image_adjust_autobalance(neutral, false);
  EXPECT_EQ(layer_bytes(neutral), before);
}

TEST_F(AutoCorrections, WhiteBalanceKeepsNeutralLabNeutralAndMovesATintBack) {
  // Nothing to move: a neutral layer, and a tinted one whose pixels are black (the shift scales
  // with the lightness), keep their bytes and get no history step.
  for (const std::vector<uint8_t>& pixel : {std::vector<uint8_t>{200, 0, 0, 0}, std::vector<uint8_t>{0, 20, 236, 0}}) {
    // In Lab a and b are signed bytes, so 236 stands for -20.
    const int32_t still = image_of(layout_named("lab8"), 4, 4, pixel);
    const std::vector<uint8_t> before = layer_bytes(still);
    image_adjust_whitebalance(still);
    EXPECT_EQ(layer_bytes(still), before) << int(pixel[0]);
    EXPECT_EQ(steps(still), 0) << int(pixel[0]);
    EXPECT_EQ(image_table[still].modified, 0) << int(pixel[0]);
  }
  double da = 0, db = 0;
  // The sums are of 16 pixels with 128 added to each value: the averages 148 and 118 lie 20 above
  // and 10 below neutral, and the shifts are the opposite amounts.
  whitebalance_shifts(16 * (20 + 128), 16 * (128 - 10), 16, da, db);
  EXPECT_DOUBLE_EQ(da, -20.0);
  EXPECT_DOUBLE_EQ(db, 10.0);
  const int32_t tinted = image_of(layout_named("lab8"), 4, 4, {255, 20, uint8_t(-10), 0});
  image_adjust_whitebalance(tinted);
  const std::vector<uint8_t> after = layer_bytes(tinted);
  EXPECT_EQ(after[0], 255);
  EXPECT_LT(int8_t(after[1]), 20);
  EXPECT_GT(int8_t(after[2]), -10);
  // The tinted layer is uniform, so its average is the pixel itself, and the shift of -20 worked
  // out above applies here as well.
  EXPECT_EQ(int8_t(after[1]), whitebalance_value(255, 20, -20.0));
}

TEST_F(AutoCorrections, EachCorrectionRefusesTheLayoutsItDoesNotChangeBeforeAnyStep) {
  struct tcase {
    const char* what;
    void (*run)(int32_t);
    const char* layout;
  };
  const tcase cases[] = {
      {"auto levels", image_adjust_autolevels, "hdr"},
      {"auto contrast", image_adjust_autocontrast, "lab8"},
      {"auto contrast", image_adjust_autocontrast, "gray16"},
      {"auto colour balance", [](int32_t i) { image_adjust_autobalance(i, false); }, "rgb16"},
      {"auto colour balance", [](int32_t i) { image_adjust_autobalance(i, false); }, "cmyk8"},
      {"auto white balance", image_adjust_whitebalance, "rgb8"},
      {"auto white balance", image_adjust_whitebalance, "lab16"},
  };
  // A fresh image per case keeps the step count at 0 unless this call adds one, and closing old
  // messages first makes the expected count exactly 1.
  for (const tcase& c : cases) {
    const int32_t image = random_image(layout_named(c.layout), 6, 6);
    const std::vector<uint8_t> before = layer_bytes(image);
    close_messages();
    c.run(image);
    EXPECT_EQ(layer_bytes(image), before) << c.what << " on " << c.layout;
    EXPECT_EQ(steps(image), 0) << c.what << " on " << c.layout;
    EXPECT_EQ(shown_messages().size(), 1u) << c.what << " on " << c.layout;
  }
}

}  // namespace
