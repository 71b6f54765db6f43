// The checks of the native format's reader and the EXIF reader, shared by their fuzz harnesses and
// the test that replays the saved corpora. The native check reads the bytes as the uncompressed
// stream into a slot the way the host prepares it: a document it takes must hold layers, masks and
// a selection with buffers of the sizes its records give, and whatever it takes or refuses, giving
// the slot back must leave no buffer behind. The EXIF check reads the bytes as a JPEG file: every
// line must be a name, "=" and a value of at most 255 characters. A crash or a sanitizer report is
// the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backup_checks.h"
#include "formats/exif/exif_reader.h"
#include "formats/native/gv_format.h"
#include "plugins/host/plugin_api.h"

struct tfuzzsource {
  const uint8_t* data;
  size_t size, position;
};

inline int64_t fuzz_source_read(void* context, void* destination, int64_t count) {
  auto& s = *static_cast<tfuzzsource*>(context);
  const size_t n = std::min(size_t(count), s.size - s.position);
  if (n) std::memcpy(destination, s.data + s.position, n);
  s.position += n;
  return int64_t(n);
}

inline bool check_native_reader(const uint8_t* data, size_t size) {
  start_fuzz_store();
  const int32_t before = buffers_in_use();
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  static tpluginapi api;
  reset_api(api);
  api.image = image;
  tfuzzsource bytes{data, size, 0};
  tgvsource source{&bytes, fuzz_source_read};
  gv_read_stream(&api, source);
  const timagerecord& r = image_table[image];
  bool ok = true;
  if (r.in_use) {
    ok = api.ok && r.width >= 1 && r.width <= 16000 && r.height >= 1 && r.height <= 16000 &&
         (r.layer_count == 0 || (r.current_layer >= 1 && r.current_layer <= r.layer_count));
    if (r.has_selection) ok = ok && buffer_holds(r.selection_mask, r.selection_width, r.selection_height);
    for (int32_t i = 0; ok && i < r.layer_count; ++i) {
      const tlayerrecord& l = r.layers[i];
      if (l.pixels) ok = buffer_holds(l.pixels, int64_t(l.width) * r.bytes_per_pixel, l.height);
      if (ok && l.has_mask) ok = buffer_holds(l.mask, l.width, l.height);
    }
  } else {
    ok = !api.ok && !api.error_text.empty();
  }
  release_image_slot(image);
  return ok && buffers_in_use() == before;
}

inline bool check_exif_reader(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* file = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
  if (!file) return size == 0;
  std::vector<std::string> lines;
  read_exif(file, lines);
  std::fclose(file);
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.size() - equals - 1 > exif_value_limit) return false;
  }
  return true;
}
