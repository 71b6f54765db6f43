// The quick HSV field: its colours by row and column, a click in the field storing the colour under
// the mouse, a click elsewhere storing nothing, and the desktop as it was once the field is gone.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/hsv_picker.h"
#include "gui/shell/status_bar_fixture.h"
#include "gui/windows/mouse.h"
#include "os/input_state.h"
#include "support/event_script.h"

namespace {

// Hands the HSV triple on as red, green and blue, so the field shows what it asked for.
void echo_hsv(int32_t h, int32_t s, int32_t v, int32_t& r, int32_t& g, int32_t& b) {
  r = h;
  g = s;
  b = v;
}

uint32_t stepping_clock() {
  static uint32_t now = 0;
  return now += 100;
}

class HsvPicker : public BarDesktop {
 protected:
  int32_t red = -1, green = -1, blue = -1;
  void SetUp() override {
    BarDesktop::SetUp();
    if (HasFatalFailure()) return;
    hsv_to_rgb_hook = echo_hsv;
    mouse_clock_hook = stepping_clock;
    hsv_picker_target[0] = &red;
    hsv_picker_target[1] = &green;
    hsv_picker_target[2] = &blue;
  }
  void TearDown() override {
    hsv_to_rgb_hook = nullptr;
    mouse_clock_hook = nullptr;
    for (int32_t*& t : hsv_picker_target) t = nullptr;
    BarDesktop::TearDown();
  }
  std::vector<uint32_t> snapshot() const {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) v.push_back(pixel_at(x, y));
    return v;
  }
  static void step_click(int x, int y) { step_events(click_events(x, y)); }
};

TEST(HsvField, HueAlongTheColumnsSaturationThenValueDownTheRows) {
  hsv_to_rgb_hook = echo_hsv;
  struct {
    int32_t column, row, hue, saturation, value;
  } const cases[] = {{0, 0, 0, 0, 255},      {10, 63, 20, 252, 255}, {127, 64, 254, 255, 255},
                     {5, 100, 10, 255, 111}, {64, 127, 128, 255, 3}};
  for (const auto& c : cases) {
    int32_t r, g, b;
    hsv_field_color(c.column, c.row, r, g, b);
    EXPECT_EQ(r, c.hue) << c.column << "," << c.row;
    EXPECT_EQ(g, c.saturation) << c.column << "," << c.row;
    EXPECT_EQ(b, c.value) << c.column << "," << c.row;
  }
  hsv_to_rgb_hook = nullptr;
  int32_t r = 7, g = 7, b = 7;
  hsv_field_color(3, 3, r, g, b);
  EXPECT_EQ(r + g + b, 0) << "without the conversion the field is black";
}

TEST_F(HsvPicker, ClickInTheFieldStoresTheColourUnderTheMouse) {
  move_mouse(200, 200);
  const auto before = snapshot();
  // The box spans 170..305 both ways, its field 174..301.
  uint32_t shown = 0;
  step_probe([&]() {
    shown = pixel_at(174 + 10, 174 + 70);
    return true;
  });
  step_click(174 + 10, 174 + 70);
  pick_hsv_color();
  EXPECT_EQ(shown, static_cast<uint32_t>(pack_color(20, 255, 511 - 280)) & 0xFFFFFF);
  EXPECT_EQ(red, 20);
  EXPECT_EQ(green, 255);
  EXPECT_EQ(blue, 231);
  EXPECT_EQ(snapshot(), before) << "the desktop under the box is painted again";
  EXPECT_FALSE(mouse_left) << "the press is used up";
}

TEST_F(HsvPicker, ClickOnTheBorderOrOutsidePicksNothing) {
  for (const auto& [x, y] : {std::pair{172, 250}, std::pair{250, 303}, std::pair{400, 400}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    move_mouse(200, 200);
    const auto before = snapshot();
    step_click(x, y);
    pick_hsv_color();
    EXPECT_EQ(red, -1);
    EXPECT_EQ(snapshot(), before);
  }
}

// A key typed while the field waits for its click stays queued for the loop that reads keys, and
// the wait still sleeps rather than turning round on it.
TEST_F(HsvPicker, AKeyTypedWhileWaitingStaysQueuedAndTheWaitSleeps) {
  move_mouse(200, 200);
  tablet_reader_hook = feed_then_click_after_sleep;
  click_after_sleep_armed(SDL_BUTTON_LEFT);
  script_key(SDLK_a, 'a');
  pick_hsv_color();
  tablet_reader_hook = feed_bar_script;
  EXPECT_TRUE(slept_before_click) << "the wait turned round on the key without sleeping";
  EXPECT_EQ(key_queue_count, 1);
  EXPECT_NE(red, -1) << "the click in the field picked its colour";
  while (key_pending()) read_key();
}

TEST_F(HsvPicker, NearTheDesktopCornerTheBoxStaysOnTheDesktop) {
  move_mouse(630, 455);
  // Kept on the desktop (its bottom row is 460): the box spans 504..639 by 325..460.
  uint32_t corner = 0, frame = 0, outside = 0;
  const uint32_t outside_before = pixel_at(503, 400);
  step_probe([&]() {
    corner = pixel_at(639 - 4, 460 - 4);
    frame = pixel_at(504, 400);
    outside = pixel_at(503, 400);
    return true;
  });
  step_click(639 - 4, 460 - 4);
  pick_hsv_color();
  EXPECT_EQ(corner, static_cast<uint32_t>(pack_color(254, 255, 3)) & 0xFFFFFF);
  EXPECT_NE(frame, outside_before);
  EXPECT_EQ(outside, outside_before);
  EXPECT_EQ(red, 254);
  EXPECT_EQ(blue, 3);
}

}  // namespace
