// The generators' soft-edged drawing: a shape sampled 4 x 4 times a pixel.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// sample(x, y, rgb) says whether the point lies inside the shape and gives its colour there.
using tsupersampler = std::function<bool(double x, double y, double rgb[3])>;

// A width x height picture of red, green, blue, coverage bytes (rows from the top): each pixel the
// mean colour of its samples inside the shape, its coverage their share of the 16.
inline std::vector<uint8_t> draw_supersampled(int width, int height, const tsupersampler& sample) {
  constexpr int samples = 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      double sum[3] = {0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          double rgb[3];
          if (!sample(i + (sx + 0.5) / samples, j + (sy + 0.5) / samples, rgb)) continue;
          for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
          ++covered;
        }
      uint8_t* p = pixels.data() + (static_cast<size_t>(j) * width + i) * 4;
      for (int c = 0; c < 3 && covered; ++c) p[c] = static_cast<uint8_t>(std::clamp(sum[c] / covered + 0.5, 0.0, 255.0));
      p[3] = static_cast<uint8_t>(covered * 255 / (samples * samples));
    }
  return pixels;
}
