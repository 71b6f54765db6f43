// The check of the netpbm/X plug-in's readers (portable bitmaps, pixmaps and graymaps, X pixmaps,
// X window dumps, X cursors), shared by their fuzz harnesses, the hostile-file tests and the test
// that replays the saved corpora: the bytes are read as a file through the item's own main and poll
// procedures into a slot prepared as the host prepares it. A file the reader takes must give a
// sound image (the slot's own check: layout, every layer's buffer of the layer's size); a refused
// one must say why and leave the slot unmarked, except the Portable Bitmap item, which leaves a
// file that is no bitmap alone without a word; either way, giving the slot back must leave no
// buffer behind. A crash or a sanitizer report is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "backup_checks.h"
#include "codec_checks.h"
#include "formats/netpbm/netpbm_format.h"
#include "plugins/host/plugin_api.h"
#include "plugins/sdk/plugin_sdk.h"

inline bool check_netpbm_reader(int32_t k, const uint8_t* data, size_t size) {
  start_fuzz_store();
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  const int32_t before = buffers_in_use();
  static tpluginapi api;
  const size_t slash = path.rfind('/');
  const int32_t result = codec_read(xx_register, api, path.substr(0, slash), path.substr(slash + 1), k);
  bool ok;
  if (result > 0) {
    ok = image_slot_sound(result) && image_table[result].layer_count >= 1;
  } else {
    const bool silent = k == xx_portable_bitmap && api.ok && api.error_text.empty();
    ok = result < 0 && !image_table[-result].in_use && (silent || (!api.ok && !api.error_text.empty()));
  }
  release_image_slot(result > 0 ? result : -result);
  return ok && buffers_in_use() == before;
}
