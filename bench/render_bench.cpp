// The render, animation and weather plug-ins on a 4000 x 3000 8-bit RGB layer: Clouds beside
// ImageMagick's `convert -size 4000x3000 plasma:` (net of `convert -size 4000x3000 xc:white`, the
// same writing of a plain canvas); Mandelbrot and Julia at their defaults in megapixels a second,
// on one thread and on all; Snow at its defaults; Reconstruct background over 20 frames of
// 1000 x 750. Each of our runs goes through the real host record and the plug-in's start command,
// synchronously; the random sources are seeded alike for every run.
// Run by hand (convert is optional: its rows are skipped without it):
// build/bench/render_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/resources/resource_records.h"
#include "bench_effects.h"
#include "effects/anim/anim_plugin.h"
#include "effects/frame/row_bands.h"
#include "effects/render/render_plugin.h"
#include "effects/weather/weather_plugin.h"
#include "image/documents/image_close.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
constexpr int32_t frame_width = 1000, frame_height = 750, frame_count = 20;

void bench_start() {
  static const bool started = [] {
    start_bench_plugins({render_plugin_register, anim_plugin_register, weather_plugin_register});
    plugin_random_seed_hook = [] { return uint32_t(20091021); };
    return true;
  }();
  (void)started;
}

// An image of random, photograph-like layers (every transparency 0), the current one 1.
int32_t make_image(int32_t width, int32_t height, int32_t layers) {
  bench_start();
  const int32_t made = make_bench_image(width, height, color_model_rgb, layers, 1);
  image_table[made].current_layer = 1;
  return made;
}

int32_t bench_image() {
  static const int32_t image = make_image(bench_width, bench_height, 1);
  return image;
}

int32_t effect_named(const char* name) {
  bench_start();
  return bench_effect_named(name);
}

const tgradientrecord& bench_gradient() {
  static const tgradientrecord g = [] {
    tgradientrecord r{};
    r.stop_count = 2;
    r.stops[0] = {0, 20, 40, 120, 0, 0};
    r.stops[1] = {100, 250, 240, 200, 0, 0};
    return r;
  }();
  return g;
}

// One synchronous run of the effect on the whole image at its defaults, the random sources seeded
// alike.
void run_effect(int32_t effect, int32_t image) {
  render_frame.random_state = 0;
  anim_frame.random_state = 0;
  weather_frame.random_state = 0;
  run_bench_effect(effect, image, {}, [](tpluginapi& api) { api.gradient = &bench_gradient(); });
}

void mpx_counter(benchmark::State& state) {
  state.counters["Mpx/s"] =
      benchmark::Counter(double(bench_width) * bench_height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Clouds(benchmark::State& state) {
  const int32_t effect = effect_named("Clouds"), image = bench_image();
  for (auto _ : state) run_effect(effect, image);
  mpx_counter(state);
  state.SetLabel("defaults, one thread (its walk is serial)");
}
BENCHMARK(BM_Clouds)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

void fractal(benchmark::State& state, const char* name) {
  const int32_t effect = effect_named(name), image = bench_image();
  band_thread_count = int32_t(state.range(0));
  for (auto _ : state) run_effect(effect, image);
  band_thread_count = 0;
  mpx_counter(state);
  state.SetLabel(std::string("defaults, ") + bench_thread_label(state.range(0)));
}
void BM_Mandelbrot(benchmark::State& state) { fractal(state, "Mandelbrot fractal"); }
void BM_Julia(benchmark::State& state) { fractal(state, "Julia fractal"); }
BENCHMARK(BM_Mandelbrot)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_Julia)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_Snow(benchmark::State& state) {
  const int32_t effect = effect_named("Snow"), image = bench_image();
  for (auto _ : state) run_effect(effect, image);
  mpx_counter(state);
  state.SetLabel("defaults, one thread");
}
BENCHMARK(BM_Snow)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

// Each run adds its layer: every iteration gets a fresh animation, made outside the timing.
void BM_ReconstructBackground(benchmark::State& state) {
  const int32_t effect = effect_named("Reconstruct background");
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t image = make_image(frame_width, frame_height, frame_count);
    state.ResumeTiming();
    run_effect(effect, image);
    state.PauseTiming();
    free_image(image);
    state.ResumeTiming();
  }
  state.SetLabel("20 frames of 1000 x 750, one thread");
}
BENCHMARK(BM_ReconstructBackground)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

// ---- ImageMagick's plasma on the same size, net of writing a plain canvas of that size ----

void BM_ConvertPlasma(benchmark::State& state) {
  if (!has_bench_tool("convert -version")) {
    state.SkipWithError("convert is not installed");
    return;
  }
  const std::string limit = state.range(0) == 1 ? " -limit thread 1" : "";
  const std::string size = " -size " + std::to_string(bench_width) + "x" + std::to_string(bench_height);
  const bool ran = net_of_copy_runs(state, "convert" + limit + size + " xc:white /tmp/gavro_render_bench_copy.ppm",
                                    "convert" + limit + size + " plasma: /tmp/gavro_render_bench_plasma.ppm",
                                    "tool_cpu_ms", "convert failed");
  std::remove("/tmp/gavro_render_bench_copy.ppm");
  std::remove("/tmp/gavro_render_bench_plasma.ppm");
  if (ran) state.SetLabel(std::string(bench_thread_label(state.range(0))) + ", net of xc:white");
}
BENCHMARK(BM_ConvertPlasma)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
