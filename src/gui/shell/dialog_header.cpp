// Painter of the question boxes' header band; see dialog_header.h.
#include "gui/shell/dialog_header.h"

#include "gui/draw/panel.h"
#include "gui/draw/translucent.h"

void draw_dialog_header(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  lighten_rect(x1, y1, x2, y2, 16);
  // The separator draws on the row below the one it is given.
  draw_dotted_separator(x1, x2, y2 - 1);
}
