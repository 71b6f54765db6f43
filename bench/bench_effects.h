// What the effect plug-ins' benchmarks share: images of photograph-like pixels, one synchronous run
// of a registered effect through the real host record, and the other programs' tools (vips,
// ImageMagick) set beside them: the layer written once as a PNG, and a command timed net of a plain
// copy by the same tool, so that the tool's own reading and writing are not counted against it.
// Headers only; the benchmark links the effects and libpng and sees the tests' support folder.
#pragma once
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "bench_store.h"
#include "effects/runner/effect_runner_internal.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"

// The plug-in host with only the given plug-ins registered, once per program.
inline void start_bench_plugins(std::initializer_list<tplugin_registerproc> registrations) {
  if (!start_bench_store()) return;
  plugin_host_setup();
  plugin_effect_count = 0;
  for (tplugin_registerproc r : registrations) add_static(r);
}

// The layer filled with random pixels from the seed (every transparency 0): smooth areas with noise,
// as photographs have, or for HDR random values up to 4.
inline void fill_bench_layer(int32_t image, int32_t layer, uint32_t seed) {
  const timagerecord& r = image_table[image];
  tlayerrecord* l = image_layer(image, layer);
  l->x = l->y = 0;
  const bool hdr = r.color_model == color_model_hdr;
  const int32_t bpp = r.bytes_per_pixel;
  std::mt19937 rng(seed);
  std::vector<uint8_t> row(size_t(r.width) * bpp);
  for (int32_t y = 0; y < r.height; ++y) {
    for (int32_t x = 0; x < r.width; ++x) {
      uint8_t* p = &row[size_t(x) * bpp];
      if (hdr) {
        const float v[3] = {float(rng() % 4096) / 1024.0f, float(rng() % 4096) / 1024.0f, float(rng() % 4096) / 1024.0f};
        std::memcpy(p, v, 12);
        p[12] = 0;
      } else {
        for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t((x * (c + 1) / 16 + y / 8 + rng() % 32) & 255);
        p[3] = 0;
      }
    }
    vbuffer_write(row.data(), int64_t(row.size()), l->pixels, int64_t(y) * int64_t(row.size()));
  }
}

// An image of the model with the given number of filled layers, the k-th from seed first_seed + k - 1;
// its current layer is 0.
inline int32_t make_bench_image(int32_t width, int32_t height, int32_t model = color_model_rgb, int32_t layers = 1,
                                uint32_t first_seed = 7) {
  const int32_t made =
      create_image_depth(width, height, "bench", 72.0f, 0, model, model == color_model_hdr ? 4 : 1);
  image_table[made].current_layer = 0;
  for (int32_t k = 1; k <= layers; ++k)
    fill_bench_layer(made, add_layer(made, width, height, 255, 255, 255, 255), first_seed + uint32_t(k - 1));
  return made;
}

// The registered effect of the name; the program ends when there is none.
inline int32_t bench_effect_named(const char* name) {
  for (int32_t i = 1; i <= plugin_effect_count; ++i)
    if (plugin_effects[i]->name.str() == name) return i;
  std::abort();
}

// One synchronous run of the effect on the whole image: the options' defaults, then the first values
// given, then whatever more() sets, then prepare and start.
inline void run_bench_effect(int32_t effect, int32_t image, const std::vector<intptr_t>& first_values,
                             const std::function<void(tpluginapi&)>& more = {}) {
  tplugineffect& e = *plugin_effects[effect];
  tpluginapi& api = e.host;
  direct_effect_record(api, image);
  const tpluginitem* item = effect_item(e);
  if (!item) std::abort();
  item->main(pcmd_options, e.subfunction);
  for (size_t i = 0; i < first_values.size() && int32_t(i) < api.option_count; ++i)
    api.options[i].values[0] = first_values[i];
  if (more) more(api);
  item->main(pcmd_prepare, e.subfunction);
  item->main(pcmd_start, e.subfunction);
  free_plugin_options(api);
}

// A copy of the current layer of the image: what every effect's time is set against.
inline void copy_bench_layer(int32_t image) {
  const timagerecord& r = image_table[image];
  const tlayerrecord* l = image_layer(image, r.current_layer);
  const int64_t line = int64_t(r.width) * r.bytes_per_pixel;
  static std::vector<uint8_t> copy;
  copy.resize(size_t(line) * size_t(r.height));
  for (int32_t y = 0; y < r.height; ++y) vbuffer_read(l->pixels, y * line, &copy[size_t(y * line)], line);
  for (int32_t y = 0; y < r.height; ++y) vbuffer_write(&copy[size_t(y * line)], line, l->pixels, y * line);
}

// Plain copies of the image's current layer, the row every effect's time is set against.
inline void plain_copy_runs(benchmark::State& state, int32_t image) {
  for (auto _ : state) copy_bench_layer(image);
  state.SetLabel("read and write the layer once");
}

inline const char* bench_thread_label(int64_t threads) { return threads == 1 ? "one thread" : "all threads"; }

// ---- The tools beside us ----

// A private folder for the tools' files, named after the benchmark, made once.
inline const std::string& bench_tool_folder(const char* bench) {
  static const std::string folder = [bench] {
    std::string name = std::string("/tmp/gavro_") + bench + "_XXXXXX";
    return std::string(mkdtemp(name.data()));
  }();
  return folder;
}

// True when the probe command (for instance "vips --version") runs; its output is dropped.
inline bool has_bench_tool(const char* probe) {
  return std::system((std::string(probe) + " > /dev/null 2>&1").c_str()) == 0;
}

// The current layer of the 8-bit RGB image written as a PNG at the path: with alpha (the layer's
// transparency turned into opacity) or without; false when it cannot be written.
inline bool write_bench_png(int32_t image, const std::string& path, bool alpha) {
  const timagerecord& r = image_table[image];
  const tlayerrecord* l = image_layer(image, r.current_layer);
  const size_t width = size_t(r.width), channels = alpha ? 4 : 3;
  std::vector<uint8_t> row(width * 4), out(width * size_t(r.height) * channels);
  for (int32_t y = 0; y < r.height; ++y) {
    vbuffer_read(l->pixels, int64_t(y) * int64_t(width) * 4, row.data(), int64_t(width) * 4);
    uint8_t* to = &out[size_t(y) * width * channels];
    for (size_t x = 0; x < width; ++x) {
      std::copy_n(&row[x * 4], 3, &to[x * channels]);
      if (alpha) to[x * channels + 3] = uint8_t(255 - row[x * 4 + 3]);
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = uint32_t(r.width);
  png.height = uint32_t(r.height);
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, out.data(), 0, nullptr) != 0;
}

// Seconds of processor time of the finished child processes (user and system).
inline double bench_children_cpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wall seconds of the command, and its processor seconds in cpu; -1 when it failed.
inline double timed_bench_command(const std::string& command, double& cpu) {
  const auto begun = std::chrono::steady_clock::now();
  const double cpu_before = bench_children_cpu();
  if (std::system(command.c_str()) != 0) return -1;
  cpu = bench_children_cpu() - cpu_before;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

// Each iteration times the operation net of the copy (manual time); the tool's processor time net of
// the copy goes into the counter. false (the run skipped with failed) when a command failed.
inline bool net_of_copy_runs(benchmark::State& state, const std::string& copy, const std::string& operation,
                             const char* counter = "tool_cpu_ms", const char* failed = "the tool failed") {
  double cpu = 0;
  for (auto _ : state) {
    double copy_cpu = 0, run_cpu = 0;
    const double copied = timed_bench_command(copy, copy_cpu);
    const double ran = timed_bench_command(operation, run_cpu);
    if (copied < 0 || ran < 0) {
      state.SkipWithError(failed);
      return false;
    }
    state.SetIterationTime(std::max(0.0, ran - copied));
    cpu += run_cpu - copy_cpu;
  }
  state.counters[counter] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
  return true;
}

// in.png in the folder from the image's current layer (with alpha), then in.v for vips and in.miff
// for ImageMagick where each tool is installed; false when a file cannot be made.
inline bool write_bench_tool_inputs(int32_t image, const std::string& folder) {
  const std::string path = folder + "/in.png";
  if (!write_bench_png(image, path, true)) return false;
  if (has_bench_tool("vips --version") && std::system(("vips copy " + path + " " + folder + "/in.v").c_str()) != 0)
    return false;
  if (has_bench_tool("convert -version") && std::system(("convert " + path + " " + folder + "/in.miff").c_str()) != 0)
    return false;
  return true;
}

// The tool's command (IN and OUT standing for its own format's files in the folder) timed net of
// its copy, on one thread when range(0) is 1; skipped when the inputs are not ready or the tool is
// missing.
inline void own_format_tool_runs(benchmark::State& state, bool ready, const std::string& folder, bool vips,
                                 const std::string& command) {
  if (!ready || !has_bench_tool(vips ? "vips --version" : "convert -version")) {
    state.SkipWithError(vips ? "vips is not installed" : "ImageMagick is not installed");
    return;
  }
  const std::string env = state.range(0) == 1 ? (vips ? "VIPS_CONCURRENCY=1 " : "MAGICK_THREAD_LIMIT=1 ") : "";
  const std::string in = folder + (vips ? "/in.v" : "/in.miff");
  const std::string out = folder + (vips ? "/out.v" : "/out.miff");
  const std::string copy = vips ? "vips copy " + in + " " + out : "convert " + in + " " + out;
  std::string run = command;
  run.replace(run.find("IN"), 2, in);
  run.replace(run.find("OUT"), 3, out);
  if (net_of_copy_runs(state, env + copy, env + run))
    state.SetLabel(std::string(bench_thread_label(state.range(0))) + ", net of a copy");
}
