// The live-effects editor's effect list and its operations: painting the rows, clicks that select
// an effect or switch it on and off, adding, removing and moving effects, and saving the list as a
// layer style.
#include <algorithm>
#include <cstring>
#include <string>

#include "adjust/tones/adjust_pictures.h"
#include "adjust/styles/liveeffects_editor.h"
#include "adjust/styles/style_save.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen_clip.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "liveeffects/liveeffects.h"
#include "os/memory.h"
#include "os/translation.h"

namespace {

constexpr int32_t liveeffects_row_height = 30;
// A click switches an effect on or off when it lands right of x 155 in the top 18 pixels of its
// row, the area around the enabled picture. Both are measured from the click area's corner.
constexpr int32_t liveeffects_toggle_x = 155, liveeffects_toggle_height = 18;

tlayerrecord* liveeffects_list_layer() { return image_layer(liveeffects_editor.image, liveeffects_editor.layer); }

void liveeffects_list_redraw() {
  if (window_in_use(liveeffects_editor.window)) redraw_window(liveeffects_editor.window);
}

// Removing or moving an effect can change pixels outside the reach of those that remain, so the
// full picture is marked. The corners are inclusive, hence the minus one.
void liveeffects_list_whole_image() {
  const timagerecord* r = image_record(liveeffects_editor.image);
  if (r) liveeffects_refresh(0, 0, r->width - 1, r->height - 1);
}

// The selection's settings into both copies and its kind's position into the drop-down.
void liveeffects_list_take_selection() {
  tliveeffectseditor& e = liveeffects_editor;
  const tlayerrecord* l = liveeffects_list_layer();
  // Filling the built copy too makes the preview look up to date to liveeffects_drawpreview, so
  // the caller has to rebuild it itself, as liveeffects_remove does.
  liveeffects_load_working(e.selected, true);
  effect_list_index = l && e.selected >= 1 && e.selected <= l->effect_count
                          ? liveeffects_kind_position(l->effects[e.selected - 1].kind)
                          : 0;
  // The two must agree, or liveeffects_sync would take this for a newly chosen kind and replace
  // the settings with defaults.
  e.last_applied = effect_list_index;
}

// Effect numbers count from 1, and the callers have checked that the layer exists and both are in
// range. Whole records trade places, settings pointers included, so the working copy still belongs
// to the selected effect under its new number b.
void liveeffects_list_swap(int32_t a, int32_t b) {
  tlayerrecord* l = liveeffects_list_layer();
  std::swap(l->effects[a - 1], l->effects[b - 1]);
  liveeffects_editor.selected = b;
  liveeffects_list_redraw();
  liveeffects_list_whole_image();
}

}  // namespace

void liveeffects_updatelist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tliveeffectseditor& e = liveeffects_editor;
  draw_sunken_field(x1, y1, x2, y2);
  const tlayerrecord* l = liveeffects_list_layer();
  const int32_t count = l && l->effects ? l->effect_count : 0;
  // The height between the clip edges, both included. With y1 84 and y2 265 it is 178: six effects
  // need 180 and scroll by at most 2, five need 150 and do not scroll.
  const int32_t visible = y2 - y1 - 3;
  e.list_maximum = std::max(count * liveeffects_row_height - visible, 0);
  // The list may have become shorter since the last paint, which would leave the old position past
  // its end.
  e.list_position = std::clamp(e.list_position, 0, e.list_maximum);
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  const int32_t grey = pack_color(128, 128, 128);
  for (int32_t n = 1; n <= count; ++n) {
    const int32_t rx = x1 + 2, ry = y1 + 2 + (n - 1) * liveeffects_row_height - e.list_position;
    if (ry > y2 || ry + liveeffects_row_height < y1) continue;
    const teffectrecord& fx = l->effects[n - 1];
    if (n == e.selected) lighten_rect(rx, ry, x2 - 2, ry + liveeffects_row_height - 1, select_amount());
    // The kind indexes the name table, so a value outside it is shown as "(none)".
    const bool named = fx.kind > 0 && fx.kind < liveeffect_kind_count;
    draw_text_clipped(rx + 5, ry + 4, named ? tr(liveeffect_kinds[fx.kind].name) : tr("(none)"), text_color);
    std::string settings;
    for (int32_t i = 0; fx.settings && i < fx.setting_count; ++i)
      settings += (i ? ", " : "") + std::to_string(fx.settings[i]);
    draw_text_clipped(rx + 10, ry + 16, fx.kind == 0 ? std::string(tr("Please select live effect above...")) : settings, grey);
    if (fx.enabled != 0) draw_adjust_picture(adjust_picture_effect_enabled, x2 - 2 - 17, ry + 2);
  }
  pop_clip();
}

// The coordinates count from the inner corner of the field, where the first row starts. With y 35
// and the list scrolled by 2, within is 37: effect 2, 7 pixels down its row.
void liveeffects_listclick(int32_t x, int32_t y) {
  tliveeffectseditor& e = liveeffects_editor;
  tlayerrecord* l = liveeffects_list_layer();
  if (!l || !l->effects || y < 0) return;
  const int32_t within = y + e.list_position;
  const int32_t n = within / liveeffects_row_height + 1;
  if (n < 1 || n > l->effect_count) return;
  e.selected = n;
  // The built copy is left alone, so the next paint rebuilds the preview if these values differ
  // from it.
  liveeffects_load_working(n, false);
  effect_list_index = liveeffects_kind_position(l->effects[n - 1].kind);
  e.last_applied = effect_list_index;
  const bool toggle = x > liveeffects_toggle_x && within % liveeffects_row_height < liveeffects_toggle_height;
  if (toggle) {
    teffectrecord& fx = l->effects[n - 1];
    fx.enabled = fx.enabled != 0 ? 0 : -1;
    // liveeffects_drawpreview compares settings and not the enabled flag, so the preview's own
    // copy of the effect is switched here before the block is built. That copy may hold fewer
    // effects than the layer.
    tlayerrecord* p = image_layer(e.preview_image, 1);
    if (p && p->effects && n <= p->effect_count) p->effects[n - 1].enabled = fx.enabled;
  }
  liveeffects_build_block();
  liveeffects_list_redraw();
  wait_left_release();
  if (toggle) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;
    layer_content_box(e.image, e.layer, x1, y1, x2, y2, false);
    liveeffects_extent(e.image, e.layer, x1, y1, x2, y2, ex1, ey1, ex2, ey2);
    liveeffects_refresh(ex1, ey1, ex2, ey2);
  }
}

void liveeffects_append() {
  tliveeffectseditor& e = liveeffects_editor;
  tlayerrecord* l = liveeffects_list_layer();
  if (!l) return;
  const int32_t count = l->effects ? l->effect_count : 0;
  mem_resize(l->effects, int64_t(count) * int64_t(sizeof(teffectrecord)), int64_t(count + 1) * int64_t(sizeof(teffectrecord)));
  // The enlarged array may have moved, and its last slot holds no valid record until this
  // assignment.
  l->effects[count] = teffectrecord{};
  l->effects[count].enabled = -1;
  l->effect_count = count + 1;
  e.selected = count + 1;
  liveeffects_load_working(0, false);
  effect_list_index = 0;
  // Equal positions keep liveeffects_sync from applying a kind until one is chosen. When opening
  // with a position, liveeffects sets this back to -1 to force it.
  e.last_applied = 0;
  liveeffects_list_redraw();
}

void liveeffects_remove() {
  tliveeffectseditor& e = liveeffects_editor;
  tlayerrecord* l = liveeffects_list_layer();
  if (!l || !l->effects || e.selected < 1 || e.selected > l->effect_count) return;
  teffectrecord& fx = l->effects[e.selected - 1];
  // The release procedure is given only the effect's number, so it runs while the record is still
  // in place with its settings and params.
  if (fx.release) fx.release(e.image, e.layer, e.selected);
  l = liveeffects_list_layer();
  mem_free(l->effects[e.selected - 1].settings);
  mem_free(l->effects[e.selected - 1].params);
  const int32_t count = l->effect_count;
  // Closes the gap: with 4 effects and number 2 removed, records 3 and 4 move down. For the last
  // effect nothing is moved.
  std::memmove(static_cast<void*>(&l->effects[e.selected - 1]), &l->effects[e.selected],
               size_t(count - e.selected) * sizeof(teffectrecord));
  mem_resize(l->effects, int64_t(count - 1) * int64_t(sizeof(teffectrecord)), int64_t(count - 1) * int64_t(sizeof(teffectrecord)));
  l->effect_count = count - 1;
  // The effect that moved into the gap becomes selected, or the new last one if the end was
  // removed. An emptied list gives 0, no selection.
  e.selected = std::min(e.selected, l->effect_count);
  liveeffects_list_take_selection();
  liveeffects_preview();
  liveeffects_list_redraw();
  liveeffects_list_whole_image();
}

void liveeffects_moveup() {
  const tlayerrecord* l = liveeffects_list_layer();
  const int32_t n = liveeffects_editor.selected;
  if (!l || n < 2 || n > l->effect_count) return;
  liveeffects_list_swap(n, n - 1);
}

void liveeffects_movedown() {
  const tlayerrecord* l = liveeffects_list_layer();
  const int32_t n = liveeffects_editor.selected;
  if (!l || n < 1 || n >= l->effect_count) return;
  liveeffects_list_swap(n, n + 1);
}

void liveeffects_savestyle() {
  tliveeffectseditor& e = liveeffects_editor;
  // The block is normally filled when the window paints; this covers a save before that.
  if (e.preview_block.empty()) liveeffects_build_block();
  style_save(e.image, e.layer, e.preview_block);
}
