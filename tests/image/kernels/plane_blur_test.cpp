// The Gaussian softening of 8-bit planes: its reach per radius, the uniform planes, the symmetric
// spread of one pixel, the enlarged copy, and radius 0.
#include <gtest/gtest.h>

#include "image/kernels/ellipse_mask.h"
#include "image/kernels/plane_blur.h"
#include "image/kernels/plane_size.h"

// The reach is how many pixels the blur extends to each side. It grows in steps: the listed radii
// up to 8 give 1, and 9 to 11 give 2. The buffer must have room for blur_kernel_taps weights.
TEST(PlaneBlur, ReachFollowsTheRadius) {
  float w[blur_kernel_taps];
  const struct {
    int32_t radius, reach;
  } cases[] = {{1, 1}, {5, 1}, {8, 1}, {9, 2}, {10, 2}, {11, 2}, {20, 5}, {30, 8}, {50, 14}, {100, 30}, {127, 38}};
  for (const auto& c : cases) EXPECT_EQ(build_blur_kernel(c.radius, w), c.reach) << "radius " << c.radius;
}

TEST(PlaneBlur, UniformPlanesLoseOnlyWhatTheCentreWeightLacks) {
  for (int32_t radius = 1; radius <= 100; ++radius) {
    // The larger radii reach far past this 12 by 9 plane (radius 100 reaches 30 pixels), so the
    // repeated border supplies many of the samples. Byte 50 is column 2 of row 4, and the first
    // byte is a corner.
    std::vector<uint8_t> full(12 * 9, 255), empty(12 * 9, 0);
    blur_plane8(full.data(), 12, 9, radius);
    blur_plane8(empty.data(), 12, 9, radius);
    uint8_t expected = 255;
    // At these few radii the weights add up to slightly less than one, so a full plane darkens
    // evenly, at worst from 255 to 243 at radius 8.
    if (radius == 6 || radius == 10 || radius == 14) expected = 253;
    if (radius == 11) expected = 251;
    if (radius == 7) expected = 249;
    if (radius == 8) expected = 243;
    EXPECT_EQ(full[50], expected) << "radius " << radius;
    EXPECT_EQ(full.front(), expected) << "radius " << radius << ": the border repeats itself";
    EXPECT_EQ(empty[50], 0) << "radius " << radius;
  }
}

TEST(PlaneBlur, OnePixelSpreadsSymmetrically) {
  std::vector<uint8_t> plane(9 * 9, 0);
  plane[4 * 9 + 4] = 255;
  // Radius 30 reaches 8 pixels, so from the centre at (4, 4) the spread runs past all four
  // borders.
  blur_plane8(plane.data(), 9, 9, 30);
  EXPECT_LT(plane[4 * 9 + 4], 255);
  EXPECT_GT(plane[4 * 9 + 3], 0);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      // Left-right symmetry together with the swap of x and y below also gives top-bottom
      // symmetry, so that needs no check of its own.
      EXPECT_EQ(plane[y * 9 + x], plane[y * 9 + (8 - x)]);
      EXPECT_EQ(plane[y * 9 + x], plane[x * 9 + y]);
    }
}

TEST(PlaneBlur, GrowingAddsTheReachOnEverySideAndLeavesTheInput) {
  std::vector<uint8_t> mask(10 * 6, 255);
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> grown = blur_plane8_grow(mask.data(), 10, 6, 10, w, h);
  // Radius 10 has a reach of 2, added on both sides: 10 + 4 = 14 wide and 6 + 4 = 10 high, 140
  // bytes in all.
  EXPECT_EQ(w, 14);
  EXPECT_EQ(h, 10);
  ASSERT_EQ(grown.size(), 140u);
  EXPECT_EQ(mask, std::vector<uint8_t>(60, 255));
  EXPECT_GT(grown[0], 0) << "the edge spreads outwards";
  EXPECT_LT(grown[0], grown[5 * 14 + 7]);
}

TEST(PlaneBlur, RadiusZeroKeepsTheMaskInsideAOnePixelBorder) {
  const std::vector<uint8_t> mask = {10, 20, 30, 40, 50, 60};
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> same = soften_mask(mask.data(), 3, 2, 0, w, h);
  // Even without any blur soften_mask adds one pixel on each side: 3 + 2 = 5 and 2 + 2 = 4.
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 4);
  const std::vector<uint8_t> expected = {0, 0,  0,  0,  0, 0, 10, 20, 30, 0,
                                         0, 40, 50, 60, 0, 0, 0,  0,  0,  0};
  EXPECT_EQ(same, expected);
  std::vector<uint8_t> in_place = mask;
  EXPECT_EQ(blur_plane8(in_place.data(), 3, 2, 0), 1);
  EXPECT_EQ(in_place, mask);
  EXPECT_TRUE(blur_plane8_grow(mask.data(), 0, 2, 5, w, h).empty());
  // w held 5 from the call above, so the 0 shows that a refused call resets the size.
  EXPECT_EQ(w, 0);
}

// Every plane maker refuses a plane past the size rule before allocating it, and says so by an
// empty result with sizes 0.
TEST(PlaneBlur, PlanesPastTheSizeRuleAreRefusedBeforeAllocating) {
  const uint8_t one = 255;
  int32_t w = 9, h = 9;
  // The 1 by 1 plane grows by 2 on each side to 5 by 5, which also leaves w and h non-zero for the
  // refusal checked next.
  EXPECT_TRUE(blur_plane8_grow(&one, 1, 1, 10, w, h).size() == 25u) << "a small plane is made";
  EXPECT_TRUE(ellipse_mask(40000, 40000, 16).empty());
  // The claimed size is refused before a byte of the input is read.
  EXPECT_TRUE(blur_plane8_grow(&one, 16300, 16300, 10, w, h).empty());
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(pad_plane8(&one, 1, 1, 40000, 40000).empty());
  const std::vector<uint8_t> wide(16300, 255);
  std::vector<uint8_t> grown = blur_plane8_grow(wide.data(), 16300, 1, 10, w, h);
  // 16300 + 4 by 1 + 4. One side beyond 16256 is accepted here, so the rule does not limit the
  // sides alone.
  EXPECT_EQ(grown.size(), 16304u * 5u) << "a long thin plane is made";
  EXPECT_FALSE(plane_size_ok(16300, 16300));
  EXPECT_TRUE(plane_size_ok(16256, 16256));
  // The product would be 2 to the power 80, beyond 64 bits, so the check cannot rely on a plain
  // multiplication.
  EXPECT_FALSE(plane_size_ok(int64_t{1} << 40, int64_t{1} << 40)) << "the product overflows";
  EXPECT_FALSE(plane_size_ok(0, 5));
}
