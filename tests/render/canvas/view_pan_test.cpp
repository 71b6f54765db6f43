// Dragging the view of an image window: the picture follows the pointer, a scroll bar's thumb moves
// one axis by a factor, a picture that fits moves inside its view, the scroll stays in its limits,
// the copied view matches a full repaint, and presses while a modal window is active pan.
#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/redraw.h"
#include "image_window_fixture.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"

namespace {

// A 1200 x 900 image of stripes in a new window at 100 %, rendered and painted.
class ViewPan : public ImageWindowTest {
 protected:
  int32_t image = 0, window = 0;
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    view_settings_defaults();
    image_border = 0;
    image = new_image_window(1200, 900, color_model_rgb, 72.0f);
    ASSERT_NE(image, 0);
    std::vector<uint8_t> pixels(size_t{1200} * 900 * 4);
    for (int32_t y = 0; y < 900; ++y)
      for (int32_t x = 0; x < 1200; ++x) {
        uint8_t* p = &pixels[(size_t{1200} * y + x) * 4];
        p[0] = static_cast<uint8_t>(x * 7);
        p[1] = static_cast<uint8_t>(y * 5);
        p[2] = static_cast<uint8_t>((x + y) * 3);
        p[3] = 0;
      }
    put_rgb_pixels(image, pixels);
    invalidate_image(image);
    waitwhilerender(image);
    image_table[image].zoom = 0;
    window = image_table[image].window;
    redraw_window(window);
  }
  const twinrecord& w() const { return window_table[window]; }
  int32_t picture_x(int32_t dx) const { return w().x1 + w().view_x1 + dx; }
  int32_t picture_y(int32_t dy) const { return w().y1 + w().view_y1 + dy; }
  std::vector<uint32_t> picture_pixels() const {
    std::vector<uint32_t> out;
    for (int32_t y = w().y1 + w().view_y1; y <= w().y1 + w().view_y2; ++y)
      for (int32_t x = w().x1 + w().view_x1; x <= w().x1 + w().view_x2; ++x) out.push_back(pixel_at(x, y));
    return out;
  }
  // Scrolls the view to (x, y) and paints the window there.
  void scroll_to(int32_t x, int32_t y) {
    image_table[image].scroll_x = x;
    image_table[image].scroll_y = y;
    redraw_window(window);
  }
  // A left press at picture point (x0, y0) that the pump has taken, then a move to (x1, y1) and
  // the release there, still to come.
  void script_left_drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    press_now(picture_x(x0), picture_y(y0));
    script_motion(picture_x(x1), picture_y(y1));
    script_release(picture_x(x1), picture_y(y1));
  }
  static void script_middle(uint8_t type, int32_t x, int32_t y) {
    script_button(type, x, y, SDL_BUTTON_MIDDLE);
  }
};

TEST_F(ViewPan, ThePictureFollowsThePointerWithTheMiddleButton) {
  timagerecord& r = image_table[image];
  ASSERT_GT(r.scroll_limit_x, 100);
  scroll_to(50, 50);
  script_motion(picture_x(100), picture_y(100));
  script_middle(SDL_MOUSEBUTTONDOWN, picture_x(100), picture_y(100));
  while (!scripted_events.empty()) processmessages();
  ASSERT_TRUE(mouse_middle);
  script_motion(picture_x(80), picture_y(90));
  script_motion(picture_x(60), picture_y(85));
  script_middle(SDL_MOUSEBUTTONUP, picture_x(60), picture_y(85));
  image_pan(image, true, true, 1.0f);
  EXPECT_EQ(r.scroll_x, 90);
  EXPECT_EQ(r.scroll_y, 65);
}

TEST_F(ViewPan, TheScrollStaysWithinItsLimits) {
  timagerecord& r = image_table[image];
  scroll_to(10, 10);
  script_left_drag(100, 100, 200, 150);
  image_pan(image, true, true, 1.0f);
  EXPECT_EQ(r.scroll_x, 0);
  EXPECT_EQ(r.scroll_y, 0);
  script_left_drag(300, 200, 0, 0);
  image_pan(image, true, true, 1.0f);
  EXPECT_EQ(r.scroll_x, 300);
}

TEST_F(ViewPan, TheThumbMovesOneAxisByTheFactor) {
  timagerecord& r = image_table[image];
  scroll_to(40, 30);
  press_now(picture_x(100), picture_y(100));
  script_motion(picture_x(107), picture_y(160));
  script_motion(picture_x(110), picture_y(10));
  script_release(picture_x(110), picture_y(10));
  image_pan(image, true, false, 2.5f);
  EXPECT_EQ(r.scroll_x, 40 + 25) << "10 pixels x 2.5";
  EXPECT_EQ(r.scroll_y, 30) << "the other axis stays";
}

TEST_F(ViewPan, TheCopiedViewMatchesAFullRepaint) {
  timagerecord& r = image_table[image];
  scroll_to(200, 200);
  const int32_t steps[][2] = {{13, 7}, {-40, 0}, {0, -25}, {150, 90}};
  for (const auto& s : steps) {
    const int32_t old_x = r.scroll_x, old_y = r.scroll_y;
    r.scroll_x += s[0];
    r.scroll_y += s[1];
    EXPECT_TRUE(pan_repaint_step(image, old_x, old_y));
    const std::vector<uint32_t> copied = picture_pixels();
    redraw_window(window);
    EXPECT_EQ(copied, picture_pixels()) << "step " << s[0] << "," << s[1];
  }
  r.zoom = 2;
  redraw_window(window);
  EXPECT_FALSE(pan_repaint_step(image, r.scroll_x - 4, r.scroll_y)) << "other zooms redraw";
}

TEST_F(ViewPan, APictureThatFitsMovesInsideItsView) {
  timagerecord& r = image_table[image];
  r.zoom = -8;
  redraw_window(window);
  ASSERT_EQ(r.scroll_limit_x, 0);
  const int32_t left = w().view_x1;
  script_left_drag(50, 50, 30, 50);
  image_pan(image, true, true, 1.0f);
  EXPECT_EQ(w().picture_offset_x, -20);
  EXPECT_EQ(r.scroll_x, 0);
  EXPECT_LT(w().view_x1, left) << "the painter moved the picture";
}

TEST_F(ViewPan, AHeldKeyPansUntilItIsReleased) {
  timagerecord& r = image_table[image];
  scroll_to(100, 100);
  key_released = 0;
  script_motion(picture_x(100), picture_y(100));
  script_motion(picture_x(90), picture_y(100));
  script_event(key_event(SDLK_SPACE, 0, 0, SDL_KEYUP));
  processmessages();  // the pointer is at (100, 100) when the pan starts
  image_pan(image, true, true, 1.0f);
  EXPECT_EQ(r.scroll_x, 110);
  EXPECT_EQ(r.scroll_y, 100);
}

TEST_F(ViewPan, APressOnThePictureWhileAModalWindowIsActivePans) {
  timagerecord& r = image_table[image];
  scroll_to(100, 100);
  create_window(400, 300, 600, 400, "Preview", wf_modal | wf_close);
  script_left_drag(100, 100, 95, 90);
  w().activate_proc();
  EXPECT_EQ(r.scroll_x, 105);
  EXPECT_EQ(r.scroll_y, 110);
}

}  // namespace
