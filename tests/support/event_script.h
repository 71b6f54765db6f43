// A script of user input for tests of loops that wait in the event pump (press loops, editors,
// menus, boxes): events queue up here and the pump takes them one at a time, each only once SDL's
// own queue is empty, so that a loop sees a press, the moves and the release in the order a user
// makes them.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "support/sdl_events.h"

// Events waiting to be handed to the pump.
extern std::deque<SDL_Event> scripted_events;

// For the pump's per-event hook (tablet_reader_hook): whenever SDL's queue is empty, the next
// scripted event goes in. With the script used up, a button still held is released, so no wait
// lasts forever.
bool feed_scripted_event(int32_t& x, int32_t& y, int32_t& buttons, float& pressure);
// Pushes the release of the mouse button the pump sees held (left before right), if any.
void release_held_button();

void script_event(const SDL_Event& ev);
void script_events(const std::vector<SDL_Event>& events);
void script_motion(int32_t x, int32_t y);
void script_button(uint8_t type, int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);
// A key press; see key_event.
void script_key(int32_t symbol, int32_t unicode = 0, int32_t modifiers = 0);
// Each character of an ASCII text typed as its own key.
void script_typing(const std::string& text);
// A key held past the repeat delay, as SDL gives it: its press, repeats times the same key-down
// again (SDL's key repeat: no key-up between) and its release.
void script_held_key(int32_t symbol, int32_t unicode, int32_t repeats);
// Events that reach SDL's queue together when their turn comes, so that one pass of the pump
// finds them all, as when the user acted while the program was busy.
void script_together(const std::vector<SDL_Event>& events);
// A whole click (move, press and release) still to come.
void script_click(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);
// A move to (x, y) and the left button's release there, still to come.
void script_release(int32_t x, int32_t y);
// A press at (x, y) that the pump has already taken, as when the main loop calls the window's
// click dispatch.
void press_now(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT);

// For a loop that waits for the pointer while a key is queued, which must sleep in the pump rather
// than turn round on the key: the pump's hook that feeds the script as feed_scripted_event does and,
// once the script is used up, gives the click of the button armed (at the pointer) as soon as the
// pump has slept, or else after many turns without a sleep, as a user ends a loop that keeps the
// processor busy. click_after_sleep_armed (with the button) starts a round; slept_before_click tells
// which of the two ended it.
bool feed_then_click_after_sleep(int32_t& x, int32_t& y, int32_t& buttons, float& pressure);
void click_after_sleep_armed(uint8_t button);
extern bool slept_before_click;
