// Selections on a 4000 x 3000 8-bit RGB layer: the magic wand and the fill can (tolerance 0 and
// 32) over a region that covers most of the layer (a field of near colours with a noisy frame),
// and grow and shrink of a whole-image selection twice (10 pixels), in megapixels a second beside
// memcpy of the same bytes in the same run. The fill can's time includes the re-render it ends
// with. Run by hand: build/bench/selection_bench.
#include <benchmark/benchmark.h>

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
#include "layers/floodfill.h"
#include "layers/selection.h"
#include "os/tempfolder.h"

namespace {

constexpr int32_t width = 4000, height = 3000;
constexpr int64_t pixels = int64_t(width) * height;

// A store of 1 GB and an image whose layer is a field of greys 100..103 in a frame of noise 200
// pixels wide.
int32_t start() {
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
      const bool frame = x < 200 || y < 200 || x >= width - 200 || y >= height - 200;
      const uint8_t v = frame ? uint8_t(rng()) : uint8_t(100 + (x + y) % 4);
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

// arg 0: mode (1 fill can, 2 wand), arg 1: tolerance.
void BM_Floodfill(benchmark::State& state) {
  const int32_t image = start();
  const int32_t mode = int32_t(state.range(0));
  tool_fuzziness = int32_t(state.range(1));
  fill_ignore_transparency = 0;
  fill_antialias = 0;
  selection_mode = 1;
  for (auto _ : state) {
    floodfill(image, 1, width / 2, height / 2, mode);
    state.PauseTiming();
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
    state.ResumeTiming();
  }
  state.counters["Mpx/s"] = benchmark::Counter(double(width - 400) * double(height - 400) *
                                                   double(state.iterations()) / 1e6,
                                               benchmark::Counter::kIsRate);
  stop(image);
}
BENCHMARK(BM_Floodfill)
    ->ArgsProduct({{floodfill_fill_can, floodfill_magic_wand}, {0, 32}})
    ->ArgNames({"mode", "tolerance"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

}  // namespace
