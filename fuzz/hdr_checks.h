// The check of the high-dynamic-range plug-in's readers, shared by their fuzz harnesses and the
// hostile-file tests: the bytes are read as a file through one item of the plug-in (Radiance,
// Portable Floatmap, OpenEXR through the library) or through the PPM reader behind the camera-raw
// item, into a slot prepared as the host prepares it. A file the reader takes must give a sound
// image; a refused one must say why and leave the slot unmarked; either way, giving the slot back
// must leave no buffer behind. A crash or a sanitizer report is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec_checks.h"
#include "formats/hdr/hdr_format.h"

// What a check reads the bytes with: an item of the plug-in, or hdr_ppm_reader for the PPM reader.
constexpr int32_t hdr_ppm_reader = 0;

// Reads the file at folder/name: the slot when taken, minus the slot when refused.
inline int32_t hdr_read_as(int32_t item, tpluginapi& api, const std::string& folder, const std::string& name) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  hdr_register(&count, &items);
  if (count != hdr_item_count || !items) return 0;
  tpluginitem& chosen = items[item == hdr_ppm_reader ? hdr_item_raw - 1 : item - 1];
  tpluginapi* const before = *chosen.cell;
  *chosen.cell = &api;
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  reset_api(api);
  api.image = image;
  api.folder = folder;
  api.file_name = name;
  api.operation = pcmd_read;
  if (item == hdr_ppm_reader) {
    plugin_store(api.ok, -1);
    hdr_read_ppm(&api, folder + "/" + name, false);
  } else {
    chosen.main(pcmd_prepare, chosen.item);
    int32_t done = 0;
    chosen.poll(&done, chosen.item);
  }
  *chosen.cell = before;
  if (image_table[image].in_use && api.ok) return image;
  return -image;
}

inline bool check_hdr_reader(int32_t item, const uint8_t* data, size_t size) {
  start_fuzz_store();
  if (item == hdr_item_exr && !openexr_loaded() && !load_openexr()) return true;
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  const int32_t before = buffers_in_use();
  static tpluginapi api;
  const size_t slash = path.rfind('/');
  const int32_t result = hdr_read_as(item, api, path.substr(0, slash), path.substr(slash + 1));
  bool ok;
  if (result > 0) {
    const timagerecord& r = image_table[result];
    ok = image_slot_sound(result) && r.layer_count == 1 &&
         buffer_holds(r.layers[0].pixels, int64_t(r.width) * r.bytes_per_pixel, r.height);
  } else {
    ok = result < 0 && !image_table[-result].in_use && !api.ok && !api.error_text.empty();
  }
  release_image_slot(result > 0 ? result : -result);
  return ok && buffers_in_use() == before;
}
