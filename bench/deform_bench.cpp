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
#include <png.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_store.h"
#include "effects/art/art_plugin.h"
#include "effects/bands/row_bands.h"
#include "effects/deform/deform_plugin.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
// Host effects: the deformation plug-in's eleven, then the artistic plug-in's nine.
enum : int32_t { rotozoomer = 3, twirl = 4, wave_distort = 6, paintbrush = 11 + 5, toxic_rain = 11 + 7 };

// One image of photo-like pixels (smooth areas with noise), every transparency 0.
int32_t bench_image() {
  static const int32_t image = [] {
    if (start_bench_store()) {
      plugin_host_setup();
      plugin_effect_count = 0;
      add_static(deform_plugin_register);
      add_static(art_plugin_register);
    }
    const int32_t made = create_image_depth(bench_width, bench_height, "bench", 72.0f, 0, color_model_rgb, 1);
    image_table[made].current_layer = 0;
    const int32_t layer = add_layer(made, bench_width, bench_height, 255, 255, 255, 255);
    tlayerrecord* l = image_layer(made, layer);
    l->x = l->y = 0;
    std::mt19937 rng(7);
    std::vector<uint8_t> row(size_t(bench_width) * 4);
    for (int32_t y = 0; y < bench_height; ++y) {
      for (int32_t x = 0; x < bench_width; ++x) {
        uint8_t* p = &row[size_t(x) * 4];
        for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t((x * (c + 1) / 16 + y / 8 + rng() % 32) & 255);
        p[3] = 0;
      }
      vbuffer_write(row.data(), int64_t(row.size()), l->pixels, int64_t(y) * int64_t(row.size()));
    }
    return made;
  }();
  return image;
}

// One synchronous run of the effect on the whole image: the options' defaults, then the first
// values given.
void run_effect(int32_t effect, const std::vector<intptr_t>& options) {
  const int32_t image = bench_image();
  tplugineffect& e = *plugin_effects[effect];
  tpluginapi& api = e.host;
  direct_effect_record(api, image);
  const bool art = effect > 11;
  tpluginframe& frame = art ? art_frame : deform_frame;
  frame.slots[e.subfunction] = &api;
  frame.main(pcmd_options, e.subfunction);
  for (size_t i = 0; i < options.size() && int32_t(i) < api.option_count; ++i) api.options[i].values[0] = options[i];
  frame.main(pcmd_prepare, e.subfunction);
  frame.main(pcmd_start, e.subfunction);
  free_plugin_options(api);
}

// A copy of the layer: what every effect's time is set against.
void copy_layer() {
  const int32_t image = bench_image();
  const tlayerrecord* l = image_layer(image, image_table[image].current_layer);
  static std::vector<uint8_t> copy(size_t(bench_width) * bench_height * 4);
  for (int32_t y = 0; y < bench_height; ++y)
    vbuffer_read(l->pixels, int64_t(y) * bench_width * 4, &copy[size_t(y) * bench_width * 4], bench_width * 4);
  for (int32_t y = 0; y < bench_height; ++y)
    vbuffer_write(&copy[size_t(y) * bench_width * 4], bench_width * 4, l->pixels, int64_t(y) * bench_width * 4);
}

void set_threads(benchmark::State& state) {
  band_thread_count = int32_t(state.range(0));
  state.SetLabel(state.range(0) == 1 ? "one thread" : "all threads");
}

void BM_PlainCopy(benchmark::State& state) {
  bench_image();
  for (auto _ : state) copy_layer();
  state.SetLabel("read and write the layer once");
}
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

std::string tool_folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/gavro_deform_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  return folder;
}

bool has_tool(const char* probe) { return std::system((std::string(probe) + " > /dev/null 2>&1").c_str()) == 0; }

// in.png, and in.v for vips, in.miff for ImageMagick, once.
bool tool_input_ready() {
  static const bool ready = [] {
    const int32_t image = bench_image();
    const tlayerrecord* l = image_layer(image, image_table[image].current_layer);
    std::vector<uint8_t> rgba(size_t(bench_width) * bench_height * 4);
    for (int32_t y = 0; y < bench_height; ++y)
      vbuffer_read(l->pixels, int64_t(y) * bench_width * 4, &rgba[size_t(y) * bench_width * 4], bench_width * 4);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = uint8_t(255 - rgba[i]);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = bench_width;
    png.height = bench_height;
    png.format = PNG_FORMAT_RGBA;
    const std::string path = tool_folder() + "/in.png";
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) return false;
    if (has_tool("vips --version") && std::system(("vips copy " + path + " " + tool_folder() + "/in.v").c_str()) != 0)
      return false;
    if (has_tool("convert -version") &&
        std::system(("convert " + path + " " + tool_folder() + "/in.miff").c_str()) != 0)
      return false;
    return true;
  }();
  return ready;
}

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wall seconds of the command, its processor seconds in cpu; -1 when it failed.
double timed(const std::string& command, double& cpu) {
  const auto begun = std::chrono::steady_clock::now();
  const double before = children_cpu_seconds();
  if (std::system(command.c_str()) != 0) return -1;
  cpu = children_cpu_seconds() - before;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

// The tool's command (with IN and OUT standing for the files) timed net of its copy.
void tool_runs(benchmark::State& state, bool vips, const std::string& command) {
  if (!tool_input_ready() || !has_tool(vips ? "vips --version" : "convert -version")) {
    state.SkipWithError(vips ? "vips is not installed" : "ImageMagick is not installed");
    return;
  }
  const std::string env = state.range(0) == 1 ? (vips ? "VIPS_CONCURRENCY=1 " : "MAGICK_THREAD_LIMIT=1 ") : "";
  const std::string in = tool_folder() + (vips ? "/in.v" : "/in.miff");
  const std::string out = tool_folder() + (vips ? "/out.v" : "/out.miff");
  const std::string copy = vips ? "vips copy " + in + " " + out : "convert " + in + " " + out;
  std::string run = command;
  run.replace(run.find("IN"), 2, in);
  run.replace(run.find("OUT"), 3, out);
  double cpu = 0;
  for (auto _ : state) {
    double copy_cpu = 0, run_cpu = 0;
    const double copied = timed(env + copy, copy_cpu);
    const double ran = timed(env + run, run_cpu);
    if (copied < 0 || ran < 0) {
      state.SkipWithError("the tool failed");
      return;
    }
    state.SetIterationTime(std::max(0.0, ran - copied));
    cpu += run_cpu - copy_cpu;
  }
  state.counters["tool_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
  state.SetLabel(std::string(state.range(0) == 1 ? "one thread" : "all threads") + ", net of a copy");
}

void BM_ConvertSwirl180(benchmark::State& state) { tool_runs(state, false, "convert IN -swirl 180 OUT"); }
BENCHMARK(BM_ConvertSwirl180)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConvertWave4x40(benchmark::State& state) { tool_runs(state, false, "convert IN -wave 4x40 OUT"); }
BENCHMARK(BM_ConvertWave4x40)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_VipsSimilarity45(benchmark::State& state) { tool_runs(state, true, "vips similarity IN OUT --angle 45"); }
BENCHMARK(BM_VipsSimilarity45)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
