// Stepping the focus through the document windows of the current workspace by window number, as
// the Window menu and the main loop's shortcuts do.
#include "gui/windows/arrange.h"
#include "gui/windows/window_table.h"

namespace {

// Walks all 128 numbers from the active window in the given direction, so the active window itself
// is the last candidate: with only one document window the step re-activates it.
void step_focus(int32_t direction) {
  if (!window_in_use(active_window) || (window_table[active_window].flags & wf_modal)) return;
  int32_t window = active_window;
  for (int32_t step = 0; step < max_windows; ++step) {
    window += direction;
    if (window > max_windows) window = 1;
    if (window < 1) window = max_windows;
    // Hidden windows stay candidates: only a minimised window has given up its place on the desktop.
    if (arrangeable_window(window) && !window_table[window].minimized) {
      activate_window(window);
      return;
    }
  }
}

}  // namespace

void next_window() { step_focus(1); }
void previous_window() { step_focus(-1); }
