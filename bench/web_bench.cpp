// The web optimiser's colour work on a 4000 x 3000 photo-like picture, on one thread, beside
// ImageMagick's convert doing the same work on the same pixels: the quantiser with its mapping
// (no dither) beside "-colors 256 -dither None", and the Auto palette with Diffusion beside
// "-dither FloydSteinberg -colors 256 png8:". convert's times are net of a plain copy of the file
// (reading it and writing it as a PPM, or as a full-colour PNG beside png8:); each run reports its
// mean colour error per channel. Ours prepare the palette and the mapped rows without encoding; the
// whole run, `image_optimize` of a PNG 8-bit slice with the Auto palette and Diffusion, also
// encodes the slice through the PNG plug-in for its size estimate, as png8: does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_images.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/png/png_format.h"
#include "image/records/image_records.h"
#include "image/records/images.h"
#include "layers/stack/layer_stack.h"
#include "app/config/settings_services.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/host/plugin_setup.h"
#include "services/web/quantize.h"
#include "services/web/slices.h"
#include "services/web/web_optimize.h"
#include "services/web/web_palettes.h"
#include "services/web/web_setup.h"

namespace {

constexpr int32_t web_bench_w = 4000, web_bench_h = 3000;

// Smooth shapes, gradients and a little grain: many colours, as in a photograph.
const std::vector<uint8_t>& web_bench_photo() {
  static std::vector<uint8_t> pixels;
  if (!pixels.empty()) return pixels;
  pixels.resize(size_t(web_bench_w) * web_bench_h * 4);
  uint32_t seed = 1;
  for (int32_t y = 0; y < web_bench_h; ++y)
    for (int32_t x = 0; x < web_bench_w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      int grain = int(seed >> 28) - 8;
      double fx = x / double(web_bench_w), fy = y / double(web_bench_h);
      double r = 128 + 100 * std::sin(6 * fx + 2 * fy) + 20 * std::sin(40 * fx * fy);
      double g = 110 + 90 * std::cos(5 * fy - 3 * fx) + 25 * std::sin(30 * fy);
      double b = 100 + 80 * std::sin(4 * (fx + fy)) * std::cos(7 * fx);
      uint8_t* p = &pixels[(size_t(y) * web_bench_w + x) * 4];
      p[0] = uint8_t(std::clamp(int(r) + grain, 0, 255));
      p[1] = uint8_t(std::clamp(int(g) + grain, 0, 255));
      p[2] = uint8_t(std::clamp(int(b) + grain, 0, 255));
      p[3] = 0;
    }
  return pixels;
}

std::string web_bench_ppm_file() {
  static std::string path;
  if (!path.empty()) return path;
  char name[] = "/tmp/web_bench_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return "";
  close(fd);
  path = std::string(name);
  std::rename(name, (path + ".ppm").c_str());
  path += ".ppm";
  std::atexit([] {
    for (const char* suffix : {"", ".copy", ".work", ".out.ppm"}) std::remove((path + suffix).c_str());
  });
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fprintf(f, "P6\n%d %d\n255\n", web_bench_w, web_bench_h);
  const auto& px = web_bench_photo();
  std::vector<uint8_t> row(size_t(web_bench_w) * 3);
  for (int32_t y = 0; y < web_bench_h; ++y) {
    for (int32_t x = 0; x < web_bench_w; ++x)
      for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = px[(size_t(y) * web_bench_w + x) * 4 + c];
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
  return path;
}

// Mean absolute difference per channel between the photo and a P6 file of the same size.
double web_bench_ppm_error(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return -1;
  int w = 0, h = 0, m = 0;
  if (std::fscanf(f, "P6 %d %d %d", &w, &h, &m) != 3 || w != web_bench_w || h != web_bench_h) {
    std::fclose(f);
    return -1;
  }
  std::fgetc(f);
  const auto& px = web_bench_photo();
  std::vector<uint8_t> row(size_t(w) * 3);
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    if (std::fread(row.data(), 1, row.size(), f) != row.size()) break;
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(row[size_t(x) * 3 + c]) - int(px[(size_t(y) * w + x) * 4 + c]));
  }
  std::fclose(f);
  return sum / (double(w) * h * 3);
}

double web_bench_run(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our side: the Auto palette of the picture, then every row mapped.
void web_bench_ours(benchmark::State& state, int32_t dither) {
  const auto& px = web_bench_photo();
  auto m = std::make_unique<tmapstate>();
  auto q = std::make_unique<tquantizestate>();
  std::vector<uint8_t> row(size_t(web_bench_w) * 4), indices(web_bench_w), shown(size_t(web_bench_w) * 4);
  double error = 0;
  for (auto _ : state) {
    quantize_begin(*q, 256);
    for (size_t i = 0; i < px.size(); i += 4) quantize_add(*q, px[i], px[i + 1], px[i + 2]);
    int32_t produced = quantize_palette(*q) + 1;
    uint8_t palette[256][4];
    int32_t n = web_auto_palette(*q, produced, 256, palette);
    quantize_end(*q);
    tslicerecord s{};
    s.palette_choice = palette_auto;
    s.color_count = 256;
    s.dither_method = dither;
    s.transparency_method = transparency_none;
    s.transparent_index = no_transparent_index;
    const uint8_t matte[3] = {255, 255, 255};
    web_map_begin(*m, s, palette, n, matte, 100, web_bench_w);
    double sum = 0;
    for (int32_t y = 0; y < web_bench_h; ++y) {
      std::memcpy(row.data(), &px[size_t(y) * web_bench_w * 4], row.size());
      web_map_row(*m, row.data(), web_bench_w, y, 0, indices.data(), shown.data());
      const uint8_t* src = &px[size_t(y) * web_bench_w * 4];
      for (int32_t x = 0; x < web_bench_w * 4; ++x)
        if ((x & 3) != 3) sum += std::abs(int(shown[size_t(x)]) - int(src[x]));
    }
    error = sum / (double(web_bench_w) * web_bench_h * 3);
    benchmark::DoNotOptimize(indices.data());
  }
  state.counters["mean_error"] = error;
}

// convert's side, net of a plain copy of the same file.
void web_bench_convert(benchmark::State& state, const std::string& options, const std::string& out_kind,
                       const std::string& copy_kind) {
  const std::string in = web_bench_ppm_file();
  const std::string out = in + ".out.ppm";
  const std::string copy = "convert -limit thread 1 '" + in + "' " + copy_kind + "'" + in + ".copy' 2>/dev/null";
  const std::string work = "convert -limit thread 1 '" + in + "' " + options + " " + out_kind + "'" + in + ".work' 2>/dev/null";
  double error = 0;
  for (auto _ : state) {
    double plain = web_bench_run(copy);
    double full = web_bench_run(work);
    if (plain < 0 || full < 0) {
      state.SkipWithError("convert failed");
      break;
    }
    state.SetIterationTime(std::max(full - plain, 1e-9));
  }
  if (web_bench_run("convert '" + in + ".work' '" + out + "' 2>/dev/null") >= 0) error = web_bench_ppm_error(out);
  state.counters["mean_error"] = error;
}

// The whole optimiser run on the same picture as an image of the program: one PNG 8-bit slice over
// the picture, Auto palette of 256 colours, Diffusion at 100 %; the composite rendered beforehand.
void web_bench_optimize(benchmark::State& state) {
  start_store();
  static int32_t image = 0;
  if (!image) {
    plugin_host_setup();
    web_output_setup();
    plugin_format_count = 0;
    add_static(png_register);
    add_static(jpeg_register);
    build_web_formats();
    image = create_image_depth(web_bench_w, web_bench_h, "photo.png", 72.0f, 0, color_model_rgb, 1);
    image_table[image].current_layer = 0;
    const int32_t l = add_layer(image, web_bench_w, web_bench_h, 255, 255, 255, 0);
    const std::vector<uint8_t>& px = web_bench_photo();
    for (int32_t y = 0; y < web_bench_h; ++y)
      vbuffer_write_row(0, y, web_bench_w * 4 - 1, image_layer(image, l)->pixels, &px[size_t(y) * web_bench_w * 4]);
    render_whole(image);
  }
  int32_t png8 = 0;
  for (size_t i = 0; i < web_formats.size(); ++i)
    if (web_formats[i].name.view() == "PNG 8-bit") png8 = int32_t(i + 1);
  if (!png8) {
    state.SkipWithError("no PNG 8-bit web format");
    return;
  }
  timagerecord& r = image_table[image];
  if (r.slice_count == 0) image_slice_add(image, 0, 0, web_bench_w - 1, web_bench_h - 1);
  tslicerecord& s = r.slices[0];
  s.output_format = png8;
  set_slice_filename(image, 1, png8);
  s.palette_choice = palette_auto;
  s.color_count = 256;
  s.dither_method = dither_diffusion;
  s.transparency_method = transparency_none;
  web_format = png8;
  web_dither_amount = 100;
  web_matte = {255, 255, 255};
  current_image = image;
  for (auto _ : state) image_optimize();
  state.counters["estimate_bytes"] = double(r.slices[0].estimated_size);
}

}  // namespace

static void BM_optimize_png8_ours(benchmark::State& state) { web_bench_optimize(state); }
// convert's whole run to png8:, net of reading the picture and writing it plainly (a PPM copy).
static void BM_optimize_png8_convert(benchmark::State& state) {
  web_bench_convert(state, "-dither FloydSteinberg -colors 256", "png8:", "");
}
static void BM_quantize_map_ours(benchmark::State& state) { web_bench_ours(state, dither_none); }
static void BM_quantize_map_convert(benchmark::State& state) {
  web_bench_convert(state, "-dither None -colors 256", "", "");
}
static void BM_auto_diffusion_ours(benchmark::State& state) { web_bench_ours(state, dither_diffusion); }
static void BM_auto_diffusion_convert(benchmark::State& state) {
  web_bench_convert(state, "-dither FloydSteinberg -colors 256", "png8:", "png:");
}

BENCHMARK(BM_quantize_map_ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_quantize_map_convert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_auto_diffusion_ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_auto_diffusion_convert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_optimize_png8_ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_optimize_png8_convert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
