// The effect dialog: runeffect, apply_effect and the effect window (see effect_dialog.h).
#include "effects/runner/effect_dialog.h"

#include <algorithm>
#include <cstring>

#include "app/config/active_colors.h"
#include "app/run/main_loop.h"
#include "effects/runner/effect_explorer.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_presets.h"
#include "effects/runner/effect_preview.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/reduced_layers.h"
#include "app/config/settings_plugins.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/status_bar.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/translation.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

int32_t effect_dialog_tab = 1;
tmenurecord* animated_operation_list = nullptr;
teffectdialog effect_dialog;

namespace {

constexpr int32_t window_width = 425;
constexpr int32_t base_height = 280;
const int32_t pan_cursor = cursor_pan;

// The host record of the last applied run, with the image, layer, pattern, gradient and colours of
// now (repeat mode).
void take_last_run(tplugineffect& e) {
  tpluginapi& api = e.host;
  const tpluginapi fresh = api;
  copy_host_record(last_effect_host, api);
  api.image = effect_image;
  const timagerecord* r = image_record(effect_image);
  api.layer = r ? r->current_layer : 1;
  api.pattern = fresh.pattern;
  api.gradient = fresh.gradient;
  if (r) {
    tcolorvalue colour;
    get_active_color(1, r->color_model, r->bytes_per_channel, colour);
    std::memcpy(api.foreground, colour.bytes, sizeof api.foreground);
    get_active_color(2, r->color_model, r->bytes_per_channel, colour);
    std::memcpy(api.background, colour.bytes, sizeof api.background);
  }
}

// Closes the window and drops what only the open dialog needs; the reduced layer goes too.
void close_dialog() {
  free_effect_preview();
  close_window(effect_window);
  free_menu(effect_dialog.channel_list);
  tplugineffect* e = effect_entry(effect_dialog.effect);
  if (effect_dialog.temp_layer && e) {
    remove_preview_layer(effect_dialog.image, effect_dialog.temp_layer, effect_dialog.effect);
    if (const timagerecord* r = image_record(effect_dialog.image)) e->host.layer = r->current_layer;
  }
  effect_dialog.temp_layer = 0;
  effect_dialog.open = 0;
  effect_dialog.work.clear();
}

void add_effect_page(const tplugineffect& e) {
  const bool reduced = (e.flags & ef_new_layer) != 0;
  add_title_tab(tr("Effect"), &effect_dialog_tab);
  if (!explorer_window) add_button(-101, 4, -55, 19, tr("Explore"), effect_dialog_explore, 0);
  add_button(-50, 4, -4, 19, tr("Preset"), effect_preset, 0);
  add_paint_area(0, 0, 0, 0, effect_preview_watch);
  add_paint_area(8, 26, 227, 225, effect_preview_paint);
  if (!reduced) {
    add_cursor_area(8, 26, 227, 225, &pan_cursor);
    add_mouse_area(8, 26, 227, 225, effect_preview_pan);
    add_button(8, -21, 23, -6, "-", effect_preview_zoom_out, 0);
    add_button(60, -21, 75, -6, "+", effect_preview_zoom_in, 0);
    add_paint_area(41, -18, 41, -18, effect_preview_zoom_label);
  }
  add_checkbox(reduced ? 10 : 85, -18, &auto_effect_preview, tr("Effect preview"), 0);
  add_option_rows();
}

bool open_effect_window(int32_t effect) {
  tplugineffect& e = *plugin_effects[effect];
  timagerecord& image = image_table[effect_image];
  effect_dialog = teffectdialog{};
  effect_dialog.effect = effect;
  effect_dialog.image = effect_image;
  effect_dialog.open = -1;
  effect_dialog_tab = 1;
  e.first_frame = 1;
  e.last_frame = image.layer_count;
  e.return_frame = image.current_layer;
  if (e.flags & ef_new_layer) {
    effect_dialog.temp_layer = make_preview_layer(effect_image, image.current_layer, effect, preview_width,
                                                  preview_height);
    if (effect_dialog.temp_layer) e.host.layer = effect_dialog.temp_layer;
  }
  load_dialog_values();
  const tlayerrecord* l = image_layer(effect_image, image.current_layer);
  int32_t bx = 0, by = 0, bw = image.width, bh = image.height;
  if (l && l->width > 0 && l->height > 0) {
    bx = l->x;
    by = l->y;
    bw = l->width;
    bh = l->height;
  }
  reset_effect_preview(bx, by, bx + bw - 1, by + bh - 1);

  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(window_width, effect_window_height(e.host.options, e.host.option_count), x1, y1, x2, y2);
  effect_window = create_window(x1, y1, x2, y2, e.name.view(), wf_close | wf_modal);
  if (!effect_window) {
    close_dialog();
    return false;
  }
  window_table[effect_window].close_proc = effect_dialog_cancel;
  begin_objects();
  // The buttons that end the dialog serve every page.
  add_separator(0, -1, -27);
  add_button(-129, -22, -69, -5, tr("OK"), applyconfiguredeffect, 1);
  add_button(-64, -22, -4, -5, tr("Cancel"), effect_dialog_cancel, 0);
  add_effect_page(e);
  add_frame_page();
  add_options_page();
  end_objects(effect_window);
  show_window(effect_window);
  return true;
}

}  // namespace

int32_t effect_window_height(const toptionitem* items, int32_t count) {
  int32_t rows = 20 * count;
  for (int32_t i = 0; i < count && items; ++i) rows += option_row_extra(items[i]);
  // Ten rows fit the window's 280 pixels; the spaces between the rows below them grow it.
  return base_height + std::max(rows - 200, 0);
}

void runeffect(int32_t effect) {
  tplugineffect* entry = effect_entry(effect);
  timagerecord* image = image_record(effect_image);
  // An entry has one host record and the plug-in item one cell: nothing starts while it runs, on an
  // image with a job, or while an effect window is open.
  if (!entry || !image || effect_running(effect) || effect_jobs[effect_image].active) return;
  if (effect_dialog.open || window_in_use(effect_window)) return;
  tplugineffect& e = *entry;
  refill_effect_record(e);
  e.host.image = effect_image;
  e.host.layer = image->current_layer;
  e.apply_to_frames = 0;
  e.animated_row_count = 0;
  reset_effect_options();

  // Another effect's record is never handed to this one: without a run of its own to repeat, the
  // effect runs as when it was picked.
  const bool repeat = repeat_effect_mode && last_effect_host_effect == effect;
  if ((e.flags & ef_options) && !repeat) {
    e.host.operation = pcmd_options;
    e.host.synchronous = -1;
    e.host.option_count = 0;
    dialog_effect = effect;
    runeffect_dll(effect);
    if (!quiet_effect_mode) {
      if (plugin_load(e.host.ok) == 0 || e.host.option_count < 1 || !e.host.options) return;
      open_effect_window(effect);
      return;
    }
  }
  e.host.synchronous = quiet_effect_mode ? -1 : 0;
  const int32_t saved_mode = repeat_effect_mode;
  repeat_effect_mode = repeat ? -1 : 0;
  apply_effect(effect);
  repeat_effect_mode = saved_mode;
}

void apply_effect(int32_t effect) {
  tplugineffect* entry = effect_entry(effect);
  timagerecord* image = image_record(effect_image);
  if (!entry || !image) return;
  tplugineffect& e = *entry;
  if (repeat_effect_mode) take_last_run(e);
  tpluginapi& api = e.host;
  selection_box(effect_image, api.x1, api.y1, api.x2, api.y2);
  api.operation = pcmd_apply;
  if (!quiet_effect_mode) {
    copy_host_record(api, last_effect_host);
    last_effect_host_effect = effect;
  }
  const int32_t image_number = effect_image;
  const bool synchronous = api.synchronous != 0;
  // The image counts as changed once the run has started (a refused run changes nothing).
  if (!runeffect_dll(effect)) return;
  image->modified = -1;
  stamp_image_change(*image);
  layers_changed = -1;
  // A threaded run's job re-renders the whole image when it ends.
  if (!synchronous || !image_record(image_number)) return;
  int32_t x1 = api.x1, y1 = api.y1, x2 = api.x2, y2 = api.y2;
  undo_effects_extent(image_number, image->current_layer, x1, y1, x2, y2);
  invalidate_image_rect(image_number, x1, y1, x2, y2, std::max(y2 - y1 + 1, 1));
  waitwhilerender(image_number);
}

void applyconfiguredeffect() {
  if (!effect_dialog.open) return;
  store_dialog_values();
  const int32_t effect = effect_dialog.effect, image = effect_dialog.image;
  tplugineffect* e = effect_entry(effect);
  // Closing an image while the window was open replaced the close procedure; it runs after the run.
  void (*const close_proc)() = window_in_use(effect_window) ? window_table[effect_window].close_proc : nullptr;
  close_dialog();
  if (!e) return;
  if (e->first_frame > e->last_frame) std::swap(e->first_frame, e->last_frame);
  e->host.synchronous = 0;
  effect_image = image;
  effect_preset_saverecord(effect, last_used_preset);
  apply_effect(effect);
  if (!close_proc || close_proc == effect_dialog_cancel) return;
  // The images waiting to close are closed once the run's job has ended (one with a job stays).
  while (effect_jobs[image].active && image_record(image)) {
    thread_effects();
    if (effect_jobs[image].active) {
      poll_messages();
      delay_ms(10);
    }
  }
  close_proc();
}

void effect_dialog_cancel() {
  if (!effect_dialog.open) {
    close_window(effect_window);
    return;
  }
  const int32_t effect = effect_dialog.effect;
  close_dialog();
  status_text = status_default_text;
  draw_statusbar();
  last_effect = 0;
  if (tplugineffect* e = effect_entry(effect)) plugin_store(e->running, 0);
}

void effect_dialog_explore() {
  const int32_t image = effect_dialog.image;
  effect_dialog_cancel();
  current_image = image;
  gavro_effect_explorer(last_effect_category - 1);
}
