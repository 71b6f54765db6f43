// An 8-bit RGB document that compresses as a photograph does: layers of smooth shading with fine
// grain (the third one with a ramp of transparency), for the native format's save on several
// threads, its benchmark and the TIFF benchmark. Headers only (it needs the image records).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/memory/vbuffer.h"
#include "image/records/images.h"

inline int32_t photo_document(int32_t width, int32_t height, int32_t layers = 3) {
  const int32_t image = create_image(width, height, "photo", 300.0f, 2, color_model_rgb);
  uint32_t noise = 12345;
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int32_t l = 1; l <= layers; ++l) {
    const int32_t n = l == 1 ? 1 : add_layer(image, width, height, 255, 255, 255, 0);
    const tlayerrecord& layer = image_table[image].layers[n - 1];
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const double shade = 0.5 + 0.5 * std::sin((x + l * 300) / 700.0) * std::cos(y / 500.0);
        const int grain = int(noise >> 29) - 4;
        uint8_t* p = &row[size_t(x) * 4];
        p[0] = uint8_t(std::clamp(int(shade * 220) + grain, 0, 255));
        p[1] = uint8_t(std::clamp(int(shade * 180 + x / 40) + grain, 0, 255));
        p[2] = uint8_t(std::clamp(int(200 - shade * 150) + grain, 0, 255));
        p[3] = l == 3 ? uint8_t(std::clamp(x / 16, 0, 255)) : 0;
      }
      vbuffer_write(row.data(), int64_t(row.size()), layer.pixels, int64_t(y) * int64_t(row.size()));
    }
  }
  return image;
}
