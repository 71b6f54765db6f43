// Undo store: what recording and taking back a step of a whole 4000 x 3000 8-bit RGB layer costs,
// as a pixel step (kind 1: over the whole layer, which is kept as a clone of its buffer, and over
// the layer less a one-pixel border, which goes row by row through the store's row reader and
// writer) and as a whole-layer step (kind 5, a clone of the buffer), against memcpy of the same
// 48 MB in the same run, and against a copy into memory fresh from the system; at the default
// memory limit of 64 MB (the layer and its copy do not fit: pages go to the swap file) and at 1 GB.
// Run by hand: build/bench/undo_bench (the swap file goes to a private temporary folder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/tempfolder.h"

namespace {

constexpr int32_t width = 4000, height = 3000;
constexpr int64_t layer_bytes = int64_t(width) * height * 4;

// A store with the limit in megabytes and an image whose layer has every page written.
int32_t start(int32_t megabytes) {
  static std::string folder = [] {
    char name[] = "/tmp/gavro_undo_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  init_lookup_tables();
  vbuffer_defaults();
  max_memory_use = megabytes;
  if (!vbuffer_init()) std::abort();
  image_init();
  const int32_t image = create_image(width, height, "bench", 72.0f, 2, color_model_rgb);
  std::vector<uint8_t> row(size_t(width) * 4);
  const tvbufferhandle pixels = image_layer(image, 1)->pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = uint8_t(x * 7 + y);
    vbuffer_write(row.data(), int64_t(row.size()), pixels, int64_t(y) * width * 4);
  }
  return image;
}

void stop(int32_t image) {
  free_image(image);
  vbuffer_done();
  remove_private_temp_folder();
}

void BM_Memcpy48MB(benchmark::State& state) {
  std::vector<uint8_t> source(static_cast<size_t>(layer_bytes), 1), target(static_cast<size_t>(layer_bytes), 2);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * layer_bytes);
}
BENCHMARK(BM_Memcpy48MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same copy into memory the process has just asked for, in blocks of one page of the store
// (262144 bytes), as a step's buffer gets it: the first touch of each block costs the system's
// page faults.
void BM_MemcpyFreshPages48MB(benchmark::State& state) {
  std::vector<uint8_t> source(static_cast<size_t>(layer_bytes), 1);
  const size_t blocks = static_cast<size_t>(layer_bytes / vbuffer_page_size);
  std::vector<uint8_t*> target(blocks);
  for (auto _ : state) {
    for (size_t b = 0; b < blocks; ++b) {
      target[b] = static_cast<uint8_t*>(std::malloc(vbuffer_page_size));
      std::memcpy(target[b], source.data() + b * vbuffer_page_size, vbuffer_page_size);
    }
    benchmark::ClobberMemory();
    state.PauseTiming();
    for (uint8_t* p : target) std::free(p);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blocks) * vbuffer_page_size);
}
BENCHMARK(BM_MemcpyFreshPages48MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps measured (arg 1 of the benchmarks below).
enum tstep : int32_t { whole_layer_pixels, pixel_rows, layer_clone };

bool record(int32_t image, int32_t step) {
  const int32_t border = step == pixel_rows ? 1 : 0;
  return undo_add_rect(image, 1, step == layer_clone ? undo_kind_layer_replaced : undo_kind_pixels, border, border,
                       width - 1 - border, height - 1 - border, "bench");
}

// Recording the step (arg 0: the limit in MB, arg 1: the step); the history is cleared untimed.
void BM_Record(benchmark::State& state) {
  const int32_t image = start(int32_t(state.range(0)));
  const int32_t step = int32_t(state.range(1));
  for (auto _ : state) {
    if (!record(image, step)) state.SkipWithError("refused");
    state.PauseTiming();
    undo_clear(image);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * layer_bytes);
  stop(image);
}
BENCHMARK(BM_Record)
    ->ArgsProduct({{64, 1024}, {whole_layer_pixels, pixel_rows, layer_clone}})
    ->ArgNames({"limit_MB", "step"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Taking the step back with undo_step; the step is recorded untimed.
void BM_UndoStep(benchmark::State& state) {
  const int32_t image = start(int32_t(state.range(0)));
  const int32_t step = int32_t(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    if (!record(image, step)) state.SkipWithError("refused");
    state.ResumeTiming();
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * layer_bytes);
  stop(image);
}
BENCHMARK(BM_UndoStep)
    ->ArgsProduct({{64, 1024}, {whole_layer_pixels, pixel_rows, layer_clone}})
    ->ArgNames({"limit_MB", "step"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
