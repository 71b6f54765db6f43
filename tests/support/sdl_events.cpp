// SDL events for tests that drive the event pump; see sdl_events.h.
#include "support/sdl_events.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds SDL 1.2 events and puts them into SDL's queue. Each single-event builder starts from an
// event zeroed here and sets just the fields its kind needs; the click and typing builders return
// sequences of these, which the caller pushes in order. The push helpers build one event and queue
// it at once.
SDL_Event blank_event(uint8_t type) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = type;
  return ev;
}

}  // namespace

SDL_Event motion_event(int32_t x, int32_t y) {
  SDL_Event ev = blank_event(SDL_MOUSEMOTION);
  // SDL 1.2 holds positions as unsigned 16-bit numbers, so -1 arrives as 65535. The relative
  // movement and the button state stay zero.
  ev.motion.x = static_cast<Uint16>(x);
  ev.motion.y = static_cast<Uint16>(y);
  return ev;
}

SDL_Event button_event(uint8_t type, int32_t x, int32_t y, uint8_t button) {
  SDL_Event ev = blank_event(type);
  ev.button.button = button;
  // Any type other than SDL_MOUSEBUTTONDOWN counts as a release.
  ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = static_cast<Uint16>(x);
  ev.button.y = static_cast<Uint16>(y);
  return ev;
}

SDL_Event key_event(int32_t symbol, int32_t unicode, int32_t modifiers, uint8_t type) {
  SDL_Event ev = blank_event(type);
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = static_cast<SDLKey>(symbol);
  ev.key.keysym.unicode = static_cast<Uint16>(unicode);
  ev.key.keysym.mod = static_cast<SDLMod>(modifiers);
  return ev;
}

SDL_Event user_event(uint8_t type, int32_t code) {
  SDL_Event ev = blank_event(type);
  ev.user.code = code;
  return ev;
}

SDL_Event focus_event(uint8_t gain, uint8_t state) {
  SDL_Event ev = blank_event(SDL_ACTIVEEVENT);
  ev.active.gain = gain;
  ev.active.state = state;
  return ev;
}

std::vector<SDL_Event> click_events(int32_t x, int32_t y, uint8_t button) {
  return {motion_event(x, y), button_event(SDL_MOUSEBUTTONDOWN, x, y, button),
          button_event(SDL_MOUSEBUTTONUP, x, y, button)};
}

std::vector<SDL_Event> click_events_around(int32_t x, int32_t y, const SDL_Event& between, uint8_t button) {
  // The order matters: the extra event sits after the press, so a reader of the queue meets it
  // while the button is still down.
  return {motion_event(x, y), button_event(SDL_MOUSEBUTTONDOWN, x, y, button), between,
          button_event(SDL_MOUSEBUTTONUP, x, y, button)};
}

std::vector<SDL_Event> typing_events(const std::string& text) {
  std::vector<SDL_Event> events;
  // The cast keeps a char above 127 from turning negative. 'A' gives symbol 65 and character 65
  // with no shift modifier, and no key releases are made.
  for (char c : text) events.push_back(key_event(static_cast<unsigned char>(c), static_cast<unsigned char>(c)));
  return events;
}

bool push_event(const SDL_Event& ev) {
  SDL_Event copy = ev;  // SDL 1.2 takes a pointer it does not promise to leave alone
  return SDL_PushEvent(&copy) == 0;
}

void expect_pushed(const SDL_Event& ev) {
  EXPECT_TRUE(push_event(ev)) << "SDL's queue refused the event: " << SDL_GetError();
}

bool push_motion(int32_t x, int32_t y) { return push_event(motion_event(x, y)); }

bool push_button(uint8_t type, int32_t x, int32_t y, uint8_t button) {
  return push_event(button_event(type, x, y, button));
}

bool push_key(int32_t symbol, int32_t unicode, int32_t modifiers, uint8_t type) {
  return push_event(key_event(symbol, unicode, modifiers, type));
}
