// The whole-image step (kind 10): image size, cropping, flattening, conversions between image and
// animation and between colour models keep everything that shapes the image, and undoing rebuilds
// it: size and pixel layout, profile names, selection, slices, image maps and every layer.
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_hooks.h"
#include "image/undo/undo_internal.h"
#include "os/hooks.h"
#include "os/memory.h"

bool undo_record_whole(tundocontext& c) {
  const timagerecord& r = c.record;
  timagerecord& s = c.snapshot;
  s.width = r.width;
  s.height = r.height;
  s.animation = r.animation;
  s.hotspot_x = r.hotspot_x;
  s.hotspot_y = r.hotspot_y;
  s.color_model = r.color_model;
  s.channels = r.channels;
  s.bytes_per_channel = r.bytes_per_channel;
  s.bytes_per_pixel = r.bytes_per_pixel;
  s.spare_channels = r.spare_channels;
  s.profile_name = copy_name(r.profile_name);
  s.proofing_profile_name = copy_name(r.proofing_profile_name);
  s.color_management = r.color_management;
  if (!undo_record_selection(c) || !undo_record_slices(c) || !undo_record_maps(c)) return false;
  if (r.layer_count < 1 || !r.layers) return true;
  tlayerrecord* saved = undo_new_saved_layers(s, r.layer_count);
  for (int32_t n = 0; n < r.layer_count; ++n) {
    const tlayerrecord& l = r.layers[n];
    undo_save_properties(l, saved[n]);
    undo_save_effects(l, saved[n]);
    saved[n].random_id = l.random_id;
    if (!undo_clone_buffers(l, saved[n])) return false;
  }
  return true;
}

namespace {

// The profile name the step holds replaces the image's, also when the step holds none: a colour
// conversion may have named a profile the restored pixels never had.
void put_back_name(string255*& image_name, string255*& saved_name) {
  free_name(image_name);
  image_name = saved_name;
  saved_name = nullptr;
}

}  // namespace

void undo_restore_whole(tundocontext& c) {
  timagerecord &r = c.record, &s = c.snapshot;
  // The compositor makes the composites again at the restored size.
  free_composites(c.image);
  {
    tvbufferlock g;
    for (int32_t n = r.layer_count; n >= 1; --n) free_layer(c.image, n);
    mem_free(r.layers);
    r.layer_count = 0;
    r.current_layer = 0;
  }
  r.width = s.width;
  r.height = s.height;
  r.animation = s.animation;
  r.hotspot_x = s.hotspot_x;
  r.hotspot_y = s.hotspot_y;
  if (window_in_use(r.window)) window_table[r.window].doc_kind = r.animation ? 2 : 1;
  // The per-channel counts were sized for the channels the image had; the compositor counts again.
  if (r.channels != s.channels) free_histograms(r.histograms);
  r.channels = s.channels;
  r.bytes_per_channel = s.bytes_per_channel;
  r.bytes_per_pixel = s.bytes_per_pixel;
  r.spare_channels = s.spare_channels;
  r.color_model = s.color_model;
  put_back_name(r.profile_name, s.profile_name);
  put_back_name(r.proofing_profile_name, s.proofing_profile_name);
  // The transforms the image holds were made for the layout it had before the restore.
  call_hook(undo_colormgmt_hook, c.image, s.color_management);
  undo_restore_selection(c);
  undo_restore_slices(c);
  undo_restore_maps(c);
  for (int32_t n = 1; n <= s.layer_count; ++n) undo_insert_layer(c.image, n, s.layers[n - 1]);
  // Every layer's live effects prepare for the restored image.
  for (int32_t n = 1; n <= r.layer_count; ++n) undo_grow_dirty_effects(c.image, n);
  r.current_layer = c.layer >= 1 && c.layer <= r.layer_count ? c.layer : r.layer_count;
  undo_grow_dirty_whole(r);
  undo_replace_window = true;
}
