// Speed of the image browser's thumbnails: a folder of photo-like 1600 x 1200 JPEG files (1,000 by
// default; THUMBS_BENCH_FILES changes the count) given thumbnails of 128 pixels by the loader's idle
// task until every thumbnail is published, cold (the cache emptied before each pass) and warm
// (every thumbnail read from the cache), beside vipsthumbnail --size 128 over the same files with
// VIPS_CONCURRENCY=1 in the same run. Goals: cold within 1.5 times vipsthumbnail, warm under 0.5 s.
// The picture is made once by ImageMagick and copied; the folders live under $TMPDIR (or /tmp) and
// are removed at the end. Run by hand; the figures are not checked anywhere.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_photos.h"
#include "formats/jpeg/jpeg_format.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "render/compositor/compositor_setup.h"
#include "services/import/browser.h"
#include "services/import/thumb_cache.h"
#include "services/import/thumb_loader.h"

namespace {

int file_count() { return bench_photo_count("THUMBS_BENCH_FILES", 1000); }

// The photos and the cache, made once per run.
const std::string& base() {
  static const std::string folder = bench_photo_folder("thumbs", 1600, 1200, file_count(), {"/vips"});
  return folder;
}

bool setup() {
  static const bool ready = [] {
    if (base().empty() || !bench_jpeg_setup()) return false;
    setenv("XDG_CACHE_HOME", (base() + "/cache").c_str(), 1);
    thumbs_folder = thumbs_folder_default();
    thumb_size = 128;
    return true;
  }();
  return ready;
}

// One browse of the folder: the scan and the loader's calls until it has published every thumbnail.
void browse_once() {
  scan_browse_folder(base() + "/photos");
  thumb_max_width = thumb_max_height = 0;
  start_thumbnail_loader();
  while (loader_busy) thumbnail_loader_step();
}

void BM_ThumbnailsCold(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot make the photos or set up the screen");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(thumbs_folder);
    state.ResumeTiming();
    browse_once();
  }
  state.counters["files"] = double(browse_count());
  state.counters["made"] = double(std::distance(std::filesystem::directory_iterator(thumbs_folder), {}));
}
BENCHMARK(BM_ThumbnailsCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ThumbnailsWarm(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot make the photos or set up the screen");
  browse_once();
  int64_t cached = 0;
  for (auto _ : state) {
    browse_once();
    cached = 0;
    for (const tbrowseentry& e : browse_entries) cached += e.from_cache && e.thumbnail;
  }
  state.counters["from_cache"] = double(cached);
}
BENCHMARK(BM_ThumbnailsWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VipsthumbnailPeer(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot make the photos");
  const std::string command = "cd '" + base() + "/photos' && VIPS_CONCURRENCY=1 vipsthumbnail --size 128 -o '" +
                              base() + "/vips/%s.jpg' *.jpg";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("vipsthumbnail failed or is missing");
}
BENCHMARK(BM_VipsthumbnailPeer)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
