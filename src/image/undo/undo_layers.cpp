// Saved layers of undo steps: what of a layer the kinds keep (properties, live effects, buffers)
// and how it goes back into the image. Putting back takes the saved buffers and copies over rather
// than cloning them again: the step is freed right after, and an undo can then never fail for want
// of a buffer.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "image/memory/vbuffer.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_internal.h"
#include "os/memory.h"

tlayerrecord* undo_new_saved_layers(timagerecord& snapshot, int32_t count) {
  mem_alloc(snapshot.layers, int64_t(count) * int64_t(sizeof(tlayerrecord)));
  std::memset(static_cast<void*>(snapshot.layers), 0, size_t(count) * sizeof(tlayerrecord));
  snapshot.layer_count = count;
  return snapshot.layers;
}

void undo_save_properties(const tlayerrecord& from, tlayerrecord& to) {
  const tvbufferhandle pixels = to.pixels, mask = to.mask;
  teffectrecord* effects = to.effects;
  const int32_t effect_count = to.effect_count, expanded = to.expanded, random_id = to.random_id;
  std::memcpy(static_cast<void*>(&to), &from, sizeof to);
  to.pixels = pixels;
  to.mask = mask;
  to.effects = effects;
  to.effect_count = effect_count;
  to.expanded = expanded;
  to.random_id = random_id;
  to.thumbnail = nullptr;
  to.mask_thumbnail = nullptr;
  to.object_selected = 0;
  to.text_record = copy_text_record(from.text_record);
}

void undo_save_effects(const tlayerrecord& from, tlayerrecord& to) {
  to.effects = copy_effect_list(from.effects, from.effect_count);
  to.effect_count = to.effects ? from.effect_count : 0;
  to.expanded = from.expanded;
}

bool undo_clone_buffers(const tlayerrecord& from, tlayerrecord& to) {
  for (auto [source, target] : {std::pair{from.pixels, &to.pixels}, std::pair{from.mask, &to.mask}}) {
    if (source == 0) continue;
    *target = vbuffer_clone(source);
    if (*target == 0) {
      const tvbufferrecord* b = vbuffer_table[source];
      return undo_note_missing_buffer(b ? b->total_size : 0);
    }
  }
  return true;
}

void undo_put_back_properties(tlayerrecord& saved, tlayerrecord& layer) {
  free_text_record(layer.text_record);
  const tvbufferhandle pixels = layer.pixels, mask = layer.mask;
  teffectrecord* effects = layer.effects;
  const int32_t effect_count = layer.effect_count, expanded = layer.expanded, random_id = layer.random_id,
                object_selected = layer.object_selected;
  tthumbnailblock *thumbnail = layer.thumbnail, *mask_thumbnail = layer.mask_thumbnail;
  std::memcpy(static_cast<void*>(&layer), &saved, sizeof layer);
  layer.pixels = pixels;
  layer.mask = mask;
  layer.effects = effects;
  layer.effect_count = effect_count;
  layer.expanded = expanded;
  layer.random_id = random_id;
  layer.object_selected = object_selected;
  layer.thumbnail = thumbnail;
  layer.mask_thumbnail = mask_thumbnail;
  saved.text_record = nullptr;  // now the layer's
}

void undo_put_back_effects(int32_t image, int32_t layer, tlayerrecord& saved) {
  free_layer_effects(image, layer);
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  l->effects = saved.effects;
  l->effect_count = saved.effect_count;
  l->expanded = saved.expanded;
  saved.effects = nullptr;
  saved.effect_count = 0;
}

void undo_put_back_buffers(tlayerrecord& saved, tlayerrecord& layer) {
  tvbufferlock g;
  vbuffer_free(layer.pixels);
  vbuffer_free(layer.mask);
  layer.pixels = saved.pixels;
  layer.mask = saved.mask;
  saved.pixels = 0;
  saved.mask = 0;
}

int32_t undo_insert_layer(int32_t image, int32_t at, tlayerrecord& saved) {
  timagerecord* r = image_record(image);
  if (!r) return 0;
  r->current_layer = at - 1;
  const int32_t n = add_layer(image, -1, -1, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, n);
  if (!l) return 0;
  undo_put_back_properties(saved, *l);
  undo_put_back_effects(image, n, saved);
  undo_put_back_buffers(saved, *l);
  // The layer comes back as itself, so later steps that name it by its id still find it.
  l->random_id = saved.random_id;
  return n;
}

void undo_free_saved_layers(timagerecord& snapshot) {
  for (int32_t i = 0; i < snapshot.layer_count && snapshot.layers; ++i) {
    tlayerrecord& l = snapshot.layers[i];
    vbuffer_free(l.pixels);
    vbuffer_free(l.mask);
    free_effect_copies(l.effects, l.effect_count);
    free_text_record(l.text_record);
  }
  mem_free(snapshot.layers);
  snapshot.layer_count = 0;
}
