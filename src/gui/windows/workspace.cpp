// Switching the workspace shown on the desktop.
#include "gui/windows/workspace.h"

#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"

// Stores the workspace number first, because the repaint and the choice of the window to activate
// that follow both depend on it.
void switch_workspace(int32_t n) {
  if (n < 1 || n > workspace_count) return;
  current_workspace = n;
  redraw_desktop();
  activate_top_window();
}

void activate_top_window() {
  const int32_t top = top_window();
  if (top == 0) active_window = 0;
  else activate_window(top);
}
