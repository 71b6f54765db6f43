// The special and lighting plug-ins on a 4000 x 3000 8-bit RGB layer, on one thread and on all:
// the Median filter at Area size 2, 8 and 32 beside `vips rank` with a 5 x 5 and a 65 x 65 window
// (the median of each window); Emboss beside `vips conv` with a 3 x 3 mask and `convert -emboss`;
// Lens flare in megapixels a second. The tools run on the same pixels in the same run, their times
// net of a plain copy of the same file by the same tool (their own reading and writing);
// VIPS_CONCURRENCY=1 and ImageMagick's thread limit 1 for one thread. Each of our runs goes through
// the real host record and the plug-in's start command, synchronously. On a busy machine compare
// processor time: our rows count every thread of the process, the tools' rows carry their processor
// time net of the copy as "tool_cpu_ms".
// Run by hand (vips and convert are optional: their rows are skipped without them):
// build/bench/sundry_bench --benchmark_min_warmup_time=1 --benchmark_repetitions=3
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_effects.h"
#include "effects/frame/row_bands.h"
#include "effects/lighting/lighting_plugin.h"
#include "effects/extras/extras_plugin.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;

// The image of random, photograph-like pixels (every transparency 0), made once.
int32_t bench_image() {
  static const int32_t image = [] {
    start_bench_plugins({lighting_plugin_register, extras_plugin_register});
    return make_bench_image(bench_width, bench_height);
  }();
  return image;
}

int32_t effect_named(const char* name) {
  bench_image();
  return bench_effect_named(name);
}

void run_effect(int32_t effect, const std::vector<intptr_t>& options) { run_bench_effect(effect, bench_image(), options); }

void BM_MedianFilter(benchmark::State& state) {
  const int32_t effect = effect_named("Median filter");
  band_thread_count = int32_t(state.range(1));
  for (auto _ : state) run_effect(effect, {state.range(0)});
  band_thread_count = 0;
  state.SetLabel(std::string("Area size ") + std::to_string(state.range(0)) + ", " + bench_thread_label(state.range(1)));
}
BENCHMARK(BM_MedianFilter)
    ->ArgsProduct({{2, 8, 32}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(2);

void BM_Emboss(benchmark::State& state) {
  const int32_t effect = effect_named("Emboss");
  band_thread_count = int32_t(state.range(0));
  for (auto _ : state) run_effect(effect, {});
  band_thread_count = 0;
  state.SetLabel(bench_thread_label(state.range(0)));
}
BENCHMARK(BM_Emboss)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LensFlare(benchmark::State& state) {
  const int32_t effect = effect_named("Lens flare");
  band_thread_count = int32_t(state.range(0));
  for (auto _ : state) run_effect(effect, {});
  band_thread_count = 0;
  state.counters["Mpx/s"] = benchmark::Counter(double(bench_width) * bench_height / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(bench_thread_label(state.range(0)));
}
BENCHMARK(BM_LensFlare)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// ---- The tools on the same pixels: the layer written once as a PNG, converted to each tool's own
// format (vips' ".v", a binary PPM for ImageMagick), each operation timed net of a copy ----

std::string tool_folder() { return bench_tool_folder("sundry_bench"); }

// The layer as a PNG (then ".v" and ".ppm" where the tools exist); false when it cannot be written.
bool tool_input_ready() {
  static const bool ready = [] {
    const std::string path = tool_folder() + "/in.png";
    if (!write_bench_png(bench_image(), path, false)) return false;
    if (has_bench_tool("vips --version")) std::system(("vips copy " + path + " " + tool_folder() + "/in.v").c_str());
    if (has_bench_tool("convert -version")) std::system(("convert " + path + " " + tool_folder() + "/in.ppm").c_str());
    // An emboss mask of 3 x 3: the pixel against its upper-left neighbour, around middle grey.
    std::ofstream(tool_folder() + "/emboss.mat") << "3 3 1 128\n-1 0 0\n0 1 0\n0 0 0\n";
    return true;
  }();
  return ready;
}

// The tool's operation timed net of its copy of the same file.
void tool_runs(benchmark::State& state, const char* check, const std::string& copy, const std::string& operation) {
  if (!tool_input_ready() || !has_bench_tool(check)) {
    state.SkipWithError("the tool is not installed");
    return;
  }
  net_of_copy_runs(state, copy, operation);
}

std::string vips_env(int64_t threads) { return threads == 1 ? "VIPS_CONCURRENCY=1 " : ""; }
std::string magick_limit(int64_t threads) { return threads == 1 ? " -limit thread 1" : ""; }

void BM_VipsRank(benchmark::State& state) {
  const int64_t side = state.range(0);
  const std::string env = vips_env(state.range(1)), in = tool_folder() + "/in.v";
  tool_runs(state, "vips --version", env + "vips copy " + in + " " + tool_folder() + "/copy.v",
            env + "vips rank " + in + " " + tool_folder() + "/rank.v " + std::to_string(side) + " " +
                std::to_string(side) + " " + std::to_string(side * side / 2));
  state.SetLabel(std::to_string(side) + " x " + std::to_string(side) + ", " + bench_thread_label(state.range(1)) +
                 ", net of vips copy");
}
BENCHMARK(BM_VipsRank)->ArgsProduct({{5, 65}, {1, 0}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_VipsConv3x3(benchmark::State& state) {
  const std::string env = vips_env(state.range(0)), in = tool_folder() + "/in.v";
  tool_runs(state, "vips --version", env + "vips copy " + in + " " + tool_folder() + "/copy.v",
            env + "vips conv " + in + " " + tool_folder() + "/conv.v " + tool_folder() + "/emboss.mat");
  state.SetLabel(std::string(bench_thread_label(state.range(0))) + ", net of vips copy");
}
BENCHMARK(BM_VipsConv3x3)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConvertEmboss(benchmark::State& state) {
  const std::string limit = magick_limit(state.range(0)), in = tool_folder() + "/in.ppm";
  tool_runs(state, "convert -version",
            "convert" + limit + " " + in + " " + tool_folder() + "/copy.ppm",
            "convert" + limit + " " + in + " -emboss 1 " + tool_folder() + "/emboss.ppm");
  state.SetLabel(std::string(bench_thread_label(state.range(0))) + ", net of convert copy");
}
BENCHMARK(BM_ConvertEmboss)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
