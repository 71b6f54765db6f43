// The histogram block: bins per colour model and depth, the HDR scale and its bins, totals and
// maxima, the range text, the normalised heights, and the window's channel and level readout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "adjust/tones/histogram.h"
#include "../adjust_fixture.h"
#include "gui/windows/window_table.h"

namespace {

// One block serves several counts within a test, so histogram_create must clear what the previous
// image left in it.
class HistogramCounts : public AdjustTest {
 protected:
  thistogram block{};
  void count(int32_t image) { histogram_create(image, block); }
};

std::vector<uint8_t> word_pixel(std::initializer_list<int32_t> words, int32_t size) {
  std::vector<uint8_t> p(size_t(size), 0);
  size_t i = 0;
  // Each word goes in low byte first, so 256 becomes 0, 1, and masking gives negative words their
  // two's complement bytes. The size must hold two bytes per word, since nothing checks it; bytes
  // beyond the words stay 0.
  for (int32_t w : words) p[i] = uint8_t(w & 0xff), p[i + 1] = uint8_t((w >> 8) & 0xff), i += 2;
  return p;
}

std::vector<uint8_t> float_pixel(float r, float g, float b) {
  std::vector<uint8_t> p(16, 0);
  const float v[3] = {r, g, b};
  // Three floats fill 12 of the pixel's 16 bytes, and the last four stay zero.
  std::memcpy(p.data(), v, 12);
  return p;
}

TEST_F(HistogramCounts, OneRgbColourCountsInItsBinsAndTheLuminanceBin) {
  count(image_of(layout_named("rgb8"), 10, 10, {10, 20, 30, 0}));
  EXPECT_EQ(block.counts[0][10], 100);
  EXPECT_EQ(block.counts[1][20], 100);
  EXPECT_EQ(block.counts[2][30], 100);
  // The luminance agrees with the weights 0.2126, 0.7152 and 0.0722: 2.13 + 14.30 + 2.17 = 18.6,
  // rounded to 19. Weights of 0.30, 0.59 and 0.11 would give 18.1 and another bin.
  EXPECT_EQ(block.counts[3][19], 100);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(block.totals[k], 100);
    EXPECT_EQ(block.maxima[k], 100);
  }
  EXPECT_EQ(block.pixel_count, 100);
  EXPECT_EQ(block.range_marks[0], -1);
  EXPECT_EQ(block.range_marks[1], -1);
  EXPECT_EQ(block.hdr_scale, 0.0f);
}

TEST_F(HistogramCounts, SixteenBitsDivideBy257AndLabCountsSigned) {
  struct tcase {
    const char* layout;
    std::vector<uint8_t> pixel;
    int32_t array, bin;
  };
  // The division truncates, so 256 / 257 falls in bin 0. Signed a and b are shifted by 128 after
  // it, which puts -1 in bin 127. Array 3 takes gray's only channel and CMYK's cyan, while the
  // remaining channels start at array 0.
  const tcase cases[] = {
      {"gray16", word_pixel({65535}, 4), 3, 255},
      {"gray16", word_pixel({257}, 4), 3, 1},
      {"gray16", word_pixel({256}, 4), 3, 0},
      {"lab8", {50, 0xff, 0, 0}, 0, 127},  // a = -1
      {"lab8", {50, 0, 0x80, 0}, 1, 0},    // b = -128
      {"lab8", {50, 0, 0, 0}, 0, 128},     // a = 0
      {"lab16", word_pixel({65535, 0xffff & -258, 0}, 8), 0, 127},  // a = -258 -> -1 + 128
      {"cmyk8", {1, 2, 3, 4, 0, 0, 0, 0}, 3, 1},  // cyan in the fourth array
      {"cmyk8", {1, 2, 3, 4, 0, 0, 0, 0}, 0, 2},  // magenta in the first
      {"rgb16", word_pixel({65535, 257, 256}, 8), 0, 255},
  };
  for (const tcase& c : cases) {
    count(image_of(layout_named(c.layout), 3, 2, c.pixel));
    // The image has 3 x 2 = 6 pixels. Some neighbouring cases use the same bin, so counts carried
    // over from the case before would give 12.
    EXPECT_EQ(block.counts[c.array][c.bin], 6) << c.layout << " array " << c.array << " bin " << c.bin;
  }
}

TEST_F(HistogramCounts, HdrValuesAboveOneSpreadOverTheUpperBinsUpToTheLargestLuminance) {
  std::vector<uint8_t> bytes;
  for (float v : {2.0f, 1.5f, 1.0f, 0.5f}) {
    const std::vector<uint8_t> p = float_pixel(v, v, v);
    bytes.insert(bytes.end(), p.begin(), p.end());
  }
  count(image_with(layout_named("hdr"), 4, 1, bytes));
  EXPECT_FLOAT_EQ(block.hdr_luminance_maximum, 2.0f);
  // The 255 steps of the upper half cover the distance from 1.0 to the largest luminance, 2.0, so
  // the scale is 255 / (2 - 1).
  EXPECT_FLOAT_EQ(block.hdr_scale, 255.0f);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(block.counts[k][511], 1) << k;
    // Values above 1.0 start at bin 256: 1.5 gives 256 + 0.5 x 255 = 383.5, rounded to 384, and
    // 2.0 gives 256 + 255 = 511, the last bin.
    EXPECT_EQ(block.counts[k][384], 1) << k;
    EXPECT_EQ(block.counts[k][255], 1) << k;
    EXPECT_EQ(block.counts[k][128], 1) << k;  // round(127.5) to even
    EXPECT_EQ(block.totals[k], 4) << k;
  }
  char text[64];
  histogram_range_text(block, color_model_hdr, 1, text, sizeof text);
  EXPECT_STREQ(text, "0 to 2");
}

TEST(HistogramBins, EveryHdrValueFallsWithinTheBlock) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct tcase {
    float v, scale;
    int32_t bin;
  };
  // NaN and negatives go to bin 0, and values beyond the scale, infinity included, stop at 511.
  // Where the scale is zero or negative, anything above 1.0 goes to 256, the first upper bin.
  const tcase cases[] = {{nan, 255.0f, 0}, {-0.5f, 255.0f, 0}, {0.0f, 255.0f, 0},  {1.0f, 255.0f, 255},
                         {1.5f, 255.0f, 384}, {2.0f, 255.0f, 511}, {7.0f, 255.0f, 511}, {inf, 255.0f, 511},
                         {3.0f, 0.0f, 256}, {1.2f, -4.0f, 256}};
  for (const tcase& c : cases) EXPECT_EQ(histogram_hdr_bin(c.v, c.scale), c.bin) << c.v << " at " << c.scale;
}

TEST_F(HistogramCounts, AnHdrImageNoBrighterThanOneHasNoScale) {
  count(image_of(layout_named("hdr"), 2, 2, float_pixel(0.4f, 1.2f, 0.1f)));  // Lmax 0.95, green 1.2
  EXPECT_EQ(block.hdr_scale, 0.0f);
  // Green exceeds 1.0 although the luminance does not, so there is no scale to spread it with and
  // all four pixels land in the first upper bin.
  EXPECT_EQ(block.counts[1][256], 4);
}

TEST_F(HistogramCounts, RangeTextsGiveTheOccupiedLevels) {
  count(image_of(layout_named("gray8"), 2, 2, {40, 0}));
  char text[64];
  // Gray has one channel, so channel 2 is empty and the text keeps the lowest level at 255 and the
  // highest at 0, an inverted range.
  histogram_range_text(block, color_model_gray, 2, text, sizeof text);
  EXPECT_STREQ(text, "255 to 0") << "an empty channel";
  histogram_range_text(block, color_model_gray, 1, text, sizeof text);
  EXPECT_STREQ(text, "40 to 40");
  count(image_of(layout_named("rgb8"), 2, 2, {0, 40, 255, 0}));
  histogram_range_text(block, color_model_rgb, 2, text, sizeof text);
  EXPECT_STREQ(text, "0 to 0");
  histogram_range_text(block, color_model_rgb, 4, text, sizeof text);
  EXPECT_STREQ(text, "255 to 255");
  count(image_of(layout_named("lab8"), 2, 2, {50, 0xff, 3, 0}));
  // Lab's a and b are printed as signed values, the bin less 128: bin 127 reads -1 and bin 131
  // reads 3.
  histogram_range_text(block, color_model_lab, 2, text, sizeof text);
  EXPECT_STREQ(text, "-1 to -1");
  histogram_range_text(block, color_model_lab, 3, text, sizeof text);
  EXPECT_STREQ(text, "3 to 3");
}

TEST(HistogramHeights, ABarIsTheCountDividedByAPartOfTheMaximum) {
  thistogram block{};
  block.maxima[0] = 95, block.counts[0][3] = 95, block.counts[0][4] = 7;
  block.maxima[1] = 1000, block.counts[1][9] = 1000, block.counts[1][10] = 100;
  histogram_normalise(block);
  // 95 div 96 is 0, which cannot serve as a divisor, so a small maximum leaves the counts as they
  // are. With 1000 the divisor is 10, and the integer division lets the tallest bar reach 100,
  // above 96.
  EXPECT_EQ(block.normalised[0][3], 95);
  EXPECT_EQ(block.normalised[0][4], 7);
  EXPECT_EQ(block.normalised[1][9], 100);  // 1000 div (1000 div 96)
  EXPECT_EQ(block.normalised[1][10], 10);
}

TEST_F(HistogramCounts, TheWindowStartsOnTheFirstChannelAndReadsOutTheHoveredLevel) {
  const int32_t image = image_of(layout_named("lab8"), 4, 4, {50, 0xff, 0, 0});
  // A channel other than the first is set beforehand, so the 1 expected after opening must come
  // from open_histogram.
  adjust_channel = 3;
  open_histogram(image);
  ASSERT_TRUE(window_in_use(histogram_window));
  EXPECT_EQ(adjust_channel, 1);
  EXPECT_EQ(window_table[histogram_window].title.str(), "Histogram");
  adjust_channel = 2;
  // Level 0 is drawn at x = 7, so 7 + 127 is level 127. At x = 300 the level would be 293, past
  // 255, and the readout goes to -1 for none.
  window_table[histogram_window].hover_proc(7 + 127, 100);
  EXPECT_EQ(histogram_level, 127);
  window_table[histogram_window].hover_proc(300, 100);
  EXPECT_EQ(histogram_level, -1);
  window_table[histogram_window].close_proc();
  EXPECT_FALSE(window_in_use(histogram_window));
  EXPECT_EQ(histogram_block, nullptr);
}

}  // namespace
