// Forgetting the input a test left behind in the event pump's state, so that the tests after it in
// the same process start as a new program does.
#pragma once
#include <cstdint>

#include "os/event_pump.h"
#include "os/input_state.h"

// Keys not read, modifiers and buttons held, the key SDL repeats (a later test's press of it would
// be a repeat), presses and clicks the pump still counts as unseen (a later test's first look at a
// button would take them for its own), and tick flags not yet taken.
inline void forget_input() {
  while (key_pending()) read_key();
  forget_key_repeat();
  modifier_word = 0;
  for (int32_t* held : {&mouse_left, &mouse_middle, &mouse_right}) *held = -1;
  for (int32_t button = 1; button <= 3; ++button) read_button_state(button);
  mouse_left = mouse_middle = mouse_right = 0;
  forget_unseen_clicks();
  drop_pen_samples();
  pen_sampling = 0;
  timer_tick = 0;
  reset_ticks();
}
