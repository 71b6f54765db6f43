// The Gaussian blur and unsharp-mask dabs: the kernel's reach is the plane blur's, "Sharpen amount"
// 25 lays each pixel back over itself, transparency is pulled in at the layer's edge, a non-square
// stamp filters its columns over their own height, coverage 0 is left alone, and one scratch serves
// the stroke. Also the largest stamps with Smear and the widest blur, which the sanitizer build runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image/kernels/plane_blur.h"
#include "brushfx_fixture.h"

namespace {

class BrushBlur : public BrushFxTest {
 protected:
  void SetUp() override {
    BrushFxTest::SetUp();
    if (HasFatalFailure()) return;
    brushfx_blur_radius = 20;
    brushfx_sharpen_amount = 26;
  }
  void TearDown() override {
    finish_brush_apply();
    BrushFxTest::TearDown();
  }
  // Opaque pixels of a fixed pseudo-random pattern.
  static int32_t speckled_image(int32_t width, int32_t height) {
    const int32_t image = rgb_image(width, height, 0, 0, 0);
    tbytes all;
    uint32_t s = 99;
    for (int32_t i = 0; i < width * height; ++i) {
      s = s * 1103515245u + 12345u;
      all.insert(all.end(), {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), 0});
    }
    write_layer(image, 1, all);
    return image;
  }
};

TEST_F(BrushBlur, TheKernelReachIsThePlaneBlursReach) {
  install_solid_stamp(3, 3);
  rgb_image(4, 4, 0, 0, 0);
  for (int32_t radius : {1, 8, 9, 11, 20, 50, 100, 200}) {
    brushfx_blur_radius = radius;
    ASSERT_NE(dab_of(1), nullptr);
    float weights[blur_kernel_taps];
    EXPECT_EQ(brushfx_kernel_taps, build_blur_kernel(radius, weights)) << radius;
  }
  brushfx_blur_radius = 100;
  dab_of(2);
  EXPECT_EQ(brushfx_kernel_taps, 30);
}

TEST_F(BrushBlur, SharpenAmount25LaysEachPixelBackOverItself) {
  brushfx_sharpen_amount = 25;
  install_stamp(3, 3, {255, 128, 255, 40, 255, 2, 255, 255, 255});
  const int32_t image = speckled_image(12, 12);
  const tbytes before = layer_pixels(image, 1);
  const tdabproc dab = dab_of(2);
  dab(5, 5);
  dab(6, 7);
  const tbytes after = layer_pixels(image, 1);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_LE(std::abs(after[i] - before[i]), 1) << i;
}

TEST_F(BrushBlur, SharpeningPushesAwayFromTheBlur) {
  brushfx_sharpen_amount = 100;
  install_solid_stamp(3, 3);
  const int32_t image = rgb_image(9, 9, 100, 100, 100);
  write_layer(image, 1, [] {
    tbytes all(81 * 4, 0);
    for (size_t i = 0; i < all.size(); i += 4) all[i] = all[i + 1] = all[i + 2] = 100;
    all[(4 * 9 + 4) * 4] = 200;
    return all;
  }());
  dab_of(2)(4, 4);
  EXPECT_EQ(pixel_at(image, 1, 4, 4)[0], 255) << "the bright pixel grows by four times its lead";
  EXPECT_LT(pixel_at(image, 1, 3, 4)[0], 100) << "its neighbours fall below the grey";
}

TEST_F(BrushBlur, TransparencyIsPulledInAtTheLayersEdge) {
  install_solid_stamp(5, 5);
  const int32_t image = rgb_image(20, 20, 0, 0, 0);
  // The blurred transparency of a pixel in the work buffer: the padded box starts taps pixels
  // before the dab's top-left corner (x - 2, y - 2).
  auto blurred_t = [](int32_t column, int32_t row) {
    const int32_t fw = 5 + 2 * brushfx_kernel_taps;
    return brushfx_work_buffer[(int64_t{brushfx_kernel_taps + row} * fw + brushfx_kernel_taps + column) * 4 + 3];
  };
  const tdabproc dab = dab_of(1);
  dab(10, 10);
  // The kernel's kept weights sum to slightly less than 1, so even inside a little opacity goes.
  const int32_t inside = blurred_t(2, 2);
  EXPECT_LE(inside, 6);
  EXPECT_EQ(pixel_at(image, 1, 10, 10), (tbytes{0, 0, 0, 0}));
  dab(0, 0);
  EXPECT_GT(blurred_t(2, 2), inside + 60) << "outside the layer reads as transparent white";
  EXPECT_GT(blurred_t(2, 2), blurred_t(4, 4)) << "more at the edge than inside";
  const tbytes corner = pixel_at(image, 1, 0, 0);
  EXPECT_GT(corner[0], 0) << "the white outside shows, weakened by its transparency";
  EXPECT_LT(corner[0], 128);
  EXPECT_EQ(corner[3], 0) << "an opaque pixel stays opaque";
  EXPECT_EQ(pixel_at(image, 1, 19, 19), (tbytes{0, 0, 0, 0}));
}

TEST_F(BrushBlur, ANonSquareStampFiltersItsColumnsOverTheirOwnHeight) {
  // A dark dot under a 9 x 3 stamp and under a 3 x 9 one: the results are each other's transpose,
  // up to the rounding between the row and the column pass.
  auto blurred = [this](int32_t w, int32_t h) {
    install_solid_stamp(w, h);
    const int32_t image = rgb_image(15, 15, 200, 200, 200);
    tbytes all = layer_pixels(image, 1);
    all[(7 * 15 + 7) * 4] = 0;
    write_layer(image, 1, all);
    dab_of(1)(7, 7);
    tbytes out = layer_pixels(image, 1);
    free_image(image);
    return out;
  };
  const tbytes wide = blurred(9, 3), tall = blurred(3, 9);
  int32_t changed = 0;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 15; ++x) {
      const size_t a = size_t(y * 15 + x) * 4, b = size_t(x * 15 + y) * 4;
      EXPECT_LE(std::abs(wide[a] - tall[b]), 1) << x << "," << y;
      changed += wide[a] != 200;
    }
  EXPECT_GT(changed, 9) << "the dot spread";
  EXPECT_EQ(wide[(7 * 15 + 2) * 4], 200) << "outside the stamp nothing changes";
}

TEST_F(BrushBlur, CoverageZeroIsLeftAndOneScratchServesTheStroke) {
  install_stamp(3, 3, {0, 255, 0, 255, 255, 255, 0, 255, 0});
  const int32_t image = speckled_image(12, 12);
  const tbytes before = layer_pixels(image, 1);
  for (int32_t kind : {1, 2}) {
    const tdabproc dab = dab_of(kind);
    dab(5, 5);
    uint8_t* const scratch = brushfx_work_buffer;
    dab(5, 8);
    EXPECT_EQ(brushfx_work_buffer, scratch) << "the same scratch for dabs of one size";
    for (auto [x, y] : {std::pair{4, 4}, {6, 4}, {4, 6}, {6, 6}, {4, 9}, {6, 9}})
      EXPECT_EQ(pixel_at(image, 1, x, y), tbytes(before.begin() + (y * 12 + x) * 4, before.begin() + (y * 12 + x) * 4 + 4))
          << kind << " at " << x << "," << y;
  }
}

TEST_F(BrushBlur, TheLargestStampSmearsAndTheWidestBlurRunsInsideTheirBuffers) {
  install_solid_stamp(300, 300);
  const int32_t image = speckled_image(320, 320);
  tdabproc dab = dab_of(3);
  dab(160, 160);
  dab(170, 165);
  finish_brush_apply();
  const tbytes smeared = layer_pixels(image, 1);
  EXPECT_NE(smeared, tbytes()) << "read back";
  brushfx_blur_radius = 200;
  dab = dab_of(2);
  dab(0, 0);
  dab(319, 319);
  EXPECT_GE(brushfx_work_size, int64_t{300 + 2 * brushfx_kernel_taps} * (300 + 2 * brushfx_kernel_taps) * 4);
}

}  // namespace
