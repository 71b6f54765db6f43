// Speed of joining layers on one core: nine merges down through a 10-layer 4000 x 3000 image (the
// bottom layer opaque, the nine above it with pixels of every transparency, all Normal at 50 % or
// all Multiply) at 8 bits, 16 bits and HDR, beside a full render of the same image by the
// compositor and memcpy of one layer's bytes in the same run; and Flatten layers of the image.
// Figures: "merge Mpx/s" (layer megapixels merged per second), "layer Mpix/s" (layer megapixels
// composited per second) and "Mpx/s" of memcpy; a 4000 x 3000 layer is 12 Mpx.
// The merges are the bare merge of the paint stroke (no history step). Run by hand:
// build/bench/layers_bench (the swap file goes to a private temporary folder).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_images.h"
#include "image/documents/image_close.h"
#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "image/undo/undo_store.h"
#include "layers/stack/merge.h"

namespace {

int32_t blend_of(int64_t mode) { return mode == 0 ? blend_normal : blend_multiply; }
int32_t transparency_of(int64_t mode) { return mode == 0 ? 127 : 0; }

// Nine merges down, the image made anew (untimed) for each round. Order 0 merges from the top (each
// layer onto one with pixels of every transparency, the partly transparent rule); order 1 merges
// layer 2 onto the bottom layer nine times (each layer onto opaque pixels, as the compositor lays
// each layer onto the composite of an opaque base).
void BM_NineMerges(benchmark::State& state) {
  const int32_t depth = static_cast<int32_t>(state.range(0));
  const bool from_top = state.range(2) == 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t image = ten_layers(depth, blend_of(state.range(1)), transparency_of(state.range(1)));
    state.ResumeTiming();
    for (int32_t top = layer_count; top >= 2; --top) mergelayer_rect(image, from_top ? top : 2, 0, 0, W - 1, H - 1);
    state.PauseTiming();
    free_image(image);
    state.ResumeTiming();
  }
  const double merged = static_cast<double>(state.iterations()) * (layer_count - 1) * layer_mpx;
  state.counters["merge Mpx/s"] = benchmark::Counter(merged, benchmark::Counter::kIsRate);
  state.SetLabel(std::string(depths[depth].name) + (from_top ? " from the top" : " onto the bottom"));
}
BENCHMARK(BM_NineMerges)->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The compositor's full render of the same 10-layer image.
void BM_RenderTenLayers(benchmark::State& state) {
  const int32_t depth = static_cast<int32_t>(state.range(0));
  const int32_t image = ten_layers(depth, blend_of(state.range(1)), transparency_of(state.range(1)));
  render_whole(image);  // composites made and every page in memory before timing
  for (auto _ : state) render_whole(image);
  const double composited = static_cast<double>(state.iterations()) * layer_count * layer_mpx;
  state.counters["layer Mpix/s"] = benchmark::Counter(composited, benchmark::Counter::kIsRate);
  state.SetLabel(depths[depth].name);
  free_image(image);
}
BENCHMARK(BM_RenderTenLayers)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Flatten layers of the 10-layer image (a render, the copy of the composite, the history's whole
// image step and the freeing of ten layers).
void BM_FlattenTenLayers(benchmark::State& state) {
  const int32_t depth = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t image = ten_layers(depth, blend_normal, 127);
    state.ResumeTiming();
    flattenlayers(image, false);
    state.PauseTiming();
    undo_clear(image);
    free_image(image);
    state.ResumeTiming();
  }
  state.SetLabel(depths[depth].name);
}
BENCHMARK(BM_FlattenTenLayers)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// memcpy of one layer's bytes at the depth between two blocks in memory.
void BM_MemcpyOfALayer(benchmark::State& state) {
  const tdepth& d = depths[state.range(0)];
  std::vector<uint8_t> from(static_cast<size_t>(W) * H * d.bpp, 1), to(from.size(), 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * layer_mpx, benchmark::Counter::kIsRate);
  state.SetLabel(d.name);
}
BENCHMARK(BM_MemcpyOfALayer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
