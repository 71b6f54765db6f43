// The move tool (see movelayer.h).
#include "layers/selection/movelayer.h"

#include <algorithm>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "layers/stack/merge.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Moves the current layer by changing its offset, either by one nudge or by following the pointer
// until the button is released, and toggles the mark on a layer under a click. Both kinds of move
// repaint the union of the content boxes before and after, so the old place is cleaned up with the
// new one. Each ends in one undo step that holds the distance, and the offset is put back when
// that step cannot be recorded. A drag may first duplicate the layer or lift the selected content,
// so the layer it works on is settled only after that.
constexpr int32_t lock_position = 4;
constexpr int32_t drag_cursor = 14;

// The layer's content box in image pixels.
struct tbox {
  int32_t x1, y1, x2, y2;
};
tbox content(int32_t image, int32_t layer) {
  tbox b{};
  layer_content_box(image, layer, b.x1, b.y1, b.x2, b.y2, false);
  return b;
}

// Renders the union of two boxes at once and repaints the window.
void render_union(int32_t image, const tbox& a, const tbox& b) {
  const int32_t x1 = std::min(a.x1, b.x1), y1 = std::min(a.y1, b.y1);
  const int32_t x2 = std::max(a.x2, b.x2), y2 = std::max(a.y2, b.y2);
  invalidate_image_rect(image, x1, y1, x2, y2, y2 - y1 + 1);
  if (render_band_valid) {
    // Held at 0 for this one render and set back to -1, so later renders are not affected.
    render_full = 0;
    render_image(image);
    render_full = -1;
  }
  if (const timagerecord* r = image_record(image); r && r->window) redraw_window_client(r->window);
}

// Records the finished move of the layer by (dx, dy): the step keeps the distance.
bool record_move(int32_t image, int32_t layer, int32_t dx, int32_t dy, int32_t span) {
  if (!undo_add(image, layer, undo_kind_layer_moved, tr("move"))) return false;
  tundostep* step = undo_newest_step(image);
  // The snapshot's first layer holds the distance here, not a position: a move from x = 20 to x =
  // 50 stores 30.
  step->snapshot->layers[0].x = dx;
  step->snapshot->layers[0].y = dy;
  step->span = span;
  return true;
}

void nudge(int32_t image, int32_t dx, int32_t dy) {
  timagerecord* r = image_record(image);
  const int32_t layer = r->current_layer;
  tlayerrecord* l = image_layer(image, layer);
  // Measured before the offset changes; afterwards the area to clear could no longer be told.
  const tbox before = content(image, layer);
  l->x += dx;
  l->y += dy;
  if (!record_move(image, layer, dx, dy, 1)) {
    l->x -= dx;
    l->y -= dy;
    return;
  }
  forget_content_box(image, layer);
  render_union(image, before, content(image, layer));
}

}  // namespace

void movelayer(int32_t image, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  timagerecord* r = image_record(image);
  if (!r || !current_layer_of(image)) return;
  // A distance of (0, 0) is the caller's sign for a press on the canvas.
  const bool press = dx == 0 && dy == 0;
  bool hold_x = false, hold_y = false;
  if (press) {
    const bool ctrl = modifier_word & (mod_left_ctrl | mod_right_ctrl);
    const bool alt = modifier_word & (mod_left_alt | mod_right_alt);
    // Runs before the current layer is looked up for the lock test and the drag, so both use
    // whichever layer is current after the duplication.
    if (ctrl && alt) duplicatelayer_real(false);
    else hold_x = ctrl, hold_y = alt;
  }
  if (current_layer_of(image)->locks & lock_position) {
    message(tr("This layer cannot be moved as it has a locked position."));
    wait_button_up(1);
    return;
  }
  if (!press) return nudge(image, dx, dy);

  bool lifted = false;
  if (r->has_selection && selection_get_pixel(image, x, y) > 0) {
    const int32_t steps = undo_history[image].step_count;
    call_hook(layer_cutnpaste_hook, image);
    // The lift counts as done only when the hook added exactly three steps, for example from 10 to
    // 13. The move then becomes the fourth, hence the span of 4 below.
    lifted = undo_history[image].step_count == steps + 3;
  }
  const int32_t layer = r->current_layer;
  tlayerrecord* l = image_layer(image, layer);
  const int32_t start_x = l->x, start_y = l->y;
  int32_t last_x = x, last_y = y;
  set_cursor(drag_cursor);
  // The layer follows the pointer up to the release. On a busy machine the pump may have taken the
  // whole drag, its release included, before the press reached this tool: the pointer then already
  // lies where the drag ended, and the layer goes there at once.
  for (bool held = true; held;) {
    // The button is read before the pointer, and the body runs once more after the release, so the
    // final position is still applied.
    held = mouse_left != 0;
    if (held) processmessages_for_pointer();
    int32_t ix = last_x, iy = last_y;
    screen_to_image(image, mouse_x, mouse_y, ix, iy);
    // Pinning x to the pressed point leaves only vertical movement; hold_y does the same for y.
    if (hold_x) ix = x;
    if (hold_y) iy = y;
    if (ix == last_x && iy == last_y) continue;
    last_x = ix, last_y = iy;
    const tbox before = content(image, layer);
    l = image_layer(image, layer);
    // Counted from the start of the drag, so rounding or skipped positions never add up. With
    // start_x 20, a press at 100 and the pointer at 130, the layer lies at 50.
    l->x = start_x + ix - x;
    l->y = start_y + iy - y;
    render_union(image, before, content(image, layer));
  }
  l = image_layer(image, layer);
  const int32_t moved_x = l->x - start_x, moved_y = l->y - start_y;
  layer_changed(image, false);
  if (!record_move(image, layer, moved_x, moved_y, lifted ? 4 : 1)) {
    l->x = start_x, l->y = start_y;
  } else {
    layer_optimize(image, layer);
    // In an animation the lifted piece does not stay a layer of its own: its content box is merged
    // and its record removed. Layer 1 is left out, having no layer beneath it.
    if (r->animation && lifted && layer > 1) {
      const tbox box = content(image, layer);
      mergelayer_rect(image, layer, box.x1, box.y1, box.x2, box.y2);
      remove_layer_record(image, layer);
    }
  }
  invalidate_image(image);
  waitwhilerender(image);
}

void objectselect_toggle(int32_t image, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // Goes from the top layer down and stops at the first hit, so one layer at most changes. The
  // test uses the content box with its edges included, so a transparent pixel inside the box hits
  // too.
  for (int32_t n = r->layer_count; n >= 1; --n) {
    const tbox b = content(image, n);
    if (x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2) continue;
    tlayerrecord* l = image_layer(image, n);
    l->object_selected = l->object_selected ? 0 : -1;
    break;
  }
  if (r->window) redraw_window(r->window);
  if (layers_window) redraw_window(layers_window);
  // Waits for the release so that one click toggles once.
  wait_button_up(1);
}
