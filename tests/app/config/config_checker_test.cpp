// The transparency checkerboard rows: the four patterns, the fixed shades of every format, the
// custom colours converted into each format, and patterns outside 1..4 leaving the rows alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_render.h"

namespace {

// The channel values of pixel i of a row (bytes, words or floats x 1000 by the format).
std::vector<int32_t> pixel(int32_t format, int32_t row, int32_t i) {
  // Rows are indexed by format first, then by the two row kinds, and the pixel size turns i into a
  // byte offset. The tests use pixels 0 to 31.
  const uint8_t* p = background_rows[format][row] + i * checker_pixel_size(format);
  std::vector<int32_t> v;
  switch (format) {
    case checker_rgb16: case checker_cmyk16: case checker_gray16:
      for (int32_t k = 0; k < checker_pixel_size(format) / 2; ++k) {
        uint16_t w;
        // Copied out with memcpy because p is a byte pointer, and reading it as a wider type could
        // break alignment and aliasing rules.
        std::memcpy(&w, p + 2 * k, 2);
        v.push_back(w);
      }
      break;
    case checker_hdr:
      for (int32_t k = 0; k < 4; ++k) {
        float f;
        std::memcpy(&f, p + 4 * k, 4);
        // The cast truncates, so a light shade of 750 means 0.75 is stored; 192 / 255 would show
        // as 752 or 753.
        v.push_back(static_cast<int32_t>(f * 1000));
      }
      break;
    case checker_lab8:
      // a and b are signed in Lab, so a stored 255 reads as -1, while L and the last byte stay
      // unsigned.
      v = {p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]), p[3]};
      break;
    default:
      for (int32_t k = 0; k < checker_pixel_size(format); ++k) v.push_back(p[k]);
  }
  return v;
}

}  // namespace

TEST(CheckerRows, PatternOneAlternatesLightAndDarkInCellsOfEight) {
  image_background = 1;
  build_checker_rows();
  using V = std::vector<int32_t>;
  struct tcase {
    int32_t format;
    V light, dark;
  };
  // These are fixed shades, not conversions: the CMYK formula would turn gray 192 into K = 63
  // alone, not (71, 48, 48, 2). The 16-bit rows are the 8-bit ones times 257, such as 192 * 257 =
  // 49344.
  const tcase cases[] = {
      {checker_rgb8, {192, 192, 192, 0}, {128, 128, 128, 0}},
      {checker_cmyk8, {71, 48, 48, 2, 0, 0, 0, 0}, {122, 94, 94, 46, 0, 0, 0, 0}},
      {checker_gray8, {192, 0}, {128, 0}},
      {checker_lab8, {198, -1, 0, 0}, {128, -1, -1, 0}},
      {checker_rgb16, {49344, 49344, 49344, 0}, {32896, 32896, 32896, 0}},
      {checker_cmyk16, {18247, 12336, 12336, 514, 0, 0, 0, 0}, {31354, 24158, 24158, 11822, 0, 0, 0, 0}},
      {checker_gray16, {49344, 0}, {32896, 0}},
      {checker_hdr, {750, 750, 750, 0}, {500, 500, 500, 0}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.format);
    // First and last pixels of the light cells, 0 to 7 and 16 to 23, so a cell edge off by one
    // fails. Row 1 has the two shades swapped.
    for (int32_t i : {0, 7, 16, 31 - 8}) {
      EXPECT_EQ(pixel(c.format, 0, i), c.light) << i;
      EXPECT_EQ(pixel(c.format, 1, i), c.dark) << i;
    }
    for (int32_t i : {8, 15, 24, 31}) {
      EXPECT_EQ(pixel(c.format, 0, i), c.dark) << i;
      EXPECT_EQ(pixel(c.format, 1, i), c.light) << i;
    }
  }
}

TEST(CheckerRows, PatternsTwoAndThreeUseWhite) {
  image_background = 2;
  build_checker_rows();
  // White takes the places that are dark in pattern one. In CMYK it is no ink at all, and in Lab
  // it is L = 255 with a and b zero.
  EXPECT_EQ(pixel(checker_rgb8, 0, 8), (std::vector<int32_t>{255, 255, 255, 0}));
  EXPECT_EQ(pixel(checker_rgb8, 1, 0), (std::vector<int32_t>{255, 255, 255, 0}));
  EXPECT_EQ(pixel(checker_cmyk8, 1, 0), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixel(checker_lab8, 1, 0), (std::vector<int32_t>{255, 0, 0, 0}));
  image_background = 3;
  build_checker_rows();
  // Pattern three has three shades: row 0 goes from 192 to white and row 1 from 128 to 192, so the
  // second row is not the first one swapped.
  EXPECT_EQ(pixel(checker_gray8, 0, 0), (std::vector<int32_t>{192, 0}));
  EXPECT_EQ(pixel(checker_gray8, 0, 8), (std::vector<int32_t>{255, 0}));
  EXPECT_EQ(pixel(checker_gray8, 1, 0), (std::vector<int32_t>{128, 0}));
  EXPECT_EQ(pixel(checker_gray8, 1, 8), (std::vector<int32_t>{192, 0}));
}

TEST(CheckerRows, PatternFourConvertsTheTwoColoursIntoEachFormat) {
  image_background = 4;
  image_background_color1 = {255, 0, 0};
  image_background_color2 = {10, 20, 33};
  // The rows are built from the settings at this moment, so the pattern and both colours must be
  // set before the call.
  build_checker_rows();
  EXPECT_EQ(pixel(checker_rgb8, 0, 0), (std::vector<int32_t>{255, 0, 0, 0}));
  EXPECT_EQ(pixel(checker_rgb8, 0, 8), (std::vector<int32_t>{10, 20, 33, 0}));
  EXPECT_EQ(pixel(checker_rgb8, 1, 0), (std::vector<int32_t>{10, 20, 33, 0}));
  EXPECT_EQ(pixel(checker_gray8, 0, 0), (std::vector<int32_t>{85, 0}));
  // The second colour's mean is (10 + 20 + 33) / 3 = 21, then widened by 257.
  EXPECT_EQ(pixel(checker_gray16, 0, 8), (std::vector<int32_t>{21 * 257, 0}));
  EXPECT_EQ(pixel(checker_rgb16, 0, 0), (std::vector<int32_t>{65535, 0, 0, 0}));
  EXPECT_EQ(pixel(checker_cmyk8, 0, 0), (std::vector<int32_t>{0, 255, 255, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixel(checker_cmyk16, 0, 0), (std::vector<int32_t>{0, 65535, 65535, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixel(checker_hdr, 0, 0), (std::vector<int32_t>{1000, 0, 0, 0}));
  // Without colour management Lab shows a neutral grey of the colour's mean.
  EXPECT_EQ(pixel(checker_lab8, 0, 0), (std::vector<int32_t>{85, 0, 0, 0}));
}

TEST(CheckerRows, PatternsOutsideOneToFourLeaveTheRows) {
  image_background = 2;
  build_checker_rows();
  // Copies the whole array, every format and both rows, as one run of bytes. Building pattern two
  // first gives it known contents to compare with.
  std::vector<uint8_t> before(&background_rows[0][0][0], &background_rows[0][0][0] + sizeof(background_rows));
  for (int32_t style : {0, 5, -1}) {
    image_background = style;
    build_checker_rows();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), &background_rows[0][0][0])) << style;
  }
}
