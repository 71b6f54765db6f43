// Selections on a 4000 x 3000 8-bit RGB layer: the magic wand and the fill can (tolerance 0 and
// 32) over a region that covers most of the layer (a field of 3600 x 2600 pixels inside a frame of
// colours that no fill reaches: one grey for tolerance 0, greys 8 apart for 32), and grow and
// shrink of a whole-image selection twice (10 pixels), in megapixels a second beside memcpy of the
// same bytes in the same run. The fill can is timed twice: its fill of the layer alone (what
// vips_draw_flood does to its image), and its whole command, which adds the undo step (the whole
// layer: the filled box is most of it; the rows of pages the fill rewrites are taken over, the
// others copied) and the re-render of the filled box; a whole-layer copy step and the re-render
// (of the field as it was, and after it took another colour) are also timed alone. Both tools are also clicked as a user clicks them, on the image rendered
// whole before, with the undo and its re-render between the clicks. Where libvips is found,
// vips_draw_flood (equal colours, on warm memory) and vips_morph (the same disc, on a 0/255 plane)
// run beside them on one thread. Run by hand: build/bench/selection_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "gui/surface/lookup_tables.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "image/records/rows.h"
#include "layers/selection/floodfill.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/tempfolder.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "bench_vips.h"

namespace {

constexpr int32_t width = 4000, height = 3000;
constexpr int64_t pixels = int64_t(width) * height;

constexpr int32_t frame = 200;
constexpr int64_t field_pixels = int64_t(width - 2 * frame) * (height - 2 * frame);

// The field's grey at (x, y): one grey, or greys 100..107 (a summed distance of at most 21).
uint8_t field_grey(int32_t x, int32_t y, bool varied) { return uint8_t(varied ? 100 + (x + y) % 8 : 100); }

// A store of 2 GB and an image whose layer is the field in a frame of noise 200 pixels wide, each
// frame grey at least 53 from every field grey (a summed distance of 159).
int32_t start(bool varied = false) {
  static std::string folder = [] {
    char name[] = "/tmp/gavro_selection_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  init_lookup_tables();
  vbuffer_defaults();
  max_memory_use = 2048;
  if (!vbuffer_init()) std::abort();
  image_init();
  active_colors_init();
  set_active_color_rgb(1, 250, 10, 10);
  const int32_t image = create_image(width, height, "bench", 72.0f, 2, color_model_rgb);
  std::mt19937 rng(7);
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const bool in_frame = x < frame || y < frame || x >= width - frame || y >= height - frame;
      const uint8_t v = in_frame ? uint8_t(160 + rng() % 96) : field_grey(x, y, varied);
      uint8_t* p = row.data() + size_t(x) * 4;
      p[0] = p[1] = p[2] = v;
      p[3] = 0;
    }
    vbuffer_write(row.data(), int64_t(row.size()), image_layer(image, 1)->pixels, int64_t(y) * width * 4);
  }
  return image;
}

void stop(int32_t image) {
  free_image(image);
  vbuffer_done();
  remove_private_temp_folder();
}

void BM_MemcpyLayer(benchmark::State& state) {
  const size_t bytes = size_t(pixels) * size_t(state.range(0));
  std::vector<uint8_t> source(bytes, 1), target(bytes, 2);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] = benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyLayer)->Arg(4)->Arg(1)->ArgName("bytes_per_pixel")->Unit(benchmark::kMillisecond)->UseRealTime();

void floodfill_settings(int32_t tolerance) {
  tool_fuzziness = tolerance;
  fill_ignore_transparency = 0;
  fill_antialias = 0;
  selection_mode = 1;
}

void field_rate(benchmark::State& state) {
  state.counters["Mpx/s"] =
      benchmark::Counter(double(field_pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// arg 0: mode (1 fill can, 2 wand), arg 1: tolerance (0 on one grey, else on the varied field).
void BM_Floodfill(benchmark::State& state) {
  const int32_t tolerance = int32_t(state.range(1));
  const int32_t image = start(tolerance > 0);
  const int32_t mode = int32_t(state.range(0));
  floodfill_settings(tolerance);
  // One fill and its undo before timing, as vips_draw_flood's image is made before its timing: the
  // first fill takes fresh memory from the system for its undo step and its bit rows (on these
  // machines well over 0.5 s, which the benchmark would then report as the figure).
  {
    floodfill(image, 1, width / 2, height / 2, mode);
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
  }
  for (auto _ : state) {
    floodfill(image, 1, width / 2, height / 2, mode);
    state.PauseTiming();
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
    state.ResumeTiming();
  }
  field_rate(state);
  // A check that the field was filled, not a single pixel: the layer's middle row.
  std::vector<uint8_t> row(size_t(width) * 4);
  floodfill(image, 1, width / 2, height / 2, mode);
  if (mode == floodfill_fill_can) {
    vbuffer_read(image_layer(image, 1)->pixels, int64_t(height / 2) * width * 4, row.data(), int64_t(row.size()));
    state.counters["filled_in_row"] = double(std::count(row.begin(), row.end(), uint8_t(250)));
  } else {
    selection_get_row(image, 0, height / 2, width - 1, row.data());
    state.counters["filled_in_row"] = double(std::count(row.begin(), row.begin() + width, uint8_t(255)));
  }
  stop(image);
}
BENCHMARK(BM_Floodfill)
    ->ArgsProduct({{floodfill_fill_can, floodfill_magic_wand}, {0, 32}})
    ->ArgNames({"mode", "tolerance"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A click of the fill can or the wand (tolerance 0) in the middle of the field of an image shown
// once before, as a user clicks it: the image is rendered whole first, so its composite holds the
// field. Timed: the command with its step and, for the fill can, the re-render of the filled box;
// its undo and the re-render after it go between, untimed. arg: mode (1 fill can, 2 wand).
void BM_ClickOnShownImage(benchmark::State& state) {
  const int32_t image = start();
  const int32_t mode = int32_t(state.range(0));
  floodfill_settings(0);
  const auto show = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    invalidate_image_rect(image, x1, y1, x2, y2, y2 - y1 + 1);
    waitwhilerender(image);
  };
  const auto undo = [&] {
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
    if (x1 <= x2 && y1 <= y2) show(x1, y1, x2, y2);
  };
  show(0, 0, width - 1, height - 1);
  floodfill(image, 1, width / 2, height / 2, mode);  // the first click's fresh memory, untimed
  undo();
  for (auto _ : state) {
    floodfill(image, 1, width / 2, height / 2, mode);
    state.PauseTiming();
    undo();
    state.ResumeTiming();
  }
  field_rate(state);
  stop(image);
}
BENCHMARK(BM_ClickOnShownImage)
    ->Arg(floodfill_fill_can)
    ->Arg(floodfill_magic_wand)
    ->ArgName("mode")
    ->Iterations(40)  // each with a re-render untimed: a count of its own would take minutes
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The fill can's fill of the layer alone, without its step and re-render: the same work as
// vips_draw_flood on its image. The field goes back between runs, untimed. arg: tolerance.
void BM_FillCanPixels(benchmark::State& state) {
  const int32_t tolerance = int32_t(state.range(0));
  const int32_t image = start(tolerance > 0);
  floodfill_settings(tolerance);
  const tvbufferhandle layer = image_layer(image, 1)->pixels;
  std::vector<uint8_t> field(size_t(pixels) * 4);
  const int32_t row_bytes = width * 4;
  for (int32_t y = 0; y < height; ++y) vbuffer_read_row(0, y, row_bytes - 1, layer, field.data() + size_t(y) * row_bytes);
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  for (auto _ : state) {
    floodfill_pixels(image, 1, width / 2, height / 2, x1, y1, x2, y2);
    state.PauseTiming();
    if (x1 > x2) std::abort();  // nothing filled: the field did not come back
    for (int32_t y = y1; y <= y2; ++y)
      vbuffer_write_row(0, y, row_bytes - 1, layer, field.data() + size_t(y) * row_bytes);
    state.ResumeTiming();
  }
  field_rate(state);
  floodfill_pixels(image, 1, width / 2, height / 2, x1, y1, x2, y2);
  std::vector<uint8_t> row(size_t(width) * 4);
  vbuffer_read(layer, int64_t(height / 2) * width * 4, row.data(), int64_t(row.size()));
  state.counters["filled_in_row"] = double(std::count(row.begin(), row.end(), uint8_t(250)));
  stop(image);
}
BENCHMARK(BM_FillCanPixels)->Arg(0)->Arg(32)->ArgName("tolerance")->Unit(benchmark::kMillisecond)->UseRealTime();

// The two parts of the fill can's command that are not the fill: arg 0 the undo step of the whole
// layer copied page by page (the most the command's step costs), arg 1 the re-render of the
// filled box (the field) as it was, arg 2 its re-render after the field took another colour (as
// after a fill, or its undo: every row of the composite changes), the field's rows written between
// the renders, untimed.
void BM_FillCanOverhead(benchmark::State& state) {
  const int32_t image = start();
  const int64_t what = state.range(0);
  const tvbufferhandle layer = image_layer(image, 1)->pixels;
  std::vector<uint8_t> fields[2] = {std::vector<uint8_t>(size_t(width - 2 * frame) * 4)};
  fields[1] = fields[0];
  for (size_t i = 0; i < fields[0].size(); i += 4) {
    std::memset(&fields[0][i], field_grey(0, 0, false), 3);
    fields[1][i] = 250, fields[1][i + 1] = fields[1][i + 2] = 10;
  }
  int32_t colour = 0;
  for (auto _ : state) {
    if (what == 2) {
      state.PauseTiming();
      colour ^= 1;
      for (int32_t y = frame; y < height - frame; ++y)
        vbuffer_write_row(frame * 4, y, (width - frame) * 4 - 1, layer, fields[colour].data());
      state.ResumeTiming();
    }
    if (what != 0) {
      invalidate_image_rect(image, frame, frame, width - frame - 1, height - frame - 1, height - 2 * frame);
      waitwhilerender(image);
      continue;
    }
    undo_add_rect(image, 1, undo_kind_pixels, 0, 0, width - 1, height - 1, "fill");
    state.PauseTiming();
    undo_clear(image);
    state.ResumeTiming();
  }
  field_rate(state);
  stop(image);
}
BENCHMARK(BM_FillCanOverhead)->Arg(0)->Arg(1)->Arg(2)->ArgName("render")->Unit(benchmark::kMillisecond)->UseRealTime();

// Grow (arg 1) or shrink (arg 0) of a whole-image selection, twice: 10 pixels.
void BM_GrowShrinkTwice(benchmark::State& state) {
  const int32_t image = start();
  selectall(image);
  const bool grow = state.range(0) != 0;
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) (grow ? selection_grow : selection_shrink)(image, 0, false);
    state.PauseTiming();
    undo_clear(image);
    state.ResumeTiming();
  }
  state.counters["Mpx/s"] = benchmark::Counter(2.0 * double(pixels) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  stop(image);
}
BENCHMARK(BM_GrowShrinkTwice)->Arg(1)->Arg(0)->ArgName("grow")->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef GAVRO_BENCH_VIPS
// libvips on one thread, without its cache of operations (a repeated call would hand back the
// first result).
void start_vips_uncached() {
  start_vips("selection_bench");
  vips_cache_set_max(0);
}

// vips_draw_flood of the equal-colour field (tolerance 0) in place, on one thread.
void BM_VipsDrawFlood(benchmark::State& state) {
  start_vips_uncached();
  std::vector<uint8_t> rgb(size_t(pixels) * 3);
  std::mt19937 rng(7);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const bool in_frame = x < frame || y < frame || x >= width - frame || y >= height - frame;
      const uint8_t v = in_frame ? uint8_t(160 + rng() % 96) : field_grey(x, y, false);
      std::memset(rgb.data() + (size_t(y) * width + x) * 3, v, 3);
    }
  double ink[3] = {250, 10, 10};
  std::vector<uint8_t> pixels_drawn;
  for (auto _ : state) {
    // A fresh copy each time: the drawing changes the memory the image stands on.
    state.PauseTiming();
    pixels_drawn = rgb;
    VipsImage* canvas =
        vips_image_new_from_memory(pixels_drawn.data(), pixels_drawn.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    state.ResumeTiming();
    if (!canvas || vips_draw_flood(canvas, ink, 3, width / 2, height / 2, "equal", TRUE, nullptr)) std::abort();
    state.PauseTiming();
    g_object_unref(canvas);
    state.ResumeTiming();
  }
  state.counters["filled_in_row"] =
      double(std::count(pixels_drawn.begin() + (height / 2) * width * 3, pixels_drawn.begin() + (height / 2 + 1) * width * 3,
                        uint8_t(250)));
  field_rate(state);
}
BENCHMARK(BM_VipsDrawFlood)->Unit(benchmark::kMillisecond)->UseRealTime();

// vips_morph with the radius-5 disc, twice, of a plane of 255 with a few holes (arg 1 dilate,
// 0 erode), written to memory.
void BM_VipsMorphTwice(benchmark::State& state) {
  start_vips_uncached();
  std::vector<uint8_t> plane(size_t(pixels), 255);
  for (size_t i = 0; i < plane.size(); i += 9973) plane[i] = 0;
  VipsImage* disc = vips_image_new_matrix(11, 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) *VIPS_MATRIX(disc, x, y) = (x - 5) * (x - 5) + (y - 5) * (y - 5) <= 25 ? 255 : 128;
  const VipsOperationMorphology how =
      state.range(0) != 0 ? VIPS_OPERATION_MORPHOLOGY_DILATE : VIPS_OPERATION_MORPHOLOGY_ERODE;
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_memory(plane.data(), plane.size(), width, height, 1, VIPS_FORMAT_UCHAR);
    VipsImage *once = nullptr, *twice = nullptr;
    if (vips_morph(in, &once, disc, how, nullptr) || vips_morph(once, &twice, disc, how, nullptr)) std::abort();
    vips_take_output(twice);
    g_object_unref(once);
    g_object_unref(in);
  }
  state.counters["Mpx/s"] = benchmark::Counter(2.0 * double(pixels) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  g_object_unref(disc);
}
BENCHMARK(BM_VipsMorphTwice)->Arg(1)->Arg(0)->ArgName("dilate")->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
