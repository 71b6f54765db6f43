// The ellipse coverage mask: hard-edged and 16-fold anti-aliased, mirrored top to bottom, the
// middle row of odd heights, and no mask for an empty box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image/kernels/ellipse_mask.h"

namespace {

// Masks are stored row by row: with width 10, column 2 of row 1 is byte 12. Both factors are
// widened before multiplying, and the caller must keep x and y inside the mask.
uint8_t at(const std::vector<uint8_t>& mask, int32_t width, int32_t x, int32_t y) {
  return mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

// The hard mask's row as text: '#' set, '.' clear.
std::string row_text(const std::vector<uint8_t>& mask, int32_t width, int32_t y) {
  std::string text;
  // A value between 0 and 255 becomes '?', which matches no expected row, so stray smoothing in a
  // hard mask shows in the failure text.
  for (int32_t x = 0; x < width; ++x) text += at(mask, width, x, y) == 255 ? '#' : (at(mask, width, x, y) == 0 ? '.' : '?');
  return text;
}

}  // namespace

TEST(EllipseMask, EmptyBoxGivesNoMask) {
  EXPECT_TRUE(ellipse_mask(0, 10, 16).empty());
  EXPECT_TRUE(ellipse_mask(10, 0, 1).empty());
  EXPECT_TRUE(ellipse_mask(-3, 5, 16).empty());
}

TEST(EllipseMask, OnePixelAndOneRowAreFull) {
  // Braces give a vector holding the single byte 255; the parentheses further down give a count
  // and a value, such as six bytes of 255.
  EXPECT_EQ(ellipse_mask(1, 1, 16), std::vector<uint8_t>{255});
  EXPECT_EQ(ellipse_mask(1, 1, 1), std::vector<uint8_t>{255});
  EXPECT_EQ(ellipse_mask(6, 1, 1), std::vector<uint8_t>(6, 255));
  EXPECT_EQ(ellipse_mask(6, 1, 16), std::vector<uint8_t>(6, 255));
  const std::vector<uint8_t> column = ellipse_mask(1, 9, 1);
  EXPECT_EQ(column, std::vector<uint8_t>(9, 255)) << "width 1 is a one-pixel column";
}

TEST(EllipseMask, HardTenByTenLeansOneSubPixelRight) {
  const std::vector<uint8_t> m = ellipse_mask(10, 10, 1);
  ASSERT_EQ(m.size(), 100u);
  // Row 1 covers columns 2 to 8, leaving two clear pixels on the left and one on the right. Top
  // and bottom rows still match exactly.
  const char* rows[10] = {".....#....", "..#######.", ".#########", "##########", "##########",
                          "##########", "##########", ".#########", "..#######.", ".....#...."};
  for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(row_text(m, 10, y), rows[y]) << "row " << y;
}

TEST(EllipseMask, SmoothTenByTenHasItsCoverage) {
  const std::vector<uint8_t> m = ellipse_mask(10, 10, 16);
  // Columns 2 to 7 of the top row. Each right-hand value is a little above its mirror partner: 82
  // against 73, 191 against 186, 238 against 236. The middle rows lean the same way, 254 against
  // 246.
  const uint8_t row0[6] = {73, 186, 236, 238, 191, 82};
  for (int32_t x = 2; x <= 7; ++x) EXPECT_EQ(at(m, 10, x, 0), row0[x - 2]) << "column " << x;
  for (int32_t y : {4, 5}) {
    EXPECT_EQ(at(m, 10, 0, y), 246) << "row " << y;
    EXPECT_EQ(at(m, 10, 9, y), 254) << "row " << y;
  }
  // Five rows are enough, since each is compared with its partner: row 0 with 9, up to row 4 with
  // 5.
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(at(m, 10, x, y), at(m, 10, x, 9 - y)) << x << "," << y;
}

TEST(EllipseMask, OddHeightsGetAFullMiddleRow) {
  const std::vector<uint8_t> m = ellipse_mask(7, 7, 16);
  // Row 3 of 7 is its own mirror image (6 - 3 = 3), so it has no partner to be copied from or to.
  for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(at(m, 7, x, 3), 255);
  EXPECT_LT(at(m, 7, 0, 0), 255);
}

TEST(EllipseMask, FourByFourIsSymmetricTopToBottomAndLeansAtMostOneSubColumn) {
  const std::vector<uint8_t> m = ellipse_mask(4, 4, 16);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(at(m, 4, x, y), at(m, 4, x, 3 - y)) << x << "," << y;
      // Both span ends are included, so each of the 16 sub-rows reaches one sub-column further
      // right than left: 16 x 255 / 256 at most.
      EXPECT_LE(std::abs(at(m, 4, x, y) - at(m, 4, 3 - x, y)), 16) << x << "," << y;
    }
  EXPECT_GT(at(m, 4, 1, 1), at(m, 4, 0, 0)) << "the corner is covered least";
}
