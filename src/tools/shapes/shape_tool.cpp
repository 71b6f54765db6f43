// The line, ellipse and rectangle tools: the drag and the drawing by variant.
#include "tools/shapes/shape_tool.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/config/settings_tools.h"
#include "app/run/main_loop.h"
#include "gui/draw/ellipse.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/mouse.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "liveeffects/liveeffects.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/paint/brush_dabs.h"
#include "tools/paint/clone_dabs.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/dab_engine.h"
#include "tools/paint/line_walk.h"
#include "tools/paint/paint_over.h"
#include "tools/paint/paint_state.h"
#include "tools/paint/pointer_marks.h"
#include "tools/shapes/fills.h"
#include "tools/shapes/shape_drag.h"
#include "tools/shapes/shape_hooks.h"
#include "tools/shapes/shape_paint.h"

namespace {

// Variant 4 is the spray for the line and the vector path for the ellipse and the rectangle.
constexpr int32_t variant_fill = 1, variant_brush = 2, variant_brushfx = 3, variant_spray = 4, variant_vector = 4;

// Corners in image pixels, both included.
struct tbox {
  int32_t x1, y1, x2, y2;
};

// ---- The drag ----

void show_outline(int32_t image, const tpixelrect& clip, int32_t shape, int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
  if (shape == shape_line) {
    show_rubber_line(clip, sx, sy, cx, cy);
    return;
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The box and ellipse outlines follow whole image pixels, so the corners are sorted and snapped;
  // the line above keeps the raw pointer positions.
  snap_screenrect(image, std::min(sx, cx), std::min(sy, cy), std::max(sx, cx), std::max(sy, cy), x1, y1, x2, y2);
  if (shape == shape_rectangle) {
    show_rubber_box(clip, x1, y1, x2, y2);
    return;
  }
  show_rubber_ellipse(clip, x1, y1, x2, y2);
}

// Must get the same shape as the show_outline call before it, since each kind of outline has its
// own saved pixels.
void hide_outline(const tpixelrect& clip, int32_t shape) {
  if (shape == shape_line) hide_rubber_line(clip);
  else if (shape == shape_rectangle) hide_rubber_box(clip);
  else hide_rubber_ellipse(clip);
}

// ---- The drawing ----

int32_t variant_of(int32_t shape) {
  return shape == shape_line ? line_mode : shape == shape_ellipse ? circle_mode : rectangle_mode;
}

std::string_view description_of(int32_t shape) {
  return shape == shape_line ? "line" : shape == shape_ellipse ? "circle" : "rectangle";
}

// Stays null for a variant without a dab here, such as the fill; callers test it before walking a
// line.
tdabproc variant_dab(int32_t variant) {
  tdabproc dab = nullptr;
  if (variant == variant_brush) brush_dabselect(dab);
  else if (variant == variant_brushfx) brushfx_dabselect(dab);
  else if (variant == variant_spray) spray_dabselect(dab);
  return dab;
}

tbox sorted(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The box re-rendered with the current layer's live effects.
void show_box(int32_t image, const tbox& b) {
  // Starts as the plain box, so that is what gets rendered if the effects leave the extent as it
  // is.
  tbox e = b;
  liveeffects_extent(image, image_table[image].current_layer, b.x1, b.y1, b.x2, b.y2, e.x1, e.y1, e.x2, e.y2);
  finish_shape_edit(image, e.x1, e.y1, e.x2, e.y2);
}

// A transparent layer of the image's size above the current one, made current, in the tool's blend.
int32_t add_shape_layer(int32_t image) {
  const timagerecord& r = image_table[image];
  const int32_t layer = add_layer(image, r.width, r.height, 255, 255, 255, 255);
  if (tlayerrecord* l = image_layer(image, layer)) l->blend_mode = tool_blend;
  return layer;
}

// Takes back a layer the tool added when its step could not be recorded.
void drop_shape_layer(int32_t image, int32_t layer) {
  remove_layer_record(image, layer);
  layers_changed = -1;
}

// A screen length or offset at the image's zoom, sign kept.
int32_t signed_to_image(int32_t image, int32_t v) { return v < 0 ? -screen_length_to_image(image, -v) : screen_length_to_image(image, v); }

// The dabs go to a layer of their own. With shape_new_layer that layer stays and is the undo step;
// otherwise it is a helper merged into the layer below, whose old pixels are the undo step.
void draw_brush_line(int32_t image, int32_t variant, int32_t px1, int32_t py1, int32_t px2, int32_t py2) {
  if (!prepare_brush_apply(variant)) return;
  const tdabproc dab = variant_dab(variant);
  int32_t bw = 1, bh = 1;
  active_brush_extent(bw, bh);
  tbox box = sorted(px1, py1, px2, py2);
  // Half a brush on each side covers dabs centred on the line's ends: a brush 21 wide adds 10
  // columns left and right.
  box = {box.x1 - bw / 2, box.y1 - bh / 2, box.x2 + bw / 2, box.y2 + bh / 2};
  // Read before add_shape_layer, which makes the new layer the current one.
  const int32_t below = image_table[image].current_layer;
  int32_t layer = 0;
  if (shape_new_layer) {
    layer = add_shape_layer(image);
    if (!undo_add(image, layer, undo_kind_layer_added, "line")) {
      drop_shape_layer(image, layer);
      finish_brush_apply();
      return;
    }
  } else {
    // Recorded before the helper layer exists, so a refused step leaves nothing to take back but
    // the brush preparation.
    if (!undo_add_rect(image, below, undo_kind_pixels, box.x1, box.y1, box.x2, box.y2, "line")) {
      finish_brush_apply();
      return;
    }
    layer = add_shape_layer(image);
  }
  if (dab) line_walk(px1, py1, px2, py2, dab);
  finish_brush_apply();
  // When the merge fails the helper layer would stay in the stack, so it is removed and the layer
  // below remains as it was.
  if (!shape_new_layer && !mergelayer_rect(image, layer, box.x1, box.y1, box.x2, box.y2)) drop_shape_layer(image, layer);
  show_box(image, box);
}

// Fills on a fresh layer first and records the undo step afterwards, because the margin that sizes
// the recorded box is known only once the fill has returned.
void draw_filled_ellipse(int32_t image, const tbox& p) {
  const int32_t below = image_table[image].current_layer;
  const int32_t layer = add_shape_layer(image);
  const int32_t m = selection_fill_ellipse(image, p.x1, p.y1, p.x2, p.y2, ellipse_paint);
  // A negative margin means the fill failed; no step has been recorded yet, so dropping the layer
  // is enough.
  if (m < 0) {
    drop_shape_layer(image, layer);
    return;
  }
  const tbox box{p.x1 - m, p.y1 - m, p.x2 + m, p.y2 + m};
  if (shape_new_layer) {
    // The layer itself is the step; if it can't be recorded, the layer goes away again and the
    // redraw below shows the image without it.
    if (!undo_add(image, layer, undo_kind_layer_added, "circle")) drop_shape_layer(image, layer);
  } else if (!undo_add_rect(image, below, undo_kind_pixels, box.x1, box.y1, box.x2, box.y2, "circle") ||
             !mergelayer_rect(image, layer, box.x1, box.y1, box.x2, box.y2)) {
    drop_shape_layer(image, layer);
  }
  show_box(image, box);
}

// Paints into the current layer, whatever shape_new_layer says. Centre and radii come from the
// screen drag, halved and then scaled, not from the image point of the drag's end.
void draw_brush_ellipse(int32_t image, int32_t variant, int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t cx,
                        int32_t cy) {
  if (!prepare_brush_apply(variant)) return;
  // A drag from 100 to 301 at zoom 2 halves to 100 screen pixels, so the radius is 50 and the
  // centre lies 50 right of px; the start column stays on the ellipse's edge.
  const int32_t a = screen_length_to_image(image, std::abs(cx - sx) / 2);
  const int32_t b = screen_length_to_image(image, std::abs(cy - sy) / 2);
  const int32_t mx = px + signed_to_image(image, (cx - sx) / 2), my = py + signed_to_image(image, (cy - sy) / 2);
  int32_t bw = 1, bh = 1;
  active_brush_extent(bw, bh);
  // A whole brush extent on each side, more than the half that a centred dab needs.
  const tbox box{mx - a - bw, my - b - bh, mx + a + bw, my + b + bh};
  if (!undo_add_rect(image, image_table[image].current_layer, undo_kind_pixels, box.x1, box.y1, box.x2, box.y2,
                     "circle")) {
    finish_brush_apply();
    return;
  }
  // Set for this one call, so that the ellipse's points become dabs; it must be cleared again,
  // because the rubber outline on screen uses the same rubber_ellipse.
  ellipse_plot_hook = dab_symmetric4;
  rubber_ellipse(mx, my, a, b, 0, 255);
  ellipse_plot_hook = nullptr;
  finish_brush_apply();
  show_box(image, box);
}

// Needs no brush preparation and no helper layer: the fill goes straight into the current layer,
// which is the new one when shape_new_layer is set.
void draw_filled_rectangle(int32_t image, const tbox& p) {
  if (shape_new_layer) {
    const int32_t layer = add_shape_layer(image);
    if (!undo_add(image, layer, undo_kind_layer_added, "rectangle")) {
      drop_shape_layer(image, layer);
      return;
    }
  } else if (!undo_add_rect(image, image_table[image].current_layer, undo_kind_pixels, p.x1, p.y1, p.x2, p.y2,
                            "rectangle")) {
    return;
  }
  tdabtarget target;
  uint8_t colour[16] = {};
  // Asked after the layer choice above, so the colour is laid out for the rows that will be
  // filled.
  if (dab_target(image, target)) foreground_paint(target, colour);
  layer_fill_rect(image, image_table[image].current_layer, p.x1, p.y1, p.x2, p.y2, colour, tool_opacity);
  show_box(image, p);
}

void draw_brush_rectangle(int32_t image, int32_t variant, int32_t px1, int32_t py1, int32_t px2, int32_t py2) {
  if (!prepare_brush_apply(variant)) return;
  const tdabproc dab = variant_dab(variant);
  int32_t bw = 1, bh = 1;
  active_brush_extent(bw, bh);
  const tbox p = sorted(px1, py1, px2, py2);
  // Recorded before the walk, with a whole brush extent on each side for the dabs along the edges.
  const tbox box{p.x1 - bw, p.y1 - bh, p.x2 + bw, p.y2 + bh};
  if (!undo_add_rect(image, image_table[image].current_layer, undo_kind_pixels, box.x1, box.y1, box.x2, box.y2,
                     "rectangle")) {
    finish_brush_apply();
    return;
  }
  if (dab) {
    // The four sides run on from the pressed corner, each starting where the last one ended, and
    // close at that corner; the direction follows the drag because the unsorted points are used.
    line_walk(px1, py1, px2, py1, dab);
    line_walk(px2, py1, px2, py2, dab);
    line_walk(px2, py2, px1, py2, dab);
    line_walk(px1, py2, px1, py1, dab);
  }
  finish_brush_apply();
  show_box(image, box);
}

void draw_vector(int32_t image, int32_t shape, int32_t px1, int32_t py1, int32_t px2, int32_t py2) {
  auto* hook = shape == shape_ellipse ? path_from_ellipse_hook : path_from_rectangle_hook;
  // The hook is tested first, so that no undo step is recorded when no path can be added; the step
  // must come before the path to hold the old state.
  if (!hook || !undo_add(image, 0, undo_kind_paths, description_of(shape))) return;
  call_hook(hook, image, static_cast<float>(px1), static_cast<float>(py1), static_cast<float>(px2),
            static_cast<float>(py2));
  timagerecord& r = image_table[image];
  r.modified = -1;
  layers_changed = -1;
  // The empty rectangle, with -1 below 0, has the image marked and stamped but no pixels rendered.
  finish_shape_edit(image, 0, 0, -1, -1);
}

}  // namespace

// Sets up what the dabs share, turns the screen ends into image points and hands over to the
// drawing of the shape and variant. The ends must be in the view's present scroll, as
// render_object keeps them.
void draw_object(int32_t image, int32_t shape, int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
  if (!image_record(image) || !image_layer(image, image_table[image].current_layer)) return;
  const int32_t variant = variant_of(shape);
  // A line has no inside to fill, so this variant leaves before any paint state is touched.
  if (shape == shape_line && variant == variant_fill) return;
  stroke_image = image;
  prepare_paint_sources(paint_mode);
  // Cleared for each shape, so that dab spacing doesn't carry over from an earlier stroke.
  spacing_counter = 0;
  dab_counter = 0;
  int32_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
  screen_to_image(image, sx, sy, px1, py1);
  screen_to_image(image, cx, cy, px2, py2);
  // Value 4 means the spray for a line, so the shape has to be tested too.
  if (variant == variant_vector && shape != shape_line) {
    draw_vector(image, shape, px1, py1, px2, py2);
    return;
  }
  switch (shape) {
    case shape_line: draw_brush_line(image, variant, px1, py1, px2, py2); break;
    case shape_ellipse:
      if (variant == variant_fill) draw_filled_ellipse(image, sorted(px1, py1, px2, py2));
      else draw_brush_ellipse(image, variant, px1, py1, sx, sy, cx, cy);
      break;
    default:
      if (variant == variant_fill) draw_filled_rectangle(image, sorted(px1, py1, px2, py2));
      else draw_brush_rectangle(image, variant, px1, py1, px2, py2);
      break;
  }
}

// Runs the whole drag in its own event loop and draws after the release. The start comes from
// drag_start_point; the two unnamed coordinates are not used.
void render_object(int32_t image, int32_t, int32_t, int32_t shape) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (paint_mode == paint_mode_gradient || paint_mode == paint_mode_pattern_gradient) gradient_ramp_build();
  set_cursor(cursor_cross);
  int32_t sx = 0, sy = 0;
  drag_start_point(sx, sy);
  int32_t cx = sx, cy = sy;
  const tpixelrect clip = picture_clip(image);
  show_outline(image, clip, shape, sx, sy, cx, cy);
  // The pumped events update mouse_left and the pointer; the turn that sees the release still runs
  // to its end, so the release position counts.
  while (mouse_left) {
    processmessages_for_pointer();
    // Cancels before anything is drawn into the image: only the outline has to go, and the tool
    // returns once every button is up.
    if (mouse_button_throttled(3)) {
      hide_outline(clip, shape);
      wait_every_button_up();
      return;
    }
    int32_t nx = mouse_x, ny = mouse_y;
    if (shape == shape_line) {
      // Alt holds the line horizontal and Shift vertical; both together shrink it to the start
      // point.
      if (alt_down()) ny = sy;
      if (shift_down()) nx = sx;
    } else if (alt_down() && std::abs(nx - sx) != std::abs(ny - sy)) {
      // The width decides the side and the pointer only picks up or down: from (100, 100) to (140,
      // 110) the end becomes (140, 140).
      const int32_t side = std::abs(nx - sx);
      ny = ny < sy ? sy - side : sy + side;
    }
    // Compared after the keys have had their say, so moves they cancel cause no redraw, while
    // pressing a key with the pointer still does.
    if (nx == cx && ny == cy) continue;
    draw_rulermarks(nx, ny);
    // Both end pixels count: 100 to 140 is reported as 41.
    infobar_showrect(image, nx, ny, std::abs(nx - sx) + 1, std::abs(ny - sy) + 1);
    update_pointerinfo(cx, cy);
    // Has to come before the scroll; the saved pixels belong to the old view and would land in the
    // wrong place afterwards.
    hide_outline(clip, shape);
    cx = nx;
    cy = ny;
    // Moves the start along with the scrolled picture, so the next outline and the final shape
    // keep their anchor.
    autoscroll_drag(image, cx, cy, sx, sy);
    show_outline(image, clip, shape, sx, sy, cx, cy);
  }
  // Taken off before the drawing, or the saved pixels would later cover the freshly rendered
  // shape.
  hide_outline(clip, shape);
  // A press without movement comes here too, with both ends equal.
  draw_object(image, shape, sx, sy, cx, cy);
}
