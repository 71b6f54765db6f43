// The render, animation and weather plug-ins on a 4000 x 3000 8-bit RGB layer: Clouds beside
// ImageMagick's `convert -size 4000x3000 plasma:` (net of `convert -size 4000x3000 xc:white`, the
// same writing of a plain canvas); Mandelbrot and Julia at their defaults in megapixels a second,
// on one thread and on all; Snow at its defaults; Reconstruct background over 20 frames of
// 1000 x 750. Each of our runs goes through the real host record and the plug-in's start command,
// synchronously; the random sources are seeded alike for every run.
// Run by hand (convert is optional: its rows are skipped without it):
// build/bench/render_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/resources/resource_records.h"
#include "bench_store.h"
#include "effects/anim/anim_plugin.h"
#include "effects/bands/row_bands.h"
#include "effects/effect_runner_internal.h"
#include "effects/render/render_plugin.h"
#include "effects/weather/weather_plugin.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
constexpr int32_t frame_width = 1000, frame_height = 750, frame_count = 20;

void bench_start() {
  static const bool started = [] {
    if (start_bench_store()) {
      plugin_host_setup();
      plugin_effect_count = 0;
      add_static(render_plugin_register);
      add_static(anim_plugin_register);
      add_static(weather_plugin_register);
    }
    plugin_random_seed_hook = [] { return uint32_t(20091021); };
    return true;
  }();
  (void)started;
}

// A layer of random, photograph-like pixels (every transparency 0).
void fill_layer(int32_t image, int32_t layer, uint32_t seed) {
  const timagerecord& r = image_table[image];
  tlayerrecord* l = image_layer(image, layer);
  l->x = l->y = 0;
  std::mt19937 rng(seed);
  std::vector<uint8_t> row(size_t(r.width) * 4);
  for (int32_t y = 0; y < r.height; ++y) {
    for (int32_t x = 0; x < r.width; ++x) {
      uint8_t* p = &row[size_t(x) * 4];
      for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t((x * (c + 1) / 16 + y / 8 + rng() % 32) & 255);
      p[3] = 0;
    }
    vbuffer_write(row.data(), int64_t(row.size()), l->pixels, int64_t(y) * int64_t(row.size()));
  }
}

int32_t make_image(int32_t width, int32_t height, int32_t layers) {
  bench_start();
  const int32_t made = create_image_depth(width, height, "bench", 72.0f, 0, color_model_rgb, 1);
  image_table[made].current_layer = 0;
  for (int32_t k = 1; k <= layers; ++k) fill_layer(made, add_layer(made, width, height, 255, 255, 255, 255), uint32_t(k));
  image_table[made].current_layer = 1;
  return made;
}

int32_t bench_image() {
  static const int32_t image = make_image(bench_width, bench_height, 1);
  return image;
}

int32_t effect_named(const char* name) {
  bench_start();
  for (int32_t i = 1; i <= plugin_effect_count; ++i)
    if (plugin_effects[i]->name.str() == name) return i;
  std::abort();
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
  tplugineffect& e = *plugin_effects[effect];
  tpluginapi& api = e.host;
  direct_effect_record(api, image);
  api.gradient = &bench_gradient();
  const tpluginitem* item = effect_item(e);
  item->main(pcmd_options, e.subfunction);
  item->main(pcmd_prepare, e.subfunction);
  item->main(pcmd_start, e.subfunction);
  free_plugin_options(api);
}

const char* thread_label(int64_t threads) { return threads == 1 ? "one thread" : "all threads"; }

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
  state.SetLabel(std::string("defaults, ") + thread_label(state.range(0)));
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

bool has_program(const char* command) { return std::system(command) == 0; }

double children_cpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double timed_command(const std::string& command, double& cpu) {
  const auto begun = std::chrono::steady_clock::now();
  const double cpu_before = children_cpu();
  if (std::system(command.c_str()) != 0) return -1;
  cpu = children_cpu() - cpu_before;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

void BM_ConvertPlasma(benchmark::State& state) {
  if (!has_program("convert -version > /dev/null 2>&1")) {
    state.SkipWithError("convert is not installed");
    return;
  }
  const std::string limit = state.range(0) == 1 ? " -limit thread 1" : "";
  const std::string size = " -size " + std::to_string(bench_width) + "x" + std::to_string(bench_height);
  double cpu = 0;
  for (auto _ : state) {
    double copy_cpu = 0, run_cpu = 0;
    const double copied = timed_command("convert" + limit + size + " xc:white /tmp/gavro_render_bench_copy.ppm", copy_cpu);
    const double ran = timed_command("convert" + limit + size + " plasma: /tmp/gavro_render_bench_plasma.ppm", run_cpu);
    if (copied < 0 || ran < 0) {
      state.SkipWithError("convert failed");
      return;
    }
    state.SetIterationTime(std::max(0.0, ran - copied));
    cpu += run_cpu - copy_cpu;
  }
  std::remove("/tmp/gavro_render_bench_copy.ppm");
  std::remove("/tmp/gavro_render_bench_plasma.ppm");
  state.counters["tool_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
  state.SetLabel(std::string(thread_label(state.range(0))) + ", net of xc:white");
}
BENCHMARK(BM_ConvertPlasma)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
