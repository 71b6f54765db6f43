// What the JPEG and PNG plug-ins cost beside libvips: a photo-like 4000 x 3000 RGB picture is
// encoded (JPEG quality 95, optimised Huffman tables, 4:2:0; PNG level 6) and decoded (JPEG with
// the float DCT) through the plug-ins' main and poll procedures, and where libvips is found the same
// bytes go through vips_jpegsave / vips_jpegload and vips_pngsave / vips_pngload in the same
// process (one thread, no cache, the same settings: libpng's adaptive row filters as our writer
// uses them; libvips decodes JPEG with its integer DCT, which cannot be chosen). libvips works in
// helper threads, so the CPU time counts every thread of the process. The goal is within 1.2 times
// libvips each. Run by hand; the figures are not checked anywhere. The work folder is removed at exit.
//
// Freed memory stays in the process for both sides: otherwise every large block is mapped afresh,
// and on a virtual machine the first-touch page faults of libjpeg's whole-image coefficient buffer
// cost more than the coding itself and depend on which benchmark ran before (libvips after our runs
// reused our pages and looked three times faster; run alone it was slower than ours).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef GAVRO_BENCH_VIPS
#include <vips/vips.h>
#endif

#include "bench_plugin.h"
#include "bench_store.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/png/png_format.h"
#include "image/records/images.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"

namespace {

const bool memory_kept = keep_freed_memory();

constexpr int32_t width = 4000, height = 3000;

std::string folder;
int32_t picture = 0;
std::vector<uint8_t> rgb;  // the same picture as packed RGB, for libvips
tpluginapi api;

// Smooth shading with fine grain, as a photograph has.
void make_picture() {
  if (picture) return;
  start_bench_store();
  char name[] = "/tmp/gavro_codec_XXXXXX";
  folder = mkdtemp(name);
  std::atexit([] { std::filesystem::remove_all(folder); });
  picture = create_image(width, height, "photo", 300.0f, 2, color_model_rgb);
  const tlayerrecord& layer = image_table[picture].layers[0];
  uint32_t noise = 12345;
  std::vector<uint8_t> row(size_t(width) * 4);
  rgb.resize(size_t(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const double shade = 0.5 + 0.5 * std::sin(x / 700.0) * std::cos(y / 500.0);
      const int grain = int(noise >> 29) - 4;
      uint8_t* p = &row[size_t(x) * 4];
      p[0] = uint8_t(std::clamp(int(shade * 220) + grain, 0, 255));
      p[1] = uint8_t(std::clamp(int(shade * 180 + x / 40) + grain, 0, 255));
      p[2] = uint8_t(std::clamp(int(200 - shade * 150) + grain, 0, 255));
      p[3] = 0;
      std::copy(p, p + 3, &rgb[(size_t(y) * width + size_t(x)) * 3]);
    }
    vbuffer_write(row.data(), int64_t(row.size()), layer.pixels, int64_t(y) * int64_t(row.size()));
  }
}

void run(tplugin_registerproc registration, int32_t operation, int32_t image, const char* file) {
  run_format_plugin(registration, api, operation, image, folder, file, width, height);
}

void encode(benchmark::State& state, tplugin_registerproc registration, const char* file) {
  make_picture();
  for (auto _ : state) run(registration, pcmd_write, picture, file);
}

void decode(benchmark::State& state, tplugin_registerproc registration, const char* file) {
  make_picture();
  run(registration, pcmd_write, picture, file);
  for (auto _ : state) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run(registration, pcmd_read, image, file);
    state.PauseTiming();
    release_image_slot(image);
    state.ResumeTiming();
  }
}

void BM_JpegEncode(benchmark::State& state) { encode(state, jpeg_register, "photo.jpg"); }
void BM_JpegDecode(benchmark::State& state) { decode(state, jpeg_register, "photo.jpg"); }
void BM_PngEncode(benchmark::State& state) { encode(state, png_register, "photo.png"); }
void BM_PngDecode(benchmark::State& state) { decode(state, png_register, "photo.png"); }
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#ifdef GAVRO_BENCH_VIPS
void start_vips() {
  static const bool started = VIPS_INIT("codec_bench") == 0;
  if (!started) std::abort();
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  make_picture();
}

VipsImage* vips_picture() {
  return vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR);
}

void BM_VipsJpegEncode(benchmark::State& state) {
  start_vips();
  for (auto _ : state) {
    VipsImage* in = vips_picture();
    if (!in || vips_jpegsave(in, (folder + "/vips.jpg").c_str(), "Q", 95, "optimize_coding", TRUE, "subsample_mode",
                             VIPS_FOREIGN_SUBSAMPLE_ON, nullptr))
      std::abort();
    g_object_unref(in);
  }
}

// Decoding to memory, so that every pixel is made.
void vips_decode(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_file(file.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    size_t length = 0;
    void* memory = in ? vips_image_write_to_memory(in, &length) : nullptr;
    if (!memory) std::abort();
    g_free(memory);
    g_object_unref(in);
  }
}

void BM_VipsJpegDecode(benchmark::State& state) {
  start_vips();
  run(jpeg_register, pcmd_write, picture, "photo.jpg");
  vips_decode(state, folder + "/photo.jpg");
}

void BM_VipsPngEncode(benchmark::State& state) {
  start_vips();
  for (auto _ : state) {
    VipsImage* in = vips_picture();
    if (!in || vips_pngsave(in, (folder + "/vips.png").c_str(), "compression", 6, "filter",
                             VIPS_FOREIGN_PNG_FILTER_ALL, nullptr)) std::abort();
    g_object_unref(in);
  }
}

void BM_VipsPngDecode(benchmark::State& state) {
  start_vips();
  run(png_register, pcmd_write, picture, "photo.png");
  vips_decode(state, folder + "/photo.png");
}
BENCHMARK(BM_VipsJpegEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_VipsJpegDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_VipsPngEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_VipsPngDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

}  // namespace
