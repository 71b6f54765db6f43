// Speed of the layer styles: full renders of a 4000 x 3000 image whose one layer (a field of
// random colours with an opaque disc of radius 1000 and every transparency round it) carries one
// style at a time (none, drop shadow size 50, outer glow, bevel, stroke 3, colour overlay), so each
// style's cost is its row's time less the plain one's, in the same run; the drop shadow's whole
// preparation at size 50 and 300 beside `vips_gaussblur` of the same 4000 x 3000 plane at sigma 5
// and 30 on one thread (the tails cut at 0.5 / 255 as ours are); and the re-preparation of a
// 100 x 100 rectangle after a dab (goal: under 16 ms). Figures: ms per iteration. Run by hand:
// build/bench/styles_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench_images.h"
#include "bench_styled.h"
#include "bench_vips.h"
#include "image/records/rows.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/memory.h"

namespace {

// The styled image, made once: one layer over nothing.
int32_t styled_image() {
  static int32_t image = 0;
  if (image) return image;
  start_store();
  image = make_styled_image();
  return image;
}

// The layer's effect list becomes this one effect (none for kind 0), prepared over the layer.
void set_style(int32_t image, int32_t kind, const std::vector<int32_t>& settings) {
  free_layer_effects(image, 1);
  if (kind == 0) return;
  tlayerrecord* l = image_layer(image, 1);
  mem_alloc(l->effects, int64_t(sizeof(teffectrecord)));
  l->effects[0] = teffectrecord{};
  l->effects[0].kind = kind;
  l->effects[0].enabled = -1;
  mem_alloc(l->effects[0].settings, int64_t(settings.size()) * 4);
  std::memcpy(l->effects[0].settings, settings.data(), settings.size() * 4);
  l->effects[0].setting_count = int32_t(settings.size());
  l->effect_count = 1;
  install_liveeffect(image, 1, 1, kind);
  if (l->effects[0].prepare) l->effects[0].prepare(image, 1, 1, 0, 0, W - 1, H - 1);
}

void render_with(benchmark::State& state, int32_t kind, std::vector<int32_t> settings) {
  const int32_t image = styled_image();
  set_style(image, kind, settings);
  for (auto _ : state) render_whole(image);
  free_layer_effects(image, 1);
}

BENCHMARK_CAPTURE(render_with, plain, 0, {})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(render_with, drop_shadow_50, style_kind_drop_shadow, {1, 0, 0, 0, 50, 75, 0, 0, 5, 225})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(render_with, outer_glow, style_kind_outer_glow, {1, 255, 255, 0, 50, 100, 0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(render_with, bevel, style_kind_bevel, {5, 45, 50, 75})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(render_with, stroke_3, style_kind_stroke, {3, 100, 255, 0, 0, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(render_with, color_overlay, style_kind_color_overlay, {0, 128, 255, 50})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The drop shadow's plane made again for the whole layer at the size (its table kept).
void prepare_whole(benchmark::State& state) {
  const int32_t image = styled_image();
  const int32_t size = int32_t(state.range(0));
  set_style(image, style_kind_drop_shadow, {1, 0, 0, 0, size, 75, 0, 0, 5, 225});
  for (auto _ : state) {
    tvbufferhandle plane = get_effect_param(image, 1, 1, style_entry_plane);
    vbuffer_free(plane);
    set_effect_param(image, 1, 1, style_entry_plane, 0);
    effect_dropshadow_prepare(image, 1, 1, 0, 0, W - 1, H - 1);
  }
  free_layer_effects(image, 1);
}
BENCHMARK(prepare_whole)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 100 x 100 dab's rectangle prepared again, its margin included.
void prepare_after_dab(benchmark::State& state) {
  const int32_t image = styled_image();
  set_style(image, style_kind_drop_shadow, {1, 0, 0, 0, 50, 75, 0, 0, 5, 225});
  for (auto _ : state) effect_dropshadow_prepare(image, 1, 1, 1950, 450, 2049, 549);
  free_layer_effects(image, 1);
}
BENCHMARK(prepare_after_dab)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef GAVRO_BENCH_VIPS
// The same plane (the layer's transparency bytes) through vips_gaussblur at sigma size / 10.
void vips_plane(benchmark::State& state) {
  start_vips("styles_bench");
  const int32_t image = styled_image();
  std::vector<uint8_t> plane(size_t(W) * H), row(size_t(W) * 4);
  for (int32_t y = 0; y < H; ++y) {
    layer_get_row(image, 1, 0, y, W - 1, row.data());
    for (int32_t x = 0; x < W; ++x) plane[size_t(y) * W + x] = row[size_t(x) * 4 + 3];
  }
  const double sigma = double(state.range(0)) / 10.0;
  for (auto _ : state) vips_blur_once(plane, W, H, 1, sigma);
}
BENCHMARK(vips_plane)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
