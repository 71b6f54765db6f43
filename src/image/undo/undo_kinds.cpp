// The kinds of undo step: for each kind, what recording saves into the step's snapshot and how
// undoing puts it back (the pixel steps are in undo_rows.cpp, the whole image in undo_whole.cpp).
// Whatever a step holds is taken over by the image when it goes back; the step is freed at once.
#include <cstring>

#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_hooks.h"
#include "image/undo/undo_internal.h"
#include "os/hooks.h"
#include "os/memory.h"

namespace {

tlayerrecord* step_layer(const tundocontext& c) { return image_layer(c.image, c.layer); }

// The snapshot's one saved layer; nil when recording kept none.
tlayerrecord* saved_layer(const tundocontext& c) {
  return c.snapshot.layer_count > 0 && c.snapshot.layers ? &c.snapshot.layers[0] : nullptr;
}

// A saved layer filled from the step's layer by save; nil, and nothing kept, when the layer does
// not exist.
tlayerrecord* save_step_layer(tundocontext& c, void (*save)(const tlayerrecord& layer, tlayerrecord& saved)) {
  const tlayerrecord* l = step_layer(c);
  if (!l) return nullptr;
  tlayerrecord* saved = undo_new_saved_layers(c.snapshot, 1);
  save(*l, *saved);
  return saved;
}

bool record_nothing(tundocontext&) { return true; }

// A list of the image kept in the snapshot: a deep copy with its count (0 when nothing was copied).
template <class T>
void keep_list(const T* list, int32_t count, T*& kept, int32_t& kept_count, T* (*copy)(const T*, int32_t)) {
  kept = copy(list, count);
  kept_count = kept ? count : 0;
}

// The image's list freed, and the snapshot's taken over in its place.
template <class T>
void take_list(T*& list, int32_t& count, T*& kept, int32_t& kept_count, void (*free_list)(T*&, int32_t&)) {
  free_list(list, count);
  list = kept;
  count = kept_count;
  kept = nullptr;
  kept_count = 0;
}
void restore_nothing(tundocontext&) {}

// ---- 2: a layer moved (the caller writes the distance into the saved position) ----

bool record_moved(tundocontext& c) {
  undo_new_saved_layers(c.snapshot, 1);
  return true;
}

void restore_moved(tundocontext& c) {
  tlayerrecord* l = step_layer(c);
  const tlayerrecord* saved = saved_layer(c);
  if (l && saved) {
    l->x -= saved->x;
    l->y -= saved->y;
  }
  undo_grow_dirty_whole(c.record);
}

// ---- 3: a layer added (recorded after the adding, for the current layer) ----

bool record_added(tundocontext& c) {
  const tlayerrecord* l = step_layer(c);
  undo_new_saved_layers(c.snapshot, 1)[0].random_id = l ? l->random_id : 0;
  return true;
}

// The layer the step added: the one at the stored number when it still has the stored id, else
// the one with that id (layers may have been reordered without a step), else the stored number.
int32_t added_layer_number(const tundocontext& c) {
  const tlayerrecord* saved = saved_layer(c);
  const tlayerrecord* at = step_layer(c);
  if (!saved || (at && at->random_id == saved->random_id)) return c.layer;
  for (int32_t n = 1; n <= c.record.layer_count; ++n)
    if (c.record.layers[n - 1].random_id == saved->random_id) return n;
  return c.layer;
}

void restore_added(tundocontext& c) {
  tvbufferlock g;
  timagerecord& r = c.record;
  const int32_t n = added_layer_number(c);
  if (!image_layer(c.image, n)) return;
  free_layer(c.image, n);
  std::memmove(static_cast<void*>(&r.layers[n - 1]), &r.layers[n], sizeof(tlayerrecord) * size_t(r.layer_count - n));
  mem_resize(r.layers, int64_t(sizeof(tlayerrecord)) * r.layer_count, int64_t(sizeof(tlayerrecord)) * (r.layer_count - 1));
  --r.layer_count;
  if (r.current_layer > r.layer_count) r.current_layer = r.layer_count;
  undo_grow_dirty_whole(r);
}

// ---- 4: a layer removed; 5: a layer's pixels and mask replaced as a whole ----

bool record_removed(tundocontext& c) {
  tlayerrecord* saved = save_step_layer(c, [](const tlayerrecord& l, tlayerrecord& to) {
    undo_save_properties(l, to);
    undo_save_effects(l, to);
    to.random_id = l.random_id;
  });
  return !saved || undo_clone_buffers(*step_layer(c), *saved);
}

void restore_removed(tundocontext& c) {
  tlayerrecord* saved = saved_layer(c);
  if (!saved) return;
  const int32_t n = undo_insert_layer(c.image, c.layer, *saved);
  if (n) undo_grow_dirty_effects(c.image, n);
}

bool record_replaced(tundocontext& c) {
  tlayerrecord* saved = save_step_layer(c, undo_save_properties);
  return !saved || undo_clone_buffers(*step_layer(c), *saved);
}

void restore_replaced(tundocontext& c) {
  tlayerrecord* l = step_layer(c);
  tlayerrecord* saved = saved_layer(c);
  if (!l || !saved) return;
  undo_put_back_buffers(c.record, *saved, *l);
  undo_put_back_properties(*saved, *l);
  undo_grow_dirty_effects(c.image, c.layer);
}

// ---- 6, 7: the current layer rotated; 11, 12: all layers rotated ----

void make_step_layer_current(tundocontext& c) {
  if (step_layer(c)) c.record.current_layer = c.layer;
}

void restore_rotated_left(tundocontext& c) {
  make_step_layer_current(c);
  call_hook(image_rotate_right_hook, c.image, false, false);
}

void restore_rotated_right(tundocontext& c) {
  make_step_layer_current(c);
  call_hook(image_rotate_left_hook, c.image, false, false);
}

void restore_all_rotated_right(tundocontext& c) { call_hook(image_rotate_left_hook, c.image, true, false); }
void restore_all_rotated_left(tundocontext& c) { call_hook(image_rotate_right_hook, c.image, true, false); }

// ---- 8: a mask added; 9: a mask removed, applied or deleted (its clone and flags kept) ----

bool record_mask_flags(tundocontext& c) {
  save_step_layer(c, [](const tlayerrecord& l, tlayerrecord& to) {
    to.has_mask = l.has_mask;
    to.mask_enabled = l.mask_enabled;
  });
  return true;
}

bool record_mask_removed(tundocontext& c) {
  record_mask_flags(c);
  const tlayerrecord* l = step_layer(c);
  tlayerrecord* saved = saved_layer(c);
  if (!saved || !l->mask) return true;
  saved->mask = vbuffer_clone(l->mask);
  return saved->mask != 0 || undo_note_missing_buffer(vbuffer_table[l->mask] ? vbuffer_table[l->mask]->total_size : 0);
}

// The layer's mask becomes the saved one (none for a mask added), with the saved flags.
void restore_mask(tundocontext& c) {
  tlayerrecord* l = step_layer(c);
  tlayerrecord* saved = saved_layer(c);
  if (!l || !saved) return;
  {
    tvbufferlock g;
    vbuffer_free(l->mask);
    l->mask = saved->mask;
    saved->mask = 0;
  }
  l->has_mask = l->mask ? saved->has_mask : 0;
  l->mask_enabled = saved->mask_enabled;
  mem_free(l->mask_thumbnail);
  undo_grow_dirty_whole(c.record);
}

// ---- 16: live effects of a layer ----

bool record_effects(tundocontext& c) {
  save_step_layer(c, undo_save_effects);
  return true;
}

void restore_effects(tundocontext& c) {
  tlayerrecord* saved = saved_layer(c);
  if (!step_layer(c) || !saved) return;
  c.record.current_layer = c.layer;
  undo_put_back_effects(c.image, c.layer, *saved);
  undo_grow_dirty_effects(c.image, c.layer);
}

// ---- 17: layer properties of the Layers window ----

bool record_layer_properties(tundocontext& c) {
  save_step_layer(c, [](const tlayerrecord& l, tlayerrecord& to) {
    to.blend_mode = l.blend_mode;
    to.transparency = l.transparency;
    to.locks = l.locks;
  });
  return true;
}

void restore_layer_properties(tundocontext& c) {
  tlayerrecord* l = step_layer(c);
  const tlayerrecord* saved = saved_layer(c);
  if (!l || !saved) return;
  l->random_id = call_hook_or(0, random_next_hook);
  l->blend_mode = saved->blend_mode;
  l->transparency = saved->transparency;
  l->locks = saved->locks;
  undo_grow_dirty_whole(c.record);
}

// ---- 19: a text layer (properties with the text record), then the step's after-undo ----

bool record_text(tundocontext& c) {
  save_step_layer(c, undo_save_properties);
  return true;
}

void restore_text(tundocontext& c) {
  tlayerrecord* l = step_layer(c);
  tlayerrecord* saved = saved_layer(c);
  if (!l || !saved) return;
  undo_put_back_properties(*saved, *l);
  if (c.step && c.step->after_undo) c.step->after_undo(c.image, c.layer);
}

// ---- 18: paths; 20: guides; 22: the HTML text ----

bool record_paths(tundocontext& c) {
  keep_list(c.record.paths, c.record.path_count, c.snapshot.paths, c.snapshot.path_count, copy_path_list);
  c.snapshot.current_path = c.record.current_path;
  return true;
}

void restore_paths(tundocontext& c) {
  take_list(c.record.paths, c.record.path_count, c.snapshot.paths, c.snapshot.path_count, free_path_list);
  c.record.current_path = c.snapshot.current_path;
}

bool record_guides(tundocontext& c) {
  keep_list(c.record.guides, c.record.guide_count, c.snapshot.guides, c.snapshot.guide_count, copy_guides);
  return true;
}

void restore_guides(tundocontext& c) {
  take_list(c.record.guides, c.record.guide_count, c.snapshot.guides, c.snapshot.guide_count, free_guides);
}

bool record_html(tundocontext& c) {
  c.snapshot.html_view = copy_html_text(c.record.html_view);
  return true;
}

// The image window's HTML tab points its scroll bars into the image's record, so the record stays
// where it is and takes the saved lines and positions; only an image without one takes the copy.
void restore_html(tundocontext& c) {
  thtmltextrecord* saved = c.snapshot.html_view;
  c.snapshot.html_view = nullptr;
  thtmltextrecord* now = c.record.html_view;
  if (!now) {
    c.record.html_view = saved;
    return;
  }
  mem_free(now->lines);
  *now = saved ? *saved : thtmltextrecord{};
  mem_free(saved);  // its lines now belong to the image's record
}

// ---- 21: the selection box moved (the caller writes the distance into the snapshot) ----

void restore_selection_moved(tundocontext& c) {
  c.record.selection_x -= c.snapshot.selection_x;
  c.record.selection_y -= c.snapshot.selection_y;
  undo_grow_dirty_whole(c.record);
}

}  // namespace

// ---- 13: image maps; 14: slices; 15: the selection (also parts of the whole-image kind) ----

bool undo_record_maps(tundocontext& c) {
  keep_list(c.record.maps, c.record.map_count, c.snapshot.maps, c.snapshot.map_count, copy_map_list);
  c.snapshot.current_map = c.record.current_map;
  return true;
}

void undo_restore_maps(tundocontext& c) {
  take_list(c.record.maps, c.record.map_count, c.snapshot.maps, c.snapshot.map_count, free_map_list);
  c.record.current_map = c.snapshot.current_map;
}

bool undo_record_slices(tundocontext& c) {
  keep_list(c.record.slices, c.record.slice_count, c.snapshot.slices, c.snapshot.slice_count, copy_slice_list);
  c.snapshot.current_slice = c.record.current_slice;
  return true;
}

void undo_restore_slices(tundocontext& c) {
  take_list(c.record.slices, c.record.slice_count, c.snapshot.slices, c.snapshot.slice_count, free_slice_list);
  c.record.current_slice = c.snapshot.current_slice;
}

bool undo_record_selection(tundocontext& c) {
  const timagerecord& r = c.record;
  timagerecord& s = c.snapshot;
  s.selection_width = r.selection_width;
  s.selection_height = r.selection_height;
  s.selection_x = r.selection_x;
  s.selection_y = r.selection_y;
  s.has_selection = r.has_selection;
  if (!r.selection_mask) return true;
  s.selection_mask = vbuffer_clone(r.selection_mask);
  return s.selection_mask != 0 ||
         undo_note_missing_buffer(vbuffer_table[r.selection_mask] ? vbuffer_table[r.selection_mask]->total_size : 0);
}

void undo_restore_selection(tundocontext& c) {
  timagerecord &r = c.record, &s = c.snapshot;
  {
    tvbufferlock g;
    vbuffer_free(r.selection_mask);
    r.selection_mask = s.selection_mask;
    s.selection_mask = 0;
  }
  r.selection_width = s.selection_width;
  r.selection_height = s.selection_height;
  r.selection_x = s.selection_x;
  r.selection_y = s.selection_y;
  r.has_selection = r.selection_mask ? s.has_selection : 0;
  undo_grow_dirty_whole(r);
}

const tundokindprocs undo_kinds[undo_kind_count] = {
    {record_nothing, restore_nothing},                     // 0
    {undo_record_pixels, undo_restore_pixels},             // 1
    {record_moved, restore_moved},                         // 2
    {record_added, restore_added},                         // 3
    {record_removed, restore_removed},                     // 4
    {record_replaced, restore_replaced},                   // 5
    {record_nothing, restore_rotated_left},                // 6
    {record_nothing, restore_rotated_right},               // 7
    {record_mask_flags, restore_mask},                     // 8
    {record_mask_removed, restore_mask},                   // 9
    {undo_record_whole, undo_restore_whole},               // 10
    {record_nothing, restore_all_rotated_right},           // 11
    {record_nothing, restore_all_rotated_left},            // 12
    {undo_record_maps, undo_restore_maps},                 // 13
    {undo_record_slices, undo_restore_slices},             // 14
    {undo_record_selection, undo_restore_selection},       // 15
    {record_effects, restore_effects},                     // 16
    {record_layer_properties, restore_layer_properties},   // 17
    {record_paths, restore_paths},                         // 18
    {record_text, restore_text},                           // 19
    {record_guides, restore_guides},                       // 20
    {record_nothing, restore_selection_moved},             // 21
    {record_html, restore_html},                           // 22
};
