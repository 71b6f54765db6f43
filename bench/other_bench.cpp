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
#include <png.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_store.h"
#include "effects/blur/blur_effects.h"
#include "effects/common/effect_bands.h"
#include "effects/other/other_plugin.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
enum : int32_t { add_noise = 1, sharpen = 7, unsharp = 12 };

// One image of photo-like pixels (smooth areas with noise), every transparency 0.
int32_t bench_image() {
  static const int32_t image = [] {
    if (start_bench_store()) {
      plugin_host_setup();
      plugin_effect_count = 0;
      add_static(other_plugin_register);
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
// values given, then the values (item, value index, value) given.
void run_other(int32_t effect, const std::vector<intptr_t>& options, int32_t choice_item = -1, intptr_t choice = 0) {
  const int32_t image = bench_image();
  tplugineffect& e = *plugin_effects[effect];
  tpluginapi& api = e.host;
  direct_effect_record(api, image);
  other_frame.slots[e.subfunction] = &api;
  other_plugin_main(pcmd_options, e.subfunction);
  for (size_t i = 0; i < options.size() && int32_t(i) < api.option_count; ++i) api.options[i].values[0] = options[i];
  if (choice_item >= 0 && choice_item < api.option_count) api.options[choice_item].values[2] = choice;
  other_plugin_main(pcmd_prepare, e.subfunction);
  other_plugin_main(pcmd_start, e.subfunction);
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
  effect_thread_count = blur_thread_count = int32_t(state.range(0));
  state.SetLabel(state.range(0) == 1 ? "one thread" : "all threads");
}

void BM_PlainCopy(benchmark::State& state) {
  bench_image();
  for (auto _ : state) copy_layer();
  state.SetLabel("read and write the layer once");
}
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

std::string tool_folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/gavro_other_bench_XXXXXX";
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
    // The mask of Sharpen (medium): every weight -1 but the centre 49, over 25.
    std::ofstream mask(tool_folder() + "/sharpen.mat");
    mask << "5 5 25 0\n";
    for (int32_t i = 0; i < 25; ++i) mask << (i == 12 ? 49 : -1) << (i % 5 == 4 ? "\n" : " ");
    mask.close();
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
