// Making and reopening adjustment and fill layers (see adjust_layers.h).
#include "adjust/tones/adjust_layers.h"

#include <cstring>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/tones/curves.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/levels.h"
#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "gui/dialogs/color_chooser.h"
#include "image/undo/undo_store.h"
#include "layers/selection/layer_masks.h"
#include "layers/stack/layer_commands.h"
#include "liveeffects/liveeffects.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"

// Creates adjustment and fill layers and reopens the dialogs of adjustment layers. A table gives
// each kind its name and the size of its settings block. Creation adds a layer, records it for
// undo, masks it from a selection, attaches one effect with default settings, and only then sets
// the layer's kind and calls for its dialog. Creation's history steps are joined into one span, so
// a later failure can take them back with a single undo. The flag below carries the new-layer
// value into a dialog and is -1 outside that call.
int32_t adjust_layer_opening_flag = -1;

namespace {

// The settings field counts 32-bit slots, not bytes, and 0 means that no settings block is
// allocated.
struct tadjustlayerkind {
  int32_t kind;
  const char* name;
  int32_t settings;
};

// The counts must cover the highest slot that is written: curves use slots 0 to 281, hence 282,
// and contrast keeps a 256-entry table plus two values, hence 258.
constexpr tadjustlayerkind adjust_layer_kinds[] = {
    {adjust_kind_invert, "Invert", 0},
    {adjust_kind_desaturate, "Desaturate", 0},
    {adjust_kind_color_fill, "Color fill", 3},
    {adjust_kind_pattern_fill, "Pattern fill", 1},
    {adjust_kind_alpha_pattern, "Alpha pattern fill", 4},
    {adjust_kind_gradient_fill, "Gradient fill", 0},
    {adjust_kind_hue, "Hue and saturation", 4},
    {adjust_kind_gamma, "Gamma correction", 257},
    {adjust_kind_levels, "Levels", 262},
    {adjust_kind_curves, "Color curves", 282},
    {adjust_kind_balance, "Color balance", 3},
    {adjust_kind_contrast, "Brightness and contrast", 258},
};

// An unknown kind gives null, which the callers turn into an empty name, a count of 0 or an early
// return.
const tadjustlayerkind* adjust_layer_kind_row(int32_t kind) {
  for (const tadjustlayerkind& k : adjust_layer_kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

uint8_t adjust_layer_byte(const tcolorvalue& v, int i) { return v.bytes[i]; }

// The creation defaults of a kind's settings (the block is zeroed first).
void adjust_layer_defaults(int32_t kind, int32_t* s) {
  const tcolorvalue& fg = foreground_color.rgb;
  switch (kind) {
    case adjust_kind_color_fill: {
      // Both branches deliver the colour packed with red in the high byte, so one line can unpack
      // either: 255, 128, 0 packs to 0xFF8000 and comes apart into the same three values.
      const int32_t picked = pick_custom_color_hook
                                 ? pick_custom_color_hook(adjust_layer_byte(fg, 0), adjust_layer_byte(fg, 1),
                                                          adjust_layer_byte(fg, 2))
                                 : (adjust_layer_byte(fg, 0) << 16) | (adjust_layer_byte(fg, 1) << 8) |
                                       adjust_layer_byte(fg, 2);
      s[0] = (picked >> 16) & 255, s[1] = (picked >> 8) & 255, s[2] = picked & 255;
      break;
    }
    case adjust_kind_pattern_fill: s[0] = active_pattern; break;
    case adjust_kind_alpha_pattern:
      s[0] = active_pattern;
      for (int i = 0; i < 3; ++i) s[1 + i] = adjust_layer_byte(fg, i);
      break;
    case adjust_kind_hue: s[1] = 100, s[2] = 100; break;
    case adjust_kind_gamma: s[256] = 100; break;
    case adjust_kind_levels: {
      s[257] = 255, s[259] = 255;
      const float grey = 1.0f;
      // The slot is an integer but holds the bit pattern of a float, so it has to be read back by
      // copying the bits, not by converting the number.
      std::memcpy(&s[260], &grey, sizeof(float));
      s[261] = 1;
      break;
    }
    case adjust_kind_curves:
      s[256] = 1;
      for (int32_t set = 0; set < 4; ++set) {
        // Each of the four sets takes four slots from 257 on and two from 273 on. Set 3 ends at
        // slots 272 and 280, which leaves 281 free for the single value after the loop.
        s[257 + 4 * set] = 64, s[258 + 4 * set] = 64, s[259 + 4 * set] = 192, s[260 + 4 * set] = 192;
        s[273 + 2 * set] = 128, s[274 + 2 * set] = 128;
      }
      s[281] = 100;
      break;
    default: break;
  }
}

// The one effect of the new layer, its settings at their defaults. False without memory.
bool adjust_layer_effect_new(int32_t image, int32_t layer, int32_t kind) {
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return false;
  teffectrecord* fx = nullptr;
  mem_alloc(fx, int64_t(sizeof(teffectrecord)));
  if (!fx) return false;
  std::memset(fx, 0, sizeof(teffectrecord));
  fx->kind = kind;
  fx->enabled = -1;
  // The record is attached before its settings are allocated. If that allocation fails, the zeroed
  // record has a null settings pointer and a count of 0, so adjust_layer_setting reads 0 from it.
  l->effects = fx;
  l->effect_count = 1;
  const int32_t count = adjust_layer_setting_count(kind);
  if (count > 0) {
    mem_alloc(fx->settings, int64_t(count) * 4);
    if (!fx->settings) return false;
    std::memset(fx->settings, 0, size_t(count) * 4);
    fx->setting_count = count;
    adjust_layer_defaults(kind, fx->settings);
  }
  // Effects are numbered from 1 here, as in adjust_layer_setting, although the array starts at 0.
  // Gradient fill skips this installation.
  if (kind != adjust_kind_gradient_fill) install_liveeffect(image, layer, 1, kind);
  return true;
}

int32_t adjust_undo_count(int32_t image) { return undo_history[image].step_count; }

}  // namespace

const char* adjust_layer_name(int32_t kind) {
  const tadjustlayerkind* k = adjust_layer_kind_row(kind);
  return k ? k->name : "";
}

int32_t adjust_layer_setting_count(int32_t kind) {
  const tadjustlayerkind* k = adjust_layer_kind_row(kind);
  return k ? k->settings : 0;
}

bool adjust_layer_accepts(const timagerecord& image) {
  return image.color_model == color_model_rgb && image.bytes_per_channel == 1 && image.bytes_per_pixel == 4;
}

int32_t adjust_layer_setting(int32_t image, int32_t layer, int32_t effect, int32_t n) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l || !l->effects || effect < 1 || effect > l->effect_count) return 0;
  const teffectrecord& fx = l->effects[effect - 1];
  return fx.settings && n >= 0 && n < fx.setting_count ? fx.settings[n] : 0;
}

teffectrecord* adjust_layer_effect(int32_t image, int32_t layer, int32_t kind) {
  tlayerrecord* l = image_layer(image, layer);
  // Only the first effect is looked at, and the layer kind must be adjustment, so a fill layer
  // gives null even when its effect has the wanted kind.
  if (!l || l->kind != layer_kind_adjustment || l->effect_count < 1 || !l->effects) return nullptr;
  return l->effects[0].kind == kind ? &l->effects[0] : nullptr;
}

void add_adjustment_layer(int32_t image, int32_t kind, bool change_content) {
  timagerecord* r = image_record(image);
  if (!r || !adjust_layer_kind_row(kind)) return;
  if (!adjust_layer_accepts(*r)) {
    refuse_color_mode();
    return;
  }
  // Taken before the deletion below, so that the later difference includes that step too. If the
  // deletion, the addition and the mask record one step each, the span becomes 3.
  const int32_t before = adjust_undo_count(image);
  if (change_content && r->current_layer >= 1) deletelayer_real(image, r->current_layer, false);
  const int32_t layer = add_layer(image, -1, -1, 255, 255, 255, 0);
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  l->locks = 6;
  if (!undo_add(image, layer, undo_kind_layer_added, change_content ? tr("change content") : tr("adjustment layer"))) {
    deletelayer_real(image, layer, false);
    return;
  }
  if (r->has_selection) {
    // addlayermask_selection takes no image argument, so the current image is switched for the
    // call and put back afterwards.
    const int32_t was = current_image;
    current_image = image;
    addlayermask_selection();
    current_image = was;
  }
  // One undo takes back everything this made: the deleted layer, the new one and its mask.
  if (tundostep* newest = undo_newest_step(image)) newest->span = adjust_undo_count(image) - before;
  // This has to follow the setting of the span: the single undo on failure then takes back the
  // whole creation and not just its last step.
  if (!adjust_layer_effect_new(image, layer, kind)) {
    image_undo(image);
    return;
  }
  l = image_layer(image, layer);
  // Both pattern kinds are shown under the name "Pattern fill", and a gradient fill keeps the name
  // it got from add_layer.
  if (kind != adjust_kind_gradient_fill) l->name = tr(adjust_layer_name(kind == adjust_kind_alpha_pattern ? adjust_kind_pattern_fill : kind));
  // The range test relies on the kind numbers 3 to 5 being adjacent. Gradient fill is 6 and so
  // becomes an adjustment layer.
  l->kind = kind >= adjust_kind_color_fill && kind <= adjust_kind_alpha_pattern ? layer_kind_fill : layer_kind_adjustment;
  // The kind must be set by now, because this call ignores layers that are not adjustment layers.
  // No settings step is recorded, since the creation step already covers the new layer.
  configure_adjustment_layer(image, layer, false, -1);
  adjust_finish(image);
}

void configure_adjustment_layer(int32_t image, int32_t layer, bool record_undo, int32_t flag) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l || l->kind != layer_kind_adjustment || !l->effects || l->effect_count < 1) return;
  void (*dialog)(int32_t, bool) = nullptr;
  switch (l->effects[0].kind) {
    case adjust_kind_hue: dialog = image_adjust_hue; break;
    case adjust_kind_gamma: dialog = image_adjust_gamma; break;
    case adjust_kind_levels: dialog = image_adjust_levels; break;
    case adjust_kind_curves: dialog = image_adjust_curves; break;
    case adjust_kind_balance: dialog = image_adjust_balance; break;
    case adjust_kind_contrast: dialog = image_adjust_contrast; break;
    // Kinds without a dialog, such as invert and desaturate, leave here, before a history step
    // could be recorded for nothing.
    default: return;
  }
  timagerecord* r = image_record(image);
  if (r->current_layer != layer) return;  // the dialogs work on the current layer
  // The settings live in the effect record, so the step keeps the effects (a whole-layer step keeps
  // pixels and mask only, and undoing it would bring nothing back).
  if (record_undo && !undo_add(image, layer, undo_kind_effects, tr("adjustment settings"))) return;
  // The dialogs take only an image and a bool, so the flag travels through this global and is
  // reset as soon as the call returns.
  adjust_layer_opening_flag = flag;
  dialog(image, true);
  adjust_layer_opening_flag = -1;
}
