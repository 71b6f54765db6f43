// The program's main loop (see main_loop.h). This first form only runs the idle tasks and waits for
// the quit notice or Ctrl+Q.
#include "app/main_loop.h"

#include <SDL.h>

#include "gui/idle_tasks.h"
#include "os/event_pump.h"
#include "os/input_state.h"

void main_loop() {
  for (;;) {
    run_idle_tasks();
    processmessages();
    if (quit_requested) {
      quit_requested = 0;
      return;
    }
    while (key_pending()) {
      int32_t key = read_key();
      if (key == SDLK_q && ctrl_down()) return;
    }
  }
}
