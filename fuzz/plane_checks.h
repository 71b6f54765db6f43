// The check of the layer-mask and selection file readers, shared by their fuzz harness and the test
// that replays the saved corpus: the bytes are loaded as a selection file into an image with a
// selection and as a mask file into a masked layer of the size the file names (when that is a size
// an image may have). A file the reader takes must give exactly its rows; a refused one must leave
// the selection, the mask and the history as they were and no buffer behind. A crash or a sanitizer
// report is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "image/documents/image_close.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/selection/layer_masks.h"
#include "layers/selection/selection_files.h"
#include "library_checks.h"
#include "store_checks.h"
#include "os/bytes.h"

// Every row of the plane, one after the other (the store reads along one row at a time).
inline std::vector<uint8_t> plane_of(tvbufferhandle h) {
  const int64_t row = vbuffer_table[h]->row_width;
  std::vector<uint8_t> bytes(static_cast<size_t>(vbuffer_table[h]->total_size));
  for (int64_t at = 0; at < int64_t(bytes.size()); at += row) vbuffer_read(h, at, bytes.data() + at, row);
  return bytes;
}

inline bool check_plane_readers(const uint8_t* data, size_t size) {
  start_fuzz_store();
  // Messages wait in the queue instead of being drawn.
  redraw_busy = -1;
  deferred_message_count = 0;
  const std::string path = fuzz_path(data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  bool ok = true;

  // As a selection file: an 8 x 6 image with a 3 x 2 selection.
  {
    const int32_t image = create_image(8, 6, "fuzz", 72.0f, 2, color_model_rgb);
    if (!image) return false;
    timagerecord& r = image_table[image];
    vbuffer_alloc(r.selection_mask, 6, 3);
    const std::vector<uint8_t> before = plane_of(r.selection_mask);
    r.has_selection = -1, r.selection_width = 3, r.selection_height = 2, r.selection_x = 1, r.selection_y = 1;
    const int32_t buffers = buffers_in_use();
    undo_clear(image);
    if (load_selection_file(image, path.c_str())) {
      const int64_t w = r.selection_width, h = r.selection_height;
      ok = bytes.size() >= size_t(26 + w * h) && bytes.compare(0, 18, std::string("Gavro32_Selection\x1A", 18)) == 0 &&
           plane_of(r.selection_mask) == std::vector<uint8_t>(data + 26, data + 26 + w * h) &&
           int32_t(get_le32(data + 18)) == w && int32_t(get_le32(data + 22)) == h;
    } else {
      ok = r.selection_width == 3 && r.selection_height == 2 && r.selection_x == 1 && plane_of(r.selection_mask) == before &&
           undo_history[image].step_count == 0 && buffers_in_use() == buffers;
    }
    free_image(image);
  }
  // As a mask file: a layer of the size the header names (or 4 x 4), with a mask of 7s.
  {
    int32_t w = 4, h = 4;
    if (size >= 21) {
      const int32_t fw = int32_t(get_le32(data + 13)), fh = int32_t(get_le32(data + 17));
      if (fw >= 1 && fh >= 1 && fw <= 64 && fh <= 64) w = fw, h = fh;
    }
    const int32_t image = create_image(w, h, "fuzz", 72.0f, 2, color_model_rgb);
    if (!image) return false;
    tlayerrecord* l = image_layer(image, 1);
    vbuffer_alloc(l->mask, int64_t{w} * h, w);
    l->has_mask = l->mask_enabled = -1;
    const std::vector<uint8_t> before = plane_of(l->mask);
    current_image = image;
    undo_clear(image);
    if (load_mask_file(image, path.c_str())) {
      ok = ok && bytes.size() >= size_t(21 + w * h) && bytes.compare(0, 13, std::string("Gavro32_Mask\x1A", 13)) == 0 &&
           plane_of(l->mask) == std::vector<uint8_t>(data + 21, data + 21 + int64_t{w} * h);
    } else {
      ok = ok && plane_of(l->mask) == before && undo_history[image].step_count == 0;
    }
    free_image(image);
    current_image = 0;
  }
  deferred_message_count = 0;
  return ok;
}
