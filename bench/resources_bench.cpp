// Speed of the resource libraries' start-up work: the font scan over the system's font folders,
// cold (no caches: every file is opened through FreeType and a preview drawn) and warm (the caches
// of the previous scan name every file, so no face is opened), beside a plain FT_New_Face /
// FT_Done_Face loop over the same files in the same run; and the shape of the largest, softest,
// turned brush (size 300, hardness 0, angle 45). Counters: files and families of the scan.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/config/config.h"
#include "app/resources/brushes.h"
#include "app/resources/font_scan.h"
#include "app/resources/freetype_binding.h"
#include "image/kernels/ellipse_mask.h"
#include "image/kernels/plane_blur.h"
#include "os/os_startup.h"

namespace {

// A user folder of the benchmark's own for the two caches, removed at exit.
const std::string& bench_user_folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/gavro_fonts_bench_XXXXXX";
    const std::string made = mkdtemp(name);
    std::atexit([] { std::filesystem::remove_all(bench_user_folder()); });
    return made;
  }();
  return folder;
}

void prepare_scan() {
  user_folder = bench_user_folder();
  program_folder = "";
  resource_folders[folder_fonts] = "";
  scan_system_font_folders = true;
}

void forget_caches() {
  std::filesystem::remove(bench_user_folder() + "/" + font_cache_file_name);
  std::filesystem::remove(bench_user_folder() + "/" + font_preview_file_name);
}

// The distinct font files the last scan listed.
std::set<std::string> scanned_files() {
  std::set<std::string> files;
  for (const tfontfamily& f : font_families)
    for (const tfontstyle& face : f.faces) files.insert(face.file);
  return files;
}

void report(benchmark::State& state) {
  state.counters["files"] = static_cast<double>(scanned_files().size());
  state.counters["families"] = font_family_count;
}

void BM_FontScanCold(benchmark::State& state) {
  prepare_scan();
  for (auto _ : state) {
    state.PauseTiming();
    forget_caches();
    state.ResumeTiming();
    init_fonts_dir();
  }
  report(state);
}
BENCHMARK(BM_FontScanCold)->Unit(benchmark::kMillisecond);

void BM_FontScanWarm(benchmark::State& state) {
  prepare_scan();
  forget_caches();
  init_fonts_dir();
  for (auto _ : state) init_fonts_dir();
  report(state);
}
BENCHMARK(BM_FontScanWarm)->Unit(benchmark::kMillisecond);

// What the cold scan costs at least: every file opened and closed once through FreeType.
void BM_FreeTypeOpenClose(benchmark::State& state) {
  prepare_scan();
  forget_caches();
  init_fonts_dir();
  const std::set<std::string> files = scanned_files();
  for (auto _ : state)
    for (const std::string& file : files) {
      FT_Face face = nullptr;
      if (freetype_table.FT_New_Face(freetype_library, file.c_str(), 0, &face) == 0) freetype_table.FT_Done_Face(face);
    }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_FreeTypeOpenClose)->Unit(benchmark::kMillisecond);

// Goal: under 30 ms.
void BM_BrushShapeLargestSoftTurned(benchmark::State& state) {
  int32_t width = 0, height = 0;
  for (auto _ : state) {
    std::vector<uint8_t> shape = make_brush_shape(300, 0, 1, 45, brush_shape_circle, 0, width, height);
    benchmark::DoNotOptimize(shape.data());
  }
  state.counters["side"] = width;
}
BENCHMARK(BM_BrushShapeLargestSoftTurned)->Unit(benchmark::kMillisecond);

// Its two costly steps alone: the anti-aliased circle and its softening by radius 127.
void BM_EllipseMask300(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ellipse_mask(300, 300, 16).data());
}
BENCHMARK(BM_EllipseMask300)->Unit(benchmark::kMillisecond);

void BM_SoftenMask300(benchmark::State& state) {
  const std::vector<uint8_t> circle = ellipse_mask(300, 300, 16);
  int32_t width = 0, height = 0;
  for (auto _ : state) benchmark::DoNotOptimize(soften_mask(circle.data(), 300, 300, 127, width, height).data());
  state.counters["side"] = width;
}
BENCHMARK(BM_SoftenMask300)->Unit(benchmark::kMillisecond);

}  // namespace
