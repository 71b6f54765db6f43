// Speed of the photo gallery's work on one image: a folder of photo-like 3000 x 2000 JPEG files
// (100 by default; GALLERY_BENCH_FILES changes the count) taken through the steps the gallery takes
// with Recompress on, each step timed: the quiet open, the render pass, the thumbnail's block
// averages and the encodes (the full-size JPEG and the thumbnail's). Counters give seconds per image
// for each and the thumbnail's share of an image's time (goal: under 10 %). Beside it, in the same
// run, vipsthumbnail --size 170 over the same files (VIPS_CONCURRENCY=1). The picture is made once
// by ImageMagick and copied; the folders live under $TMPDIR (or /tmp) and are removed at the end.
// Run by hand; the figures are not checked anywhere.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_photos.h"
#include "formats/jpeg/jpeg_format.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "render/compositor/compositor.h"
#include "render/compositor/compositor_setup.h"
#include "services/gallery/gallery_run.h"
#include "services/gallery/gallery_settings.h"

namespace {

int gallery_bench_files() { return bench_photo_count("GALLERY_BENCH_FILES", 100); }

const std::string& gallery_bench_base() {
  static const std::string folder =
      bench_photo_folder("gallery", 3000, 2000, gallery_bench_files(), {"/vips", "/out/Images", "/out/Thumbs"});
  return folder;
}

bool gallery_bench_setup() {
  static const bool ready = [] {
    if (gallery_bench_base().empty() || !bench_jpeg_setup()) return false;
    photo_gallery_defaults();
    gallery_settings.Recompress = -1;
    return true;
  }();
  return ready;
}

using gallery_bench_clock = std::chrono::steady_clock;

double gallery_bench_since(gallery_bench_clock::time_point& start) {
  const gallery_bench_clock::time_point now = gallery_bench_clock::now();
  const double seconds = std::chrono::duration<double>(now - start).count();
  start = now;
  return seconds;
}

void BM_GalleryImages(benchmark::State& state) {
  if (!gallery_bench_setup()) return state.SkipWithError("cannot make the photos or set up the screen");
  const std::string photos = gallery_bench_base() + "/photos", out = gallery_bench_base() + "/out";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(photos)) names.push_back(e.path().filename().string());
  double open = 0, render = 0, thumbnail = 0, encodes = 0;
  int64_t images = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      gallery_bench_clock::time_point t = gallery_bench_clock::now();
      const int32_t image = image_open_path(photos, name);
      if (!image) return state.SkipWithError("cannot open a photo");
      open += gallery_bench_since(t);
      render_whole_image_now(image);
      render += gallery_bench_since(t);
      std::vector<uint8_t> pixels;
      int32_t tw = 0, th = 0;
      if (!make_gallery_thumbnail(image, pixels, tw, th)) return state.SkipWithError("no thumbnail");
      thumbnail += gallery_bench_since(t);
      const std::string output = gallery_output_name(name);
      const int32_t thumb = gallery_rgb_image(tw, th, pixels.data());
      if (!gallery_write_full_size(image, out + "/Images", output) || !gallery_save_jpeg(thumb, out + "/Thumbs", output))
        return state.SkipWithError("cannot save");
      release_image_slot(thumb);
      release_image_slot(image);
      encodes += gallery_bench_since(t);
      ++images;
    }
  }
  const double n = double(std::max<int64_t>(images, 1));
  const double total = open + render + thumbnail + encodes;
  state.counters["images"] = double(images);
  state.counters["open_s"] = open / n;
  state.counters["render_s"] = render / n;
  state.counters["thumbnail_s"] = thumbnail / n;
  state.counters["encodes_s"] = encodes / n;
  state.counters["image_s"] = total / n;
  state.counters["thumbnail_share"] = total > 0 ? thumbnail / total : 0;
}
BENCHMARK(BM_GalleryImages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_VipsthumbnailPeer(benchmark::State& state) {
  if (!gallery_bench_setup()) return state.SkipWithError("cannot make the photos");
  const std::string command = "cd '" + gallery_bench_base() + "/photos' && VIPS_CONCURRENCY=1 vipsthumbnail --size 170 -o '" +
                              gallery_bench_base() + "/vips/%s.jpg' *.jpg";
  // The peer runs as a child process: its time is the wall clock's, not this process's CPU time.
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    gallery_bench_clock::time_point t = gallery_bench_clock::now();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("vipsthumbnail failed or is missing");
    seconds += gallery_bench_since(t);
    ++runs;
  }
  state.counters["images"] = double(gallery_bench_files());
  state.counters["image_s"] = seconds / double(std::max<int64_t>(runs, 1)) / double(gallery_bench_files());
}
BENCHMARK(BM_VipsthumbnailPeer)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
