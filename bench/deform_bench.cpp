// The deformation and artistic plug-ins on a 4000 x 3000 8-bit RGB layer, each run through the real
// host record and the plug-in's start command, synchronously: Twirl (Angle 180), Wave distort
// (defaults), Rotozoomer at 45 degrees (defaults), each on one thread and on all; Toxic rain and
// Paintbrush at their defaults (one thread: they draw in pixel order from one random source); and
// the host's one-pixel reader and writer per call beside a plain array read. Beside them in the same
// run, on the same pixels: `convert -swirl 180`, `convert -wave 4x40` and `vips similarity --angle
// 45`; each tool's time is net of a plain copy with the same tool (its own reading and writing), and
// its processor time net of the copy is the counter "tool_cpu_ms". One thread for the tools:
// VIPS_CONCURRENCY=1 and MAGICK_THREAD_LIMIT=1. Goal: the warps within 2x of their equivalent. The
// tools are optional: their rows are skipped without them.
// Run by hand:
// build/bench/deform_bench --benchmark_min_warmup_time=1 --benchmark_repetitions=3
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_effects.h"
#include "effects/art/art_plugin.h"
#include "effects/frame/row_bands.h"
#include "effects/deform/deform_plugin.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
// Host effects: the deformation plug-in's eleven, then the artistic plug-in's nine.
enum : int32_t { rotozoomer = 3, twirl = 4, wave_distort = 6, paintbrush = 11 + 5, toxic_rain = 11 + 7 };

// One image of photo-like pixels (smooth areas with noise), every transparency 0.
int32_t bench_image() {
  static const int32_t image = [] {
    start_bench_plugins({deform_plugin_register, art_plugin_register});
    return make_bench_image(bench_width, bench_height);
  }();
  return image;
}

void run_effect(int32_t effect, const std::vector<intptr_t>& options) { run_bench_effect(effect, bench_image(), options); }

void set_threads(benchmark::State& state) {
  band_thread_count = int32_t(state.range(0));
  state.SetLabel(bench_thread_label(state.range(0)));
}

void BM_PlainCopy(benchmark::State& state) { plain_copy_runs(state, bench_image()); }
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_Twirl180(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_effect(twirl, {180});
}
BENCHMARK(BM_Twirl180)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_WaveDistortDefaults(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_effect(wave_distort, {});
}
BENCHMARK(BM_WaveDistortDefaults)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_Rotozoomer45(benchmark::State& state) {
  set_threads(state);
  for (auto _ : state) run_effect(rotozoomer, {45});
}
BENCHMARK(BM_Rotozoomer45)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ToxicRainDefaults(benchmark::State& state) {
  for (auto _ : state) run_effect(toxic_rain, {});
}
BENCHMARK(BM_ToxicRainDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

void BM_PaintbrushDefaults(benchmark::State& state) {
  for (auto _ : state) run_effect(paintbrush, {});
}
BENCHMARK(BM_PaintbrushDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

// ---- One pixel at a time: the host's reader and writer per call, and a plain array read ----

void BM_LayerGetPixel(benchmark::State& state) {
  const int32_t image = bench_image();
  tpluginapi api{};
  direct_effect_record(api, image);
  uint8_t p[4];
  int32_t x = 0, y = 0;
  for (auto _ : state) {
    api.layer_get_pixel(image, api.layer, x, y, p);
    benchmark::DoNotOptimize(p);
    if (++x == bench_width) x = 0, y = (y + 1) % bench_height;
  }
  state.SetLabel("ns per call");
}
BENCHMARK(BM_LayerGetPixel)->Unit(benchmark::kNanosecond);

void BM_LayerPutPixel(benchmark::State& state) {
  const int32_t image = bench_image();
  tpluginapi api{};
  direct_effect_record(api, image);
  const uint8_t p[4] = {1, 2, 3, 0};
  int32_t x = 0, y = 0;
  for (auto _ : state) {
    api.layer_put_pixel(image, api.layer, x, y, p);
    if (++x == bench_width) x = 0, y = (y + 1) % bench_height;
  }
  state.SetLabel("ns per call");
}
BENCHMARK(BM_LayerPutPixel)->Unit(benchmark::kNanosecond);

void BM_PlainArrayRead(benchmark::State& state) {
  static std::vector<uint8_t> plain(size_t(bench_width) * bench_height * 4, 7);
  uint32_t sum = 0;
  size_t at = 0;
  for (auto _ : state) {
    uint32_t v;
    std::memcpy(&v, &plain[at], 4);
    sum += v;
    benchmark::DoNotOptimize(sum);
    at += 4;
    if (at == plain.size()) at = 0;
  }
  state.SetLabel("ns per pixel");
}
BENCHMARK(BM_PlainArrayRead)->Unit(benchmark::kNanosecond);

// ---- The tools, on the same pixels written once as a PNG with alpha, then in each tool's own
// format ----

// in.png, and in.v for vips, in.miff for ImageMagick, once.
bool tool_input_ready() {
  static const bool ready = write_bench_tool_inputs(bench_image(), bench_tool_folder("deform_bench"));
  return ready;
}

void tool_runs(benchmark::State& state, bool vips, const std::string& command) {
  own_format_tool_runs(state, tool_input_ready(), bench_tool_folder("deform_bench"), vips, command);
}

void BM_ConvertSwirl180(benchmark::State& state) { tool_runs(state, false, "convert IN -swirl 180 OUT"); }
BENCHMARK(BM_ConvertSwirl180)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConvertWave4x40(benchmark::State& state) { tool_runs(state, false, "convert IN -wave 4x40 OUT"); }
BENCHMARK(BM_ConvertWave4x40)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_VipsSimilarity45(benchmark::State& state) { tool_runs(state, true, "vips similarity IN OUT --angle 45"); }
BENCHMARK(BM_VipsSimilarity45)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
