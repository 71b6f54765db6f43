// The ruler's text for drags up and to the left and at a magnifying zoom, the sampler's average at
// the image corner and its signed Lab channels, and the rotate tool's press inside the layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_render.h"
#include "render/canvas/infobar.h"
#include "render/compositor/render_road.h"
#include "tools/dispatch/measure_tools.h"
#include "../paint/paint_fixture.h"

namespace {

class MeasureTools : public PaintTest {
 protected:
  int32_t image = 0;
  // The picture's corner on the screen.
  static constexpr int32_t ox = 20, oy = 40;

  // Zoom 0 shows the picture at its own size and zoom 2 at double size, as the ruler texts below
  // bear out. The window is set up with the picture's corner at (ox, oy).
  void open(int32_t zoom) {
    image = rgb_image(300, 300, 10, 20, 30);
    image_table[image].zoom = zoom;
    window_for(image, 0, 20, 639, 479, ox, oy, 619, 459);
  }
  // Takes offsets from the picture's corner in screen pixels. The motion and release are queued
  // first, because image_ruler follows the drag itself until the button comes up and leaves its
  // result in the info bar's text.
  std::string ruler(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    press_now(ox + x1, oy + y1);
    script_motion(ox + x2, oy + y2);
    script_release(ox + x2, oy + y2);
    image_ruler(image);
    return std::string(infobar_text.view());
  }
};

TEST_F(MeasureTools, TheRulerShowsPointsLengthAndAngle) {
  open(0);
  // Screen y grows downwards, so a drag from 110 to 10 points up and reads 90 degrees, not 270.
  EXPECT_EQ(ruler(10, 110, 10, 10), "10,110 10,10  len: 100.0px  ang: 90.0 deg");
  EXPECT_EQ(ruler(150, 50, 50, 50), "150,50 50,50  len: 100.0px  ang: 180.0 deg");
}

TEST_F(MeasureTools, AtZoomTwoAHundredScreenPixelsMeasureFifty) {
  open(2);
  EXPECT_EQ(ruler(10, 110, 10, 10), "5,55 5,5  len: 50.0px  ang: 90.0 deg");
}

TEST_F(MeasureTools, RulerAnglesCountCounterClockwise) {
  EXPECT_EQ(ruler_angle(0, 0, 10, 0), 0);
  EXPECT_EQ(ruler_angle(0, 0, 0, -100), 90);
  EXPECT_EQ(ruler_angle(0, 0, 0, 100), 270);
  EXPECT_EQ(ruler_angle(0, 0, 100, -100), 45);
  // Over ten pixels several degrees land on the same point: the first of them wins.
  EXPECT_EQ(ruler_angle(0, 0, 0, -10), 88);
}

TEST_F(MeasureTools, ASevenBySevenSampleAtTheCornerReadsTheCornerSixteenTimes) {
  image = rgb_image(20, 20, 0, 0, 0);
  write_layer(image, 1, [] {
    tbytes all(20 * 20 * 4, 0);
    all[0] = 196;
    return all;
  }());
  invalidate_image(image);
  waitwhilerender(image);
  color_sample_size = 4;
  tcolorsample s{};
  ASSERT_TRUE(take_color_sample(image, 0, 0, s));
  // Of the seven offsets -3 to 3, the four from -3 to 0 land on row or column 0, so the corner is
  // read 4 * 4 = 16 times out of 49: 196 * 16 / 49 = 64.
  EXPECT_EQ(s.pixel[0], 196 * 16 / 49);
  EXPECT_EQ(s.pixel[1], 0);
  color_sample_size = 1;
  ASSERT_TRUE(take_color_sample(image, 0, 0, s));
  EXPECT_EQ(s.pixel[0], 196);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.image, image);
}

TEST_F(MeasureTools, LabSamplesKeepTheSignsOfAAndB) {
  // The a channel's -20 is stored as the byte 236, which is why the checks cast back to a signed
  // byte.
  image = image_of(test_layouts[1], 8, 8, {50, static_cast<uint8_t>(-20), 30, 0});
  invalidate_image(image);
  waitwhilerender(image);
  // Covers both a single pixel and a larger, averaged sample.
  for (const int32_t size : {1, 2}) {
    color_sample_size = size;
    tcolorsample s{};
    ASSERT_TRUE(take_color_sample(image, 3, 3, s));
    EXPECT_EQ(s.color_model, color_model_lab);
    EXPECT_EQ(s.pixel[0], 50);
    EXPECT_EQ(static_cast<int8_t>(s.pixel[1]), -20);
    EXPECT_EQ(static_cast<int8_t>(s.pixel[2]), 30);
  }
  color_sample_size = 1;
}

TEST_F(MeasureTools, APressInsideTheLayerMovesItAndOutsideShowsTheOutlineUntilEscape) {
  open(0);
  int32_t moved = 0;
  // The recorder captures nothing, so it reaches the local counter through this static pointer.
  static int32_t* moves = nullptr;
  moves = &moved;
  movelayer_hook = [](int32_t, int32_t, int32_t, int32_t, int32_t) { ++*moves; };
  snap_precision = 4;
  rotatelayer_tool(image, 150, 150);
  EXPECT_EQ(moved, 1);
  const std::vector<uint8_t> before(static_cast<const uint8_t*>(screen->pixels),
                                    static_cast<const uint8_t*>(screen->pixels) + screen->pitch * screen->h);
  script_key(SDLK_a);
  // Both keys are queued before the call, which returns only on Escape; the other key must not end
  // it.
  script_key(SDLK_ESCAPE);
  rotatelayer_tool(image, 1, 1);
  EXPECT_EQ(moved, 1);
  const std::vector<uint8_t> after(static_cast<const uint8_t*>(screen->pixels),
                                   static_cast<const uint8_t*>(screen->pixels) + screen->pitch * screen->h);
  EXPECT_EQ(before, after) << "the outline's pixels are put back";
  // The recorder writes through a pointer to this test's local counter, so it must not stay
  // installed after the test.
  movelayer_hook = nullptr;
}

}  // namespace
