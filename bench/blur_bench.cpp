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
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_effects.h"
#include "effects/blur/blur_effects.h"
#include "effects/blur/blur_plugin.h"

namespace {

constexpr int32_t big_width = 4000, big_height = 3000, small_width = 1000, small_height = 750;

// An image of random pixels (every transparency 0) with one layer, made once per size and model.
int32_t make_image(int32_t width, int32_t height, int32_t model) {
  start_bench_plugins({blur_plugin_register});
  return make_bench_image(width, height, model);
}

int32_t big_rgb() {
  static const int32_t image = make_image(big_width, big_height, color_model_rgb);
  return image;
}

void run_effect(int32_t effect, int32_t image, const std::vector<intptr_t>& options) {
  run_bench_effect(effect, image, options);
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

bool vips_input_ready() {
  static const bool ready = [] {
    if (!has_bench_tool("vips --version")) return false;
    const std::string folder = bench_tool_folder("blur_bench"), path = folder + "/in.png";
    if (!write_bench_png(big_rgb(), path, true)) return false;
    return std::system(("vips copy " + path + " " + folder + "/in.v").c_str()) == 0;
  }();
  return ready;
}

void BM_VipsGaussblurSigma4(benchmark::State& state) {
  if (!vips_input_ready()) {
    state.SkipWithError("vips is not installed");
    return;
  }
  const std::string folder = bench_tool_folder("blur_bench");
  const std::string env = state.range(0) == 1 ? "VIPS_CONCURRENCY=1 " : "";
  const std::string in = folder + "/in.v";
  // vips' processor time (all its threads), net of the copy: the figure to set beside ours on a busy
  // machine.
  if (net_of_copy_runs(state, env + "vips copy " + in + " " + folder + "/copy.v",
                       env + "vips gaussblur " + in + " " + folder + "/blur.v 4", "vips_cpu_ms", "vips failed"))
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
