// The other plug-in on a 4000 x 3000 8-bit RGB layer, each effect on one thread and on all: Unsharp
// mask at its defaults (Amount 50, Radius 10) and at Radius 200, Sharpen (medium) and Add noise at
// its defaults, each run through the real host record and the plug-in's start command,
// synchronously. Beside them in the same run, on the same pixels: `vips sharpen` (sigma 1 and 20),
// `convert -unsharp` (0x1 and 0x20, gain 1, as Amount 50 pushes by 1), `vips conv` with the same
// 5 x 5 integer mask (divisor 25) and `convert -attenuate 0.25 +noise Uniform`; each tool's time is
// net of a plain copy with the same tool (its own reading and writing), and its processor time net
// of the copy is the counter "tool_cpu_ms". One thread for the tools: VIPS_CONCURRENCY=1 and
// MAGICK_THREAD_LIMIT=1. Goals: Sharpen within 1.5x of vips conv, Unsharp at its defaults within 2x
// of vips sharpen. The tools are optional: their rows are skipped without them.
// Run by hand:
// build/bench/other_bench --benchmark_min_warmup_time=1 --benchmark_repetitions=3
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench_effects.h"
#include "effects/blur/blur_effects.h"
#include "effects/frame/effect_bands.h"
#include "effects/other/other_plugin.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
enum : int32_t { add_noise = 1, sharpen = 7, unsharp = 12 };

// One image of photo-like pixels (smooth areas with noise), every transparency 0.
int32_t bench_image() {
  static const int32_t image = [] {
    start_bench_plugins({other_plugin_register});
    return make_bench_image(bench_width, bench_height);
  }();
  return image;
}

// One synchronous run of the effect on the whole image: the options' defaults, then the first
// values given, then the values (item, value index, value) given.
void run_other(int32_t effect, const std::vector<intptr_t>& options, int32_t choice_item = -1, intptr_t choice = 0) {
  run_bench_effect(effect, bench_image(), options, [&](tpluginapi& api) {
    if (choice_item >= 0 && choice_item < api.option_count) api.options[choice_item].values[2] = choice;
  });
}

void set_threads(benchmark::State& state) {
  effect_thread_count = blur_thread_count = int32_t(state.range(0));
  state.SetLabel(bench_thread_label(state.range(0)));
}

void BM_PlainCopy(benchmark::State& state) { plain_copy_runs(state, bench_image()); }
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_UnsharpDefaults(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_other(unsharp, {50, 10});
}
BENCHMARK(BM_UnsharpDefaults)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_UnsharpRadius200(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_other(unsharp, {50, 200});
}
BENCHMARK(BM_UnsharpRadius200)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

void BM_SharpenMedium(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_other(sharpen, {}, 0, 2);
}
BENCHMARK(BM_SharpenMedium)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Add noise draws in pixel order from one random source: one thread whatever is asked.
void BM_AddNoiseDefaults(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_other(add_noise, {32, 1});
}
BENCHMARK(BM_AddNoiseDefaults)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// ---- The tools, on the same pixels written once as a PNG with alpha, then in each tool's own
// format ----

std::string tool_folder() { return bench_tool_folder("other_bench"); }

// in.png, and in.v for vips, in.miff for ImageMagick, once; with the mask of Sharpen (medium) for
// vips conv: every weight -1 but the centre 49, over 25.
bool tool_input_ready() {
  static const bool ready = [] {
    std::ofstream mask(tool_folder() + "/sharpen.mat");
    mask << "5 5 25 0\n";
    for (int32_t i = 0; i < 25; ++i) mask << (i == 12 ? 49 : -1) << (i % 5 == 4 ? "\n" : " ");
    mask.close();
    return write_bench_tool_inputs(bench_image(), tool_folder());
  }();
  return ready;
}

void tool_runs(benchmark::State& state, bool vips, const std::string& command) {
  own_format_tool_runs(state, tool_input_ready(), tool_folder(), vips, command);
}

void BM_VipsSharpenSigma1(benchmark::State& state) { tool_runs(state, true, "vips sharpen IN OUT --sigma 1"); }
BENCHMARK(BM_VipsSharpenSigma1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_VipsSharpenSigma20(benchmark::State& state) { tool_runs(state, true, "vips sharpen IN OUT --sigma 20"); }
BENCHMARK(BM_VipsSharpenSigma20)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConvertUnsharpSigma1(benchmark::State& state) { tool_runs(state, false, "convert IN -unsharp 0x1+1+0 OUT"); }
BENCHMARK(BM_ConvertUnsharpSigma1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConvertUnsharpSigma20(benchmark::State& state) { tool_runs(state, false, "convert IN -unsharp 0x20+1+0 OUT"); }
BENCHMARK(BM_ConvertUnsharpSigma20)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_VipsConvSharpenMask(benchmark::State& state) {
  tool_runs(state, true, "vips conv IN OUT " + tool_folder() + "/sharpen.mat --precision integer");
}
BENCHMARK(BM_VipsConvSharpenMask)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ConvertUniformNoise(benchmark::State& state) {
  tool_runs(state, false, "convert IN -attenuate 0.25 +noise Uniform OUT");
}
BENCHMARK(BM_ConvertUniformNoise)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
