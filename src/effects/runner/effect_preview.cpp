// The effect window's live preview (see effect_preview.h).
#include "effects/runner/effect_preview.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/config/settings_plugins.h"
#include "effects/runner/effect_dialog.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_preview_area.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/preview_picture.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "plugins/host/format_run.h"
#include "render/canvas/view_coords.h"

// Shows the open effect's result by running it on a rectangle of the real layer, copying the
// pixels into a small picture and then putting the layer back. effect_preview_watch compares the
// options, channel, opacity and centre with those it saw last and renders when something changed;
// painting only draws the finished picture. The zoom buttons set the dirty flag and panning moves
// the centre, and the next watch call acts on either. reset_effect_preview prepares this shared
// state for a new box.
teffectpreview effect_preview{};

namespace {

constexpr uint32_t busy_after_ms = 9;

// The image, layer and effect of the open dialog, or nothing.
struct tpreviewtarget {
  timagerecord* image = nullptr;
  tplugineffect* effect = nullptr;
};
// Gives both pointers or neither, so callers need to test only one of them.
tpreviewtarget preview_target() {
  tpreviewtarget t;
  if (!effect_dialog.open) return t;
  t.image = image_record(effect_dialog.image);
  t.effect = effect_entry(effect_dialog.effect);
  if (!t.image || !t.effect) t = tpreviewtarget{};
  return t;
}

// Step 5: the synchronous run, waited for until the entry is idle again.
void run_preview(int32_t effect, tplugineffect& e) {
  // The synchronous flag has to be set before the start: with it, the end of the job skips the
  // status bar and the full redraw of the image.
  e.host.synchronous = -1;
  e.host.operation = pcmd_apply;
  // While this is set, thread_effects passes over the jobs of other effects.
  preview_effect = effect;
  effect_image = effect_dialog.image;
  const uint32_t start = get_ticks();
  if (runeffect_dll(effect)) {
    // The worker does not clear the running flag itself. thread_effects does so when it ends the
    // job, so this loop must keep calling it or it would never finish.
    while (plugin_load(e.running) != 0) {
      poll_messages();
      // The unsigned difference stays right when the tick counter wraps around.
      if (get_ticks() - start > busy_after_ms) set_cursor(cursor_busy);
      thread_effects();
    }
  }
  preview_effect = 0;
  e.host.synchronous = 0;
}

// Step 7: the picture from the layer's rows, every f-th pixel.
void build_picture(int32_t image_number, timagerecord& image, int32_t x1, int32_t y1, int32_t x2, int32_t f) {
  effect_preview.picture = new_image_buffer(preview_width, preview_height);
  const int64_t bpp = image.bytes_per_pixel;
  // The buffer takes a full source row, both ends included, although only every f-th pixel of it
  // is used.
  std::vector<uint8_t> row(static_cast<size_t>((int64_t(x2) - x1 + 1) * bpp));
  for (int32_t r = 0; r < preview_height; ++r) {
    // Picture row r comes from layer row y1 + r * f: with f = 3, rows 0, 1 and 2 read y1, y1 + 3
    // and y1 + 6. At 4 bytes per pixel the step within a row is then 12 bytes.
    layer_get_row(image_number, image.current_layer, x1, y1 + r * f, x2, row.data());
    picture_row(image, row.data(), f * bpp, preview_width, r, effect_preview.picture);
  }
}

// Compares and refreshes the kept copy in one pass. It does not stop at the first difference,
// since the remaining items would keep old values and report a change again next time.
bool values_differ(const toptionitem* items, int32_t count) {
  auto& copy = effect_preview.rendered_values;
  bool differ = copy.size() != size_t(count);
  copy.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const toptionitem& item = items[i];
    // An item without a values pointer counts as an empty list, whatever its count says.
    std::vector<intptr_t> now(item.values, item.values + (item.values ? item.value_count : 0));
    if (copy[size_t(i)] != now) differ = true;
    copy[size_t(i)] = std::move(now);
  }
  return differ;
}

void redraw_dialog() {
  if (window_in_use(effect_window)) redraw_window(effect_window);
}

}  // namespace

void reset_effect_preview(int32_t box_x1, int32_t box_y1, int32_t box_x2, int32_t box_y2) {
  // The picture must be freed before the state is overwritten, or its pointer would be lost.
  free_effect_preview();
  effect_preview = teffectpreview{};
  effect_preview.box_x1 = box_x1;
  effect_preview.box_y1 = box_y1;
  effect_preview.box_x2 = box_x2;
  effect_preview.box_y2 = box_y2;
  effect_preview.centre_x = (box_x1 + box_x2) / 2;
  effect_preview.centre_y = (box_y1 + box_y2) / 2;
  // The last seen values start equal to the current ones, so the first render is triggered by the
  // dirty flag alone.
  effect_preview.last_centre_x = effect_preview.centre_x;
  effect_preview.last_centre_y = effect_preview.centre_y;
  effect_preview.last_channel = effect_channel;
  effect_preview.last_opacity = effect_opacity;
  effect_preview.dirty = -1;
}

void free_effect_preview() {
  free_image_buffer(effect_preview.picture);
  effect_preview.rendered_values.clear();
}

// The corner is reduced to a multiple of the zoom step, so the same layer pixels are sampled while
// the centre moves by less than a step: with zoom 3, an x1 of 100 becomes 99. A zoom of 0 or less
// means step 1 and no reduction.
void preview_rectangle(bool at_origin, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t s = effect_preview.zoom, f = std::max(s, 1);
  const int32_t width = preview_width * f, height = preview_height * f;
  x1 = y1 = 0;
  if (!at_origin) {
    x1 = effect_preview.centre_x - width / 2;
    y1 = effect_preview.centre_y - height / 2;
    // Division truncates towards zero, as the reduction to a multiple of the step must.
    if (s > 0) {
      x1 = x1 / s * s;
      y1 = y1 / s * s;
    }
  }
  x2 = x1 + width - 1;
  y2 = y1 + height - 1;
}

void render_effect_preview() {
  // The old picture goes first, so without a target, or for an animation effect, the paint
  // procedure draws just the frame.
  free_image_buffer(effect_preview.picture);
  const tpreviewtarget target = preview_target();
  if (!target.image || (target.effect->flags & ef_animation)) return;
  timagerecord& image = *target.image;
  tplugineffect& e = *target.effect;
  const int32_t image_number = effect_dialog.image, effect = effect_dialog.effect;
  const int32_t saved_target = image.edit_target, saved_channel = image.active_channel;
  const int32_t saved_selection = image.has_selection;
  // The dialog counts channels from 1 (all) and the image from 0, so red, 2, becomes 1.
  image.active_channel = std::clamp(effect_channel, 1, 4) - 1;
  if (effect_ignore_selection) image.has_selection = 0;

  int32_t x1, y1, x2, y2;
  preview_rectangle((e.flags & ef_new_layer) != 0, x1, y1, x2, y2);
  e.host.x1 = x1;
  e.host.y1 = y1;
  e.host.x2 = x2;
  e.host.y2 = y2;
  // The effect runs on its layer only where the copy can put everything back.
  image.current_layer = std::clamp(e.host.layer, 1, std::max(image.layer_count, 1));
  // The saved area is wider than the preview by the margin on each side, so pixels an effect
  // writes that far outside are put back too. If it cannot be saved, the effect is not run and the
  // picture shows the layer unchanged.
  if (save_preview_area(image_number, image.current_layer, x1 - preview_margin, y1 - preview_margin,
                        x2 + preview_margin, y2 + preview_margin)) {
    run_preview(effect, e);
    // A failed run shows the layer as it was.
    if (plugin_load(e.host.ok) == 0) restore_preview_area();
  }
  // The rows are read and put back with the layer as target, all channels and no selection; the
  // user's own edit state returns last.
  image.edit_target = edit_target_layer;
  image.active_channel = 0;
  image.has_selection = 0;
  // The picture has to be taken before the next call removes the effect's result from the layer.
  build_picture(image_number, image, x1, y1, x2, std::max(effect_preview.zoom, 1));
  restore_preview_area();
  image.edit_target = saved_target;
  image.active_channel = saved_channel;
  image.has_selection = saved_selection;
}

std::string preview_zoom_text(int32_t zoom) {
  return (zoom <= 0 ? std::string("100") : zoom_label(-zoom).str()) + "%";
}

void effect_preview_watch(int32_t, int32_t, int32_t, int32_t) {
  const tpreviewtarget target = preview_target();
  if (!auto_effect_preview || !target.image) return;
  // This comes before the comparisons, which read the option items, channel and opacity it is to
  // bring up to date.
  store_dialog_values();
  teffectpreview& p = effect_preview;
  if (values_differ(target.effect->host.options, target.effect->host.option_count)) p.dirty = -1;
  if (effect_channel != p.last_channel || effect_opacity != p.last_opacity) p.dirty = -1;
  p.last_channel = effect_channel;
  p.last_opacity = effect_opacity;
  const bool moved = p.centre_x != p.last_centre_x || p.centre_y != p.last_centre_y;
  p.last_centre_x = p.centre_x;
  p.last_centre_y = p.centre_y;
  if (!moved) poll_messages();
  if (!p.dirty && !moved) return;
  poll_messages();
  render_effect_preview();
  p.dirty = 0;
}

void effect_preview_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The frame lies 2 pixels outside the box, which leaves the whole box to the picture.
  draw_sunken_field(x1 - 2, y1 - 2, x2 + 2, y2 + 2);
  if (!auto_effect_preview || !effect_preview.picture) return;
  push_clip(x1, y1, x2, y2);
  put_image_clipped(x1, y1, effect_preview.picture);
  pop_clip();
}

void effect_preview_zoom_label(int32_t x1, int32_t y1, int32_t, int32_t) {
  draw_text_centered(x1, y1, preview_zoom_text(effect_preview.zoom), text_color);
}

void effect_preview_zoom_out() {
  // The zoom moves in steps of 2, so 7 still goes to 9, where this test stops it.
  if (effect_preview.zoom > 7) return;
  effect_preview.zoom += 2;
  effect_preview.dirty = -1;
  redraw_dialog();
}

void effect_preview_zoom_in() {
  // Zoom 1 still goes to -1, which samples at step 1 just the same; from there the button does
  // nothing.
  if (effect_preview.zoom <= 0) return;
  effect_preview.zoom -= 2;
  effect_preview.dirty = -1;
  redraw_dialog();
}

void effect_preview_pan(int32_t, int32_t) {
  teffectpreview& p = effect_preview;
  get_mouse_xy(p.pan_x, p.pan_y);
  const int32_t window = effect_window;
  while (mouse_button(1)) {
    processmessages_for_pointer();
    int32_t x = 0, y = 0;
    get_mouse_xy(x, y);
    if (x == p.pan_x && y == p.pan_y) continue;
    // The centre moves against the pointer, so the picture follows the hand: 10 pixels to the
    // right take 10 off centre_x. min and max put the box corners in order, as clamp needs a low
    // bound that is not above the high one.
    p.centre_x = std::clamp(p.centre_x - (x - p.pan_x), std::min(p.box_x1, p.box_x2), std::max(p.box_x1, p.box_x2));
    p.centre_y = std::clamp(p.centre_y - (y - p.pan_y), std::min(p.box_y1, p.box_y2), std::max(p.box_y1, p.box_y2));
    // The next movement is measured from here; without this, the same distance would be added
    // again on each pass.
    p.pan_x = x;
    p.pan_y = y;
    // Messages are processed during the drag and may close the window, so it is checked each time.
    if (window_in_use(window)) redraw_window(window);
  }
  if (window_in_use(window)) redraw_window(window);
}
