// The gradient tool's drag, set-up and finish.
#include "tools/shapes/gradient_tool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/gradients.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/surface/primitives.h"
#include "gui/windows/mouse.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "tools/paint/paint_over.h"
#include "tools/paint/tool_refusal.h"
#include "tools/shapes/shape_drag.h"
#include "tools/shapes/shape_geometry.h"

namespace {

// "x1,y1  x2,y2px  angle: a deg" of the drag in image pixels.
void show_drag_info(int32_t image, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t angle) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  screen_to_image(image, sx, sy, x1, y1);
  screen_to_image(image, ex, ey, x2, y2);
  infobar_showtext(std::to_string(x1) + "," + std::to_string(y1) + "  " + std::to_string(x2) + "," +
                   std::to_string(y2) + "px  angle: " + std::to_string(angle) + " deg");
}

}  // namespace

// Tracks the drag in screen pixels and converts to image pixels only after the release. The press
// point x, y serves as the circular kind's centre; the line's ends come from the screen positions.
void render_gradient(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r) return;
  set_cursor(cursor_cross);
  int32_t sx = 0, sy = 0;
  drag_start_point(sx, sy);
  int32_t ex = sx, ey = sy;
  const tpixelrect clip = picture_clip(image);
  show_rubber_line(clip, sx, sy, ex, ey);
  while (mouse_left) {
    processmessages_for_pointer();
    const int32_t mx = mouse_x, my = mouse_y;
    const float length = drag_length(sx, sy, mx, my);
    int32_t angle = drag_angle(sx, sy, mx, my);
    int32_t cx = mx, cy = my;
    if (ctrl_down()) cx = sx;
    if (alt_down()) cy = sy;
    // Shift is applied last and works from the real pointer, so when it has to turn the line it
    // replaces what Ctrl or Alt set.
    if (shift_down()) {
      const int32_t k = angle_to_45(angle);
      if (k != angle) {
        point_along(sx, sy, length, static_cast<float>(k), cx, cy);
        angle = k;
      }
    }
    show_drag_info(image, sx, sy, cx, cy, angle);
    // Nothing has been recorded or drawn into the image yet, so cancelling only has to take the
    // line off the screen.
    if (mouse_button_throttled(3)) {
      hide_rubber_line(clip);
      wait_every_button_up();
      return;
    }
    if (cx == ex && cy == ey) continue;
    // The old line comes off before the view may scroll, and the new one is drawn after it.
    hide_rubber_line(clip);
    ex = cx;
    ey = cy;
    autoscroll_drag(image, ex, ey, sx, sy);
    update_pointerinfo(ex, ey);
    show_rubber_line(clip, sx, sy, ex, ey);
  }
  hide_rubber_line(clip);
  if (sx == ex && sy == ey) return;
  tgradientgeometry g{};
  screen_to_image(image, sx, sy, g.x1, g.y1);
  screen_to_image(image, ex, ey, g.x2, g.y2);
  g.centre_x = x;
  g.centre_y = y;
  // The length is taken on the screen and then scaled: 30 across and 40 down is 50 screen pixels.
  // Casting before the multiplication keeps the squares out of integer range limits.
  g.radius = screen_length_to_image(image, round_int(std::sqrt(static_cast<long double>(ex - sx) * (ex - sx) +
                                                              static_cast<long double>(ey - sy) * (ey - sy))));
  apply_gradient(image, std::clamp(gradient_kind, 1, 4), g);
}

// Checks everything that can refuse the blend before the history step is taken, so a refused call
// leaves no step behind. The blend mode and opacity of the tool act through the temporary layer
// alone; a mask or the selection gets the entries with just their own transparency.
void apply_gradient(int32_t image, int32_t kind, const tgradientgeometry& g) {
  timagerecord* r = image_record(image);
  tdabtarget target;
  if (!r || !image_layer(image, r->current_layer)) return;
  if (!dab_target(image, target) || !four_byte_rows(target)) {
    message(color_mode_refusal);
    return;
  }
  // The rectangular kind is let through without length, since its box still covers one pixel.
  const bool no_length = g.x1 == g.x2 && g.y1 == g.y2;
  if (((kind == gradient_linear || kind == gradient_angle) && no_length) || (kind == gradient_circular && g.radius <= 0))
    return;
  const int32_t w = r->width, h = r->height;
  // The step covers the whole image because the blend may reach every row, and it is taken for the
  // real layer before the temporary one is added.
  if (!undo_add_rect(image, r->current_layer, undo_kind_pixels, 0, 0, w - 1, h - 1, "gradient")) return;
  const bool on_layer = r->edit_target == edit_target_layer;
  int32_t blend_layer = 0;
  if (on_layer) {
    // draw_gradient paints into the current layer, so the blend lands here only while this new
    // layer is the current one.
    blend_layer = add_layer(image, w, h, 255, 255, 255, 255);
    tlayerrecord* l = image_layer(image, blend_layer);
    l->blend_mode = tool_blend;
    l->transparency = percent_to_transparency(tool_opacity);
  }
  tgradientrecord copy{};
  // A number outside 1..gradient_count leaves the value-initialised record in place instead of
  // reading outside the list.
  if (active_gradient >= 1 && active_gradient <= gradient_count) copy = gradient_at(active_gradient);
  // Static keeps its 16384 bytes off the stack; the table is rebuilt on each call, so nothing
  // carries over.
  static tgradientlookup lookup;
  build_gradient_lookup(copy, gradient_repeat, gradient_type, lookup);
  progress_begin("Creating gradient");
  draw_gradient(image, kind, g, lookup, gradient_outside != 0, gradient_smooth != 0);
  progress_end();
  // When the merge fails the temporary layer is removed, so it does not stay in the image.
  if (on_layer && !mergelayer_rect(image, blend_layer, 0, 0, w - 1, h - 1)) remove_layer_record(image, blend_layer);
  finish_shape_edit(image, 0, 0, w - 1, h - 1);
}
