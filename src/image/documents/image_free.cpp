// Freeing an image: everything its record and the tables beside it own, in the order the unit
// gave them out (see image_close.h).
#include "image/documents/document_hooks.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "os/hooks.h"
#include "os/memory.h"

namespace {

void release_transform(void*& transform) {
  if (transform) call_hook(release_transform_hook, transform);
  transform = nullptr;
}

// The profile names, transforms, opened profiles and the embedded profile.
void free_color_management(timagerecord& r) {
  free_name(r.profile_name);
  free_name(r.proofing_profile_name);
  release_transform(r.display_transform);
  release_transform(r.proofing_transform);
  for (int32_t i = 0; r.profiles && i < r.profile_count; ++i) {
    if (r.profiles[i]) call_hook(close_profile_hook, r.profiles[i]);
    r.profiles[i] = nullptr;
  }
  mem_free(r.profiles);
  r.profile_count = 0;
  mem_free(r.embedded_profile);
  r.embedded_profile_size = 0;
}

}  // namespace

void free_image(int32_t image) {
  if (!image_record(image)) return;
  timagerecord& r = image_table[image];
  render_state[image].composite_ready = 0;
  render_state[image].done = -1;
  {
    // Row readers on other threads see the image whole until its slot is free.
    tvbufferlock g;
    free_composites(image);
    for (int32_t n = r.layer_count; n >= 1; --n) free_layer(image, n);
    mem_free(r.layers);
    r.layer_count = 0;
    r.current_layer = 0;
    r.in_use = 0;
    vbuffer_free(r.selection_mask);
    r.has_selection = 0;
    tlastselectionrecord& kept = last_selection[image];
    vbuffer_free(kept.mask);
    kept.present = 0;
    vbuffer_free(r.web_data_buffer);
    vbuffer_free(r.web_view_buffer);
  }
  free_histograms(r.histograms);
  free_guides(r.guides, r.guide_count);
  free_map_list(r.maps, r.map_count);
  r.current_map = 0;
  free_slice_list(r.slices, r.slice_count);
  r.current_slice = 0;
  free_html_text(r.html_view);
  free_path_list(r.paths, r.path_count);
  r.current_path = 0;
  free_color_management(r);
  free_note_list(r.notes, r.note_count);
  free_exif(r.exif);
  undo_clear(image);
  call_hook(layers_changed_hook);
}
