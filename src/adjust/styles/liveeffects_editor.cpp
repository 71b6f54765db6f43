// The live-effects editor: opening, applying the editor's state to the layer, the modal loop, OK and
// Cancel (see liveeffects_editor.h).
#include "adjust/styles/liveeffects_editor.h"

#include <algorithm>
#include <cstring>

#include "adjust/tones/adjust_dialogs.h"
#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/ready_report.h"
#include "os/translation.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/undo_history.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

int32_t effect_list_index = 0;
tliveeffectseditor liveeffects_editor;

namespace {

constexpr int32_t liveeffects_esc = 27;
constexpr int32_t liveeffects_window_width = 497, liveeffects_window_height = 295;

// Kinds by list position (index 0: none).
constexpr int32_t liveeffects_position_kinds[liveeffects_position_count + 1] = {
    0,
    style_kind_ambient,
    style_kind_bevel,
    style_kind_inner_shadow,
    style_kind_color_noise,
    style_kind_drop_shadow,
    style_kind_outer_glow,
    style_kind_inner_glow,
    style_kind_color_overlay,
    style_kind_pattern_overlay,
    style_kind_gradient_overlay,
    style_kind_stroke,
};

teffectrecord* liveeffects_effect(int32_t n) {
  tlayerrecord* l = image_layer(liveeffects_editor.image, liveeffects_editor.layer);
  if (!l || !l->effects || n < 1 || n > l->effect_count) return nullptr;
  return &l->effects[n - 1];
}

// The working copy's values differ from the effect's settings (count or any value).
bool liveeffects_working_differs(const teffectrecord& fx) {
  const tliveeffectseditor& e = liveeffects_editor;
  if (fx.setting_count != e.working_count) return true;
  return fx.setting_count > 0 && fx.settings &&
         !std::equal(fx.settings, fx.settings + fx.setting_count, e.working.begin());
}

// The effect's settings become a copy of the working copy.
void liveeffects_store_working(teffectrecord& fx) {
  const tliveeffectseditor& e = liveeffects_editor;
  if (fx.setting_count != e.working_count || !fx.settings) {
    mem_free(fx.settings);
    fx.setting_count = 0;
    if (e.working_count > 0) mem_alloc(fx.settings, int64_t(e.working_count) * 4);
    fx.setting_count = e.working_count;
  }
  if (e.working_count > 0) std::memcpy(fx.settings, e.working.data(), size_t(e.working_count) * 4);
}

void liveeffects_set_working(const std::vector<int32_t>& values) {
  tliveeffectseditor& e = liveeffects_editor;
  e.working_count = int32_t(values.size());
  e.working.assign(std::max<size_t>(values.size(), liveeffects_page_settings), 0);
  std::copy(values.begin(), values.end(), e.working.begin());
  if (e.bound && e.bound != e.working.data() && window_in_use(e.window)) liveeffects_build_objects();
}

// The layer's content box grown by its effects' reach (each effect prepared over its own).
void liveeffects_reach(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const tliveeffectseditor& e = liveeffects_editor;
  int32_t b1 = 0, c1 = 0, b2 = 0, c2 = 0;
  liveeffects_extent(e.image, e.layer, x1, y1, x2, y2, b1, c1, b2, c2);
  x1 = b1, y1 = c1, x2 = b2, y2 = c2;
}

// Frees what the editor made for its window.
void liveeffects_close(bool cancel) {
  tliveeffectseditor& e = liveeffects_editor;
  e.cancelled = cancel;
  close_window(e.window);
  if (e.preview_image && image_record(e.preview_image)) free_image(e.preview_image);
  e.preview_image = 0;
  e.preview_block.clear();
  e.working.clear();
  e.built.clear();
  e.bound = nullptr;
  timagerecord* r = image_record(e.image);
  if (!r) return;
  r->modified = -1;
  stamp_image_change(*r);
  set_layers_changed();
  // Cancel takes back the step recorded at opening, which puts the effect list back as it was.
  if (cancel) image_undo(e.image);
  invalidate_image(e.image);
  waitwhilerender(e.image);
}

// The editor's own modal loop: idle tasks, clicks into the window, the dialog's keys with Esc as
// Cancel; a request to end the program cancels it and stays set for the main loop.
void liveeffects_run(int32_t window) {
  const tpumploop pumping("liveeffects");
  forget_unseen_clicks();
  while (window_in_use(window)) {
    processmessages();
    if (quit_requested) {
      liveeffects_cancel();
      return;
    }
    if (slow_tick || timer_tick) {
      slow_tick = 0, timer_tick = 0;
      reset_ticks();
    }
    run_idle_tasks();
    if (take_click(1) && window_at(mouse_x, mouse_y) == window) click_window(window);
    if (!window_in_use(window)) return;
    liveeffects_flush();
    if (!key_pending()) continue;
    // The close box keeps the edits, as OK does; Esc takes them back, as Cancel does.
    const int32_t key = read_key();
    if (key == liveeffects_esc) {
      liveeffects_cancel();
      return;
    }
    dialog_key(window, key, ctrl_down());
  }
}

}  // namespace

int32_t liveeffects_position_kind(int32_t position) {
  return position >= 0 && position <= liveeffects_position_count ? liveeffects_position_kinds[position] : 0;
}

int32_t liveeffects_kind_position(int32_t kind) {
  for (int32_t p = 1; p <= liveeffects_position_count && kind != 0; ++p)
    if (liveeffects_position_kinds[p] == kind) return p;
  return 0;
}

std::vector<int32_t> liveeffects_defaults(int32_t position) {
  const uint8_t* fg = foreground_color.rgb.bytes;
  switch (liveeffects_position_kind(position)) {
    case style_kind_ambient: return {fg[0], fg[1], fg[2]};
    case style_kind_bevel: return {5, 45, 50, 75};
    case style_kind_inner_shadow:
    case style_kind_drop_shadow: return {1, 0, 0, 0, 50, 75, 0, 0, 5, 225};
    case style_kind_color_noise: return {32, 32, 32, 32, 1};
    case style_kind_outer_glow:
    case style_kind_inner_glow: return {1, 0, 0, 0, 50, 100, 0, 0};
    case style_kind_color_overlay: return {fg[0], fg[1], fg[2], 50};
    case style_kind_pattern_overlay: return {active_pattern, 100, 0, 0, 1};
    case style_kind_stroke: return {1, 100, 0, 0, 0, 2};
    default: return {};
  }
}

void liveeffects_load_working(int32_t effect, bool both) {
  tliveeffectseditor& e = liveeffects_editor;
  const teffectrecord* fx = liveeffects_effect(effect);
  std::vector<int32_t> values;
  if (fx && fx->settings && fx->setting_count > 0) values.assign(fx->settings, fx->settings + fx->setting_count);
  liveeffects_set_working(values);
  if (both) {
    e.built = values;
    e.built_count = int32_t(values.size());
  }
}

void liveeffects_refresh(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tliveeffectseditor& e = liveeffects_editor;
  if (x1 > x2 || y1 > y2) return;
  if (e.dirty_x1 > e.dirty_x2) {
    e.dirty_x1 = x1, e.dirty_y1 = y1, e.dirty_x2 = x2, e.dirty_y2 = y2;
  } else {
    e.dirty_x1 = std::min(e.dirty_x1, x1), e.dirty_y1 = std::min(e.dirty_y1, y1);
    e.dirty_x2 = std::max(e.dirty_x2, x2), e.dirty_y2 = std::max(e.dirty_y2, y2);
  }
  // While the editor's window paints, the drawing goes to that window: the picture follows after.
  if (!redraw_busy) liveeffects_flush();
}

void liveeffects_flush() {
  tliveeffectseditor& e = liveeffects_editor;
  const int32_t image = e.image;
  timagerecord* r = image_record(image);
  if (!r || e.dirty_x1 > e.dirty_x2) return;
  const int32_t x1 = std::max(e.dirty_x1, 0), y1 = std::max(e.dirty_y1, 0);
  const int32_t x2 = std::min(e.dirty_x2, r->width - 1), y2 = std::min(e.dirty_y2, r->height - 1);
  e.dirty_x1 = 0, e.dirty_x2 = -1;
  if (x1 > x2 || y1 > y2) return;
  // The whole rectangle in one band, rendered and put on the screen now: a slider being dragged
  // runs its own loop, in which the compositor's idle task does not.
  invalidate_image_rect(image, x1, y1, x2, y2, y2 - y1 + 1);
  if (render_band_valid == -1) {
    render_full = 0;
    render_image(image);
    render_full = -1;
  }
  rows_per_step = 256;
  image_repaint_rect(image, x1, y1, x2, y2);
}

void liveeffects_sync() {
  tliveeffectseditor& e = liveeffects_editor;
  const tlayerrecord* l = image_layer(e.image, e.layer);
  if (!l) return;
  if (e.selected < 1 || e.selected > l->effect_count) {
    // A kind chosen while no effect is selected is undone here.
    effect_list_index = 0;
    return;
  }
  teffectrecord* fx = liveeffects_effect(e.selected);
  if (effect_list_index == liveeffects_gradient_position) effect_list_index = e.last_applied;
  if (effect_list_index != e.last_applied) {
    e.last_applied = effect_list_index;
    liveeffects_set_working(liveeffects_defaults(effect_list_index));
    if (fx->release) fx->release(e.image, e.layer, e.selected);
    mem_free(fx->settings);
    mem_free(fx->params);
    *fx = teffectrecord{};
    liveeffects_store_working(*fx);
    fx->enabled = -1;
    install_liveeffect(e.image, e.layer, e.selected, liveeffects_position_kind(effect_list_index));
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    layer_content_box(e.image, e.layer, x1, y1, x2, y2, false);
    fx = liveeffects_effect(e.selected);
    if (fx->prepare) fx->prepare(e.image, e.layer, e.selected, x1, y1, x2, y2);
    liveeffects_reach(x1, y1, x2, y2);
    liveeffects_refresh(x1, y1, x2, y2);
    return;
  }
  if (fx->setting_count > 0 && liveeffects_working_differs(*fx)) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    layer_content_box(e.image, e.layer, x1, y1, x2, y2, false);
    liveeffects_reach(x1, y1, x2, y2);  // the reach under the old settings
    liveeffects_store_working(*fx);
    if (fx->prepare) fx->prepare(e.image, e.layer, e.selected, x1, y1, x2, y2);
    liveeffects_reach(x1, y1, x2, y2);  // and under the new ones
    liveeffects_refresh(x1, y1, x2, y2);
  }
}

void liveeffects(int32_t image, int32_t position, int32_t effect) {
  tliveeffectseditor& e = liveeffects_editor;
  timagerecord* r = image_record(image);
  if (!r || window_in_use(e.window)) return;
  const int32_t layer = r->current_layer;
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  if (!style_layout_ok(image)) {
    message("#" + std::string(tr("Layer styles are not supported for this image color model.")));
    return;
  }
  // The preview needs an image slot of its own; without one the editor does not open.
  const int32_t preview = create_image(liveeffects_preview_size, liveeffects_preview_size, "style", 72.0f, 3,
                                       color_model_rgb);
  if (!preview) {
    message("#" + std::string(tr("Cannot open more images, close some of them first.")));
    return;
  }
  if (!undo_add(image, layer, undo_kind_effects, position > 0 ? tr("add effect") : tr("edit effect"))) {
    free_image(preview);
    return;
  }
  e = tliveeffectseditor{};
  e.image = image, e.layer = layer, e.preview_image = preview;
  e.last_applied = -1;
  effect_list_index = 0;
  liveeffects_set_working({});
  l = image_layer(image, layer);
  if (effect >= 1 && effect <= l->effect_count) {
    e.selected = effect;
    liveeffects_load_working(effect, false);
    effect_list_index = liveeffects_kind_position(l->effects[effect - 1].kind);
    e.last_applied = effect_list_index;
  } else if (position >= 1 && position <= liveeffects_position_count && position != liveeffects_gradient_position) {
    liveeffects_append();
    effect_list_index = position;
    e.last_applied = -1;
  }
  e.window = adjust_dialog_window(liveeffects_window_width, liveeffects_window_height, tr("Live effects"),
                                  wf_close | wf_modal, liveeffects_ok);
  if (!e.window) {
    liveeffects_close(true);
    return;
  }
  liveeffects_build_objects();
  liveeffects_sync();
  show_window(e.window);
  liveeffects_flush();
  liveeffects_run(e.window);
}

void liveeffects_ok() { liveeffects_close(false); }

void liveeffects_cancel() { liveeffects_close(true); }
