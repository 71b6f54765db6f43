// The current tool's routine for a canvas press, and the colour picker (see click_dispatch.h).
#include <cstring>

#include "app/config/active_colors.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop_hooks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_zoom.h"
#include "render/overlays/guides.h"
#include "tools/dispatch/click_dispatch.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/paint/clone_dabs.h"
#include "tools/paint/stroke.h"

namespace {

// Routes a canvas press to the routine of the current tool, and reads the composite colour for the
// picker. dispatch_tool switches on current_tool and then on that tool's variant setting, calling
// either a paint routine directly or another owner's hook. Points arrive already converted to
// image pixels by clickedimage; only the zoom tool goes back to the screen pointer. A variant
// without a branch leaves the press without effect. pick_color is also called straight from
// clickedimage for the Ctrl shortcut, so it checks its point itself.
constexpr int32_t arrow_cursor = 1;
constexpr int32_t zoom_step = 2;
constexpr int32_t line_wide = 1;
constexpr int32_t shape_line = 1, shape_ellipse = 2, shape_rectangle = 3;

// The variants of the object-selection, selection, transform and pan tools.
constexpr int32_t object_select = 1, path_point_edit = 2, path_tool = 3;
// These are values of selection_kind; the lasso hook gets its own numbering, 1 for freehand and 2
// for polygon.
constexpr int32_t lasso_freehand = 7, lasso_polygon = 8;
constexpr int32_t transform_rotate = 1, transform_crop = 3;
constexpr int32_t pan_drag = 1, pan_sampler = 3, pan_ruler = 4;
constexpr int32_t fill_mode = 1, wand_mode = 2;

// Holds on until the button is up, so the press that sets the source does not go on to paint.
void set_source_and_wait(int32_t image, int32_t x, int32_t y) {
  set_clone_source(image, x, y);
  set_cursor(arrow_cursor);
  wait_seen_button_up(3);
}

void press_pan_tool(int32_t image, int32_t x, int32_t y) {
  switch (pan_mode) {
    case pan_drag: image_pan(image, true, true, 1.0f); break;
    // Redraws the tools window here because pick_color refreshes only the colours window; the Ctrl
    // shortcut in clickedimage does its own redraws.
    case pan_mode_picker:
      pick_color(image, x, y);
      if (window_in_use(tools_window)) redraw_window(tools_window);
      break;
    case pan_sampler: call_hook(colorsampler_click_hook, image); break;
    case pan_ruler: call_hook(image_ruler_hook, image); break;
    default: break;
  }
}

}  // namespace

// Indexes image_table without a check, so the image must be valid; clickedimage has looked up its
// record before calling.
void dispatch_tool(int32_t image, int32_t x, int32_t y, float fx, float fy, bool right) {
  const timagerecord& r = image_table[image];
  switch (current_tool) {
    case tool_move:
      if (shift_down()) call_hook(objectselect_toggle_hook, image, x, y);
      // A press on a guide moves the guide rather than the layer.
      else if (!guide_drag(image)) call_hook(movelayer_hook, image, x, y, 0, 0);
      break;
    case tool_object_selection:
      if (objectselection_mode == object_select) call_hook(path_edit_click_hook, image, x, y, -1);
      else if (objectselection_mode == path_point_edit) call_hook(path_edit_click_hook, image, x, y, 0);
      else if (objectselection_mode == path_tool) call_hook(pathtool_click_hook, image, fx, fy);
      break;
    case tool_selection:
      // Kinds 1, 2, 4 and 5 share one routine and the kind is not passed on, so the hook's owner
      // has to read selection_kind itself.
      if (selection_kind == 1 || selection_kind == 2 || selection_kind == 4 || selection_kind == 5)
        call_hook(makeselection_hook, image, x, y);
      else if (selection_kind == lasso_freehand) call_hook(makeselection_lasso_hook, image, x, y, 1);
      else if (selection_kind == lasso_polygon) call_hook(makeselection_lasso_hook, image, x, y, 2);
      break;
    case tool_magic_wand: call_hook(floodfill_hook, image, r.current_layer, x, y, wand_mode); break;
    case tool_stamp:
      // A right press gets this far only because takes_right_press lists the stamp; Ctrl with the
      // left button does the same.
      if (right || ctrl_down()) set_source_and_wait(image, x, y);
      else clickedimage_brush(image, x, y);
      break;
    case tool_transform:
      if (transform_mode == transform_rotate) call_hook(rotatelayer_tool_hook, image, x, y);
      else if (transform_mode == transform_crop) call_hook(crop_tool_hook, image, x, y);
      break;
    case tool_airbrush:
    case tool_brush:
    case tool_eraser:
    case tool_brushfx:
    case tool_spray: clickedimage_brush(image, x, y); break;
    case tool_fill_can: call_hook(floodfill_hook, image, r.current_layer, x, y, fill_mode); break;
    case tool_pan_image: press_pan_tool(image, x, y); break;
    case tool_zoom: {
      // The condition covers both tests: Alt or a right press steps down, anything else up. From
      // zoom code 3 the request is 1 or 5.
      const int32_t step = alt_down() || right ? -zoom_step : zoom_step;
      image_setzoom(image, mouse_x, mouse_y, r.zoom + step, true, zoom_fit_window != 0);
      break;
    }
    case tool_gradient: call_hook(render_gradient_hook, image, x, y); break;
    case tool_text: call_hook(textedit_hook, image, x, y); break;
    case tool_bezier_curve: call_hook(bezier_tool_hook, image, x, y); break;
    case tool_line:
      // Modes 2 to 4 draw the same shape, and the mode itself is not passed along.
      if (line_mode == line_wide) call_hook(wide_line_hook, image, x, y);
      else if (line_mode >= 2 && line_mode <= 4) call_hook(render_object_hook, image, x, y, shape_line);
      break;
    case tool_circle_or_ellipse: call_hook(render_object_hook, image, x, y, shape_ellipse); break;
    case tool_rectangle: call_hook(render_object_hook, image, x, y, shape_rectangle); break;
    case tool_polygon: call_hook(render_lines_hook, image, x, y); break;
    case tool_notes: call_hook(clickedimage_notes_hook, image, x, y); break;
    case tool_slice: call_hook(slice_tool_hook, image, x, y); break;
    case tool_image_map: call_hook(map_tool_hook, image, x, y); break;
    // Custom shape and Preview in browser have no action on the canvas; nor has a number that
    // names no tool.
    default: break;
  }
}

void pick_color(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  // Points off the image are normal here, since a press may land beside the picture. The pixel
  // size is limited to 1 to 16 bytes before it is used as the read length.
  if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height || r->bytes_per_pixel < 1 || r->bytes_per_pixel > 16)
    return;
  tcolorvalue value{};
  // The offset is computed in 64 bits so that large images do not overflow. At width 100 with 4
  // bytes per pixel, point (5,2) starts at byte (200 + 5) * 4 = 820. A failed read keeps the old
  // colour.
  if (!image_composite_read(image, (int64_t{r->width} * y + x) * r->bytes_per_pixel, value.bytes, r->bytes_per_pixel))
    return;
  // Model and depth go along with the bytes, which have no meaning without them.
  set_active_color_picker(1, value, r->color_model, r->bytes_per_channel);
  // A minimized colours window is not redrawn.
  if (window_in_use(colors_window) && !window_table[colors_window].minimized) redraw_window(colors_window);
}
