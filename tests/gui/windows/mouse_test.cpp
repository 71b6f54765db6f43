// Mouse state and pen samples under SDL's dummy video driver: the buttons see fresh
// state, the throttled query answers at most every 30 ms at one place, the rectangle test includes
// its edges, and pen samples come oldest first or, with none queued, as the live state.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gui/windows/mouse.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "support/sdl_events.h"
#include "support/sdl_video.h"
#include "support/forget_input.h"
#include "support/kept_globals.h"

namespace {

uint32_t fake_now = 0;
uint32_t fake_clock() { return fake_now; }

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer, the buttons and the throttle as a new program has them, whatever tests ran before.
    kept.keep(mouse_x, mouse_y, throttle_x, throttle_y, throttle_button, throttle_time);
    mouse_x = mouse_y = 0;
    throttle_x = throttle_y = throttle_button = throttle_time = 0;
    forget_input();
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    mouse_clock_hook = fake_clock;
  }
  void TearDown() override {
    mouse_clock_hook = nullptr;
    stop_sdl_video();
    forget_input();
    kept.restore();
  }
  tkeptglobals kept;
};

}  // namespace

TEST_F(Mouse, StartsAtTheOrigin) {
  int32_t x = 5, y = 5;
  get_mouse_xy(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(Mouse, ButtonQueriesLetThePumpRunFirst) {
  expect_pushed(motion_event(20, 10));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 20, 10, SDL_BUTTON_LEFT));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 20, 10, SDL_BUTTON_MIDDLE));
  EXPECT_TRUE(mouse_button(1)) << "the pending press was pumped by the query";
  EXPECT_TRUE(mouse_button(2));
  EXPECT_FALSE(mouse_button(3));
  EXPECT_FALSE(mouse_button(4));
  EXPECT_FALSE(mouse_button(0));
  int32_t x, y;
  get_mouse_xy(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 10);
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 20, 10, SDL_BUTTON_LEFT));
  EXPECT_FALSE(mouse_button(1));
}

TEST_F(Mouse, ThrottledQueryAnswersEvery30MsAtOnePlace) {
  expect_pushed(motion_event(10, 10));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  fake_now = 1000;
  EXPECT_TRUE(mouse_button_throttled(1)) << "a new place answers at once";
  int trues = 0, last_true = 0;
  for (fake_now = 1005; fake_now <= 1200; fake_now += 5) {
    if (mouse_button_throttled(1)) {
      if (trues > 0) {
        EXPECT_EQ(static_cast<int>(fake_now) - last_true, 30);
      }
      ++trues;
      last_true = static_cast<int>(fake_now);
    }
  }
  EXPECT_EQ(trues, 7);  // 1005, 1035, ..., 1185
  // One pixel further: at once.
  expect_pushed(motion_event(11, 10));
  fake_now = 1190;
  EXPECT_TRUE(mouse_button_throttled(1));
  // Another button at the same place: at once; then back to the first: at once too.
  fake_now = 1191;
  EXPECT_TRUE(mouse_button_throttled(3));
  fake_now = 1192;
  EXPECT_TRUE(mouse_button_throttled(1));
  fake_now = 1193;
  EXPECT_FALSE(mouse_button_throttled(1)) << "held still: throttled";
  // A clock earlier than the last answer counts as not passed.
  fake_now = 100;
  EXPECT_FALSE(mouse_button_throttled(1));
  EXPECT_EQ(throttle_x, 11);
  EXPECT_EQ(throttle_button, 1);
}

TEST_F(Mouse, ThrottledQueryReportsAReleasedButtonAsFalse) {
  expect_pushed(motion_event(3, 3));
  fake_now = 500;
  EXPECT_FALSE(mouse_button_throttled(1));
  fake_now = 600;
  EXPECT_FALSE(mouse_button_throttled(1));
}

// A quick click brings its press and release to the pump together: the loop that pumps and then
// asks (the main loop, every dialog) and the query that pumps by itself both see the press once.
TEST_F(Mouse, AClickWhosePressAndReleaseCameTogetherIsSeen) {
  for (const SDL_Event& ev : click_events(10, 10)) expect_pushed(ev);
  processmessages();
  fake_now = 1000;
  EXPECT_TRUE(mouse_button_throttled(1));
  EXPECT_FALSE(mouse_button(1)) << "and the release follows";

  for (const SDL_Event& ev : click_events(12, 12)) expect_pushed(ev);
  EXPECT_TRUE(mouse_button(1));
  EXPECT_FALSE(mouse_button(1));
}

TEST_F(Mouse, ThrottleHoldsBackAHeldButtonButNeverANewPress) {
  expect_pushed(motion_event(10, 10));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT));
  fake_now = 100;
  EXPECT_TRUE(mouse_button_throttled(1));
  fake_now = 140;
  EXPECT_TRUE(mouse_button_throttled(1)) << "held, 30 ms later";
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT));
  fake_now = 150;
  EXPECT_FALSE(mouse_button_throttled(1));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT));
  fake_now = 160;
  EXPECT_TRUE(mouse_button_throttled(1)) << "a second click 20 ms after the last answer";
  fake_now = 165;
  EXPECT_FALSE(mouse_button_throttled(1)) << "the same press, still held";
}

TEST_F(Mouse, InRectIncludesAllFourEdges) {
  expect_pushed(motion_event(10, 20));
  mouse_button(1);
  EXPECT_TRUE(mouse_in_rect(10, 20, 30, 40));
  EXPECT_TRUE(mouse_in_rect(0, 0, 10, 20));
  EXPECT_TRUE(mouse_in_rect(10, 0, 10, 20));
  EXPECT_FALSE(mouse_in_rect(11, 0, 30, 40));
  EXPECT_FALSE(mouse_in_rect(0, 21, 30, 40));
  EXPECT_FALSE(mouse_in_rect(0, 0, 9, 40));
  EXPECT_FALSE(mouse_in_rect(0, 0, 30, 19));
}

TEST_F(Mouse, PointerOutsideTheWindowReadsMinusOne) {
  expect_pushed(motion_event(10, 20));
  ASSERT_TRUE(push_event(focus_event(0, SDL_APPMOUSEFOCUS)));
  processmessages();
  int32_t x, y;
  get_mouse_xy(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST_F(Mouse, PenSamplesComeOldestFirstThenTheLiveState) {
  pen_sampling = -1;
  pen_pressure = 0.25f;
  expect_pushed(motion_event(1, 2));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 1, 2, SDL_BUTTON_LEFT));
  expect_pushed(motion_event(3, 4));
  processmessages();
  ASSERT_EQ(pen_sample_count, 2) << "the move behind the press comes in the next pass";
  processmessages();
  ASSERT_EQ(pen_sample_count, 3);
  int32_t x, y, left, right;
  float pressure;
  pop_pen_sample(x, y, left, right, pressure);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  EXPECT_FLOAT_EQ(pressure, 0.25f);
  pop_pen_sample(x, y, left, right, pressure);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(pen_sample_count, 1);
  pop_pen_sample(x, y, left, right, pressure);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(pen_sample_count, 0);
  EXPECT_EQ(pen_samples.capacity(), 0u) << "the emptied queue frees its array";

  // Nothing queued: the live state, repeated as often as asked.
  pen_sampling = 0;
  pen_pressure = 0.5f;
  for (int i = 0; i < 3; ++i) {
    pop_pen_sample(x, y, left, right, pressure);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, 0);
    EXPECT_FLOAT_EQ(pressure, 0.5f);
  }
}

TEST_F(Mouse, ClearPenSamplesDropsTheQueue) {
  pen_sampling = -1;
  expect_pushed(motion_event(1, 1));
  expect_pushed(motion_event(2, 2));
  processmessages();
  ASSERT_EQ(pen_sample_count, 2);
  clear_pen_samples();
  EXPECT_EQ(pen_sample_count, 0);
  EXPECT_EQ(pen_samples.capacity(), 0u);
  pen_sampling = 0;
  int32_t x, y, left, right;
  float pressure;
  pop_pen_sample(x, y, left, right, pressure);
  EXPECT_EQ(x, 2) << "the live position";
}
