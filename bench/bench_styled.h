// The layer styles' picture the benchmarks share: a 4000 x 3000 image whose one layer holds random
// colours with an opaque disc of radius 1000 in the middle and every transparency round it. The
// tiled memory must be started first. Headers only.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_images.h"

inline int32_t make_styled_image() {
  const int32_t image = create_image_depth(W, H, "styles", 72.0f, 0, color_model_rgb, 1);
  image_table[image].current_layer = 0;
  add_layer(image, W, H, 255, 255, 255, 255);
  std::vector<uint8_t> row(size_t(W) * 4);
  for (int32_t y = 0; y < H; ++y) {
    fill_row(depths[0], row.data(), W);
    for (int32_t x = 0; x < W; ++x) {
      const double d = std::hypot(x - W / 2, y - H / 2);
      row[size_t(x) * 4 + 3] = uint8_t(std::clamp(int32_t((d - 1000.0) / 2.0), 0, 255));
    }
    vbuffer_write_row(0, y, W * 4 - 1, image_layer(image, 1)->pixels, row.data());
  }
  return image;
}
