// The tool letters and the digit keys (no modifiers held): a letter selects its tool as a click on
// the tool's cell in the Tools window would; the letter of the tool already current steps that
// tool's variant instead. The digits set the paint tools' pressure.
#include <SDL.h>

#include "app/config/config_hooks.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/main_loop_internal.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"

namespace {

constexpr int32_t tool_cell = 24;

struct ttoolkey {
  int32_t key;
  int32_t tool;
  int32_t* variant;  // nil: the tool has no variants
  int32_t last;      // variants 1..last
};

const ttoolkey tool_keys[] = {
    {SDLK_v, tool_move, nullptr, 0},
    {SDLK_m, tool_object_selection, nullptr, 0},
    {SDLK_q, tool_selection, &selection_kind, 8},
    {SDLK_w, tool_magic_wand, nullptr, 0},
    {SDLK_s, tool_stamp, nullptr, 0},
    {SDLK_c, tool_transform, &transform_mode, 3},
    {SDLK_a, tool_airbrush, nullptr, 0},
    {SDLK_b, tool_brush, nullptr, 0},
    {SDLK_e, tool_eraser, nullptr, 0},
    {SDLK_y, tool_brushfx, &current_brushfx, 0},
    {SDLK_j, tool_spray, nullptr, 0},
    {SDLK_f, tool_fill_can, nullptr, 0},
    {SDLK_h, tool_pan_image, &pan_mode, 4},
    {SDLK_z, tool_zoom, nullptr, 0},
    {SDLK_g, tool_gradient, &gradient_kind, 4},
    {SDLK_t, tool_text, nullptr, 0},
    {SDLK_p, tool_bezier_curve, &bezier_mode, 3},
    {SDLK_l, tool_line, &line_mode, 4},
    {SDLK_d, tool_circle_or_ellipse, &circle_mode, 4},
    {SDLK_r, tool_rectangle, &rectangle_mode, 4},
    {SDLK_u, tool_custom_shape, &shape_mode, 4},
    {SDLK_n, tool_notes, nullptr, 0},
    {SDLK_o, tool_preview_in_browser, nullptr, 0},
    {SDLK_k, tool_slice, &slice_mode, 2},
    {SDLK_i, tool_image_map, &imagemap_mode, 4},
};

// The selection tool's kinds in the order the key steps through them.
const int32_t selection_kinds[] = {1, 2, 4, 5, 7, 8};

int32_t next_selection_kind(int32_t kind) {
  for (int32_t k : selection_kinds)
    if (k > kind) return k;
  return selection_kinds[0];
}

int32_t next_brushfx(int32_t kind) {
  const int32_t count = call_hook_or(0, brushfx_count_hook);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t k = (kind + i - 1) % count + 1;
    if (call_hook_or(true, brushfx_named_hook, k)) return k;
  }
  return kind;
}

void step_variant(const ttoolkey& t) {
  int32_t& v = *t.variant;
  if (t.tool == tool_selection)
    v = next_selection_kind(v);
  else if (t.tool == tool_brushfx)
    v = next_brushfx(v);
  else
    v = v >= t.last || v < 1 ? 1 : v + 1;
  const int32_t tools = panel_window(panel_tools);
  if (tools) redraw_window(tools);
}

}  // namespace

void run_tool_keys(int32_t key) {
  if (key >= SDLK_0 && key <= SDLK_9) {
    brush_pressure = key == SDLK_0 ? 100 : (key - SDLK_0) * 10;
    redraw_panel(panel_tool_options);
    return;
  }
  for (const ttoolkey& t : tool_keys) {
    if (t.key != key) continue;
    if (t.tool == current_tool && t.variant) {
      step_variant(t);
    } else {
      call_hook(clickedtool_hook, (t.tool - 1) % 2 * tool_cell, (t.tool - 1) / 2 * tool_cell);
    }
    return;
  }
}
