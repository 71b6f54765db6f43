// The check of the image browser's thumbnail cache reader that the fuzz harness (thm_fuzz.cpp) and
// the replay of its corpus (tests/services/import/thm_corpus_test.cpp) share: any bytes give a
// picture whose sides and length agree with the file, or nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "services/import/thumb_cache.h"

inline bool check_thm_read(const uint8_t* data, size_t size) {
  tthumbsizes sizes;
  timagebuffer* picture = parse_thm(data, size, sizes);
  if (!picture) return true;
  const bool sound = picture->width >= 1 && picture->width <= thm_max_side && picture->height >= 1 &&
                     picture->height <= thm_max_side &&
                     size == 32 + size_t(picture->width) * size_t(picture->height) * size_t(screen_bytes_per_pixel) &&
                     std::memcmp(picture->pixels(), data + 32, size - 32) == 0;
  free_image_buffer(picture);
  return sound;
}
