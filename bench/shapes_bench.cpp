// Speed of the gradient and the layer fill on one 4000 x 3000 8-bit RGB layer, in pixels a second
// beside memcpy of the layer's bytes in the same run: the linear, circular (a radius that covers
// the image) and angle kinds, and layer_fill_rect of the whole layer at 100 % and 50 %. Also the
// blur of a 4000 x 3000 8-bit plane at radius 40, and where libvips is installed vips_gaussblur of
// the same plane at sigma 4 on one thread (the goal: not slower). Run by hand:
// build/bench/shapes_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/gradients.h"
#include "bench_images.h"
#include "image/kernels/plane_blur.h"
#include "image/records/rows.h"
#include "tools/shapes/fills.h"
#include "tools/shapes/gradient_fill.h"

#include "bench_vips.h"

namespace {

// The image of one random opaque layer, made once for the whole run.
int32_t random_image() {
  static int32_t image = 0;
  if (image) return image;
  start_store();
  active_colors_init();
  image = create_image_depth(W, H, "shapes", 72.0f, 0, color_model_rgb, 1);
  add_layer(image, W, H, 255, 255, 255, 0);
  std::vector<uint8_t> row(size_t(W) * 4);
  for (int32_t y = 0; y < H; ++y) {
    fill_row(depths[0], row.data(), W);
    layer_put_row(image, 1, 0, y, W - 1, row.data());
  }
  return image;
}

void BM_Gradient(benchmark::State& state) {
  const int32_t image = random_image();
  tgradientrecord g{};
  g.stop_count = 2;
  g.stops[0] = {0, 0, 0, 0, 0, 0};
  g.stops[1] = {100, 255, 255, 255, 0, 0};
  static tgradientlookup lookup;
  build_gradient_lookup(g, 1, gradient_normal, lookup);
  const int32_t kind = int32_t(state.range(0));
  const tgradientgeometry geometry{100, 200, 3500, 2600, W / 2, H / 2, 2600};
  for (auto _ : state) draw_gradient(image, kind, geometry, lookup, true, false);
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_Gradient)->Arg(gradient_linear)->Arg(gradient_circular)->Arg(gradient_angle)->Unit(benchmark::kMillisecond);

void BM_LayerFillRect(benchmark::State& state) {
  const int32_t image = random_image();
  const uint8_t colour[16] = {10, 200, 30, 0};
  paint_mode = 1;
  const int32_t opacity = int32_t(state.range(0));
  for (auto _ : state) layer_fill_rect(image, 1, 0, 0, W - 1, H - 1, colour, opacity);
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_LayerFillRect)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// memcpy of as many bytes as the layer holds.
void BM_MemcpyLayer(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(W) * H * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> random_plane() {
  std::vector<uint8_t> plane(size_t(W) * H);
  for (uint8_t& p : plane) p = uint8_t(next_random());
  return plane;
}

void BM_BlurPlane8(benchmark::State& state) {
  const std::vector<uint8_t> source = random_plane();
  std::vector<uint8_t> plane;
  for (auto _ : state) {
    state.PauseTiming();
    plane = source;
    state.ResumeTiming();
    blur_plane8(plane.data(), W, H, 40);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_BlurPlane8)->Unit(benchmark::kMillisecond);

#ifdef GAVRO_BENCH_VIPS
void BM_VipsGaussblur(benchmark::State& state) {
  start_vips("shapes_bench");
  std::vector<uint8_t> plane = random_plane();
  for (auto _ : state) vips_blur_once(plane, W, H, 1, 4.0);
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_VipsGaussblur)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
