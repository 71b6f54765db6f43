// The Layer menu's styles of a layer (see layer_styles.h).
#include "adjust/styles/layer_styles.h"

#include <string>

#include "adjust/styles/liveeffects_editor.h"
#include "adjust/styles/style_save.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "liveeffects/effect_lists.h"
#include "liveeffects/style_kinds.h"
#include "os/translation.h"
#include "render/compositor/render_state.h"

// Copies, pastes and saves the live effects of an image's current layer. layer_takes_styles and
// layer_has_style guard the three actions, so each one can use image_table[image] and its current
// layer without checking again. Copy fills the shared clipboard, which paste reads without
// emptying, so one copy serves many pastes.
std::vector<tstyleeffect> style_clipboard;

namespace {

constexpr int32_t layer_styles_effects_only_kind = 5;
constexpr int32_t layer_styles_transparent_paper = 3;

const tlayerrecord* layer_styles_current(int32_t image) {
  const timagerecord* r = image_record(image);
  return r ? image_layer(image, r->current_layer) : nullptr;
}

}  // namespace

bool layer_takes_styles(int32_t image) {
  const tlayerrecord* l = layer_styles_current(image);
  return l && style_layout_ok(image) &&
         (l->kind == layer_kind_raster || l->kind == layer_kind_text || l->kind == layer_styles_effects_only_kind);
}

bool layer_has_style(int32_t image) {
  const tlayerrecord* l = layer_styles_current(image);
  // layer_takes_styles also fails for a missing layer, so testing it first keeps l from being read
  // when it is null.
  return layer_takes_styles(image) && l->effects && l->effect_count > 0;
}

void save_layer_style(int32_t image) {
  if (!layer_has_style(image)) return;
  // The preview is drawn on an image slot of its own, as the Live effects window draws it.
  const int32_t preview = create_image(liveeffects_preview_size, liveeffects_preview_size, "style", 72.0f,
                                       layer_styles_transparent_paper, color_model_rgb);
  if (!preview) {
    message("#" + std::string(tr("Cannot open more images, close some of them first.")));
    return;
  }
  const int32_t layer = image_table[image].current_layer;
  std::vector<uint8_t> block;
  style_preview_prepare(preview, image, layer);
  style_preview_build(preview, block);
  // The slot is only needed until style_preview_build has filled block, so it is given back before
  // style_save runs.
  free_image(preview);
  style_save(image, layer, block);
}

void copy_layer_style(int32_t image) {
  if (!layer_has_style(image)) return;
  style_clipboard = style_effects_of(image, image_table[image].current_layer);
}

void paste_layer_style(int32_t image) {
  if (style_clipboard.empty() || !layer_takes_styles(image)) return;
  timagerecord& r = image_table[image];
  const int32_t layer = r.current_layer;
  // The old effects are recorded before they are replaced; if that fails, the layer stays as it
  // was.
  if (!undo_add(image, layer, undo_kind_effects, tr("paste layer style"))) return;
  put_layer_effects(image, layer, style_clipboard);
  r.modified = -1;
  stamp_image_change(r);
  set_layers_changed();
  invalidate_image(image);
}
