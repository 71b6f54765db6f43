// The selected row of the image commands' lists (see list_rows.h).
#include "commands/list_rows.h"

#include <algorithm>

#include "gui/draw/skin_values.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"

// Turns the highlight setting into a screen pixel, which the row painter lays behind a selected
// row before handing back the matching text colour.
int32_t list_highlight_pixel() {
  const tcolorsetting& c = hilight_files_color;
  // Clamping keeps 300 at 255; a bare cast would wrap it to 44.
  auto byte = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  return pack_color(byte(c.red), byte(c.green), byte(c.blue));
}

int32_t begin_list_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool selected) {
  current_face = 0;
  if (!selected) return text_color;
  fill_rect_clipped(x1, y1, x2, y2, list_highlight_pixel());
  return color_white;
}
