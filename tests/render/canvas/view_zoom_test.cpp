// Zooming an image window: the size a window needs at a zoom, the zoom that fits the desktop, the
// zoom rectangle, the pop-up's entries and answers, and the zoom tool's zoom-out click.
#include <gtest/gtest.h>

#include "gui/interaction/popup_menu.h"
#include "image_window_fixture.h"
#include "render/canvas/view_zoom.h"

namespace {

using ViewZoom = ImageWindowTest;

struct tviewsizecase {
  const char* name;
  int32_t width, height, zoom;
  bool rulers, animation_bar, web_tabs;
  int32_t expect_width, expect_height;  // before the borders
};

// Borders of 30 a side and 20 at the top keep every case above the 150 x 100 floor.
TEST_F(ViewZoom, WindowSizeFollowsZoomAndFurniture) {
  window_border_sizes = {20, 30, 30, 5};
  const tviewsizecase cases[] = {
      {"100 %", 100, 100, 0, false, false, false, 125, 142},
      {"200 %", 100, 100, 2, false, false, false, 225, 242},
      {"25 % truncates", 402, 402, -4, false, false, false, 125, 142},
      {"rulers", 100, 100, 0, true, false, false, 143, 160},
      {"frame bar", 100, 100, 0, false, true, false, 125, 162},
      {"web tabs", 100, 100, 0, false, false, true, 125, 160},
  };
  for (const tviewsizecase& c : cases) {
    const int32_t image = white_image(c.width, c.height);
    timagerecord& r = image_table[image];
    r.zoom = c.zoom;
    show_rulers = c.rulers ? -1 : 0;
    display_frame_number = c.animation_bar ? -1 : 0;
    r.animation = c.animation_bar ? -1 : 0;
    r.web_views = c.web_tabs ? 1 : 0;
    int32_t w = 0, h = 0;
    image_viewsize(image, w, h);
    EXPECT_EQ(w, c.expect_width + 60) << c.name;
    EXPECT_EQ(h, c.expect_height + 25) << c.name;
    r.in_use = 0;
  }
}

TEST_F(ViewZoom, WindowSizeHasAFloorAndTheWindowsMinimum) {
  const int32_t image = white_image(10, 10);
  int32_t w = 0, h = 0;
  image_viewsize(image, w, h);
  EXPECT_EQ(w, 150);
  EXPECT_EQ(h, 100);
  const int32_t window = window_for(image, 10, 30, 400, 300, 20, 50, 380, 280);
  window_table[window].min_width = 220;
  window_table[window].min_height = 120;
  image_viewsize(image, w, h);
  EXPECT_EQ(w, 220);
  EXPECT_EQ(h, 120);
  image_viewsize(0, w, h);
  EXPECT_EQ(w, 0) << "no image, no size";
}

TEST_F(ViewZoom, FitToScreenKeepsSmallImagesAndReducesHugeOnesToTheLimit) {
  const int32_t small = white_image(100, 80);
  EXPECT_EQ(zoom_fittoscreen(small), 0);
  const int32_t huge = white_image(16000, 16000);
  image_table[huge].zoom = 4;
  EXPECT_EQ(zoom_fittoscreen(huge), -8);
  EXPECT_EQ(image_table[huge].zoom, 4) << "the image's own code is left alone";
  // 1000 x 300 does not fit the 640-pixel desktop at 100 % but does at 50 %.
  const int32_t wide = white_image(1000, 300);
  EXPECT_EQ(zoom_fittoscreen(wide), -2);
}

TEST_F(ViewZoom, FitToScreenFromAMagnifyingCodeGrowsWhileItFitsAndStopsAtTheHighestCode) {
  const int32_t medium = white_image(100, 60);
  image_table[medium].zoom = 2;
  const int32_t code = zoom_fittoscreen(medium);
  int32_t w = 0, h = 0;
  image_table[medium].zoom = code;
  image_viewsize(medium, w, h);
  EXPECT_LE(w, screen_w);
  image_table[medium].zoom = code + 2;
  image_viewsize(medium, w, h);
  EXPECT_GT(w, screen_w - 10) << "one step more would not fit";
  EXPECT_GT(code, 2);

  const int32_t dot = white_image(1, 1);
  image_table[dot].zoom = 2;
  EXPECT_EQ(zoom_fittoscreen(dot), 64) << "a picture that fits at every code ends at the top";
}

TEST_F(ViewZoom, PopupChecksTheCurrentCodeAndGreysWhatCannotChange) {
  struct tcase {
    int32_t zoom;
    int32_t checked;  // 1-based item, 0 none
    bool zoom_in_greyed, zoom_out_greyed, actual_greyed;
  };
  const tcase cases[] = {{0, 5, false, false, true}, {64, 0, true, false, false},
                         {-8, 0, false, true, false}, {-6, 8, false, false, false},
                         {6, 2, false, false, false}};
  for (const tcase& c : cases) {
    tmenurecord* menu = zoom_popup_menu(c.zoom);
    ASSERT_EQ(menu->count, 13);
    EXPECT_EQ(menu->items[0].caption.view(), "800%");
    EXPECT_EQ(menu->items[6].caption.view(), "25%");
    EXPECT_NE(menu->items[8].flags & mi_separator, 0);
    EXPECT_EQ(menu->items[9].caption.view(), "Zoom in");
    EXPECT_EQ(menu->items[12].caption.view(), "Actual pixels");
    for (int32_t i = 1; i <= 8; ++i)
      EXPECT_EQ(menu->items[i - 1].state != 0, i == c.checked) << "code " << c.zoom << " item " << i;
    EXPECT_EQ((menu->items[9].flags & mi_greyed) != 0, c.zoom_in_greyed) << c.zoom;
    EXPECT_EQ((menu->items[10].flags & mi_greyed) != 0, c.zoom_out_greyed) << c.zoom;
    EXPECT_EQ((menu->items[12].flags & mi_greyed) != 0, c.actual_greyed) << c.zoom;
    free_menu(menu);
  }
}

TEST_F(ViewZoom, PopupAnswersBecomeCodes) {
  const int32_t image = white_image(100, 80);
  int32_t code = 99;
  EXPECT_FALSE(zoom_popup_code(image, 2, 0, code));
  EXPECT_FALSE(zoom_popup_code(image, 2, 9, code)) << "the separator";
  const int32_t answers[][2] = {{1, 8}, {4, 2}, {5, 0}, {7, -4}, {10, 4}, {11, 0}, {12, 0}, {13, 0}};
  for (const auto& a : answers) {
    ASSERT_TRUE(zoom_popup_code(image, 2, a[0], code)) << a[0];
    EXPECT_EQ(code, a[1]) << "item " << a[0];
  }
}

// A window whose picture is 600 x 300 pixels at (20, 60), over a 2000 x 1000 image.
class ZoomRectangle : public ViewZoom {
 protected:
  int32_t image = 0;
  void SetUp() override {
    ViewZoom::SetUp();
    if (HasFatalFailure()) return;
    image = white_image(2000, 1000);
    window_for(image, 10, 30, 630, 400, 20, 60, 619, 359);
  }
  // Drags a zoom rectangle from (x0, y0) to (x1, y1) with the left button.
  void drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    press_now(x0, y0);
    script_motion((x0 + x1) / 2, (y0 + y1) / 2);
    script_release(x1, y1);
    image_setzoom(image, x0, y0, image_table[image].zoom + 2, true, false);
  }
};

TEST_F(ZoomRectangle, ItsSizeChoosesTheCode) {
  drag(100, 100, 250, 175);  // 150 x 75: 600 div 150 = 4
  EXPECT_EQ(image_table[image].zoom, 4);
  EXPECT_FALSE(mouse_left);
}

TEST_F(ZoomRectangle, TheCodeAddsToTheCurrentOne) {
  image_table[image].zoom = 2;
  // At 200 % the far corner snaps to the last column of its pixel: 149 x 75 pixels.
  drag(100, 100, 249, 174);
  EXPECT_EQ(image_table[image].zoom, 6);
}

TEST_F(ZoomRectangle, ARectangleTallerThanWideUsesTheViewHeightAndOddCodesGoDown) {
  drag(100, 100, 120, 200);  // 20 x 100: 300 div 100 = 3, lowered to 2
  EXPECT_EQ(image_table[image].zoom, 2);
}

TEST_F(ZoomRectangle, AHugeRectangleStillZoomsInOneStep) {
  drag(30, 70, 600, 300);  // 600 div 570 = 1, lowered to 0: not above 0, so 2
  EXPECT_EQ(image_table[image].zoom, 2);
}

TEST_F(ZoomRectangle, AClickWithoutDragKeepsTheAskedCodeAndCentresOnThePoint) {
  drag(520, 320, 520, 320);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.zoom, 2);
  // Image point (500, 260) under the click, centred in the 600 x 300 view at 200 %.
  EXPECT_EQ(r.scroll_x, 2 * 500 - 300);
  EXPECT_EQ(r.scroll_y, 2 * 260 - 150);
}

TEST_F(ZoomRectangle, TheCentreOfTheRectangleComesToTheMiddle) {
  drag(300, 200, 500, 250);  // 200 x 50: code 3, lowered to 2; centre (400, 225)
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.zoom, 2);
  EXPECT_EQ(r.scroll_x, 2 * (400 - 20) - 300);
  EXPECT_EQ(r.scroll_y, 2 * (225 - 60) - 150);
}

TEST_F(ZoomRectangle, APlainStepClampsAndNeverScrollsNegative) {
  image_setzoom(image, 20, 60, 70, false, false);
  EXPECT_EQ(image_table[image].zoom, 64);
  EXPECT_EQ(image_table[image].scroll_x, 0);
  image_setzoom(image, 20, 60, -12, false, false);
  EXPECT_EQ(image_table[image].zoom, -8);
}

TEST_F(ZoomRectangle, ZoomOutClickWaitsForThePressAndZoomsAboutIt) {
  image_table[image].zoom = 2;
  image_table[image].scroll_x = 1000;
  key_released = 0;
  script_click(420, 210);
  script_event(key_event(SDLK_SPACE, ' ', 0, SDL_KEYUP));
  zoomout_click(image);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.zoom, 0);
  // At 200 % scrolled by 1000 the press lay on image point (700, 75).
  EXPECT_EQ(r.scroll_x, 700 - 300);
  EXPECT_EQ(r.scroll_y, 0);
}

// While the combination is held (its repeats coming in as SDL gives them), each click is one step
// out, however long its button stays down: a click held past several repeats counts once, the rule
// lasts until the key's release and leaves no key queued.
TEST_F(ZoomRectangle, ZoomOutTakesOneStepAtEachClickWhileTheKeyIsHeld) {
  image_table[image].zoom = 4;
  key_released = 0;
  const SDL_Event repeat = key_event(SDLK_SPACE, ' ', KMOD_LCTRL | KMOD_LALT);
  script_button(SDL_MOUSEBUTTONDOWN, 420, 210);
  for (int32_t i = 0; i < 4; ++i) script_event(repeat);
  script_release(420, 210);
  script_event(repeat);
  script_click(300, 150);
  for (int32_t i = 0; i < 3; ++i) script_event(repeat);
  script_event(key_event(SDLK_SPACE, ' ', 0, SDL_KEYUP));
  zoomout_click(image);
  EXPECT_EQ(image_table[image].zoom, 0) << "two clicks, two steps";
  EXPECT_FALSE(mouse_left);
  EXPECT_EQ(key_queue_count, 0);
}

// Ctrl+Space from the keys: a rectangle at each press while the key is held, each adding its code
// to the current one, until the key's release.
TEST_F(ZoomRectangle, FromTheKeysARectangleAtEachPressUntilTheKeyIsReleased) {
  key_released = 0;
  script_button(SDL_MOUSEBUTTONDOWN, 100, 100);
  script_release(250, 175);  // 150 x 75: 600 div 150 = 4
  script_button(SDL_MOUSEBUTTONDOWN, 100, 100);
  script_release(100, 100);  // on the start point: the step asked for
  script_event(key_event(SDLK_SPACE, ' ', 0, SDL_KEYUP));
  image_setzoom(image, 0, 0, image_table[image].zoom + 2, true, false);
  EXPECT_EQ(image_table[image].zoom, 6);
  EXPECT_FALSE(mouse_left);
}

TEST_F(ZoomRectangle, ZoomOutEndsWithoutZoomingWhenTheKeyIsReleasedFirst) {
  image_table[image].zoom = 2;
  key_released = -1;
  zoomout_click(image);
  EXPECT_EQ(image_table[image].zoom, 2);
}

}  // namespace
