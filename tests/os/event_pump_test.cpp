// The event pump under SDL's dummy video driver: SDL events pushed with SDL_PushEvent
// produce the input state that the pump's event table defines; the timer's ticks and slow tick; quit, resize
// and the routing of window-system events.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <vector>

#include "os/event_pump.h"
#include "os/event_wait.h"
#include "os/input_state.h"
#include "support/forget_input.h"
#include "support/sdl_events.h"
#include "support/sdl_video.h"

namespace {

class EventPump : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_input();  // what tests of other suites in this process left
    ASSERT_NO_FATAL_FAILURE(start_sdl_video(SDL_RESIZABLE));
    SDL_EnableUNICODE(1);
    enable_window_system_events();
  }
  void TearDown() override {
    stop_sdl_video();
    forget_input();
  }
};

// An X11 client message as SDL hands it over (SDL copies the message into its queue).
void push_client_message(long word0) {
  SDL_SysWMmsg msg;
  std::memset(&msg, 0, sizeof msg);
  SDL_VERSION(&msg.version);
  msg.subsystem = SDL_SYSWM_X11;
  msg.event.xevent.type = ClientMessage;
  msg.event.xevent.xclient.type = ClientMessage;
  msg.event.xevent.xclient.format = 32;
  msg.event.xevent.xclient.message_type = 4242;
  msg.event.xevent.xclient.data.l[0] = word0;
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = SDL_SYSWMEVENT;
  ev.syswm.type = SDL_SYSWMEVENT;
  ev.syswm.msg = &msg;
  expect_pushed(ev);
}

// True while a mouse button event waits in SDL's queue (ticks may arrive meanwhile).
bool button_event_waiting() {
  SDL_Event ev;
  return SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_EVENTMASK(SDL_MOUSEBUTTONDOWN) | SDL_EVENTMASK(SDL_MOUSEBUTTONUP)) == 1;
}

}  // namespace

TEST_F(EventPump, KeypadDigitsArriveAsCharacterKeys) {
  expect_pushed(key_event(SDLK_KP0 + 7, 0, KMOD_NUM));
  expect_pushed(key_event(SDLK_KP0, '0', KMOD_NUM));
  processmessages();
  ASSERT_EQ(key_queue_count, 2);
  int32_t sym, uni, mods;
  uint8_t ch;
  pop_key(sym, uni, mods, ch);
  EXPECT_EQ(sym, '7');
  EXPECT_EQ(uni, '7');
  EXPECT_EQ(ch, '7');
  EXPECT_EQ(mods, KMOD_NUM) << "lock bits are kept with the key";
  pop_key(sym, uni, mods, ch);
  EXPECT_EQ(sym, '0');
  EXPECT_EQ(uni, '0');
}

TEST_F(EventPump, KeyRecordCarriesUnicodeAndItsLowByte) {
  expect_pushed(key_event(SDLK_a, 0x0161 /* s with caron */, KMOD_LSHIFT));
  processmessages();
  EXPECT_EQ(key_released, 0);
  EXPECT_EQ(last_key_event.symbol, SDLK_a);
  EXPECT_EQ(last_key_event.unicode, 0x0161);
  EXPECT_EQ(last_key_event.character, 0x61);
  EXPECT_EQ(last_key_event.modifiers, KMOD_LSHIFT);
  ASSERT_EQ(key_queue_count, 1);
  EXPECT_EQ(key_queue[0].symbol, SDLK_a);
}

TEST_F(EventPump, ModifierKeysSetTheirBitOnceAndAreNotQueued) {
  expect_pushed(key_event(SDLK_LSHIFT));
  expect_pushed(key_event(SDLK_LSHIFT));  // key repeat
  expect_pushed(key_event(SDLK_RCTRL));
  expect_pushed(key_event(SDLK_LALT));
  processmessages();
  EXPECT_EQ(modifier_word, mod_left_shift | mod_right_ctrl | mod_left_alt);
  EXPECT_EQ(key_queue_count, 0);
  EXPECT_EQ(last_key_event.symbol, SDLK_LALT) << "modifier keys are the last key-down too";
  expect_pushed(key_event(SDLK_RSHIFT));
  expect_pushed(key_event(SDLK_LCTRL));
  expect_pushed(key_event(SDLK_RALT));
  processmessages();
  EXPECT_EQ(modifier_word, 0x3C3);
}

TEST_F(EventPump, AnyKeyUpClearsTheWholeModifierWordAndReadKeyRestoresIt) {
  expect_pushed(key_event(SDLK_LCTRL));
  expect_pushed(key_event(SDLK_LSHIFT));
  expect_pushed(key_event(SDLK_s, 's', KMOD_LCTRL | KMOD_LSHIFT));
  expect_pushed(key_event(SDLK_s, 0, 0, SDL_KEYUP));  // not a modifier key, still clears everything
  processmessages();
  EXPECT_EQ(modifier_word, 0);
  EXPECT_EQ(key_released, -1);
  ASSERT_EQ(key_queue_count, 1);
  EXPECT_EQ(read_key(), SDLK_s);
  EXPECT_EQ(modifier_word, KMOD_LCTRL | KMOD_LSHIFT);
  EXPECT_TRUE(ctrl_down());
  EXPECT_TRUE(shift_down());
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(modifier_word, 0);
}

// SDL's key repeat queues key-downs of the key pressed last while it is held, with no key-up
// between: the pump queues them as presses marked as repeats, and they change no key_released.
// Another key's press, or the key's release, ends the repeats: its next key-down is a press again.
TEST_F(EventPump, RepeatsOfTheKeyStillDownAreMarked) {
  expect_pushed(key_event(SDLK_SPACE, ' ', KMOD_LCTRL));
  processmessages();
  EXPECT_EQ(key_released, 0);
  expect_pushed(key_event(SDLK_LSHIFT, 0, 0, SDL_KEYUP));  // another key let go meanwhile
  expect_pushed(key_event(SDLK_SPACE, ' ', KMOD_LCTRL));
  expect_pushed(key_event(SDLK_SPACE, ' ', KMOD_LCTRL));
  processmessages();
  EXPECT_EQ(key_released, -1) << "a repeat is no key going down";
  expect_pushed(key_event(SDLK_SPACE, 0, 0, SDL_KEYUP));
  expect_pushed(key_event(SDLK_SPACE, ' '));
  expect_pushed(key_event(SDLK_KP0 + 4, '4'));
  expect_pushed(key_event(SDLK_KP0 + 4, '4'));
  expect_pushed(key_event(SDLK_SPACE, ' '));
  expect_pushed(key_event(SDLK_SPACE, ' '));
  processmessages();
  EXPECT_EQ(key_released, 0);
  std::vector<std::pair<int32_t, bool>> queued;
  for (const tkeyevent& k : key_queue) queued.emplace_back(k.symbol, k.repeat);
  EXPECT_EQ(queued, (std::vector<std::pair<int32_t, bool>>{{SDLK_SPACE, false},
                                                            {SDLK_SPACE, true},
                                                            {SDLK_SPACE, true},
                                                            {SDLK_SPACE, false},
                                                            {'4', false},
                                                            {'4', true},
                                                            {SDLK_SPACE, false},
                                                            {SDLK_SPACE, true}}));
  EXPECT_TRUE(last_key_event.repeat);
  // A focus change after which SDL reports the key up (let go in another window) ends its repeats.
  expect_pushed(focus_event(1, SDL_APPINPUTFOCUS));
  expect_pushed(key_event(SDLK_SPACE, ' '));
  processmessages();
  EXPECT_FALSE(key_queue.back().repeat);
}

TEST_F(EventPump, KeyQueueStopsAt1024ButModifiersStillCount) {
  // SDL's own queue holds fewer than 128 events, so the keys arrive in batches.
  for (int batch = 0; batch < 11; ++batch) {
    for (int i = 0; i < 100; ++i) expect_pushed(key_event(SDLK_a + (i % 26), 'a' + (i % 26)));
    processmessages();
  }
  EXPECT_EQ(key_queue_count, 1024);
  expect_pushed(key_event(SDLK_z, 'z'));
  expect_pushed(key_event(SDLK_RALT));
  processmessages();  // keys are queued: the pump does not block
  EXPECT_EQ(key_queue_count, 1024);
  EXPECT_EQ(modifier_word, mod_right_alt);
  EXPECT_EQ(key_queue.back().symbol, SDLK_a + (1023 % 100) % 26) << "the later keys were dropped";
}

TEST_F(EventPump, PointerButtonsAndLeavingTheWindow) {
  expect_pushed(motion_event(30, 20));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 30, 20, SDL_BUTTON_LEFT));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 30, 20, SDL_BUTTON_RIGHT));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 30, 20, SDL_BUTTON_MIDDLE));
  processmessages();
  EXPECT_EQ(mouse_x, 30);
  EXPECT_EQ(mouse_y, 20);
  EXPECT_EQ(mouse_left, -1);
  EXPECT_EQ(mouse_right, -1);
  EXPECT_EQ(mouse_middle, -1);
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 30, 20, SDL_BUTTON_RIGHT));
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 30, 20, SDL_BUTTON_WHEELUP));
  processmessages();
  EXPECT_EQ(mouse_left, -1);
  EXPECT_EQ(mouse_right, 0);
  EXPECT_EQ(mouse_middle, -1);

  expect_pushed(focus_event(0, SDL_APPINPUTFOCUS));  // keyboard focus only: the pointer stays
  processmessages();
  EXPECT_EQ(mouse_x, 30);
  expect_pushed(focus_event(1, SDL_APPMOUSEFOCUS));  // gaining the pointer: nothing
  processmessages();
  EXPECT_EQ(mouse_x, 30);
  expect_pushed(focus_event(0, SDL_APPMOUSEFOCUS));
  processmessages();
  EXPECT_EQ(mouse_x, -1);
  EXPECT_EQ(mouse_y, -1);
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 9, 9, SDL_BUTTON_LEFT));
  processmessages();
  EXPECT_EQ(mouse_x, -1) << "stays outside until the next motion";
  EXPECT_EQ(mouse_left, 0);
  expect_pushed(motion_event(3, 4));
  processmessages();
  EXPECT_EQ(mouse_x, 3);
  EXPECT_EQ(mouse_y, 4);
}

// A pen, a touch screen or remote input presses without moving first, and a pointer resting on the
// window since start-up has sent no move: each button event tells where it happened.
TEST_F(EventPump, AButtonEventPutsThePointerWhereItHappened) {
  expect_pushed(motion_event(30, 20));
  processmessages();
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 200, 150, SDL_BUTTON_LEFT));
  processmessages();
  EXPECT_EQ(mouse_x, 200) << "the press's place, with no move before it";
  EXPECT_EQ(mouse_y, 150);
  int32_t x = 0, y = 0;
  drag_start_point(x, y);
  EXPECT_EQ(x, 200) << "a drag starts there too";
  EXPECT_EQ(y, 150);
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 203, 151, SDL_BUTTON_LEFT));
  processmessages();
  EXPECT_EQ(mouse_x, 203) << "the release's place";
  EXPECT_EQ(mouse_y, 151);
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 7, 9, SDL_BUTTON_RIGHT));
  processmessages();
  EXPECT_EQ(mouse_x, 7) << "every button";
  EXPECT_EQ(mouse_y, 9);
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 60, 70, SDL_BUTTON_WHEELDOWN));
  processmessages();
  EXPECT_EQ(mouse_x, 60) << "a wheel step goes to the window under its own place";
  EXPECT_EQ(mouse_y, 70);
}

// A quick click (a touchpad tap, a synthetic click) brings its press and release into one pass; a
// loop that looks at the buttons after the pump returns must still see the press.
TEST_F(EventPump, EachPassChangesAButtonOnceSoEveryPressAndReleaseIsSeen) {
  for (const SDL_Event& ev : click_events(40, 30)) expect_pushed(ev);
  for (const SDL_Event& ev : click_events(40, 30)) expect_pushed(ev);
  expect_pushed(key_event('a', 'a'));
  std::vector<int32_t> seen;
  for (int pass = 0; pass < 4; ++pass) {
    processmessages();
    seen.push_back(mouse_left);
    if (pass == 0) {
      EXPECT_EQ(mouse_x, 40) << "the move before the press comes in the same pass";
      EXPECT_EQ(key_queue_count, 1) << "events that are no buttons are not held up";
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, 0, -1, 0}));
  EXPECT_FALSE(button_event_waiting());
}

// A drag whose moves reached the pump with its press (a busy program, a fast hand): the loop that
// sees the press sees it where it was pressed, and the moves follow in their order.
TEST_F(EventPump, ADragsMovesThatCameWithItsPressWaitUntilThePressWasSeen) {
  expect_pushed(motion_event(10, 12));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 12, SDL_BUTTON_LEFT));
  expect_pushed(motion_event(50, 52));
  expect_pushed(motion_event(90, 92));
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 90, 92, SDL_BUTTON_LEFT));
  expect_pushed(key_event('a', 'a'));
  processmessages();
  EXPECT_EQ(mouse_left, -1);
  EXPECT_EQ(mouse_x, 10) << "the press is seen where it was made";
  EXPECT_EQ(mouse_y, 12);
  EXPECT_EQ(key_queue_count, 1) << "keys behind the drag are not held up";
  // A reader's own poll before it looks keeps the place of the press, too.
  poll_messages_for_button(SDL_BUTTON_LEFT);
  EXPECT_EQ(mouse_x, 10);
  EXPECT_TRUE(read_button_state(SDL_BUTTON_LEFT));
  processmessages();
  EXPECT_EQ(mouse_x, 90) << "the moves, then the release, in their order";
  EXPECT_EQ(mouse_y, 92);
  EXPECT_EQ(mouse_left, 0);
  EXPECT_FALSE(button_event_waiting());
}

// A loop that pumps between the press and the start of a drag (a redraw, a button query) takes the
// moves behind the press; the drag still starts where the button went down.
TEST_F(EventPump, ADragStartsWhereTheButtonWentDownThoughTheMovesWereTaken) {
  expect_pushed(motion_event(10, 12));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 12, SDL_BUTTON_LEFT));
  expect_pushed(motion_event(50, 52));
  processmessages();
  processmessages();
  ASSERT_EQ(mouse_x, 50);
  ASSERT_EQ(mouse_left, -1);
  int32_t x = 0, y = 0;
  drag_start_point(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 12);
  // A loop that took the release before it looked at the press still starts the drag there.
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, 50, 52, SDL_BUTTON_LEFT));
  processmessages();
  drag_start_point(x, y);
  EXPECT_EQ(x, 10) << "released, the pointer not moved on: the press point";
  EXPECT_EQ(y, 12);
  expect_pushed(motion_event(60, 62));
  processmessages();
  drag_start_point(x, y);
  EXPECT_EQ(x, 60) << "the pointer moved on with the button up: the pointer itself";
  EXPECT_EQ(y, 62);
}

TEST_F(EventPump, AReadersPollKeepsTheReleaseUntilThePressWasRead) {
  for (const SDL_Event& ev : click_events(5, 5)) expect_pushed(ev);
  processmessages();
  ASSERT_EQ(mouse_left, -1);
  // The right button's poll does not hold the left release back; the left's does until it is read.
  poll_messages_for_button(SDL_BUTTON_LEFT);
  EXPECT_EQ(mouse_left, -1);
  EXPECT_TRUE(read_button_state(SDL_BUTTON_LEFT));
  poll_messages_for_button(SDL_BUTTON_LEFT);
  EXPECT_EQ(mouse_left, 0);
  EXPECT_FALSE(read_button_state(SDL_BUTTON_LEFT));

  for (const SDL_Event& ev : click_events(5, 5, SDL_BUTTON_RIGHT)) expect_pushed(ev);
  processmessages();
  poll_messages_for_button(SDL_BUTTON_LEFT);
  EXPECT_EQ(mouse_right, 0) << "only the button read about is kept";
  EXPECT_FALSE(read_button_state(4)) << "no such button";

  // A blocking call takes the release even when nobody read the press: a loop that waits for the
  // release by looking at the state never hangs.
  for (const SDL_Event& ev : click_events(5, 5)) expect_pushed(ev);
  processmessages();
  while (mouse_left) processmessages();
  EXPECT_FALSE(button_event_waiting());
}

TEST_F(EventPump, ActiveEventClearsSdlsModifierState) {
  SDL_SetModState(KMOD_LCTRL);
  expect_pushed(focus_event(1, SDL_APPINPUTFOCUS));
  processmessages();
  EXPECT_EQ(SDL_GetModState(), KMOD_NONE);
}

// A busy program takes the focus event after SDL has already taken the press of Alt that followed
// it: the focus change forgets Ctrl, whose key is up, but keeps the held Alt for the keys to come.
TEST_F(EventPump, ActiveEventKeepsTheModifierKeysSdlReportsHeld) {
  Uint8* keys = SDL_GetKeyState(nullptr);
  ASSERT_NE(keys, nullptr);
  keys[SDLK_LALT] = SDL_PRESSED;
  keys[SDLK_RSHIFT] = SDL_PRESSED;
  SDL_SetModState(static_cast<SDLMod>(KMOD_LCTRL | KMOD_LALT | KMOD_RSHIFT | KMOD_CAPS));
  expect_pushed(focus_event(0, SDL_APPINPUTFOCUS));
  expect_pushed(focus_event(1, SDL_APPINPUTFOCUS));
  processmessages();
  EXPECT_EQ(SDL_GetModState(), KMOD_LALT | KMOD_RSHIFT);
  keys[SDLK_LALT] = keys[SDLK_RSHIFT] = SDL_RELEASED;
  SDL_SetModState(KMOD_NONE);
}

TEST_F(EventPump, WheelStepsLastOneWinsAndAPassWithoutWheelGivesZero) {
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_WHEELUP));
  processmessages();
  EXPECT_EQ(mouse_wheel, 1);
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_WHEELDOWN));
  processmessages();
  EXPECT_EQ(mouse_wheel, -1);
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_WHEELDOWN));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_WHEELUP));
  processmessages();
  EXPECT_EQ(mouse_wheel, 1) << "only the last step of one call";
  expect_pushed(motion_event(1, 1));
  processmessages();
  EXPECT_EQ(mouse_wheel, 0);
  // A wheel step posted directly (as a window-system handler would) counts the same.
  expect_pushed(user_event(event_wheel, -3));
  processmessages();
  EXPECT_EQ(mouse_wheel, -3);
  EXPECT_EQ(mouse_left, 0) << "wheel buttons are no buttons";
}

TEST_F(EventPump, IdenticalPointerStatesGiveOneSample) {
  expect_pushed(motion_event(10, 10));
  processmessages();
  EXPECT_EQ(pen_sample_count, 0) << "no samples unless a stroke asks";
  pen_sampling = -1;
  pen_pressure = 0.5f;
  expect_pushed(motion_event(10, 10));
  expect_pushed(motion_event(10, 10));
  expect_pushed(motion_event(10, 10));
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT));
  expect_pushed(motion_event(12, 11));
  expect_pushed(motion_event(12, 11));
  processmessages();
  ASSERT_EQ(pen_sample_count, 2) << "the moves behind the press wait for the next pass";
  processmessages();
  ASSERT_EQ(pen_sample_count, 3);
  EXPECT_EQ(pen_samples[0].x, 10);
  EXPECT_EQ(pen_samples[0].left, 0);
  EXPECT_FLOAT_EQ(pen_samples[0].pressure, 0.5f);
  EXPECT_EQ(pen_samples[1].x, 10);
  EXPECT_EQ(pen_samples[1].left, -1);
  EXPECT_EQ(pen_samples[2].x, 12);
  EXPECT_EQ(pen_samples[2].y, 11);
  EXPECT_EQ(pen_samples[2].right, 0);
  // A wheel step differs in the wheel field: one more sample (and the pass after it one more,
  // because mouse_wheel is back to 0 there).
  expect_pushed(button_event(SDL_MOUSEBUTTONDOWN, 12, 11, SDL_BUTTON_WHEELUP));
  processmessages();
  ASSERT_EQ(pen_sample_count, 4);
  EXPECT_EQ(pen_samples[3].wheel, 1);
}

TEST_F(EventPump, NoSampleIsTakenWhile1024AreQueued) {
  pen_sampling = -1;
  int x = 0;
  for (int batch = 0; batch < 11; ++batch) {
    for (int i = 0; i < 100; ++i, ++x) expect_pushed(motion_event(x % 640, x / 640));
    processmessages();
  }
  EXPECT_EQ(pen_sample_count, 1024);
  // Back to the newest sample's place, so that a tick handled meanwhile repeats it.
  expect_pushed(motion_event(1023 % 640, 1023 / 640));
  processmessages();
  EXPECT_EQ(pen_sample_count, 1024);
  tpensample s;
  ASSERT_TRUE(take_pen_sample(s));
  EXPECT_EQ(s.x, 0);
  expect_pushed(motion_event(600, 40));
  processmessages();
  EXPECT_EQ(pen_sample_count, 1024);
  EXPECT_EQ(pen_samples.back().x, 600);
}

TEST_F(EventPump, TimerCallbackPostsTicksAndEveryFourthASlowTick) {
  // The timer procedure alone (the pump's own timer starts only with its first call).
  EXPECT_EQ(timer_id, nullptr);
  std::vector<int> types;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(timer_callback(250, nullptr), 250u);
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1) types.push_back(ev.type);
  std::vector<int> want = {27, 27, 27, 27, 28, 27, 27, 27, 27, 28, 27};
  EXPECT_EQ(types, want);
  EXPECT_EQ(tick_counter.load(), 1);
  reset_ticks();
  EXPECT_EQ(tick_counter.load(), 0);
  for (int i = 0; i < 3; ++i) timer_callback(250, nullptr);
  reset_ticks();
  for (int i = 0; i < 3; ++i) timer_callback(250, nullptr);
  types.clear();
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1) types.push_back(ev.type);
  EXPECT_EQ(types, std::vector<int>(6, 27)) << "reset_ticks postpones the slow tick";
}

TEST_F(EventPump, TickAndSlowTickEventsSetTheirFlags) {
  expect_pushed(user_event(event_tick));
  processmessages();
  EXPECT_EQ(timer_tick, -1);
  EXPECT_EQ(slow_tick, 0);
  expect_pushed(user_event(event_slow_tick));
  processmessages();
  EXPECT_EQ(slow_tick, -1);
  reset_ticks();
  EXPECT_EQ(slow_tick, 0);
}

TEST_F(EventPump, FirstCallStartsTheTimerAndTheSlowTickFollowsFourTicks) {
  EXPECT_EQ(timer_id, nullptr);
  expect_pushed(motion_event(1, 1));
  processmessages();
  ASSERT_NE(timer_id, nullptr);
  reset_ticks();
  timer_tick = 0;
  int ticks = 0;
  Uint32 start = SDL_GetTicks();
  while (!slow_tick && SDL_GetTicks() - start < 5000) {
    processmessages();  // blocks until the next tick
    if (timer_tick) {
      ++ticks;
      timer_tick = 0;
    }
  }
  Uint32 elapsed = SDL_GetTicks() - start;
  ASSERT_EQ(slow_tick, -1);
  EXPECT_EQ(ticks, 4);
  EXPECT_GE(elapsed, 900u);
  EXPECT_LT(elapsed, 4000u);
  void* first = timer_id;
  expect_pushed(motion_event(2, 2));
  processmessages();
  EXPECT_EQ(timer_id, first) << "one timer for the whole run";
}

TEST_F(EventPump, PollMessagesNeverBlocks) {
  Uint32 start = SDL_GetTicks();
  poll_messages();
  EXPECT_LT(SDL_GetTicks() - start, 100u);
  EXPECT_EQ(timer_id, nullptr) << "nothing was waiting, so the pump did not run";
  expect_pushed(motion_event(7, 8));
  poll_messages();
  EXPECT_EQ(mouse_x, 7);
  EXPECT_NE(timer_id, nullptr);
}

TEST_F(EventPump, WithKeysQueuedThePumpDoesNotWait) {
  expect_pushed(motion_event(1, 1));
  processmessages();  // the timer is up; drain what is pending
  while (SDL_PollEvent(nullptr)) processmessages();
  queue_key(tkeyevent{'q', 'q', 0, 'q'});
  Uint32 start = SDL_GetTicks();
  processmessages();
  EXPECT_LT(SDL_GetTicks() - start, 100u);
  EXPECT_EQ(key_queue_count, 1);
}

// A loop that takes no keys pumps through processmessages_for_pointer: it waits for the next event
// (here the tick) although a key is queued, and leaves the key for the loop that reads keys.
TEST_F(EventPump, ALoopThatTakesNoKeysWaitsWithAKeyQueued) {
  expect_pushed(motion_event(1, 1));
  processmessages();  // the timer is up; drain what is pending
  while (SDL_PollEvent(nullptr)) processmessages();
  queue_key(tkeyevent{'q', 'q', 0, 'q'});
  const int64_t before = pump_sleep_count();
  processmessages();
  EXPECT_EQ(pump_sleep_count(), before) << "a caller that reads keys gets its key at once";
  processmessages_for_pointer();
  EXPECT_GT(pump_sleep_count(), before) << "a caller that takes no keys sleeps";
  EXPECT_EQ(key_queue_count, 1);
}

// The start-up's later work waits for the pump's first sleep: a poll never counts, a pump that
// finds nothing to take and waits does.
TEST_F(EventPump, TheSleepCountGrowsOnlyWhenThePumpWaits) {
  const int64_t before = pump_sleep_count();
  expect_pushed(motion_event(3, 4));
  poll_messages();
  EXPECT_EQ(pump_sleep_count(), before) << "a poll never sleeps";
  while (SDL_PollEvent(nullptr)) poll_messages();
  EXPECT_EQ(pump_sleep_count(), before);
  processmessages();  // nothing waiting: it sleeps until the next tick
  EXPECT_GT(pump_sleep_count(), before);
}

TEST_F(EventPump, QuitRequest) {
  expect_pushed(user_event(SDL_QUIT));
  processmessages();
  EXPECT_EQ(quit_requested, -1);
}

namespace {
int32_t resized_w = 0, resized_h = 0, resize_calls = 0;
void on_resize(int32_t w, int32_t h) {
  resized_w = w;
  resized_h = h;
  ++resize_calls;
}
void push_resize(int w, int h) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = SDL_VIDEORESIZE;
  ev.resize.type = SDL_VIDEORESIZE;
  ev.resize.w = w;
  ev.resize.h = h;
  expect_pushed(ev);
}
}  // namespace

TEST_F(EventPump, ResizeReachesTheHookAndIsIgnoredWithoutOne) {
  push_resize(300, 200);
  processmessages();
  EXPECT_EQ(resize_calls, 0);
  set_screen_resize_hook(on_resize);
  EXPECT_EQ(screen_resize_hook, &on_resize);
  push_resize(800, 600);
  push_resize(1024, 700);
  processmessages();
  EXPECT_EQ(resize_calls, 2) << "called at once for every resize event";
  EXPECT_EQ(resized_w, 1024);
  EXPECT_EQ(resized_h, 700);
  set_screen_resize_hook(nullptr);
}

namespace {
std::vector<std::pair<int, long>> routed;  // (handler, data word 0)
bool first_handler(const SDL_SysWMmsg* msg) {
  if (msg->subsystem != SDL_SYSWM_X11 || msg->event.xevent.type != ClientMessage) return false;
  routed.push_back({1, msg->event.xevent.xclient.data.l[0]});
  if (msg->event.xevent.xclient.data.l[0] == 77) {  // "files dropped"
    files_dropped = -1;
    drop_handle = 77;
    return true;
  }
  return false;
}
bool second_handler(const SDL_SysWMmsg* msg) {
  routed.push_back({2, msg->event.xevent.xclient.data.l[0]});
  if (msg->event.xevent.xclient.data.l[0] == 5) display_changed = -1;
  return false;
}
bool scanner_filter(const SDL_SysWMmsg* msg) { return msg->event.xevent.xclient.data.l[0] == 9; }
bool self_removing_handler(const SDL_SysWMmsg* msg) {
  routed.push_back({3, msg->event.xevent.xclient.data.l[0]});
  remove_window_event_handler(self_removing_handler);
  remove_window_event_handler(second_handler);
  return false;
}
}  // namespace

TEST_F(EventPump, WindowSystemEventsReachTheRoutingPoint) {
  push_client_message(1);
  processmessages();  // no handler: ignored
  EXPECT_TRUE(routed.empty());

  ASSERT_TRUE(add_window_event_handler(first_handler));
  ASSERT_TRUE(add_window_event_handler(second_handler));
  EXPECT_FALSE(add_window_event_handler(first_handler)) << "registered once";
  EXPECT_FALSE(add_window_event_handler(nullptr));
  push_client_message(5);
  processmessages();
  std::vector<std::pair<int, long>> want = {{1, 5}, {2, 5}};
  EXPECT_EQ(routed, want) << "every handler in order, the event's contents intact";
  EXPECT_EQ(display_changed, -1);

  routed.clear();
  push_client_message(77);
  processmessages();
  want = {{1, 77}};
  EXPECT_EQ(routed, want) << "a consuming handler ends the routing";
  EXPECT_EQ(files_dropped, -1);
  EXPECT_EQ(drop_handle, 77);

  // The scanner's filter sees the events first while it is on.
  routed.clear();
  message_filter = scanner_filter;
  message_filter_on = -1;
  pen_sampling = -1;
  push_client_message(9);
  processmessages();
  EXPECT_TRUE(routed.empty()) << "a message the filter takes never reaches the handlers";
  EXPECT_EQ(pen_sample_count, 0) << "nor makes a pointer sample";
  push_client_message(4);
  processmessages();
  want = {{1, 4}, {2, 4}};
  EXPECT_EQ(routed, want);
  message_filter_on = 0;
  routed.clear();
  push_client_message(9);
  processmessages();
  EXPECT_EQ(routed.size(), 2u) << "filter off: everything reaches the handlers";

  // Handlers may remove handlers (themselves too) while an event is routed.
  routed.clear();
  ASSERT_TRUE(remove_window_event_handler(first_handler));
  EXPECT_FALSE(remove_window_event_handler(first_handler));
  ASSERT_TRUE(add_window_event_handler(self_removing_handler));
  ASSERT_TRUE(add_window_event_handler(first_handler));
  // Order now: second, self_removing, first.
  push_client_message(6);
  processmessages();
  want = {{2, 6}, {3, 6}, {1, 6}};
  EXPECT_EQ(routed, want);
  routed.clear();
  push_client_message(6);
  processmessages();
  want = {{1, 6}};
  EXPECT_EQ(routed, want);
}

TEST_F(EventPump, WindowSystemEventsCanBeSwitchedOn) {
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  enable_window_system_events();
  EXPECT_EQ(SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY), SDL_ENABLE);
  expect_pushed(motion_event(4, 5));
  processmessages();
  EXPECT_EQ(SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(mouse_x, 4) << "the pump itself discards nothing";
}

TEST_F(EventPump, SwitchingWindowSystemEventsOnAgainKeepsTheEventsWaiting) {
  // As a resize does: the screen's mode opened again while input waits behind the resize.
  expect_pushed(key_event(SDLK_a, 'a'));
  expect_pushed(motion_event(7, 8));
  enable_window_system_events();
  processmessages();
  EXPECT_EQ(key_queue_count, 1);
  EXPECT_EQ(mouse_x, 7);
}

namespace {
int tablet_calls = 0;
bool tablet_reader(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  ++tablet_calls;
  x = 1;
  y = 2;
  buttons = 1;
  pressure = tablet_calls == 1 ? 0.75f : 0.1f;
  return tablet_calls == 1;  // only the first call reports a packet
}
}  // namespace

TEST_F(EventPump, TabletHookSetsThePressureOfAPacket) {
  tablet_reader_hook = tablet_reader;
  pen_pressure = 0.0f;
  expect_pushed(motion_event(5, 5));
  expect_pushed(motion_event(6, 6));
  processmessages();
  EXPECT_GE(tablet_calls, 2) << "asked once per event taken";
  EXPECT_FLOAT_EQ(pen_pressure, 0.75f) << "a false result leaves the pressure alone";
  EXPECT_EQ(mouse_x, 6) << "the tablet's position is not used";
  tablet_reader_hook = nullptr;
}
