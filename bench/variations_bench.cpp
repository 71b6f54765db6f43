// Speed of the Variations dialog on a 4000 x 3000 layer of random opaque pixels: one paint of its
// nine thumbnails (tone range Shadows, so every sampled pixel goes through the luminance weight,
// captions and frames included) into a 1280 x 1024 surface, beside its peer in the same run, the
// same rows read from the layer's copy and sampled with no colour work (what any paint of the
// grid costs at least); and the copy the dialog takes as it opens, beside memcpy of the same
// bytes. Run by hand: build/bench/variations_bench.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "adjust/tones/adjust_dialogs.h"
#include "adjust/color/variations.h"
#include "bench_font.h"
#include "bench_store.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "image/records/images.h"
#include "image/records/rows.h"

namespace {

constexpr int32_t W = 4000, H = 3000;
int32_t bench_image = 0;

void start_scene() {
  if (bench_image) return;
  start_bench_store();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) std::abort();
  static SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 1024, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  use_screen_surface(screen);
  load_interface_font(bench_font_path());
  bench_image = create_image_depth(W, H, "variations", 72.0f, 0, color_model_rgb, 1);
  const int32_t layer = add_layer(bench_image, W, H, 255, 255, 255, 0);
  image_table[bench_image].current_layer = layer;
  std::vector<uint8_t> row(size_t(W) * 4);
  uint32_t state = 12345;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        state = state * 1664525u + 1013904223u;
        row[size_t(x) * 4 + c] = uint8_t(state >> 24);
      }
      row[size_t(x) * 4 + 3] = 0;
    }
    layer_put_row(bench_image, layer, 0, y, W - 1, row.data());
  }
  // The dialog's copy and thumbnail size, as image_variations makes them.
  vbuffer_alloc(variations_copy, int64_t(W) * H * 4, W * 4);
  variations_copy_width = W;
  for (int32_t y = 0; y < H; ++y) {
    layer_get_row(bench_image, layer, 0, y, W - 1, row.data());
    vbuffer_write(row.data(), int64_t(W) * 4, variations_copy, int64_t(y) * W * 4);
  }
  variations_thumbnail_size(W, H, variations_step, variations_thumb_width, variations_thumb_height);
  variations_tone = 1;
  variations_factors[0] = 1.2f;
}

void BM_VariationsPaint(benchmark::State& state) {
  start_scene();
  for (auto _ : state) paint_variations(10, 10, 600, 500);
  state.counters["thumbnail_px"] = double(variations_thumb_width) * variations_thumb_height;
}
BENCHMARK(BM_VariationsPaint)->Unit(benchmark::kMillisecond);

// The peer: the same sampled rows read from the copy, the pixels picked and nothing else.
void BM_VariationsSampleOnly(benchmark::State& state) {
  start_scene();
  std::vector<uint8_t> row(size_t(W) * 4), picked(size_t(variations_thumb_width) * 3);
  for (auto _ : state) {
    for (int32_t k = 0; k < 9; ++k)
      for (int32_t r = 0; r < variations_thumb_height; ++r) {
        vbuffer_read(variations_copy, int64_t(r) * variations_step * W * 4, row.data(), int64_t(W) * 4);
        for (int32_t c = 0; c < variations_thumb_width; ++c)
          std::memcpy(&picked[size_t(c) * 3], &row[size_t(c) * variations_step * 4], 3);
      }
    benchmark::DoNotOptimize(picked.data());
  }
}
BENCHMARK(BM_VariationsSampleOnly)->Unit(benchmark::kMillisecond);

// The copy taken as the dialog opens, beside memcpy of the same bytes.
void BM_VariationsOpeningCopy(benchmark::State& state) {
  start_scene();
  tvbufferhandle copy = 0;
  vbuffer_alloc(copy, int64_t(W) * H * 4, W * 4);
  const int32_t layer = image_table[bench_image].current_layer;
  for (auto _ : state)
    for (int32_t y = 0; y < H; ++y) {
      const uint8_t* row = adjust_dialog_row(bench_image, layer, 0, y, W - 1);
      vbuffer_write(row, int64_t(W) * 4, copy, int64_t(y) * W * 4);
    }
  vbuffer_free(copy);
}
BENCHMARK(BM_VariationsOpeningCopy)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheLayer(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(W) * H * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyOfTheLayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
