// The kind table, installing procedures by kind, the reach of a layer's effects and the working
// state accessors (see liveeffects.h).
#include "liveeffects/liveeffects.h"

#include <algorithm>

#include "image/records/images.h"
#include "liveeffects/style_kinds.h"

// Maps an effect's kind number to its procedures and runs those procedures over a changed
// rectangle. The table is indexed directly by kind, so the order of its entries must match the
// kind numbers. Installing copies an entry's pointers into the effect record, and the extent pass
// calls those copies, so a later change to the table does not reach records already installed. The
// working-state accessors look the record up again on each call and hold no pointer between calls.
tliveeffectkind liveeffect_kinds[liveeffect_kind_count] = {
    {"", nullptr, nullptr, nullptr, nullptr},
    {"Invert", nullptr, nullptr, nullptr, nullptr},
    {"Desaturate", nullptr, nullptr, nullptr, nullptr},
    {"Color fill", nullptr, nullptr, nullptr, nullptr},
    {"Pattern fill", nullptr, nullptr, nullptr, nullptr},
    {"Alpha pattern fill", nullptr, nullptr, nullptr, nullptr},
    {"Gradient fill", nullptr, nullptr, nullptr, nullptr},
    {"Hue and saturation", nullptr, nullptr, nullptr, nullptr},
    {"Gamma correction", nullptr, nullptr, nullptr, nullptr},
    {"Ambient", nullptr, effect_ambient_row, nullptr, nullptr},
    {"Color overlay", nullptr, effect_coloroverlay_row, nullptr, nullptr},
    {"Color noise", nullptr, effect_colornoise_row, nullptr, nullptr},
    {"Inner shadow", effect_innershadow_prepare, effect_innershadow_row, effect_innershadow_release,
     effect_innershadow_extent},
    {"Outer glow", effect_outerglow_prepare, effect_outerglow_row, effect_outerglow_release,
     effect_outerglow_extent},
    {"Inner glow", effect_innerglow_prepare, effect_innerglow_row, effect_innerglow_release,
     effect_innerglow_extent},
    {"Drop shadow", effect_dropshadow_prepare, effect_dropshadow_row, effect_dropshadow_release,
     effect_dropshadow_extent},
    {"Bevel and emboss", effect_bevel_prepare, effect_bevel_row, effect_bevel_release,
     effect_bevel_extent},
    {"Stroke", effect_stroke_prepare, effect_stroke_row, effect_stroke_release,
     effect_stroke_extent},
    {"Levels", nullptr, nullptr, nullptr, nullptr},
    {"Color curves", nullptr, nullptr, nullptr, nullptr},
    {"Color balance", nullptr, nullptr, nullptr, nullptr},
    {"Brightness and contrast", nullptr, nullptr, nullptr, nullptr},
    {"Pattern overlay", nullptr, effect_patternoverlay_row, nullptr, nullptr},
    {"Gradient overlay", nullptr, nullptr, nullptr, nullptr},
};

namespace {

teffectrecord* effect_of(int32_t image, int32_t layer, int32_t effect) {
  tlayerrecord* l = image_layer(image, layer);
  // Effect numbers are 1-based: with effect_count 3, effect 3 is effects[2] and effect 4 gives
  // nullptr. The loop in liveeffects_extent relies on that nullptr to end.
  if (!l || !l->effects || effect < 1 || effect > l->effect_count) return nullptr;
  return &l->effects[effect - 1];
}

intptr_t* param_of(int32_t image, int32_t layer, int32_t effect, int32_t entry) {
  teffectrecord* fx = effect_of(image, layer, effect);
  if (!fx || !fx->params || entry < 1 || entry > fx->param_count) return nullptr;
  return &fx->params[entry - 1];
}

}  // namespace

void install_liveeffect(int32_t image, int32_t layer, int32_t effect, int32_t kind) {
  teffectrecord* fx = effect_of(image, layer, effect);
  if (!fx) return;
  // Cleared before the kind is checked, so a rejected kind cannot leave procedures from an earlier
  // install behind.
  fx->prepare = nullptr;
  fx->row = nullptr;
  fx->release = nullptr;
  fx->extent = nullptr;
  if (kind < 1 || kind > liveeffect_last_kind) return;
  const tliveeffectkind& k = liveeffect_kinds[kind];
  if (!k.prepare && !k.row && !k.release && !k.extent) return;
  fx->kind = kind;
  fx->prepare = k.prepare;
  fx->row = k.row;
  fx->release = k.release;
  fx->extent = k.extent;
}

void liveeffects_extent(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t& ex1, int32_t& ey1, int32_t& ex2, int32_t& ey2) {
  ex1 = x1, ey1 = y1, ex2 = x2, ey2 = y2;
  const timagerecord* r = image_record(image);
  if (!r || layer < 1 || layer > r->layer_count) return;
  for (int32_t e = 1;; ++e) {
    // Read afresh at every effect: a procedure may not move the list, but nothing relies on it.
    const teffectrecord* fx = effect_of(image, layer, e);
    if (!fx) break;
    // Each effect starts from the input rectangle, not from the one grown so far, so reaches are
    // united rather than added up. For x 10..20, effects reaching 5..25 and 10..30 give 5..30.
    int32_t a1 = x1, b1 = y1, a2 = x2, b2 = y2;
    // Taken before the extent call, so fx is not read again after a procedure has run.
    const teffectprepareproc prepare = fx->prepare;
    if (fx->extent) {
      fx->extent(image, layer, e, x1, y1, x2, y2, &a1, &b1, &a2, &b2);
      ex1 = std::min(ex1, a1);
      ey1 = std::min(ey1, b1);
      ex2 = std::max(ex2, a2);
      ey2 = std::max(ey2, b2);
    }
    // An effect without an extent procedure is prepared over the input rectangle. The bounds
    // passed here are not yet clamped and may lie outside the image.
    if (prepare) prepare(image, layer, e, a1, b1, a2, b2);
  }
  // Inclusive bounds, so a width of 100 limits ex2 to 99. A rectangle wholly outside comes out
  // inverted: x 120..130 gives ex1 120 and ex2 99.
  ex1 = std::max(ex1, 0);
  ey1 = std::max(ey1, 0);
  ex2 = std::min(ex2, r->width - 1);
  ey2 = std::min(ey2, r->height - 1);
}

void set_effect_param(int32_t image, int32_t layer, int32_t effect, int32_t entry, int32_t value) {
  if (intptr_t* p = param_of(image, layer, effect, entry)) *p = value;
}

void set_effect_param_pointer(int32_t image, int32_t layer, int32_t effect, int32_t entry, void* value) {
  // Only the address is stored; whatever the entry pointed to before is overwritten, not freed.
  if (intptr_t* p = param_of(image, layer, effect, entry)) *p = reinterpret_cast<intptr_t>(value);
}

int32_t get_effect_param(int32_t image, int32_t layer, int32_t effect, int32_t entry) {
  const intptr_t* p = param_of(image, layer, effect, entry);
  // Keeps the low 32 bits, so on a 64-bit build an entry holding a pointer must be read through
  // get_effect_param_pointer.
  return p ? static_cast<int32_t>(*p) : 0;
}

void* get_effect_param_pointer(int32_t image, int32_t layer, int32_t effect, int32_t entry) {
  const intptr_t* p = param_of(image, layer, effect, entry);
  return p ? reinterpret_cast<void*>(*p) : nullptr;
}
