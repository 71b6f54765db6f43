// The check of the gallery settings file reader that the fuzz harness (gallery_settings_fuzz.cpp)
// and the corpus replay (tests/services/gallery) share: any bytes, read as a ".wps" file, leave
// every number within its field's range, every flag on or off, every colour channel within 0..255
// and a batch list of at most 256 folders that exists exactly when it holds any.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/gallery/gallery_file.h"
#include "services/gallery/gallery_settings.h"

inline bool check_gallery_settings_ranges() {
  for (const tgallerykey& k : gallery_keys) {
    if (k.kind == tgallerykeykind::number) {
      const int32_t v = gallery_settings.*k.number;
      if (v < k.minimum || v > k.maximum) return false;
    } else if (k.kind == tgallerykeykind::flag) {
      const int32_t v = gallery_settings.*k.number;
      if (v != 0 && v != -1) return false;
    } else if (k.kind == tgallerykeykind::color) {
      const tgallerycolor& c = gallery_settings.*k.color;
      for (int32_t v : {c.r, c.g, c.b})
        if (v < 0 || v > 255) return false;
    }
  }
  const tgallerybatch& b = gallery_batch;
  if (b.BatchCount < 0 || b.BatchCount > gallery_batch_max) return false;
  if ((b.BatchCount > 0) != (b.items != nullptr)) return false;
  return batch_mode == (b.BatchCount > 0 ? 1 : 0);
}

inline bool check_gallery_settings_reader(const uint8_t* data, size_t size) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/gallery_fuzz_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return true;  // nowhere to put the input: nothing to check
  const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  bool ok = true;
  if (written) {
    photo_gallery_defaults();
    bool cut = false;
    if (read_gallery_settings(path, cut)) ok = check_gallery_settings_ranges();
    gallery_batch_drop();
  }
  unlink(path.c_str());
  return ok;
}
