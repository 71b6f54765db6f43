// Rasterizing live effects (see liveeffect_render.h).
#include "adjust/styles/liveeffect_render.h"

#include <algorithm>
#include <vector>

#include "app/run/main_loop.h"
#include "app/ui/progress.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/window/layers_window.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// The undo step: the layer's effects, then its pixels and properties, taken back as one, so an undo
// brings back both the effects and the pixels they were laid on.
bool liveeffect_render_undo(int32_t image, int32_t layer) {
  const std::string_view name = tr("Rasterize layer");
  if (!undo_add(image, layer, undo_kind_effects, name)) return false;
  if (!undo_add(image, layer, undo_kind_layer_replaced, name)) {
    undo_free_step(image, undo_history[image].step_count);
    return false;
  }
  undo_newest_step(image)->span = 2;
  return true;
}

// Every row of the image through the enabled effects, first to last, written back onto the layer.
// The effects are prepared over the whole layer first, so every row reads planes that are complete.
void liveeffect_render_rows(int32_t image, int32_t layer, bool interactive) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  const int32_t w = r->width, h = r->height;
  for (int32_t e = 1; e <= l->effect_count && l->effects; ++e) {
    const teffectprepareproc prepare = l->effects[e - 1].prepare;
    if (prepare) prepare(image, layer, e, l->x, l->y, l->x + l->width - 1, l->y + l->height - 1);
    l = image_layer(image, layer);
  }
  // The effects' pixels land whole, also on a layer whose transparency is locked.
  const int32_t locks = l->locks;
  l->locks &= ~layer_lock_transparency;
  const int32_t step = r->bytes_per_pixel;
  std::vector<uint8_t> row(size_t(w) * size_t(step)), extra(row.size());
  if (interactive) progress_begin(tr("Rendering layer"));
  for (int32_t y = 0; y < h; ++y) {
    if (interactive) progress_step(y, h - 1);
    l = image_layer(image, layer);
    if (y < l->y || y >= l->y + l->height) continue;
    layer_get_row(image, layer, 0, y, w - 1, row.data());
    for (int32_t e = 1; e <= l->effect_count && l->effects; ++e) {
      const teffectrecord& fx = l->effects[e - 1];
      if (fx.enabled != 0 && fx.row) fx.row(image, layer, e, -l->x, y - l->y, w, row.data(), extra.data());
    }
    const int32_t x1 = std::max(l->x, 0), x2 = std::min(l->x + l->width - 1, w - 1);
    if (x1 <= x2) layer_put_row(image, layer, x1, y, x2, row.data() + size_t(x1) * size_t(step));
  }
  if (interactive) progress_end();
  image_layer(image, layer)->locks = locks;
}

}  // namespace

void render_liveeffect(int32_t image, int32_t layer, bool interactive) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->pixels) return;
  if (interactive && !liveeffect_render_undo(image, layer)) return;
  const int32_t channel = r->active_channel, target = r->edit_target, selection = r->has_selection;
  r->active_channel = 0, r->edit_target = 0, r->has_selection = 0;
  if (l->kind == layer_kind_text) {
    l->kind = layer_kind_raster;
    layerpanel_locks = 1;
    l->locks = 1;
    free_text_record(l->text_record);
    l->text_record_size = 0;
  }
  if (l->effect_count > 0 && l->effects) liveeffect_render_rows(image, layer, interactive);
  r = image_record(image);
  r->active_channel = channel, r->edit_target = target, r->has_selection = selection;
  r->modified = -1;
  stamp_image_change(*r);
  free_layer_effects(image, layer);
  set_layers_changed();
  if (interactive) {
    invalidate_image(image);
    waitwhilerender(image);
  }
}
