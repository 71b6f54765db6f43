// The PNG file that Export clipboard offers for a 4000 x 3000 photo-like picture (ImageMagick's
// plasma with some transparency), as the clipboard makes it on its worker, beside libpng at its
// default settings (level 6, every filter tried on every row), which the clipboard used before.
// The file's size is given as a counter: a smaller file costs the other program its transfer.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/clipboard_image.h"

namespace {

constexpr int clip_width = 4000, clip_height = 3000;

// The picture as 8-bit RGBA, made once; empty when ImageMagick is missing.
const std::string& clip_picture() {
  static const std::string pixels = [] {
    const char* tmp = std::getenv("TMPDIR");
    const std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/gavro_clipboard_png_bench.rgba";
    const std::string command = "convert -size " + std::to_string(clip_width) + "x" + std::to_string(clip_height) +
                                " -seed 7 plasma:fractal -alpha set -channel A -evaluate set 90% +channel -depth 8 'rgba:" +
                                file + "'";
    std::string bytes;
    if (std::system(command.c_str()) == 0) {
      if (FILE* f = std::fopen(file.c_str(), "rb")) {
        bytes.resize(size_t(clip_width) * clip_height * 4);
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
        std::fclose(f);
      }
      std::remove(file.c_str());
    }
    return bytes;
  }();
  return pixels;
}

void BM_ClipboardPng(benchmark::State& state) {
  const std::string& rgba = clip_picture();
  if (rgba.empty()) return state.SkipWithError("ImageMagick's convert is missing");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = rgba_to_png(rgba, clip_width, clip_height);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ClipboardPng)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibpngDefaults(benchmark::State& state) {
  const std::string& rgba = clip_picture();
  if (rgba.empty()) return state.SkipWithError("ImageMagick's convert is missing");
  png_alloc_size_t bytes = 0;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = clip_width;
    image.height = clip_height;
    image.format = PNG_FORMAT_RGBA;
    std::string png(size_t(clip_width) * clip_height * 5, '\0');
    bytes = png.size();
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr))
      return state.SkipWithError("libpng failed");
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_LibpngDefaults)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
