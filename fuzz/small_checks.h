// The check of the small format plug-ins' readers (GIMP patterns, Photo CD, ".gtx" patterns, Sun
// raster, WBMP from a file or the memory stream, ColoRIX), shared by their fuzz harnesses, the
// hostile-file tests and the test that replays the saved corpora: the bytes are read through the
// plug-in's own main and poll procedures into a slot prepared as the host prepares it. A file the
// reader takes must give a sound image (every layer's buffer of the image's size); a refused one
// must say why and leave the slot unmarked, except a WBMP of another type, which is left without a
// word; either way, giving the slot back must leave no buffer behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "backup_checks.h"
#include "codec_checks.h"
#include "formats/small/small_format.h"
#include "plugins/host/plugin_api.h"
#include "plugins/sdk/plugin_sdk.h"

struct tsmallreader {
  tplugin_registerproc registration;
  bool stream;
};
inline constexpr tsmallreader small_pat{pat_register, false}, small_pcd{pcd_register, false},
    small_gtx{gtx_register, false}, small_ras{ras_register, false}, small_wbmp{wbmp_register, false},
    small_wbmp_stream{wbmp_register, true}, small_scx{scx_register, false};

// Reads the bytes with the reader: the slot when taken, minus the slot when refused (the record
// keeps the error).
inline int32_t small_read_bytes(const tsmallreader& reader, tpluginapi& api, const std::string& folder,
                                const std::string& name, const uint8_t* data, size_t size) {
  return codec_read(reader.registration, api, folder, name, 1, reader.stream, data, size);
}

inline bool check_small_reader(const tsmallreader& reader, const uint8_t* data, size_t size) {
  start_fuzz_store();
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  const int32_t before = buffers_in_use();
  static tpluginapi api;
  const size_t slash = path.rfind('/');
  const int32_t result = small_read_bytes(reader, api, path.substr(0, slash), path.substr(slash + 1), data, size);
  bool ok;
  if (result > 0) {
    const timagerecord& r = image_table[result];
    ok = image_slot_sound(result) && r.layer_count >= 1;
    for (int32_t l = 0; ok && l < r.layer_count; ++l)
      ok = buffer_holds(r.layers[l].pixels, int64_t(r.width) * r.bytes_per_pixel, r.height);
  } else {
    const bool silent = reader.registration == wbmp_register && api.ok && api.error_text.empty() && size >= 2 &&
                        (data[0] != 0 || data[1] != 0);
    ok = result < 0 && !image_table[-result].in_use && (silent || (!api.ok && !api.error_text.empty()));
  }
  release_image_slot(result > 0 ? result : -result);
  return ok && buffers_in_use() == before;
}
