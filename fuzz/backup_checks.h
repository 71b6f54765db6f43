// The check of the crash-recovery backup reader, shared by its fuzz harness and the test that
// replays the saved corpus: the bytes are read as a backup file; a file the reader takes must give an
// image whose layers and selection have buffers of the sizes its records give, and a refused one
// must leave no image and no buffer behind. A crash or a sanitizer report is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/surface/lookup_tables.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "library_checks.h"
#include "store_checks.h"
#include "os/tempfolder.h"
#include "plugins/files/backups.h"
#include "plugins/files/image_slot.h"

inline bool buffer_holds(tvbufferhandle h, int64_t row_width, int64_t rows) {
  return h >= 1 && h <= vbuffer_handle_count && vbuffer_table[h] && vbuffer_table[h]->row_width == row_width &&
         vbuffer_table[h]->total_size == row_width * rows;
}

inline bool check_backup_reader(const uint8_t* data, size_t size) {
  start_fuzz_store();
  const int32_t before = buffers_in_use();
  const int32_t image = read_backup(fuzz_path(data, size));
  if (!image) return buffers_in_use() == before;
  const timagerecord& r = image_table[image];
  bool ok = r.width >= 1 && r.width <= 16000 && r.height >= 1 && r.height <= 16000 && r.bytes_per_pixel == 4 &&
            r.layer_count >= 1 && r.current_layer >= 1 && r.current_layer <= r.layer_count && r.modified == -1;
  if (r.has_selection) ok = ok && buffer_holds(r.selection_mask, r.selection_width, r.selection_height);
  for (int32_t i = 0; ok && i < r.layer_count; ++i) {
    const tlayerrecord& l = r.layers[i];
    if (l.pixels) ok = buffer_holds(l.pixels, int64_t(l.width) * 4, l.height);
    if (ok && l.has_mask) ok = buffer_holds(l.mask, l.width, l.height);
  }
  release_image_slot(image);
  return ok && buffers_in_use() == before;
}
