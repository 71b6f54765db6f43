// The undo store: recording steps, taking them back, freeing them, and the dirty rectangle and
// effect extent that undoing reports (see undo_store.h).
#include "image/undo/undo_store.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "gui/windows/window_table.h"
#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_hooks.h"
#include "image/undo/undo_internal.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/memory.h"

// Keeps a stack of steps for each image and runs every step through the pair of procedures looked
// up by its kind. Recording fills a zeroed snapshot through the record procedure and pushes it
// only once that has succeeded; undoing pops steps, runs the restore procedure on each and frees
// its snapshot. Restore procedures report back through shared variables: the dirty rectangle they
// grow and the flag that asks for the window to be placed again. These serve one undo at a time,
// so undo_step resets them before the first restore.
bool undo_replace_window = false;

namespace {

// The dirty rectangle of the undo in progress; empty while left > right.
int32_t dirty_x1, dirty_y1, dirty_x2, dirty_y2;
// Bytes of the buffer the tiled memory could not give while recording; -1 none.
int64_t missing_bytes = -1;

// Kinds that keep the current layer rather than the layer they are given.
bool takes_current_layer(int32_t kind) {
  switch (kind) {
    case undo_kind_layer_added:
    case undo_kind_layer_rotated_left:
    case undo_kind_layer_rotated_right:
    case undo_kind_mask_added:
    case undo_kind_whole_image: return true;
    default: return false;
  }
}

const tundokindprocs& procs_of(int32_t kind) {
  // Recording and restoring both look the kind up here, so a step with a kind such as -1 or 23 is
  // treated as the empty kind both times.
  return undo_kinds[kind >= 0 && kind < undo_kind_count ? kind : undo_kind_none];
}

// Releases and frees everything a snapshot holds, then the snapshot.
void free_snapshot(timagerecord*& s) {
  if (!s) return;
  undo_free_saved_layers(*s);
  free_map_list(s->maps, s->map_count);
  free_slice_list(s->slices, s->slice_count);
  vbuffer_free(s->selection_mask);
  free_path_list(s->paths, s->path_count);
  free_html_text(s->html_view);
  free_guides(s->guides, s->guide_count);
  free_name(s->profile_name);
  free_name(s->proofing_profile_name);
  mem_free(s);
}

// Pixels kept by a step go out to the swap file before the image's own pages.
void mark_buffers_oldest(const timagerecord& s) {
  for (int32_t n = 0; n < s.layer_count && s.layers; ++n) {
    vbuffer_mark_oldest(s.layers[n].pixels);
    vbuffer_mark_oldest(s.layers[n].mask);
  }
  vbuffer_mark_oldest(s.selection_mask);
}

// The image's history shrinks by its newest step, which the caller now owns.
tundostep pop_newest(int32_t image) {
  tundohistory& h = undo_history[image];
  // Copied out before the resize, which cuts off the slot it sits in.
  tundostep step = h.steps[h.step_count - 1];
  mem_resize(h.steps, int64_t(sizeof(tundostep)) * h.step_count, int64_t(sizeof(tundostep)) * (h.step_count - 1));
  --h.step_count;
  return step;
}

// The time of day now, DOS packed (the date half stays 0).
uint32_t time_of_day_now() { return packed_local_time(static_cast<int64_t>(std::time(nullptr))) & 0xFFFFu; }

// After a whole-image step the window takes the size the image needs at the zoom that fits it.
void place_window_anew(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return;
  r->zoom = call_hook_or(r->zoom, undo_fitzoom_hook, image);
  int32_t width = 0, height = 0;
  call_hook(undo_viewsize_hook, image, &width, &height);
  if (width < 1 || height < 1) return;
  twinrecord& w = window_table[r->window];
  place_window(width, height, w.x1, w.y1, w.x2, w.y2, tplacefit::inside_free_area);
  keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
}

}  // namespace

bool undo_note_missing_buffer(int64_t bytes) {
  missing_bytes = std::max<int64_t>(bytes, 0);
  return false;
}

void undo_grow_dirty(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2 || y1 > y2) return;
  dirty_x1 = std::min(dirty_x1, x1);
  dirty_y1 = std::min(dirty_y1, y1);
  dirty_x2 = std::max(dirty_x2, x2);
  dirty_y2 = std::max(dirty_y2, y2);
}

void undo_grow_dirty_whole(const timagerecord& r) { undo_grow_dirty(0, 0, r.width - 1, r.height - 1); }

void undo_grow_dirty_effects(int32_t image, int32_t layer) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  int32_t x1 = 0, y1 = 0, x2 = r->width - 1, y2 = r->height - 1;
  undo_effects_extent(image, layer, x1, y1, x2, y2);
  undo_grow_dirty(x1, y1, x2, y2);
}

void undo_effects_extent(int32_t image, int32_t layer, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  // Each effect is measured from the rectangle as it came in, not from what earlier effects added.
  // With columns 10..20, one effect reaching 5..25 and another 8..30, the result is their union,
  // 5..30.
  const int32_t ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
  const tlayerrecord* l = image_layer(image, layer);
  for (int32_t e = 1; l && l->effects && e <= l->effect_count; ++e) {
    const teffectrecord& fx = l->effects[e - 1];
    int32_t ex1 = ax1, ey1 = ay1, ex2 = ax2, ey2 = ay2;
    if (fx.extent) fx.extent(image, layer, e, ax1, ay1, ax2, ay2, &ex1, &ey1, &ex2, &ey2);
    x1 = std::min(x1, ex1);
    y1 = std::min(y1, ey1);
    x2 = std::max(x2, ex2);
    y2 = std::max(y2, ey2);
    // The effect gets its own area, not the union, and before the clamping below, so it may reach
    // outside the image.
    if (fx.prepare) fx.prepare(image, layer, e, ex1, ey1, ex2, ey2);
  }
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
  // rectangle beyond the edge does not become empty: in an image 100 wide, columns 120..130 end as
  // 99..99.
  x1 = std::clamp(x1, 0, std::max(r->width - 1, 0));
  y1 = std::clamp(y1, 0, std::max(r->height - 1, 0));
  x2 = std::clamp(x2, 0, std::max(r->width - 1, 0));
  y2 = std::clamp(y2, 0, std::max(r->height - 1, 0));
}

bool undo_add_rect(int32_t image, int32_t layer, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   std::string_view description) {
  timagerecord* r = image_record(image);
  if (!r) return false;
  if (takes_current_layer(kind)) layer = r->current_layer;
  timagerecord* snapshot = nullptr;
  mem_alloc(snapshot, sizeof(timagerecord));
  // Zeroed so that free_snapshot can also release a snapshot whose record procedure stopped
  // halfway.
  std::memset(static_cast<void*>(snapshot), 0, sizeof(timagerecord));
  tundocontext c{image, *r, layer, *snapshot, nullptr, x1, y1, x2, y2};
  // Stays -1 in the memory message unless the record procedure notes a size through
  // undo_note_missing_buffer.
  missing_bytes = -1;
  if (!procs_of(kind).record(c)) {
    free_snapshot(snapshot);
    const int64_t free_bytes = vbuffer_memory_limit.load() - vbuffer_memory_used.load();
    call_hook(memory_error_hook, missing_bytes, std::max<int64_t>(free_bytes, 0));
    return false;
  }
  // undo_step hands this number to the restore procedure, so for kinds that take the current layer
  // it must be the replaced one.
  snapshot->current_layer = layer;
  mark_buffers_oldest(*snapshot);

  tundohistory& h = undo_history[image];
  // The array may move here, so a pointer from undo_newest_step does not outlive the next
  // recording.
  mem_resize(h.steps, int64_t(sizeof(tundostep)) * h.step_count, int64_t(sizeof(tundostep)) * (h.step_count + 1));
  tundostep& step = h.steps[h.step_count];
  std::memset(static_cast<void*>(&step), 0, sizeof step);
  ++h.step_count;
  step.kind = kind;
  step.span = 1;
  step.recorded_at = time_of_day_now();
  step.description = description;
  step.snapshot = snapshot;
  return true;
}

bool undo_add(int32_t image, int32_t layer, int32_t kind, std::string_view description) {
  return undo_add_rect(image, layer, kind, 0, 0, 0, 0, description);
}

const std::vector<uint8_t>* undo_overwritten_pages = nullptr;
tvbufferhandle undo_pages_taken_into = 0;

bool undo_add_layer_overwriting(int32_t image, int32_t layer, const std::vector<uint8_t>& overwritten,
                                std::string_view description, tvbufferhandle& kept) {
  kept = 0;
  const tlayerrecord* l = image_layer(image, layer);
  // The empty rectangle makes the pixel recorder keep nothing, but a step is still pushed.
  if (!l) return undo_add_rect(image, layer, undo_kind_pixels, 0, 0, -1, -1, description);
  undo_overwritten_pages = &overwritten;
  // Cleared so that a handle left by an earlier call is not returned when this step is kept row by
  // row.
  undo_pages_taken_into = 0;
  const bool recorded =
      undo_add_rect(image, layer, undo_kind_pixels, l->x, l->y, l->x + l->width - 1, l->y + l->height - 1, description);
  // Must be unset whatever the outcome, or the next pixel step would hand over pages its caller
  // never offered.
  undo_overwritten_pages = nullptr;
  if (recorded) kept = undo_pages_taken_into;
  return recorded;
}

void undo_step(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  timagerecord* r = image_record(image);
  if (!r || undo_history[image].step_count == 0) return;
  // Starts inside out, so the first rectangle replaces it whole: in a 100 by 80 image, 100, 80,
  // -1, -1 grown by 10, 20, 30, 40 becomes 10, 20, 30, 40. If nothing grows it, left stays greater
  // than right.
  dirty_x1 = r->width;
  dirty_y1 = r->height;
  dirty_x2 = -1;
  dirty_y2 = -1;
  undo_replace_window = false;
  // Read from the newest step only; the spans of the steps below it are not looked at. A span of 0
  // still takes back one step, and a span of 3 over two steps stops when the history is empty.
  int32_t remaining = std::max(undo_history[image].steps[undo_history[image].step_count - 1].span, 1);
  while (remaining > 0 && undo_history[image].step_count > 0) {
    // Taken out of the history first: an after-undo procedure may record steps of its own.
    tundostep step = pop_newest(image);
    tundocontext c{image, *r, step.snapshot->current_layer, *step.snapshot, &step, 0, 0, 0, 0};
    procs_of(step.kind).restore(c);
    // Freed only after the restore, which may have moved parts into the image and cleared them in
    // the snapshot, as the whole-image step does with profile names.
    free_snapshot(step.snapshot);
    --remaining;
  }
  r->modified = -1;
  stamp_image_change(*r);
  call_hook(layers_changed_hook);
  // Done once after the whole group, so the window is fitted to the final image size.
  if (undo_replace_window) place_window_anew(image);
  x1 = dirty_x1;
  y1 = dirty_y1;
  x2 = dirty_x2;
  y2 = dirty_y2;
}

void undo_free_step(int32_t image, int32_t) {
  if (image < 0 || image > image_slot_count || undo_history[image].step_count < 1) return;
  tundostep step = pop_newest(image);
  free_snapshot(step.snapshot);
}

void undo_clear(int32_t image) {
  if (image < 0 || image > image_slot_count) return;
  while (undo_history[image].step_count > 0) undo_free_step(image, undo_history[image].step_count);
  mem_free(undo_history[image].steps);
}

tundostep* undo_newest_step(int32_t image) {
  if (image < 1 || image > image_slot_count || undo_history[image].step_count < 1) return nullptr;
  return &undo_history[image].steps[undo_history[image].step_count - 1];
}
