// The canvas click dispatch (see click_dispatch.h).
#include "tools/dispatch/click_dispatch.h"

#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_road.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/paint/paint_state.h"
#include "tools/paint/stroke.h"
#include "tools/paint/tool_refusal.h"

namespace {

constexpr int32_t right_button = 3;

// The tools that a right press hands on instead of opening the document menu.
bool takes_right_press(int32_t tool) {
  return tool == tool_stamp || tool == tool_spray || tool == tool_zoom;
}

// On the Optimized tab these tools stay there; every other one switches to the Original view.
bool stays_on_optimized(int32_t tool) {
  return tool == tool_selection || tool == tool_pan_image || tool == tool_zoom || tool == tool_notes ||
         tool == tool_preview_in_browser || tool == tool_slice || tool == tool_image_map;
}

bool picker_by_ctrl(int32_t tool) {
  return (tool >= tool_airbrush && tool <= tool_fill_can) || (tool >= tool_bezier_curve && tool <= tool_polygon);
}

bool shape_tool(int32_t tool) { return tool >= tool_bezier_curve && tool <= tool_polygon; }

// The web views: true when the press goes on to the tool.
bool web_view_allows(timagerecord& r, int32_t window) {
  if (r.web_views != 1) return true;
  if (r.view_tab == 2) {
    if (stays_on_optimized(current_tool)) return true;
    r.view_tab = 1;
    redraw_window(window);
    click_window(window);
    return false;
  }
  if (r.view_tab == 3 || r.view_tab == 4) return current_tool == tool_pan_image || current_tool == tool_zoom;
  return true;
}

}  // namespace

void view_to_image(const timagerecord& r, int32_t vx, int32_t vy, int32_t& x, int32_t& y, float& fx, float& fy) {
  const int64_t sx = int64_t{r.scroll_x} + vx, sy = int64_t{r.scroll_y} + vy;
  if (r.zoom > 0) {
    fx = static_cast<float>(sx) / static_cast<float>(r.zoom);
    fy = static_cast<float>(sy) / static_cast<float>(r.zoom);
    x = round_int(fx);
    y = round_int(fy);
  } else {
    const int64_t m = r.zoom < 0 ? -int64_t{r.zoom} : 1;
    fx = static_cast<float>(sx * m);
    fy = static_cast<float>(sy * m);
    x = round_int(static_cast<long double>(sx * m));
    y = round_int(static_cast<long double>(sy * m));
  }
}

void clickedimage(int32_t x, int32_t y) {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  if (!r || effect_jobs[image].active) return;
  if (!render_state[image].done) waitwhilerender(image);
  const int32_t window = r->window;
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];

  // The button of the press being dispatched: asking the pump again would take the events behind
  // the press (the release of a quick right click made it look like a left one).
  const bool right = click_button == right_button;
  if (right) {
    if (!mouse_in_rect(w.x1, w.y1, w.x2, w.y2)) return;
    if (!takes_right_press(current_tool)) {
      call_hook(layer_popupmenu2_hook, image, r->current_layer);
      return;
    }
  }

  const int32_t sx = mouse_area_rect[0] + x, sy = mouse_area_rect[1] + y;
  if (canvas_furniture_press(image, x, y, sx, sy)) return;

  const int32_t vx = sx - (w.x1 + w.view_x1), vy = sy - (w.y1 + w.view_y1);
  const int32_t view_height = w.view_y2 - w.view_y1 + 1;
  if (!web_view_allows(*r, window)) return;
  if (display_frame_number && r->animation && vy >= view_height) return;

  int32_t xi = 0, yi = 0;
  float fx = 0.0f, fy = 0.0f;
  view_to_image(*r, vx, vy, xi, yi, fx, fy);
  last_dab_x = no_dab;
  last_dab_y = no_dab;

  const int32_t tool = current_tool;
  if (ctrl_down() && picker_by_ctrl(tool)) {
    const int32_t saved_pan_mode = pan_mode;
    current_tool = tool_pan_image;
    pan_mode = pan_mode_picker;
    if (window_in_use(tools_window)) redraw_window(tools_window);
    pick_color(image, xi, yi);
    current_tool = tool;
    pan_mode = saved_pan_mode;
    if (window_in_use(tools_window)) redraw_window(tools_window);
    return;
  }

  if (shape_tool(tool) && !current_layer_editable(image)) {
    refuse_tool(not_editable_refusal);
    return;
  }
  dispatch_tool(image, xi, yi, fx, fy, right);
}
