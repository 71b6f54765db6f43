// SDL events as a user's hand makes them, for tests that drive the event pump: pointer moves,
// button presses and releases, key presses with modifiers, a click at a point, a typed text, and
// the way into SDL's queue. Every field an event does not name is zero.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The pointer moved to (x, y).
SDL_Event motion_event(int32_t x, int32_t y);
// A button went down (SDL_MOUSEBUTTONDOWN) or up (SDL_MOUSEBUTTONUP) at (x, y).
SDL_Event button_event(uint8_t type, int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);
// A key went down (or up, with type SDL_KEYUP), with the character it typed (0: none) and the
// modifier keys held (SDL's KMOD_ bits).
SDL_Event key_event(int32_t symbol, int32_t unicode = 0, int32_t modifiers = 0, uint8_t type = SDL_KEYDOWN);
// An event that carries nothing but its type and a code: the program's own events (wheel, ticks,
// markers of a test's script) and SDL's quit request.
SDL_Event user_event(uint8_t type, int32_t code = 0);
// The window gained (gain 1) or lost (gain 0) the focus named by state (SDL_APP... bits).
SDL_Event focus_event(uint8_t gain, uint8_t state);

// A click at (x, y): the pointer moves there, the button goes down and comes up again.
std::vector<SDL_Event> click_events(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);
// A quick click at (x, y) with another event between its press and its release (a tick of the
// pump's timer, say), all to be pushed at once: the pump's pass that takes the press takes that
// event too and leaves the release to a later pass.
std::vector<SDL_Event> click_events_around(int32_t x, int32_t y, const SDL_Event& between,
                                           uint8_t button = SDL_BUTTON_LEFT);
// Each character of an ASCII text typed as its own key press.
std::vector<SDL_Event> typing_events(const std::string& text);

// Puts the event into SDL's queue, where the next pass of the event pump finds it. False when
// the queue refused it.
bool push_event(const SDL_Event& ev);
// The same for a test that relies on the event arriving: a refused event fails the test (which
// goes on).
void expect_pushed(const SDL_Event& ev);
// push_event of motion_event, button_event and key_event.
bool push_motion(int32_t x, int32_t y);
bool push_button(uint8_t type, int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);
bool push_key(int32_t symbol, int32_t unicode = 0, int32_t modifiers = 0, uint8_t type = SDL_KEYDOWN);
