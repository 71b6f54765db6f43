// The Tools window's painter: the logo, the tool cells with the pictures of the tools in their
// variants, the colour wells, the edit-target buttons and the web toggles, and the status hint of
// the current tool.
#include "app/config/active_colors.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/shell/status_bar.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_table.h"
#include "panels/tools/tools_window.h"
#include "render/canvas/image_window_hooks.h"

namespace {

constexpr int32_t gray_model = 4;

// The squares show the RGB bytes, or the gray level while the Colors window shows gray.
int32_t well_pixel(const tactivecolor& color) {
  if (window_in_use(colors_window) && color_panel_model == gray_model) {
    const uint8_t g = color.gray.bytes[0];
    return pack_color(g, g, g);
  }
  return pack_color(color.rgb.bytes[0], color.rgb.bytes[1], color.rgb.bytes[2]);
}

void well(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tactivecolor& color) {
  const int32_t black = pack_color(0, 0, 0);
  hline_clipped(x1 - 1, x2 + 1, y1 - 1, black);
  hline_clipped(x1 - 1, x2 + 1, y2 + 1, black);
  vline_clipped(x1 - 1, y1, y2, black);
  vline_clipped(x2 + 1, y1, y2, black);
  fill_rect_clipped(x1, y1, x2, y2, well_pixel(color));
}

// The small black triangle of a cell whose tool has variants.
void variant_mark(int32_t x, int32_t y) {
  const int32_t black = pack_color(0, 0, 0);
  put_pixel_clipped(x + 21, y + 19, black);
  hline_clipped(x + 20, x + 21, y + 20, black);
  hline_clipped(x + 19, x + 21, y + 21, black);
}

}  // namespace

void clickedicon(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  darken_hline(x1, x2, y1, bevel_amounts[0]);
  darken_vline(x1, y1 + 1, y2, bevel_amounts[0]);
  lighten_rect(x1 + 1, y1 + 1, x2, y2, bevel_amounts[1]);
}

void paint_toolbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The logo with its one-pixel frame.
  draw_panel_picture(x1, y1 - 28, panel_picture("logo"));
  darken_hline(x1 - 1, x1 + 48, y1 - 29, bevel_amounts[0]);
  darken_vline(x1 - 1, y1 - 29, y1 - 3, bevel_amounts[0]);
  lighten_hline(x1 - 1, x1 + 48, y1 - 3, bevel_amounts[1]);
  lighten_vline(x1 + 48, y1 - 29, y1 - 3, bevel_amounts[1]);

  for (int32_t tool = 1; tool <= tool_count; ++tool) {
    const int32_t column = (tool - 1) % 2, row = (tool - 1) / 2;
    const int32_t x = x1 + tool_cell_size * column, y = y1 + 1 + tool_cell_size * row;
    const int32_t cx2 = x + tool_cell_size - 1, cy2 = y + tool_cell_size - 1;
    if (!flat_toolbar) {
      draw_raised_bevel(x, y, cx2, cy2);
      if (tool == current_tool) draw_sunken_bevel(x, y, cx2, cy2);
    } else if (tool == current_tool) {
      clickedicon(x, y, cx2, cy2);
    }
    if (tool_entry(tool)->variant) variant_mark(x, y);
    draw_panel_picture(x, y, tool_picture(tool, tool_variant(tool)));
  }
  if (!flat_toolbar) {
    darken_hline(x1 - 1, x2 + 1, y1, bevel_amounts[1]);
    lighten_hline(x1 - 1, x2 + 1, y2 + 1, bevel_amounts[1]);
  }

  // The colour wells: the background square first, the foreground square over its top-left part.
  const int32_t wy = y2 + 14;
  well(x1 + 18, wy + 8, x1 + 40, wy + 27, background_color);
  well(x1 + 11, wy + 1, x1 + 33, wy + 20, foreground_color);
  draw_panel_picture(x1 + 37, wy - 1, panel_picture("swap"));
  draw_panel_picture(x1 + 9, wy + 24, panel_picture("default_colors"));

  // The edit-target buttons.
  if (const timagerecord* image = image_record(current_image)) {
    const int32_t t = image->edit_target;
    if (t >= 0 && t <= 2) clickedicon(x1 + 16 * t, y2 + 49, x1 + 16 * t + 15, y2 + 64);
  }
  const char* const targets[] = {"target_image", "target_mask", "target_selection"};
  for (int32_t t = 0; t < 3; ++t) draw_panel_picture(x1 + 1 + 16 * t, y2 + 50, panel_picture(targets[t]));

  // The web toggles.
  constexpr int32_t m = 0;
  const struct {
    int32_t flag, x;
    const char* picture;
  } toggles[] = {{show_slices, x1 - m, "show_slices"}, {show_maps, x1 + 24 + m, "show_maps"}};
  for (const auto& t : toggles) {
    if (t.flag) draw_sunken_panel(t.x, y2 + 68, t.x + 23, y2 + 91);
    else draw_raised_panel(t.x, y2 + 68, t.x + 23, y2 + 91);
    draw_panel_picture(t.x, y2 + 68, panel_picture(t.picture));
  }

  const std::string hint = tool_hint(current_tool);
  if (!hint.empty()) {
    status_text = hint;
    status_default_text = hint;
  }
}
