// Scripted answers to the question boxes for the tests of any unit that asks one: a probe that runs
// once a box is up, a clock that never holds a scripted press back, and a watchdog that answers a
// box ignoring its script with Escape, so that the test fails instead of hanging. The test adds
// box_idle as an idle task (the boxes run the idle tasks in their loops), sets mouse_clock_hook to
// stepping_clock, and checks watchdog_fired and open_box() at its end.
#pragma once
#include <functional>

#include "gui/controls/object_fixture.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"

// What the box's idle passes see; the probe runs inside the box's loop.
inline std::function<void(int32_t window)> probe;
inline int32_t passes = 0;
inline bool watchdog_fired = false;

// The open question box: the window without a title.
inline int32_t open_box() {
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i) && window_table[i].title.empty()) return i;
  return 0;
}

// The dummy video driver sends no events of its own: a motion to where the pointer already is
// keeps the box's loop passing while nothing else is scripted.
inline void keep_passing() {
  if (scripted_events.empty() && !mouse_left) script_motion(mouse_x, mouse_y);
}

// A clock that moves on 100 ms at every look, so the click throttle never holds a scripted press
// back until its release has come.
inline uint32_t stepping_clock() {
  static uint32_t now = 0;
  return now += 100;
}

// Runs the probe once the box is up and ends a box that is still open after many passes, so that
// a box that ignores its script fails the test instead of hanging it.
inline void box_idle() {
  ++passes;
  keep_passing();
  if (probe && open_box() != 0) {
    auto p = probe;
    probe = nullptr;
    p(open_box());
  }
  if (passes == 400) {
    watchdog_fired = true;
    script_key(SDLK_ESCAPE);
  }
}
