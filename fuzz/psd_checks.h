// The check of the Photoshop reader, shared by its fuzz harness, its hostile-file tests and the
// test that replays the saved corpus: the bytes are read as a file through the plug-in's main and
// poll procedures (codec_read). A file the reader takes must give a sound image: sides 1..16000,
// every layer within 16000 a side, with a pixel buffer and a mask of its own size where it has
// them, and no group divider left; a refused one must say why and leave the slot unmarked; either
// way, giving the slot back leaves no buffer behind.
#pragma once
#include "codec_checks.h"
#include "formats/psd/psd_format.h"

inline bool check_psd_reader(const uint8_t* data, size_t size) {
  start_fuzz_store();
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  const int32_t before = buffers_in_use();
  static tpluginapi api;
  const size_t slash = path.rfind('/');
  const int32_t result = codec_read(psd_register, api, path.substr(0, slash), path.substr(slash + 1));
  bool ok;
  if (result > 0) {
    const timagerecord& r = image_table[result];
    ok = image_slot_sound(result) && r.layer_count >= 1;
    for (int32_t n = 0; ok && n < r.layer_count; ++n) {
      const tlayerrecord& l = r.layers[n];
      ok = l.width >= 1 && l.height >= 1 && l.width <= 16000 && l.height <= 16000 &&
           !(l.name == std::string_view(psd_divider_name)) &&
           (!l.pixels || buffer_holds(l.pixels, int64_t(l.width) * r.bytes_per_pixel, l.height)) &&
           (!l.mask || buffer_holds(l.mask, l.width, l.height));
    }
  } else {
    ok = result < 0 && !image_table[-result].in_use && !api.ok && !api.error_text.empty();
  }
  release_image_slot(result > 0 ? result : -result);
  return ok && buffers_in_use() == before;
}
