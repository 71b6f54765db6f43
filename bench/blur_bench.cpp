// The blur plug-in: Gaussian blur Radius 40 (standard deviation 4) of a 4000 x 3000 8-bit RGB
// layer on 1, 2, 4 and 8 threads and on all, beside `vips gaussblur` with sigma 4 on the same pixels in the
// same run (VIPS_CONCURRENCY=1 for one thread; vips' time is net of a `vips copy` of the same file,
// its own reading and writing); Radius 500 and an HDR layer of the same size; and every blur at its
// defaults, with Cross blur 16 and Area blur 31/31, on a 1000 x 750 layer. Each run goes through the
// real host record and the plug-in's start command, synchronously. On a busy machine compare
// processor time: the Gaussian rows count every thread of the process, vips' rows carry its
// processor time net of the copy as "vips_cpu_ms". The Gaussian rows count the page faults of a run:
// the first run of a size touches fresh memory for its work buffer, later runs reuse the heap.
// Run by hand (vips is optional: its rows are skipped without it), ours and vips' interleaved:
// build/bench/blur_bench --benchmark_filter='Gaussian|Vips' --benchmark_min_warmup_time=1
//   --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_store.h"
#include "effects/blur/blur_effects.h"
#include "effects/blur/blur_plugin.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"

namespace {

constexpr int32_t big_width = 4000, big_height = 3000, small_width = 1000, small_height = 750;

// An image of random pixels (every transparency 0) with one layer, made once per size and model.
int32_t make_image(int32_t width, int32_t height, int32_t model) {
  if (start_bench_store()) {
    plugin_host_setup();
    plugin_effect_count = 0;
    add_static(blur_plugin_register);
  }
  const int32_t image = create_image_depth(width, height, "bench", 72.0f, 0, model, model == color_model_hdr ? 4 : 1);
  image_table[image].current_layer = 0;
  const int32_t layer = add_layer(image, width, height, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, layer);
  l->x = l->y = 0;
  const int32_t bpp = image_table[image].bytes_per_pixel;
  std::mt19937 rng(7);
  std::vector<uint8_t> row(size_t(width) * bpp);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &row[size_t(x) * bpp];
      if (model == color_model_hdr) {
        const float v[3] = {float(rng() % 4096) / 1024.0f, float(rng() % 4096) / 1024.0f, float(rng() % 4096) / 1024.0f};
        std::memcpy(p, v, 12);
        p[12] = 0;
      } else {
        // Smooth areas with noise, as photographs have.
        for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t((x * (c + 1) / 16 + y / 8 + rng() % 32) & 255);
        p[3] = 0;
      }
    }
    vbuffer_write(row.data(), int64_t(row.size()), l->pixels, int64_t(y) * int64_t(row.size()));
  }
  return image;
}

int32_t big_rgb() {
  static const int32_t image = make_image(big_width, big_height, color_model_rgb);
  return image;
}

// One synchronous run of the effect on the whole image with the options' first values.
void run_effect(int32_t effect, int32_t image, const std::vector<intptr_t>& options) {
  tplugineffect& e = *plugin_effects[effect];
  tpluginapi& api = e.host;
  direct_effect_record(api, image);
  blur_frame.slots[e.subfunction] = &api;
  blur_plugin_main(pcmd_options, e.subfunction);
  for (size_t i = 0; i < options.size() && int32_t(i) < api.option_count; ++i) api.options[i].values[0] = options[i];
  blur_plugin_main(pcmd_prepare, e.subfunction);
  blur_plugin_main(pcmd_start, e.subfunction);
  free_plugin_options(api);
}

// Page faults of the process so far: a run that touches memory the system has not given the
// process yet pays for every 4 KB of it (about 120 MB/s on the build machine), which is why the
// figures are taken after a warm-up, as the program's later runs reuse its heap.
int64_t page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t(usage.ru_minflt) + int64_t(usage.ru_majflt);
}

// Gaussian blur of the image at the radius on range(0) threads (0: all), with the page faults per
// run as a counter.
void gaussian_runs(benchmark::State& state, int32_t image, intptr_t radius) {
  blur_thread_count = int32_t(state.range(0));
  const int64_t faults = page_faults();
  for (auto _ : state) run_effect(5, image, {radius});
  blur_thread_count = 0;
  state.counters["faults"] = benchmark::Counter(double(page_faults() - faults), benchmark::Counter::kAvgIterations);
  state.SetLabel(state.range(0) == 0 ? "all threads" : std::to_string(state.range(0)) + " threads");
}

void BM_GaussianRadius40(benchmark::State& state) { gaussian_runs(state, big_rgb(), 40); }
BENCHMARK(BM_GaussianRadius40)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_GaussianRadius500(benchmark::State& state) { gaussian_runs(state, big_rgb(), 500); }
BENCHMARK(BM_GaussianRadius500)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

void BM_GaussianHdrRadius40(benchmark::State& state) {
  static const int32_t image = make_image(big_width, big_height, color_model_hdr);
  gaussian_runs(state, image, 40);
}
BENCHMARK(BM_GaussianHdrRadius40)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// ---- vips on the same pixels: the layer written once as a PNG with alpha, converted to vips' own
// format, then gaussblur timed net of a copy ----

std::string vips_folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/gavro_blur_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  return folder;
}

bool vips_input_ready() {
  static const bool ready = [] {
    if (std::system("vips --version > /dev/null 2>&1") != 0) return false;
    const int32_t image = big_rgb();
    const tlayerrecord* l = image_layer(image, image_table[image].current_layer);
    std::vector<uint8_t> rgba(size_t(big_width) * big_height * 4);
    for (int32_t y = 0; y < big_height; ++y) vbuffer_read(l->pixels, int64_t(y) * big_width * 4, &rgba[size_t(y) * big_width * 4], big_width * 4);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = uint8_t(255 - rgba[i]);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = big_width;
    png.height = big_height;
    png.format = PNG_FORMAT_RGBA;
    const std::string path = vips_folder() + "/in.png";
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) return false;
    return std::system(("vips copy " + path + " " + vips_folder() + "/in.v").c_str()) == 0;
  }();
  return ready;
}

// Seconds of processor time of the finished child processes (user and system).
double children_cpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wall seconds of the command, and its processor seconds in cpu; -1 when it failed.
double timed_command(const std::string& command, double& cpu) {
  const auto begun = std::chrono::steady_clock::now();
  const double cpu_before = children_cpu();
  if (std::system(command.c_str()) != 0) return -1;
  cpu = children_cpu() - cpu_before;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

void BM_VipsGaussblurSigma4(benchmark::State& state) {
  if (!vips_input_ready()) {
    state.SkipWithError("vips is not installed");
    return;
  }
  const std::string env = state.range(0) == 1 ? "VIPS_CONCURRENCY=1 " : "";
  const std::string in = vips_folder() + "/in.v";
  double cpu = 0;
  for (auto _ : state) {
    double copy_cpu = 0, blur_cpu = 0;
    const double copy = timed_command(env + "vips copy " + in + " " + vips_folder() + "/copy.v", copy_cpu);
    const double blur = timed_command(env + "vips gaussblur " + in + " " + vips_folder() + "/blur.v 4", blur_cpu);
    if (copy < 0 || blur < 0) {
      state.SkipWithError("vips failed");
      return;
    }
    state.SetIterationTime(blur - copy);
    cpu += blur_cpu - copy_cpu;
  }
  // vips' processor time (all its threads), net of the copy: the figure to set beside ours on a busy
  // machine.
  state.counters["vips_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
  state.SetLabel(state.range(0) == 1 ? "one thread, net of vips copy" : "all threads, net of vips copy");
}
BENCHMARK(BM_VipsGaussblurSigma4)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ---- Every blur at its defaults on a smaller layer ----

void BM_BlurAtDefaults(benchmark::State& state) {
  static const int32_t image = make_image(small_width, small_height, color_model_rgb);
  const int32_t effect = int32_t(state.range(0));
  std::vector<intptr_t> options;
  if (state.range(1) == 1) options = effect == 2 ? std::vector<intptr_t>{16} : std::vector<intptr_t>{31, 31};
  for (auto _ : state) run_effect(effect, image, options);
  state.SetLabel(plugin_effects[effect]->name.str() + (options.empty() ? "" : " (options set)"));
}
BENCHMARK(BM_BlurAtDefaults)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {0}})
    ->Args({2, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Depth of field at its defaults (Strength 40, Quality 50) with a mask falling from white on the
// left to black on the right.
void BM_DepthOfFieldAtDefaults(benchmark::State& state) {
  static const int32_t image = [] {
    const int32_t made = make_image(small_width, small_height, color_model_rgb);
    tlayerrecord* l = image_layer(made, image_table[made].current_layer);
    if (!vbuffer_alloc(l->mask, int64_t(small_width) * small_height, small_width)) std::abort();
    l->has_mask = l->mask_enabled = -1;
    std::vector<uint8_t> row(small_width);
    for (int32_t x = 0; x < small_width; ++x) row[size_t(x)] = uint8_t(255 - x * 255 / (small_width - 1));
    for (int32_t y = 0; y < small_height; ++y) vbuffer_write(row.data(), small_width, l->mask, int64_t(y) * small_width);
    return made;
  }();
  for (auto _ : state) run_effect(11, image, {});
}
BENCHMARK(BM_DepthOfFieldAtDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
