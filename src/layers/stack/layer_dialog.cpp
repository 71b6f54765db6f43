// Opening the layer commands' dialogs (see layer_dialog.h).
#include "layers/stack/layer_dialog.h"

#include "gui/windows/window_table.h"

// Keeps a dialog from being opened twice and creates new modal ones, returning the window number
// to which the caller then adds its objects before showing it.
bool bring_forward(int32_t window) {
  if (!window_in_use(window)) return false;
  activate_window(window);
  return true;
}

int32_t open_layer_dialog(int32_t width, int32_t height, std::string_view title, void (*close)(), int32_t auto_click) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(width, height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, title, wf_close | wf_modal);
  if (window == 0) return 0;
  twinrecord& w = window_table[window];
  // create_window takes neither value, so both go into the new window's record.
  w.close_proc = close;
  w.auto_click = auto_click;
  return window;
}
