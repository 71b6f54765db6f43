// The info bar's information state: the position and pixel under the pointer, dragged rectangles,
// free texts, hiding, and the magnifier windows that follow the pointer.
#include <gtest/gtest.h>

#include "image_window_fixture.h"
#include "render/canvas/infobar.h"
#include "render/canvas/quick_zoom.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"

namespace {

// A 4 x 3 RGB image rendered at 200 %, its picture at (100, 100) on the screen; pixel (2, 1) is
// red at transparency 128.
class Infobar : public ImageWindowTest {
 protected:
  int32_t image = 0, window = 0;
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    image = white_image(4, 3);
    std::vector<uint8_t> pixels(4 * 3 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 200;
    // Row 1, column 2 of a 4-pixel row is pixel 6, which starts at byte 24.
    uint8_t* p = &pixels[(1 * 4 + 2) * 4];
    p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 128;
    put_rgb_pixels(image, pixels);
    invalidate_image(image);
    // The readout needs the finished composite, so the render is completed before a test points at
    // a pixel.
    waitwhilerender(image);
    image_table[image].zoom = 2;
    // At 200 % the 4 x 3 image covers 8 x 6 screen pixels, hence the picture's corners (100, 100)
    // and (107, 105).
    window = window_for(image, 90, 80, 200, 200, 100, 100, 107, 105);
    infobar_window = create_window(0, 20, 300, 40, "Info", wf_tool);
  }
};

TEST_F(Infobar, ThePixelUnderThePointerWithItsOpacity) {
  // Screen x = 105 is the second of the two columns that show image column 2: (105 - 100) / 2
  // rounds down to 2.
  infobar_showpixel(image, 100 + 2 * 2 + 1, 100 + 2 * 1);
  EXPECT_EQ(infobar_pointer_x, 2);
  EXPECT_EQ(infobar_pointer_y, 1);
  EXPECT_TRUE(infobar_show_position && infobar_show_pixel);
  EXPECT_FALSE(infobar_show_rect || infobar_show_text);
  EXPECT_EQ(infobar_pixel_text.view(), "255,0,0,50%");
  EXPECT_EQ(infobar_swatch[0], 255);
  EXPECT_EQ(infobar_transparency, 128);
  EXPECT_EQ(infobar_pixel_raw[3], 128);
  infobar_showpixel(image, 100, 100);
  EXPECT_EQ(infobar_pixel_text.view(), "200,200,200") << "an opaque pixel has no percentage";
}

TEST_F(Infobar, ThePaletteIndexOfTheWebOptimisedPicture) {
  timagerecord& r = image_table[image];
  // One byte per pixel, 4 x 3 = 12. The index is written at 1 x 4 + 2 = 6, the same pixel that
  // screen point (104, 102) falls on.
  ASSERT_TRUE(vbuffer_alloc(r.web_data_buffer, 12, 4));
  const uint8_t index = 17;
  ASSERT_TRUE(vbuffer_write(&index, 1, r.web_data_buffer, 1 * 4 + 2));
  infobar_showpixel(image, 104, 102);
  EXPECT_EQ(infobar_pixel_text.view(), "255,0,0,50%,i:17");
}

TEST_F(Infobar, OutsideTheImageThereIsNoPixel) {
  // x = 108 maps to column 4, one past the last column, which is 3.
  infobar_showpixel(image, 100 + 2 * 4, 100);
  EXPECT_TRUE(infobar_show_position);
  EXPECT_FALSE(infobar_show_pixel);
}

TEST_F(Infobar, RectanglesFromASizeOrTwoCorners) {
  // The corner is a screen position and is converted, (102 - 100) / 2 = 1, but the size is taken
  // as given.
  infobar_showrect(image, 102, 104, 7, 9);
  EXPECT_TRUE(infobar_show_position && infobar_show_rect);
  EXPECT_FALSE(infobar_show_pixel || infobar_show_text);
  EXPECT_EQ(infobar_pointer_x, 1);
  EXPECT_EQ(infobar_pointer_y, 2);
  EXPECT_EQ(infobar_rect_width, 7);
  // Here both corners are screen positions and both ends count: columns 0 to 3 make 4, rows 0 to 2
  // make 3.
  infobar_showrect2(image, 100, 101, 107, 105);
  EXPECT_EQ(infobar_pointer_x, 0);
  EXPECT_EQ(infobar_rect_width, 4);
  EXPECT_EQ(infobar_rect_height, 3);
}

// The flags decide what is shown, while the texts and numbers are kept apart from them.
// infobar_clear acts only if a position, rectangle or pixel flag is set, so a text shown alone
// survives it.
TEST_F(Infobar, ClearHidesPositionsButLeavesAFreeTextAlone) {
  infobar_showtext("Length: 12.5");
  EXPECT_TRUE(infobar_show_text);
  EXPECT_FALSE(infobar_show_position);
  infobar_clear();
  EXPECT_TRUE(infobar_show_text) << "only position, rectangle and pixel trigger it";
  EXPECT_EQ(infobar_text.view(), "Length: 12.5");
  infobar_showpixel(image, 100, 100);
  infobar_clear();
  EXPECT_FALSE(infobar_show_position || infobar_show_pixel || infobar_show_text);
  EXPECT_EQ(infobar_pixel_text.view(), "200,200,200") << "the stored values stay";
}

TEST_F(Infobar, TheQuickZoomWindowFollowsThePointerOverTheActivePicture) {
  openquickzoom();
  ASSERT_NE(quick_zoom_window, 0);
  // The pointer is followed only over the picture of the active window, so image and window both
  // have to be made current first.
  current_image = image;
  active_window = window;
  // Starts at a value other than 1, so that the change made by the call can be seen.
  quick_zoom_tab = 2;
  update_pointerinfo(106, 104);
  EXPECT_EQ(infobar_pointer_x, 3);
  EXPECT_EQ(infobar_pointer_y, 2);
  EXPECT_EQ(quick_zoom_tab, 1) << "the pointer is outside the quick zoom window";
  update_pointerinfo(300, 300);
  EXPECT_EQ(infobar_pointer_x, -1);
  EXPECT_EQ(infobar_pointer_y, -1);
  // The position is still -1 from the step before; a magnifier that followed would turn it into 3
  // again.
  window_table[quick_zoom_window].docked = -1;
  update_pointerinfo(106, 104);
  EXPECT_EQ(infobar_pointer_x, -1) << "a docked magnifier does not follow";
}

TEST_F(Infobar, NothingFollowsWithoutAMagnifier) {
  current_image = image;
  active_window = window;
  // No magnifier is opened in this test. -1 marks no position, so an update would show as 3, the
  // column under x = 106.
  infobar_pointer_x = infobar_pointer_y = -1;
  update_pointerinfo(106, 104);
  EXPECT_EQ(infobar_pointer_x, -1);
}

}  // namespace
