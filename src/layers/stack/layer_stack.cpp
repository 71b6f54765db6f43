// The change epilogue and the removal of a layer record (see layer_stack.h).
#include "layers/stack/layer_stack.h"

#include <algorithm>
#include <cstring>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "image/memory/vbuffer.h"
#include "os/memory.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Shared steps for changing an image's layers: finding the current one, marking a change,
// releasing and removing a record, and allocating byte planes. Layer numbers start at 1, so layer
// n is layers[n - 1]. Removing a record does not mark the image changed; the caller follows it
// with layer_changed, as mergelayer_rect does.
tlayerrecord* current_layer_of(int32_t image) {
  const timagerecord* r = image_record(image);
  return r ? image_layer(image, r->current_layer) : nullptr;
}

void layer_changed(int32_t image, bool rerender) {
  timagerecord* r = image_record(image);
  if (!r) return;
  r->modified = -1;
  stamp_image_change(*r);
  set_layers_changed();
  if (!rerender) return;
  invalidate_image(image);
  waitwhilerender(image);
}

void free_layer_data(int32_t image, int32_t layer) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  if (r->native_composite != 0 && r->native_composite == l->pixels) r->native_composite = 0;
  free_layer(image, layer);
}

void remove_layer_record(int32_t image, int32_t layer) {
  // free_layer_data takes this lock again while it is held here, so the lock has to allow nesting.
  tvbufferlock g;
  timagerecord* r = image_record(image);
  if (!r || !image_layer(image, layer)) return;
  free_layer_data(image, layer);
  // The records are moved as raw bytes over the removed one, so its data must be freed first.
  // Removing layer 2 of 5 moves three records, indices 2 to 4, down to 1 to 3.
  std::memmove(static_cast<void*>(&r->layers[layer - 1]), &r->layers[layer],
               sizeof(tlayerrecord) * size_t(r->layer_count - layer));
  // Both sizes use the old count, so this comes before the decrement. Room for one record remains
  // even when the last layer goes.
  mem_resize(r->layers, int64_t(sizeof(tlayerrecord)) * r->layer_count,
             int64_t(sizeof(tlayerrecord)) * std::max(r->layer_count - 1, 1));
  --r->layer_count;
  if (r->current_layer > layer) --r->current_layer;
  // With no layers left both bounds are 0, which gives 0 and keeps the lower bound from exceeding
  // the upper, as std::clamp requires.
  r->current_layer = std::clamp(r->current_layer, std::min(r->layer_count, 1), r->layer_count);
}

void forget_content_box(int32_t image, int32_t layer) {
  const timagerecord* r = image_record(image);
  if (tlayerrecord* l = image_layer(image, layer)) l->box_stamp = r->change_stamp - 1;
}

int32_t highest_set_id(int32_t image) {
  const timagerecord* r = image_record(image);
  int32_t highest = 0;
  for (int32_t n = 1; r && n <= r->layer_count; ++n) highest = std::max(highest, r->layers[n - 1].set_id);
  return highest;
}

void memory_message(int64_t needed) {
  memory_error(needed, std::max<int64_t>(vbuffer_memory_limit.load() - vbuffer_memory_used.load(), 0));
}

bool alloc_byte_plane(tvbufferhandle& plane, int32_t width, int32_t height, uint8_t fill) {
  // Widened before multiplying: 50000 x 50000 is 2.5 billion, too much for 32 bits. Negative sides
  // count as 0.
  const int64_t size = int64_t{std::max(width, 0)} * std::max(height, 0);
  if (!vbuffer_alloc(plane, size, width)) {
    memory_message(size);
    return false;
  }
  tvbufferrecord* b = vbuffer_table[plane];
  // The fill is set as a one-byte repeating pattern in the buffer's record; no plane bytes are
  // written here.
  std::memset(b->fill_pattern, fill, sizeof b->fill_pattern);
  b->pattern_size = 1;
  return true;
}
