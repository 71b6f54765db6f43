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

namespace {

// Every field of from copied into to but those to keeps of its own: its buffers, live effects,
// thumbnails, object mark and random id (the text record is copied as a pointer; the callers
// decide whose it is).
void copy_properties(const tlayerrecord& from, tlayerrecord& to) {
  const tlayerrecord own = to;
  std::memcpy(static_cast<void*>(&to), &from, sizeof to);
  to.pixels = own.pixels;
  to.mask = own.mask;
  to.effects = own.effects;
  to.effect_count = own.effect_count;
  to.expanded = own.expanded;
  to.random_id = own.random_id;
  to.object_selected = own.object_selected;
  to.thumbnail = own.thumbnail;
  to.mask_thumbnail = own.mask_thumbnail;
}

}  // namespace

void undo_save_properties(const tlayerrecord& from, tlayerrecord& to) {
  copy_properties(from, to);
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
  copy_properties(saved, layer);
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

void undo_take_pixels(timagerecord& r, tlayerrecord& layer, tvbufferhandle& kept) {
  tvbufferlock g;
  // A native composite that is the layer's own buffer follows the layer to its new one.
  if (r.native_composite != 0 && r.native_composite == layer.pixels) r.native_composite = kept;
  vbuffer_free(layer.pixels);
  layer.pixels = kept;
  kept = 0;
}

void undo_put_back_buffers(timagerecord& r, tlayerrecord& saved, tlayerrecord& layer) {
  tvbufferlock g;
  undo_take_pixels(r, layer, saved.pixels);
  vbuffer_free(layer.mask);
  layer.mask = saved.mask;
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
  undo_put_back_buffers(*r, saved, *l);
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
