// The check of the format plug-ins' readers (PNG, JPEG, TIFF, BMP, GIF, PCX, Targa), shared by
// their fuzz harnesses, the hostile-file tests and the test that replays the saved corpora: the
// bytes are read as a file through the plug-in's own main and poll procedures into a slot prepared
// as the host prepares it. A file the reader takes must give a sound image (sides 1..16000, every
// layer (a GIF's frames) with a pixel buffer of its size, a layout that agrees with the record); a
// refused one must say why and leave the slot unmarked; either way, giving the slot back must
// leave no buffer behind. A crash or a sanitizer report is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "backup_checks.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_api.h"
#include "plugins/sdk/plugin_sdk.h"

// Reads the file at folder/name with item k of the plug-in, or with from_stream the bytes given
// through the host's memory stream: the image slot when taken, minus the slot when refused (the
// record keeps the error), 0 when the plug-in has no item k.
inline int32_t codec_read(tplugin_registerproc registration, tpluginapi& api, const std::string& folder,
                          const std::string& name, int32_t k = 1, bool from_stream = false,
                          const uint8_t* data = nullptr, size_t size = 0) {
  int32_t count = 0;
  tpluginitem* item = nullptr;
  registration(&count, &item);
  // Item k of the plug-in's items (a plug-in of several formats reads with the one asked for).
  if (k < 1 || count < k || !item) return 0;
  item += k - 1;
  tpluginapi* const before = *item->cell;
  *item->cell = &api;
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  reset_api(api);
  api.image = image;
  api.folder = folder;
  api.file_name = name;
  api.operation = from_stream ? pcmd_read_stream : pcmd_read;
  if (from_stream) {
    memstream_open();
    memstream_write(data, int64_t(size));
    memstream_seek(0);
  }
  item->main(pcmd_prepare, item->item);
  int32_t done = 0;
  item->poll(&done, item->item);
  if (from_stream) memstream_close();
  *item->cell = before;
  if (image_table[image].in_use && api.ok) return image;
  return -image;
}

// The check of one read of the file at path with item k: a sound image or a message, and no
// buffer left behind. The store must be running.
inline bool check_codec_file(tplugin_registerproc registration, const std::string& path, int32_t k = 1) {
  const int32_t before = buffers_in_use();
  static tpluginapi api;
  const size_t slash = path.rfind('/');
  const int32_t result = codec_read(registration, api, path.substr(0, slash), path.substr(slash + 1), k);
  bool ok;
  if (result > 0) {
    const timagerecord& r = image_table[result];
    ok = image_slot_sound(result) && r.layer_count >= 1;
    for (int32_t l = 0; ok && l < r.layer_count; ++l)
      ok = buffer_holds(r.layers[l].pixels, int64_t(r.width) * r.bytes_per_pixel, r.height);
  } else {
    ok = result < 0 && !image_table[-result].in_use && !api.ok && !api.error_text.empty();
  }
  release_image_slot(result > 0 ? result : -result);
  return ok && buffers_in_use() == before;
}

inline bool check_codec_reader(tplugin_registerproc registration, const uint8_t* data, size_t size, int32_t k = 1) {
  start_fuzz_store();
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  return check_codec_file(registration, path, k);
}
