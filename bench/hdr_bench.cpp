// What the high-dynamic-range plug-in costs beside the libraries it stands on: read_exr of a
// 4000 x 3000 RGBA file (PIZ and ZIP) through the plug-in's main and poll procedures, beside the
// OpenEXR library's own whole-image ImfInputReadPixels into memory; and a camera raw develop of a
// 4000 x 3000 DNG (made by the tests' script) through the plug-in, beside LibRaw's
// libraw_dcraw_process and its PPM writer alone. Same files, same process, one after another.
// Figures in processor time of this thread and wall time (the machine may be busy). Goals: within
// 1.3x of the library's read, within 1.2x of LibRaw's develop. Run by hand: build/bench/hdr_bench.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_plugin.h"
#include "bench_store.h"
#include "formats/hdr/exr_library.h"
#include "formats/hdr/hdr_format.h"
#include "formats/hdr/raw_library.h"
#include "image/records/images.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"

namespace {

const bool memory_kept = keep_freed_memory();

constexpr int32_t width = 4000, height = 3000;

std::string folder;
tpluginapi api;

// The files, made once: two EXR files of one smooth picture with noise, and the DNG.
bool make_files() {
  static const bool made = [] {
    start_bench_store();
    char name[] = "/tmp/gavro_hdr_XXXXXX";
    folder = mkdtemp(name);
    std::atexit([] { std::filesystem::remove_all(folder); });
    if (!load_openexr()) return false;
    std::vector<timfrgba> pixels(size_t(width) * height);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(seed >> 24) / 2048.0f;
        timfrgba& p = pixels[size_t(y) * width + x];
        openexr.float_to_half(float(x) / width * 4.0f + noise, &p.r);
        openexr.float_to_half(float(y) / height + noise, &p.g);
        openexr.float_to_half(0.25f + std::sin(float(x + y) / 300.0f) * 0.2f, &p.b);
        openexr.float_to_half(float((x / 500 + y / 500) % 4) / 3.0f, &p.a);
      }
    for (const auto& [file, compression] : {std::pair{"piz.exr", 4}, std::pair{"zip.exr", 3}}) {
      timfheader* h = openexr.new_header();
      openexr.header_set_data_window(h, 0, 0, width - 1, height - 1);
      openexr.header_set_display_window(h, 0, 0, width - 1, height - 1);
      openexr.header_set_compression(h, compression);
      timfoutputfile* f = openexr.open_output_file((folder + "/" + file).c_str(), h, 15);
      openexr.delete_header(h);
      if (!f) return false;
      openexr.output_set_frame_buffer(f, pixels.data(), 1, width);
      openexr.output_write_pixels(f, height);
      openexr.close_output_file(f);
    }
    const std::string script = std::string(GAVRO_SOURCE_DIR) + "/tests/formats/hdr/make_dng.py";
    return std::system(("python3 '" + script + "' '" + folder + "/big.dng' 4000 3000").c_str()) == 0;
  }();
  return made;
}

// The plug-in's item k reads the file into a fresh slot, which is given back.
void read_with_item(int32_t k, const std::string& file) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  hdr_register(&count, &items);
  tpluginitem& item = items[k - 1];
  *item.cell = &api;
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  reset_api(api);
  api.image = image;
  api.folder = folder;
  api.file_name = file;
  api.operation = pcmd_read;
  item.main(pcmd_prepare, k);
  int32_t done = 0;
  item.poll(&done, k);
  if (!api.ok || !image_table[image].in_use) std::abort();
  benchmark::DoNotOptimize(image_table[image].layers);
  release_image_slot(image);
}

void BM_read_exr(benchmark::State& state, const char* file) {
  if (!make_files()) {
    state.SkipWithError("the OpenEXR library or python3 is missing");
    return;
  }
  for (auto _ : state) read_with_item(hdr_item_exr, file);
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

// The library alone: the whole data window in one ImfInputReadPixels into memory.
void BM_library_read_pixels(benchmark::State& state, const char* file) {
  if (!make_files()) {
    state.SkipWithError("the OpenEXR library or python3 is missing");
    return;
  }
  std::vector<timfrgba> pixels(size_t(width) * height);
  for (auto _ : state) {
    timfinputfile* f = openexr.open_input_file((folder + "/" + file).c_str());
    openexr.input_set_frame_buffer(f, pixels.data(), 1, width);
    if (!openexr.input_read_pixels(f, 0, height - 1)) std::abort();
    openexr.close_input_file(f);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

void BM_raw_develop(benchmark::State& state) {
  if (!make_files()) {
    state.SkipWithError("the OpenEXR library or python3 is missing");
    return;
  }
  for (auto _ : state) read_with_item(hdr_item_raw, "big.dng");
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

// LibRaw alone: open, unpack, develop and its PPM writer into a file.
void BM_libraw_process_and_ppm(benchmark::State& state) {
  if (!make_files()) {
    state.SkipWithError("the OpenEXR library or python3 is missing");
    return;
  }
  // The library the plug-in loads, called directly.
  if (!libraw_load()) {
    state.SkipWithError("LibRaw is missing");
    return;
  }
  libraw_data_t* raw = libraw.init(0);
  const std::string out = folder + "/libraw.ppm";
  for (auto _ : state) {
    raw->params.use_camera_wb = 1;
    raw->params.output_color = 1;
    if (libraw.open_file(raw, (folder + "/big.dng").c_str()) || libraw.unpack(raw) || libraw.dcraw_process(raw) ||
        libraw.dcraw_ppm_tiff_writer(raw, out.c_str()))
      std::abort();
    libraw.recycle(raw);
  }
  libraw.close(raw);
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

BENCHMARK_CAPTURE(BM_read_exr, piz, "piz.exr")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_library_read_pixels, piz, "piz.exr")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_read_exr, zip, "zip.exr")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_library_read_pixels, zip, "zip.exr")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_raw_develop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_libraw_process_and_ppm)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
