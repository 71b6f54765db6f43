// The image slot of a read (see image_slot.h).
#include "plugins/files/image_slot.h"

#include <cstring>

#include "image/images.h"
#include "os/checked.h"
#include "os/clock.h"
#include "os/memory.h"
#include "plugins/files/file_hooks.h"

namespace {

void free_options(int32_t& count, toptionitem*& items) {
  for (int32_t i = count - 1; i >= 0 && items; --i) mem_free(items[i].values);
  mem_free(items);
  count = 0;
}

void free_slices(timagerecord& r) {
  for (int32_t i = 0; i < r.slice_count && r.slices; ++i) {
    tslicerecord& s = r.slices[i];
    free_options(s.option_count, s.options);
    mem_free(s.texts);
    mem_free(s.extra_items);
  }
  mem_free(r.slices);
  r.slice_count = 0;
}

void free_maps(timagerecord& r) {
  for (int32_t i = 0; i < r.map_count && r.maps; ++i) {
    mem_free(r.maps[i].points);
    mem_free(r.maps[i].texts);
  }
  mem_free(r.maps);
  r.map_count = 0;
}

void free_notes(timagerecord& r) {
  for (int32_t i = 0; i < r.note_count && r.notes; ++i) {
    mem_free(r.notes[i].text);
    mem_free(r.notes[i].extra);
  }
  mem_free(r.notes);
  r.note_count = 0;
}

void free_paths(timagerecord& r) {
  for (int32_t i = 0; i < r.path_count && r.paths; ++i) {
    tpathrecord& p = r.paths[i];
    for (int32_t s = 0; s < p.subpath_count && p.subpaths; ++s) mem_free(p.subpaths[s].segments);
    mem_free(p.subpaths);
  }
  mem_free(r.paths);
  r.path_count = 0;
}

bool is_layer_buffer(const timagerecord& r, tvbufferhandle h) {
  for (int32_t i = 0; i < r.layer_count && r.layers; ++i)
    if (r.layers[i].pixels == h) return true;
  return false;
}

// Kinds whose layers carry pixels of their own.
bool needs_pixels(int32_t kind) { return kind != layer_kind_adjustment && kind != layer_kind_fill && kind != layer_kind_set; }

}  // namespace

void prepare_image_slot(int32_t image) {
  tvbufferlock g;
  timagerecord& r = image_table[image];
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.horizontal_resolution = 72.0f;
  r.vertical_resolution = float(newimage_dpi_ptr ? *newimage_dpi_ptr : 72);
  r.change_stamp = static_cast<int32_t>(get_ticks());
  for (int32_t& shown : r.channel_shown) shown = -1;
  r.view_tab = 1;
  r.color_model = color_model_rgb;
  r.channels = 4;
  r.bytes_per_channel = 1;
  r.bytes_per_pixel = 4;
  r.hdr_exposure = 1.0f;
  r.rendered_exposure = 1.0f;
  render_state[image] = trenderstate{};
  effect_jobs[image].active = 0;
}

void release_image_slot(int32_t image) {
  if (image < 1 || image > image_slot_count) return;
  tvbufferlock g;
  timagerecord& r = image_table[image];
  // free_layer works on slots in use only; a failed read may not have set the flag.
  r.in_use = -1;
  if (r.native_composite && !is_layer_buffer(r, r.native_composite)) vbuffer_free(r.native_composite);
  for (int32_t l = r.layer_count; l >= 1 && r.layers; --l) {
    free_layer(image, l);
    mem_free(r.layers[l - 1].text_record);  // a text record on a layer of another kind
  }
  mem_free(r.layers);
  r.layer_count = 0;
  vbuffer_free(r.selection_mask);
  vbuffer_free(r.display_composite);
  vbuffer_free(r.web_view_buffer);
  vbuffer_free(r.web_data_buffer);
  if (r.html_view) mem_free(r.html_view->lines);
  mem_free(r.html_view);
  if (r.exif) mem_free(r.exif->entries);
  mem_free(r.exif);
  if (r.histograms) mem_free(r.histograms->counts);
  mem_free(r.histograms);
  free_notes(r);
  free_maps(r);
  free_slices(r);
  free_paths(r);
  mem_free(r.guides);
  mem_free(r.profile_name);
  mem_free(r.proofing_profile_name);
  mem_free(r.profiles);
  mem_free(r.embedded_profile);
  std::memset(static_cast<void*>(&r), 0, sizeof r);
}

bool image_slot_sound(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->layer_count < 1 || !r->layers) return false;
  tpixellayout layout;
  if (!pixel_layout(r->color_model, r->bytes_per_channel, layout) || layout.channels != r->channels ||
      layout.bytes_per_pixel != r->bytes_per_pixel)
    return false;
  for (int32_t i = 0; i < r->layer_count; ++i) {
    const tlayerrecord& l = r->layers[i];
    if (l.width < 1 || l.height < 1 || l.width > max_image_side || l.height > max_image_side) return false;
    if (!l.pixels) {
      if (needs_pixels(l.kind)) return false;
      continue;
    }
    if (l.pixels < 1 || l.pixels > vbuffer_handle_count) return false;
    tvbufferlock g;
    const tvbufferrecord* b = vbuffer_table[l.pixels];
    if (!b || b->row_width != l.width * r->bytes_per_pixel ||
        b->total_size != int64_t(l.width) * l.height * r->bytes_per_pixel)
      return false;
  }
  return true;
}
