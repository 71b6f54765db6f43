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
// build/bench/special_bench --benchmark_min_warmup_time=1 --benchmark_repetitions=3
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_store.h"
#include "effects/bands/row_bands.h"
#include "effects/effect_runner_internal.h"
#include "effects/lght/lght_plugin.h"
#include "effects/special/special_plugin.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;

// The image of random, photograph-like pixels (every transparency 0), made once.
int32_t bench_image() {
  static const int32_t image = [] {
    if (start_bench_store()) {
      plugin_host_setup();
      plugin_effect_count = 0;
      add_static(lght_plugin_register);
      add_static(special_plugin_register);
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

// The registered effect of the name.
int32_t effect_named(const char* name) {
  bench_image();
  for (int32_t i = 1; i <= plugin_effect_count; ++i)
    if (plugin_effects[i]->name.str() == name) return i;
  std::abort();
}

// One synchronous run of the effect on the whole image with the options' first values.
void run_effect(int32_t effect, const std::vector<intptr_t>& options) {
  tplugineffect& e = *plugin_effects[effect];
  tpluginapi& api = e.host;
  direct_effect_record(api, bench_image());
  const tpluginitem* item = effect_item(e);
  item->main(pcmd_options, e.subfunction);
  for (size_t i = 0; i < options.size() && int32_t(i) < api.option_count; ++i) api.options[i].values[0] = options[i];
  item->main(pcmd_prepare, e.subfunction);
  item->main(pcmd_start, e.subfunction);
  free_plugin_options(api);
}

const char* thread_label(int64_t threads) { return threads == 1 ? "one thread" : "all threads"; }

void BM_MedianFilter(benchmark::State& state) {
  const int32_t effect = effect_named("Median filter");
  band_thread_count = int32_t(state.range(1));
  for (auto _ : state) run_effect(effect, {state.range(0)});
  band_thread_count = 0;
  state.SetLabel(std::string("Area size ") + std::to_string(state.range(0)) + ", " + thread_label(state.range(1)));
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
  state.SetLabel(thread_label(state.range(0)));
}
BENCHMARK(BM_Emboss)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LensFlare(benchmark::State& state) {
  const int32_t effect = effect_named("Lens flare");
  band_thread_count = int32_t(state.range(0));
  for (auto _ : state) run_effect(effect, {});
  band_thread_count = 0;
  state.counters["Mpx/s"] = benchmark::Counter(double(bench_width) * bench_height / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(thread_label(state.range(0)));
}
BENCHMARK(BM_LensFlare)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// ---- The tools on the same pixels: the layer written once as a PNG, converted to each tool's own
// format (vips' ".v", a binary PPM for ImageMagick), each operation timed net of a copy ----

std::string tool_folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/gavro_special_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  return folder;
}

bool has_program(const char* command) { return std::system(command) == 0; }

// The layer as a PNG (then ".v" and ".ppm" where the tools exist); false when it cannot be written.
bool tool_input_ready() {
  static const bool ready = [] {
    const int32_t image = bench_image();
    const tlayerrecord* l = image_layer(image, image_table[image].current_layer);
    std::vector<uint8_t> row(size_t(bench_width) * 4), rgb(size_t(bench_width) * bench_height * 3);
    for (int32_t y = 0; y < bench_height; ++y) {
      vbuffer_read(l->pixels, int64_t(y) * bench_width * 4, row.data(), bench_width * 4);
      for (int32_t x = 0; x < bench_width; ++x) std::copy_n(&row[size_t(x) * 4], 3, &rgb[(size_t(y) * bench_width + x) * 3]);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = bench_width;
    png.height = bench_height;
    png.format = PNG_FORMAT_RGB;
    const std::string path = tool_folder() + "/in.png";
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) return false;
    if (has_program("vips --version > /dev/null 2>&1"))
      std::system(("vips copy " + path + " " + tool_folder() + "/in.v").c_str());
    if (has_program("convert -version > /dev/null 2>&1"))
      std::system(("convert " + path + " " + tool_folder() + "/in.ppm").c_str());
    // An emboss mask of 3 x 3: the pixel against its upper-left neighbour, around middle grey.
    std::ofstream(tool_folder() + "/emboss.mat") << "3 3 1 128\n-1 0 0\n0 1 0\n0 0 0\n";
    return true;
  }();
  return ready;
}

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

// The tool's operation timed net of its copy of the same file.
void tool_runs(benchmark::State& state, const char* check, const std::string& copy, const std::string& operation) {
  if (!tool_input_ready() || !has_program(check)) {
    state.SkipWithError("the tool is not installed");
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    double copy_cpu = 0, run_cpu = 0;
    const double copied = timed_command(copy, copy_cpu);
    const double ran = timed_command(operation, run_cpu);
    if (copied < 0 || ran < 0) {
      state.SkipWithError("the tool failed");
      return;
    }
    state.SetIterationTime(std::max(0.0, ran - copied));
    cpu += run_cpu - copy_cpu;
  }
  state.counters["tool_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
}

std::string vips_env(int64_t threads) { return threads == 1 ? "VIPS_CONCURRENCY=1 " : ""; }
std::string magick_limit(int64_t threads) { return threads == 1 ? " -limit thread 1" : ""; }

void BM_VipsRank(benchmark::State& state) {
  const int64_t side = state.range(0);
  const std::string env = vips_env(state.range(1)), in = tool_folder() + "/in.v";
  tool_runs(state, "vips --version > /dev/null 2>&1", env + "vips copy " + in + " " + tool_folder() + "/copy.v",
            env + "vips rank " + in + " " + tool_folder() + "/rank.v " + std::to_string(side) + " " +
                std::to_string(side) + " " + std::to_string(side * side / 2));
  state.SetLabel(std::to_string(side) + " x " + std::to_string(side) + ", " + thread_label(state.range(1)) +
                 ", net of vips copy");
}
BENCHMARK(BM_VipsRank)->ArgsProduct({{5, 65}, {1, 0}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_VipsConv3x3(benchmark::State& state) {
  const std::string env = vips_env(state.range(0)), in = tool_folder() + "/in.v";
  tool_runs(state, "vips --version > /dev/null 2>&1", env + "vips copy " + in + " " + tool_folder() + "/copy.v",
            env + "vips conv " + in + " " + tool_folder() + "/conv.v " + tool_folder() + "/emboss.mat");
  state.SetLabel(std::string(thread_label(state.range(0))) + ", net of vips copy");
}
BENCHMARK(BM_VipsConv3x3)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConvertEmboss(benchmark::State& state) {
  const std::string limit = magick_limit(state.range(0)), in = tool_folder() + "/in.ppm";
  tool_runs(state, "convert -version > /dev/null 2>&1",
            "convert" + limit + " " + in + " " + tool_folder() + "/copy.ppm",
            "convert" + limit + " " + in + " -emboss 1 " + tool_folder() + "/emboss.ppm");
  state.SetLabel(std::string(thread_label(state.range(0))) + ", net of convert copy");
}
BENCHMARK(BM_ConvertEmboss)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
