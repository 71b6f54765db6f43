// Speed of the Gaussian brush effects on one core: one blur dab and one unsharp-mask dab at blur
// radius 20, 50 and 200 with round brushes of 100 and 300 pixels on a speckled 2000 x 2000 image
// (the goal is below 16 ms a dab for a 100-pixel brush at radius 50). Where libvips is installed,
// vips_gaussblur of the same padded box (stamp plus the kernel's taps on each side, four bands,
// sigma radius / 10) beside it. Arguments: radius, brush size. Run by hand: build/bench/brushfx_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "bench_images.h"
#include "image/documents/image_close.h"
#include "image/kernels/plane_blur.h"
#include "image/records/rows.h"
#include "layers/window/layers_setup.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/paint/paint_state.h"

#include "bench_vips.h"

namespace {

constexpr int32_t side = 2000;

// A speckled opaque image, the round brush of the size and the built-in brush-effect kinds.
int32_t speckled_image(int32_t brush_size) {
  start_store();
  active_colors_init();
  init_proc1();
  brush_table.clear();
  tbrushrecord b;
  b.name = "bench";
  b.size = brush_size;
  b.hardness = 128;
  b.shape_kind = brush_shape_circle;
  brush_table.push_back(std::move(b));
  brush_count = 1;
  active_brush = 1;
  build_brush_shape(1);
  const int32_t image = create_image_depth(side, side, "fx", 72.0f, 0, color_model_rgb, 1);
  add_layer(image, side, side, 255, 255, 255, 0);
  std::vector<uint8_t> row(size_t(side) * 4);
  for (int32_t y = 0; y < side; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = (i & 3) == 3 ? 0 : uint8_t(next_random());
    layer_put_row(image, 1, 0, y, side - 1, row.data());
  }
  stroke_image = image;
  return image;
}

void dabs(benchmark::State& state, int32_t kind) {
  const int32_t radius = int32_t(state.range(0)), size = int32_t(state.range(1));
  const int32_t image = speckled_image(size);
  brushfx_blur_radius = radius;
  brushfx_sharpen_amount = 50;
  current_brushfx = kind;
  last_dab_x = last_dab_y = no_dab;
  tdabproc dab = nullptr;
  brushfx_dabselect(dab);
  if (!dab) std::abort();
  int32_t x = 600;
  for (auto _ : state) {
    dab(x, 1000);
    x = x == 600 ? 1400 : 600;
  }
  finish_brush_apply();
  free_image(image);
}

void BM_BlurDab(benchmark::State& state) { dabs(state, brushfx_blur_kind); }
void BM_UnsharpDab(benchmark::State& state) { dabs(state, brushfx_unsharp_kind); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t radius : {20, 50, 200})
    for (int64_t size : {100, 300}) b->Args({radius, size});
}
BENCHMARK(BM_BlurDab)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsharpDab)->Apply(sizes)->Unit(benchmark::kMillisecond);

#ifdef GAVRO_BENCH_VIPS
void BM_VipsGaussblur(benchmark::State& state) {
  start_vips("brushfx_bench");
  const int32_t radius = int32_t(state.range(0)), size = int32_t(state.range(1));
  float weights[blur_kernel_taps];
  const int32_t taps = build_blur_kernel(radius, weights);
  const int32_t box = size + 2 * taps;
  std::vector<uint8_t> pixels(size_t(box) * box * 4);
  for (uint8_t& p : pixels) p = uint8_t(next_random());
  for (auto _ : state) vips_blur_once(pixels, box, box, 4, radius / 10.0);
}
BENCHMARK(BM_VipsGaussblur)->Apply(sizes)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
