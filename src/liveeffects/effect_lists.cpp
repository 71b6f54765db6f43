// Whole effect lists moved onto a layer (see effect_lists.h).
#include "liveeffects/effect_lists.h"

#include <algorithm>
#include <cstring>

#include "image/records/images.h"
#include "liveeffects/liveeffects.h"
#include "os/memory.h"

// Both records are checked before the old effects are freed, so a missing image or layer changes
// nothing.
void put_layer_effects(int32_t image, int32_t layer, const std::vector<tstyleeffect>& effects) {
  const timagerecord* r = image_record(image);
  if (!r || !image_layer(image, layer)) return;
  free_layer_effects(image, layer);
  const int32_t count = int32_t(effects.size());
  if (count == 0) return;
  tlayerrecord* l = image_layer(image, layer);
  mem_alloc(l->effects, int64_t(count) * int64_t(sizeof(teffectrecord)));
  // Zeroed records start with nil pointers and no settings, which the test of prepare below and an
  // effect without settings rely on.
  std::memset(static_cast<void*>(l->effects), 0, size_t(count) * sizeof(teffectrecord));
  l->effect_count = count;
  for (int32_t slot = 1; slot <= count; ++slot) {
    const tstyleeffect& from = effects[size_t(slot - 1)];
    teffectrecord& to = l->effects[slot - 1];
    to.kind = from.kind;
    to.enabled = from.enabled;
    // The smaller count keeps the copy inside the vector: a setting_count of 5 with 3 stored
    // values copies 3.
    const int32_t settings = std::min<int32_t>(from.setting_count, int32_t(from.settings.size()));
    to.setting_count = settings;
    if (settings > 0) {
      mem_alloc(to.settings, int64_t(settings) * 4);
      std::memcpy(to.settings, from.settings.data(), size_t(settings) * 4);
    }
    // Slots count from 1 while the array counts from 0. The settings are in place before the
    // effect is installed and prepared.
    install_liveeffect(image, layer, slot, from.kind);
    if (to.prepare) to.prepare(image, layer, slot, 0, 0, r->width - 1, r->height - 1);
  }
}
