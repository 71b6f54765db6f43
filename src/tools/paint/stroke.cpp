// The painting stroke's drag, its end and the merge at the release (see stroke.h).
#include "tools/paint/stroke.h"

#include <algorithm>
#include <cstdlib>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/brushes.h"
#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "liveeffects/liveeffects.h"
#include "layers/stack/merge.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "render/canvas/autoscroll.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_state.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/windows/mouse.h"
#include "tools/paint/dab_engine.h"
#include "tools/paint/line_walk.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/pointer_marks.h"
#include "tools/paint/stroke_internal.h"
#include "tools/text/text_layout.h"

namespace {

// A sample close to the previous point is taken only after this long.
constexpr uint32_t update_interval_ms = 50;
constexpr int32_t update_distance = 2;
constexpr int32_t catching_up_cursor = 3;

// A rectangle that may be empty (x1 > x2).
struct tbox {
  int32_t x1 = 1, y1 = 1, x2 = 0, y2 = 0;
  bool empty() const { return x1 > x2 || y1 > y2; }
  void take(const tbox& b) {
    if (b.empty()) return;
    if (empty()) {
      *this = b;
      return;
    }
    x1 = std::min(x1, b.x1), y1 = std::min(y1, b.y1), x2 = std::max(x2, b.x2), y2 = std::max(y2, b.y2);
  }
  tbox cut(int32_t width, int32_t height) const {
    return {std::max(x1, 0), std::max(y1, 0), std::min(x2, width - 1), std::min(y2, height - 1)};
  }
  tbox cut(const tlayerrecord& l) const {
    return {std::max(x1, l.x), std::max(y1, l.y), std::min(x2, l.x + l.width - 1), std::min(y2, l.y + l.height - 1)};
  }
};

// What the drag keeps from sample to sample.
struct tdrag {
  int32_t prev_x = 0, prev_y = 0;  // the previous stroke point, image pixels
  int32_t anchor_x = 0, anchor_y = 0;  // the axis lock's anchor, screen pixels
  bool anchored = false;
  uint32_t last_update = 0;
  tbox clamp, dab_rect;          // the segment ends' and the dabs' rectangles
  tbox box;                      // everything touched
  int32_t start_size = 0;
};

int32_t active_brush_size() {
  return active_brush >= 1 && active_brush <= brush_count ? brush_at(active_brush).size : 0;
}

// The rectangle grown by the reach of the layer's live effects (when it has any).
tbox effects_extent(int32_t image, int32_t layer, const tbox& b) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l || l->effect_count < 1 || b.empty()) return b;
  tbox out = b;
  liveeffects_extent(image, layer, b.x1, b.y1, b.x2, b.y2, out.x1, out.y1, out.x2, out.y2);
  return out;
}

// Renders the rectangle at once; whole: with histograms and the window's redraw at its end.
void render_now(int32_t image, const tbox& b, bool whole) {
  if (b.empty()) return;
  invalidate_image_rect(image, b.x1, b.y1, b.x2, b.y2, b.y2 - b.y1 + 1);
  if (render_band_valid) {
    if (!whole) render_full = 0;
    render_image(image);
  }
  rows_per_step = 256;
  render_full = -1;
}

// Waits for the next pointer sample. While only timer ticks arrive the ruler marks follow the
// pointer; another event without a sample ends the wait too (the live state is the sample then).
// The airbrush looks every few milliseconds instead, so that it keeps adding paint while the
// pointer rests.
void wait_for_sample(int32_t tool) {
  if (pen_sample_count > 0) {
    poll_messages();
    return;
  }
  const uint32_t start = get_ticks();
  while (pen_sample_count == 0) {
    if (tool == tool_airbrush) {
      poll_messages();
      if (pen_sample_count > 0 || get_ticks() - start >= update_interval_ms) return;
      delay_ms(5);
      continue;
    }
    processmessages_for_pointer();
    const bool ticked = timer_tick || slow_tick;
    timer_tick = 0;
    slow_tick = 0;
    if (!ticked) return;
    draw_rulermarks(mouse_x, mouse_y);
  }
}

void clamp_point(const tbox& c, int32_t& x, int32_t& y) {
  x = std::clamp(x, c.x1, c.x2);
  y = std::clamp(y, c.y1, c.y2);
}

// One sample: false when it ends the stroke (its left button is up).
bool follow_sample(const tstroke& s, tdrag& d) {
  wait_for_sample(s.tool);
  int32_t sx = 0, sy = 0, left = 0, right = 0;
  float pressure = 0.0f;
  pop_pen_sample(sx, sy, left, right, pressure);

  if (!d.anchored) {
    d.anchor_x = sx;
    d.anchor_y = sy;
    d.anchored = true;
  }
  // Alt keeps the row (except for the eraser, whose Alt chooses the erase), Shift the column.
  if (alt_down() && s.tool != tool_eraser) sy = d.anchor_y;
  else d.anchor_y = sy;
  if (shift_down()) sx = d.anchor_x;
  else d.anchor_x = sx;
  if (s.tool == tool_stamp) clonesource_show(sx, sy);

  const int32_t max_pressure = call_hook_or(0, tablet_max_pressure_hook);
  if (pressure > 0.0f && brush_pressure_scale > 0 && max_pressure > 0)
    set_brush_size(d.start_size + round_int(static_cast<long double>(pressure) / max_pressure * brush_pressure_scale),
                   false);
  if (key_pending()) {
    int32_t symbol = 0, unicode = 0, modifiers = 0;
    uint8_t character = 0;
    pop_key(symbol, unicode, modifiers, character);
  }

  int32_t x = d.prev_x, y = d.prev_y;
  screen_to_image(s.image, sx, sy, x, y);
  const uint32_t now = get_ticks();
  if (left && now - d.last_update <= update_interval_ms && std::abs(x - d.prev_x) <= update_distance &&
      std::abs(y - d.prev_y) <= update_distance)
    return true;
  d.last_update = now;

  autoscroll(s.image, sx, sy);
  if (left && !mouse_left && pen_sample_count > 0) set_cursor(catching_up_cursor);
  clamp_point(d.clamp, d.prev_x, d.prev_y);
  clamp_point(d.clamp, x, y);
  line_walk_clipped(d.prev_x, d.prev_y, x, y, d.dab_rect.x1, d.dab_rect.y1, d.dab_rect.x2, d.dab_rect.y2, s.dab);

  int32_t bw = 1, bh = 1;
  active_brush_extent(bw, bh);
  const tbox touched{std::min(d.prev_x, x) - (bw / 2 + 1), std::min(d.prev_y, y) - (bh / 2 + 1),
                     std::max(d.prev_x, x) + (bw / 2 + 1), std::max(d.prev_y, y) + (bh / 2 + 1)};
  d.box.take(touched);
  show_painted_rect(s.image, s.target_layer, touched.x1, touched.y1, touched.x2, touched.y2);
  d.prev_x = x;
  d.prev_y = y;
  update_pointerinfo(sx, sy);
  return left != 0;
}

// The stroke layer merged down over the touched box (cut to the image and to the painted layer's
// pixels, the only place the merge can keep paint) as one history step of the painted layer.
// Without the history step, or with nothing on the painted layer to change, the stroke is taken
// back instead: its layer removed, the image as it was before it and its modified flag as it was.
// The change stamp moves on all the same, as after every change (taking a layer out is one): what
// was measured during the stroke carries its stamp, and a stamp set back would meet it again.
void merge_stroke(tstroke& s, const tbox& touched) {
  timagerecord& r = image_table[s.image];
  const int32_t painted = s.target_layer - 1;
  const tbox shown = touched.cut(r.width, r.height);
  const tbox b = shown.cut(r.layers[painted - 1]);
  if (b.empty() || !undo_add_rect(s.image, painted, undo_kind_pixels, b.x1, b.y1, b.x2, b.y2, s.description)) {
    abandon_stroke(s);
    r.modified = s.modified;
    stamp_image_change(r);
    render_now(s.image, shown, true);
    return;
  }
  if (!mergelayer_rect(s.image, s.target_layer, b.x1, b.y1, b.x2, b.y2)) {
    undo_free_step(s.image, undo_history[s.image].step_count);
    abandon_stroke(s);
    render_now(s.image, b, true);
    return;
  }
  s.merge = false;
  render_now(s.image, effects_extent(s.image, painted, b), true);
}

}  // namespace

void show_painted_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tbox touched{x1, y1, x2, y2};
  render_now(image, effects_extent(image, layer, touched), false);
  image_repaint_rect(image, x1, y1, x2, y2);
}

void clickedimage_brush(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r || !image_layer(image, r->current_layer)) return;
  tstroke s;
  s.image = image;
  s.tool = current_tool;
  if (!prepare_stroke(s, x, y)) {
    // Also after the refusals that say nothing: the same press starts nothing else.
    wait_left_release();
    return;
  }

  s.modified = r->modified;
  r->modified = -1;
  stamp_image_change(*r);
  call_hook(layers_changed_hook);
  stroke_image = image;
  tdrag d;
  d.start_size = active_brush_size();
  const int32_t saved_brush = active_brush, saved_spacing = brush_spacing;
  spacing_counter = 0;
  dab_counter = 0;
  selection_mix_shift = 3;
  pen_sampling = -1;
  d.prev_x = x;
  d.prev_y = y;
  d.last_update = get_ticks();
  painting_active = -1;
  stroke_row_mode = 0;

  // Dabs go where the painted layer has pixels: the stroke layer covers the whole image, but its
  // merge keeps only what lies on the layer below it, and paint elsewhere would show and then vanish.
  const tlayerrecord& t = r->layers[(s.merge ? s.target_layer - 1 : s.target_layer) - 1];
  int32_t bw = 1, bh = 1;
  active_brush_extent(bw, bh);
  d.dab_rect = {t.x - bw, t.y - bh, t.x + t.width - 1 + bw, t.y + t.height - 1 + bh};
  d.clamp = {t.x - 2 * bw, t.y - 2 * bh, t.x + t.width - 1 + 2 * bw, t.y + t.height - 1 + 2 * bh};

  while (follow_sample(s, d)) {
  }

  active_brush = saved_brush;
  brush_spacing = saved_spacing;
  if (active_brush_size() != d.start_size && d.start_size > 0) set_brush_size(d.start_size, false);
  set_cursor(tool_cursor);
  pen_sampling = 0;
  clear_pen_samples();
  painting_active = 0;
  stroke_row_mode = -1;
  release_stroke_buffers(s.tool);
  if (s.tool == tool_stamp) {
    clonesource_hide();
    if (composite_read_override) vbuffer_free(composite_read_override);
  }
  if (s.merge) merge_stroke(s, d.box);
  selection_mix_shift = 1;
}
