// Mouse state and pen samples under SDL's dummy video driver: the buttons see fresh
// state, the throttled query answers at most every 30 ms at one place, the rectangle test includes
// its edges, and pen samples come oldest first or, with none queued, as the live state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "gui/windows/mouse.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"

namespace {

uint32_t fake_now = 0;
uint32_t fake_clock() { return fake_now; }

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    mouse_clock_hook = fake_clock;
  }
  void TearDown() override {
    mouse_clock_hook = nullptr;
    stop_event_timer();
    forget_cursor_objects();  // the media layer frees its cursors
    SDL_Quit();
  }
};

void push_motion(int x, int y) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = static_cast<Uint16>(x);
  ev.motion.y = static_cast<Uint16>(y);
  ASSERT_EQ(SDL_PushEvent(&ev), 0);
}

void push_button(uint8_t type, int button) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = type;
  ev.button.button = static_cast<Uint8>(button);
  ASSERT_EQ(SDL_PushEvent(&ev), 0);
}

}  // namespace

TEST_F(Mouse, StartsAtTheOrigin) {
  int32_t x = 5, y = 5;
  get_mouse_xy(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(Mouse, ButtonQueriesLetThePumpRunFirst) {
  push_motion(20, 10);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
  EXPECT_TRUE(mouse_button(1)) << "the pending press was pumped by the query";
  EXPECT_TRUE(mouse_button(2));
  EXPECT_FALSE(mouse_button(3));
  EXPECT_FALSE(mouse_button(4));
  EXPECT_FALSE(mouse_button(0));
  int32_t x, y;
  get_mouse_xy(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 10);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  EXPECT_FALSE(mouse_button(1));
}

TEST_F(Mouse, ThrottledQueryAnswersEvery30MsAtOnePlace) {
  push_motion(10, 10);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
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
  push_motion(11, 10);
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
  push_motion(3, 3);
  fake_now = 500;
  EXPECT_FALSE(mouse_button_throttled(1));
  fake_now = 600;
  EXPECT_FALSE(mouse_button_throttled(1));
}

TEST_F(Mouse, InRectIncludesAllFourEdges) {
  push_motion(10, 20);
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
  push_motion(10, 20);
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = SDL_ACTIVEEVENT;
  ev.active.gain = 0;
  ev.active.state = SDL_APPMOUSEFOCUS;
  ASSERT_EQ(SDL_PushEvent(&ev), 0);
  processmessages();
  int32_t x, y;
  get_mouse_xy(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST_F(Mouse, PenSamplesComeOldestFirstThenTheLiveState) {
  pen_sampling = -1;
  pen_pressure = 0.25f;
  push_motion(1, 2);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  push_motion(3, 4);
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
  push_motion(1, 1);
  push_motion(2, 2);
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
