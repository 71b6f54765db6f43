// The image slot of a read (see image_slot.h).
#include "plugins/files/image_slot.h"

#include <cstring>

#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "os/checked.h"
#include "plugins/files/file_hooks.h"

namespace {

// Kinds whose layers carry pixels of their own.
bool needs_pixels(int32_t kind) { return kind != layer_kind_adjustment && kind != layer_kind_fill && kind != layer_kind_set; }

}  // namespace

// Overwrites the record without freeing anything, so the slot must own nothing when it comes in.
// The in-use flag stays 0 until a reader sets it, which is how accept_read notices a plug-in that
// delivered no image.
void prepare_image_slot(int32_t image) {
  tvbufferlock g;
  timagerecord& r = image_table[image];
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.horizontal_resolution = 72.0f;
  r.vertical_resolution = float(newimage_dpi_ptr ? *newimage_dpi_ptr : 72);
  stamp_image_change(r);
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
  timagerecord& r = image_table[image];
  // free_image works on slots in use only; a failed read may not have set the flag.
  r.in_use = -1;
  free_image(image);
  // Clears the in-use flag set above as well; callers of read_image_file test that flag to tell a
  // failed read from a good one.
  std::memset(static_cast<void*>(&r), 0, sizeof r);
}

bool image_slot_sound(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->layer_count < 1 || !r->layers) return false;
  tpixellayout layout;
  // The record's own bytes per pixel must be proven first, because the buffer sizes below are
  // calculated from it.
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
    // The handle comes from the reader, so its range is checked before it indexes vbuffer_table.
    if (l.pixels < 1 || l.pixels > vbuffer_handle_count) return false;
    tvbufferlock g;
    const tvbufferrecord* b = vbuffer_table[l.pixels];
    // A 100 x 50 layer at 4 bytes per pixel needs rows of 400 bytes and 20000 in total. The
    // product is widened to 64 bits since 16000 x 16000 at 16 bytes would overflow 32.
    if (!b || b->row_width != l.width * r->bytes_per_pixel ||
        b->total_size != int64_t(l.width) * l.height * r->bytes_per_pixel)
      return false;
  }
  return true;
}
