// Speed of the adjustments on a 4000 x 3000 layer of random opaque pixels: the OK pass of Levels at
// 8 and 16 bits (black 51, white 204, grey 1.3: ImageMagick's "-level 20%,80%,1.3") and of Curves
// (every channel's middle point moved), each the row procedure over every row through the layer's
// row reader and writer; memcpy of the same bytes as the floor; and, where MagickCore is found,
// ImageMagick's LevelImage ("20%,80%,1.3") on the same pixels on one thread (MAGICK_THREAD_LIMIT=1),
// each run on a fresh copy of an image made from memory before timing, the copy's time not counted,
// so nothing is read from a file. The figures: megapixels per second, and at the end the ratios
// to memcpy and to ImageMagick (goal: at least 5 x ImageMagick). Also the preview's latency: from
// a changed value to the first band re-composited and repainted, in a 1024 x 768 image window at
// the zoom that shows the whole picture (goal: under 100 ms). Hue and saturation (shift 10,
// saturation 150 %, value 120 %) and brightness and contrast (20, 30) OK passes on the 8-bit layer
// beside ImageMagick's ModulateImage ("100,150,120", one thread, the same copy rule; goal for hue:
// at least 2 x ImageMagick). A full render of a two-layer image whose top layer is a Normal raster
// layer, a Levels layer or a Hue and saturation layer, each beside the bottom layer alone: the
// megapixels per second that the top layer's own share of the render reaches.
// Run by hand: build/bench/adjust_bench.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef GAVRO_BENCH_MAGICK
#include <magick/MagickCore.h>
#endif

#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/tones/curves.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/levels.h"
#include "adjust/tones/live_preview.h"
#include "app/config/config_checker.h"
#include "app/config/settings_render.h"
#include "bench_store.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "liveeffects/liveeffects.h"
#include "os/memory.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t W = 4000, H = 3000;
std::vector<uint8_t> rgb;  // the pixels packed as RGB, for ImageMagick
int32_t images[2] = {};    // 8 and 16 bits
int32_t bench_window = 0;

int32_t make_image(int32_t bytes_per_channel) {
  const int32_t image = create_image_depth(W, H, "adjust", 72.0f, 0, color_model_rgb, bytes_per_channel);
  const int32_t layer = add_layer(image, W, H, 255, 255, 255, 0);
  const tlayerrecord* l = image_layer(image, layer);
  const int32_t bpp = image_table[image].bytes_per_pixel;
  std::vector<uint8_t> row(size_t(W) * bpp);
  uint32_t state = 12345;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      uint8_t* p = row.data() + size_t(x) * bpp;
      for (int32_t c = 0; c < 3; ++c) {
        state = state * 1664525u + 1013904223u;
        const uint8_t v = uint8_t(state >> 24);
        if (bytes_per_channel == 1) p[c] = v;
        else p[2 * c] = v, p[2 * c + 1] = v;
        if (bytes_per_channel == 1 && y < H) rgb[(size_t(y) * W + x) * 3 + c] = v;
      }
      p[bytes_per_channel == 1 ? 3 : 6] = 0;
      if (bytes_per_channel == 2) p[7] = 0;
    }
    vbuffer_write_row(0, y, W * bpp - 1, l->pixels, row.data());
  }
  return image;
}

void start_scene() {
  if (!start_bench_store()) return;
  rgb.resize(size_t(W) * H * 3);
  images[0] = make_image(1);
  images[1] = make_image(2);
}

void set_levels() {
  adjust_channel = 1;
  levels_black_in = 51, levels_white_in = 204, levels_grey = 1.3f, levels_black_out = 0, levels_white_out = 255;
}

void whole_pass(int32_t image, tadjustrowproc row) {
  for (int32_t y = 0; y < H; ++y) row(image, 1, 0, y, W - 1);
}

void report_mpx(benchmark::State& state) {
  state.counters["Mpx/s"] = benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_LevelsOk8(benchmark::State& state) {
  start_scene();
  set_levels();
  levels_prepare(images[0], 1);
  for (auto _ : state) whole_pass(images[0], levels_row8);
  report_mpx(state);
}
BENCHMARK(BM_LevelsOk8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LevelsOk16(benchmark::State& state) {
  start_scene();
  set_levels();
  for (auto _ : state) whole_pass(images[1], levels_row_deep);
  report_mpx(state);
}
BENCHMARK(BM_LevelsOk16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CurvesOk8(benchmark::State& state) {
  start_scene();
  curves_default_points();
  for (int32_t set = 0; set < 5; ++set) curves_points[set][1][1] = 160;
  curves_smoothing = 100;
  curves_prepare(images[0], 1);
  for (auto _ : state) whole_pass(images[0], curves_row);
  report_mpx(state);
}
BENCHMARK(BM_CurvesOk8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_HueOk8(benchmark::State& state) {
  start_scene();
  hue_shift = 10, hue_saturation = 150, hue_value = 120, hue_colorize = 0;
  for (auto _ : state) whole_pass(images[0], hue_row);
  report_mpx(state);
}
BENCHMARK(BM_HueOk8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ContrastOk8(benchmark::State& state) {
  start_scene();
  contrast_brightness = 20, contrast_amount = 30;
  contrast_prepare(images[0], 1);
  for (auto _ : state) whole_pass(images[0], contrast_row);
  report_mpx(state);
}
BENCHMARK(BM_ContrastOk8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The render scene: a bottom raster layer and above it a Normal raster layer, a Levels layer and a
// Hue and saturation layer, of which range(0) shows one (0: none).
int32_t render_image_number = 0;

int32_t bench_adjustment_layer(int32_t image, int32_t kind, const std::vector<int32_t>& settings) {
  const int32_t layer = add_layer(image, -1, -1, 255, 255, 255, 0);
  tlayerrecord* l = image_layer(image, layer);
  l->kind = layer_kind_adjustment;
  mem_alloc(l->effects, int64_t(sizeof(teffectrecord)));
  std::memset(l->effects, 0, sizeof(teffectrecord));
  l->effect_count = 1;
  teffectrecord& fx = l->effects[0];
  fx.kind = kind, fx.enabled = -1;
  fx.setting_count = int32_t(settings.size());
  mem_alloc(fx.settings, int64_t(settings.size()) * 4);
  std::memcpy(fx.settings, settings.data(), settings.size() * 4);
  install_liveeffect(image, layer, 1, kind);
  return layer;
}

void start_render_scene() {
  start_scene();
  if (render_image_number) return;
  adjust_layer_install_rows();
  const int32_t image = make_image(1);
  const int32_t top = add_layer(image, W, H, 255, 255, 255, 0);
  std::vector<uint8_t> row(size_t(W) * 4, 0);
  for (int32_t x = 0; x < W; ++x) row[size_t(x) * 4] = uint8_t(x), row[size_t(x) * 4 + 3] = uint8_t(x * 7);
  for (int32_t y = 0; y < H; ++y) vbuffer_write_row(0, y, W * 4 - 1, image_layer(image, top)->pixels, row.data());
  std::vector<int32_t> levels(262, 0);
  uint8_t table[256];
  levels_table(51, 204, 1.3f, 0, 255, table);
  for (int32_t i = 0; i < 256; ++i) levels[size_t(i)] = table[i];
  levels[261] = 1;
  bench_adjustment_layer(image, adjust_kind_levels, levels);
  bench_adjustment_layer(image, adjust_kind_hue, {10, 150, 120, 0});
  render_image_number = image;
}

void BM_RenderTopLayer(benchmark::State& state) {
  start_render_scene();
  const int32_t image = render_image_number;
  for (int32_t l = 2; l <= 4; ++l) image_layer(image, l)->visible = l == state.range(0) + 1 ? -1 : 0;
  for (auto _ : state) {
    invalidate_image(image);
    waitwhilerender(image);
  }
  const char* names[4] = {"bottom alone", "Normal raster", "Levels layer", "Hue layer"};
  state.SetLabel(names[state.range(0)]);
  report_mpx(state);
}
BENCHMARK(BM_RenderTopLayer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The floor: copying the layer's bytes (range(0): 1 the 8-bit layer's size, 2 the 16-bit one's).
void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = size_t(W) * H * 4 * size_t(state.range(0));
  std::vector<uint8_t> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
  report_mpx(state);
}
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#ifdef GAVRO_BENCH_MAGICK
// ImageMagick on one thread, started once.
void magick_start() {
  static const bool started = [] {
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    MagickCoreGenesis("adjust_bench", MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
    return true;
  }();
  (void)started;
}

void BM_MagickLevel(benchmark::State& state) {
  start_scene();
  static Image* source = [] {
    magick_start();
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(W, H, "RGB", CharPixel, rgb.data(), exception);
    DestroyExceptionInfo(exception);
    if (!image) std::abort();
    return image;
  }();
  for (auto _ : state) {
    state.PauseTiming();
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* copy = CloneImage(source, 0, 0, MagickTrue, exception);
    // Touch every pixel so the copy is made before the clock runs again.
    if (!copy || !GetAuthenticPixels(copy, 0, 0, W, H, exception)) std::abort();
    SyncAuthenticPixels(copy, exception);
    state.ResumeTiming();
    if (LevelImage(copy, "20%,80%,1.3") != MagickTrue) std::abort();
    state.PauseTiming();
    DestroyImage(copy);
    DestroyExceptionInfo(exception);
    state.ResumeTiming();
  }
  report_mpx(state);
}
BENCHMARK(BM_MagickLevel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MagickModulate(benchmark::State& state) {
  start_scene();
  magick_start();
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* source = ConstituteImage(W, H, "RGB", CharPixel, rgb.data(), exception);
  if (!source) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    Image* copy = CloneImage(source, 0, 0, MagickTrue, exception);
    if (!copy || !GetAuthenticPixels(copy, 0, 0, W, H, exception)) std::abort();
    SyncAuthenticPixels(copy, exception);
    state.ResumeTiming();
    if (ModulateImage(copy, "100,150,120") != MagickTrue) std::abort();
    state.PauseTiming();
    DestroyImage(copy);
    state.ResumeTiming();
  }
  DestroyImage(source);
  DestroyExceptionInfo(exception);
  report_mpx(state);
}
BENCHMARK(BM_MagickModulate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

// The preview's scene: a 1280 x 1024 screen, the 8-bit image in a 1024 x 768 window at the zoom
// that shows it whole (one pixel of four), rendered once.
void start_preview_scene() {
  start_scene();
  if (bench_window) return;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) std::abort();
  static SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 1024, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  use_screen_surface(screen);
  build_add_table();
  desktop_area = {0, 19, 1279, 1004};
  maximize_area = desktop_area;
  window_objects_setup();
  view_settings_defaults();
  image_background = 1;
  build_checker_rows();
  const int32_t image = images[0];
  image_table[image].zoom = -4;
  invalidate_image(image);
  waitwhilerender(image);
  bench_window = create_window(100, 60, 1123, 827, "", image_window_flags());
  image_table[image].window = bench_window;
  set_image_window_procs(bench_window, image);
  begin_objects();
  add_image_window_objects(image);
  end_objects(bench_window);
  redraw_window(bench_window);
}

// From a changed value to the first band re-composited and repainted (the write-back of the last
// pass included), wall time.
void BM_PreviewFirstBand(benchmark::State& state) {
  start_preview_scene();
  const int32_t image = images[0];
  set_levels();
  preview_begin(image, levels_row8, levels_prepare, 0);
  preview_watch(&levels_black_in, 1);
  int32_t toggle = 0;
  for (auto _ : state) {
    levels_black_in = (toggle ^= 1) ? 51 : 60;
    preview_check_watches();
    preview_state.pending = -1;
    const int32_t top = preview_state.box_y1;
    do preview_render();
    while (preview_state.pending && (preview_state.band_start == top || preview_state.changed));
  }
  preview_end(-1);
  state.SetLabel("box " + std::to_string(preview_state.box_width) + " x " + std::to_string(preview_state.box_height));
}
BENCHMARK(BM_PreviewFirstBand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ratios of the last runs, printed at the end.
class tcollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds[r.benchmark_name()] = r.cpu_accumulated_time / double(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
};

double find(const std::map<std::string, double>& s, const std::string& prefix) {
  for (const auto& [name, t] : s)
    if (name.rfind(prefix, 0) == 0) return t;
  return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tcollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double magick = find(reporter.seconds, "BM_MagickLevel");
  const double copy8 = find(reporter.seconds, "BM_Memcpy/1"), copy16 = find(reporter.seconds, "BM_Memcpy/2");
  const double modulate = find(reporter.seconds, "BM_MagickModulate");
  for (const char* ours : {"BM_HueOk8", "BM_ContrastOk8"}) {
    const double t = find(reporter.seconds, ours);
    if (t <= 0) continue;
    std::printf("%-14s %8.1f Mpx/s  %5.2f x memcpy time", ours, double(W) * H / t / 1e6, copy8 > 0 ? t / copy8 : 0.0);
    if (modulate > 0) std::printf("  %5.2f x ImageMagick's modulate speed", modulate / t);
    std::printf("\n");
  }
  const double bottom = find(reporter.seconds, "BM_RenderTopLayer/0");
  for (int32_t k = 1; k <= 3; ++k) {
    const double t = find(reporter.seconds, "BM_RenderTopLayer/" + std::to_string(k));
    const char* names[4] = {"", "Normal raster layer", "Levels layer", "Hue layer"};
    if (t > bottom && bottom > 0) std::printf("%-20s %8.1f Mpx/s of its own share of the render\n", names[k], double(W) * H / (t - bottom) / 1e6);
  }
  for (const char* ours : {"BM_LevelsOk8", "BM_LevelsOk16", "BM_CurvesOk8"}) {
    const double t = find(reporter.seconds, ours);
    if (t <= 0) continue;
    const double floor = std::string(ours) == "BM_LevelsOk16" ? copy16 : copy8;
    std::printf("%-14s %8.1f Mpx/s  %5.2f x memcpy time", ours, double(W) * H / t / 1e6, floor > 0 ? t / floor : 0.0);
    if (magick > 0) std::printf("  %5.2f x ImageMagick's speed", magick / t);
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
