// Speed of the compositor on one core: full renders of a 4000 x 3000 image of five layers (Normal
// opaque, Normal at 50 %, Multiply, Screen, a masked Normal layer) at 8 bits, 16 bits and HDR, the
// same image with fewer layers shown (so the cost of each kind of layer is the difference), one
// opaque Normal layer over its background beside memcpy of the same bytes, the compose rows alone
// on in-memory rows against a plain memory copy, and the display conversion.
// Figures: layer megapixels per second ("layer Mpix/s") and image megapixels per second. Run by hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_color.h"
#include "app/config/settings_render.h"
#include "bench_depths.h"
#include "bench_store.h"
#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/tempfolder.h"
#include "render/compositor/compositor_internal.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/display_rows.h"

namespace {

constexpr int32_t W = 4000, H = 3000, row_pixels = 4000;

void start_store() {
  if (!start_bench_store()) return;
  image_background = 1;
  build_checker_rows();
  hdr_exposure = 0;
  hdr_gamma = 2.2f;
}

// The five-layer image of a depth, made once; the image of the previous depth is freed first so
// that at most one lives in memory.
int32_t bench_image = 0, bench_depth = -1;
int32_t five_layers(int32_t depth_index) {
  start_store();
  if (bench_depth == depth_index) return bench_image;
  if (bench_image) {
    timagerecord& r = image_table[bench_image];
    for (int32_t l = 1; l <= r.layer_count; ++l) free_layer(bench_image, l);
    vbuffer_free(r.display_composite);
    vbuffer_free(r.native_composite);
    r.in_use = 0;
  }
  const tdepth& d = depths[depth_index];
  bench_image = create_image_depth(W, H, "bench", 72.0f, 0, d.model, d.bytes_per_channel);
  bench_depth = depth_index;
  std::vector<uint8_t> row(static_cast<size_t>(W) * d.bpp);
  const int32_t blend[5] = {blend_normal, blend_normal, blend_multiply, blend_screen, blend_normal};
  for (int32_t l = 1; l <= 5; ++l) {
    image_table[bench_image].current_layer = l - 1;
    add_layer(bench_image, W, H, 255, 255, 255, 255);
    tlayerrecord* layer = image_layer(bench_image, l);
    layer->blend_mode = blend[l - 1];
    if (l == 2) layer->transparency = 127;
    for (int32_t y = 0; y < H; ++y) {
      fill_row(d, row.data(), W);
      vbuffer_write_row(0, y, W * d.bpp - 1, layer->pixels, row.data());
    }
    if (l == 5) {
      vbuffer_alloc(layer->mask, int64_t{W} * H, W);
      layer->has_mask = -1;
      layer->mask_enabled = -1;
      std::vector<uint8_t> mask(W);
      for (int32_t x = 0; x < W; ++x) mask[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 255 / (W - 1));
      for (int32_t y = 0; y < H; ++y) vbuffer_write_row(0, y, W - 1, layer->mask, mask.data());
    }
  }
  return bench_image;
}

void render_whole(int32_t image) {
  invalidate_image(image);
  waitwhilerender(image);
}

// shown: bit l - 1 set for each visible layer.
void full_render(benchmark::State& state, int32_t depth_index, int32_t shown) {
  const int32_t image = five_layers(depth_index);
  int32_t layers = 0;
  for (int32_t l = 1; l <= 5; ++l) {
    image_layer(image, l)->visible = (shown >> (l - 1)) & 1 ? -1 : 0;
    layers += (shown >> (l - 1)) & 1;
  }
  render_whole(image);  // composites allocated and pages in memory before timing
  for (auto _ : state) render_whole(image);
  const double pixels = static_cast<double>(state.iterations()) * W * H;
  state.counters["layer Mpix/s"] = benchmark::Counter(pixels * layers / 1e6, benchmark::Counter::kIsRate);
  state.counters["image Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

// The same bytes moved through the tiled memory as the opaque base layer alone costs at least: one
// row read from the layer and one row write to the native composite per image row.
void tiled_copy(benchmark::State& state, int32_t depth_index) {
  const int32_t image = five_layers(depth_index);
  const tdepth& d = depths[depth_index];
  render_whole(image);
  std::vector<uint8_t> row(static_cast<size_t>(W) * d.bpp);
  const tvbufferhandle from = image_layer(image, 1)->pixels, to = image_table[image].native_composite;
  for (auto _ : state)
    for (int32_t y = 0; y < H; ++y) {
      vbuffer_read_row(0, y, W * d.bpp - 1, from, row.data());
      vbuffer_write_row(0, y, W * d.bpp - 1, to, row.data());
    }
  state.counters["image Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

// ---- One opaque layer over the background ----

// An 8-bit image of two opaque layers of random pixels, the upper one Normal: the plainest
// composite there is. Made once and kept.
int32_t two_layers() {
  start_store();
  static int32_t image = 0;
  if (image) return image;
  const tdepth& d = depths[0];
  image = create_image_depth(W, H, "over", 72.0f, 0, d.model, d.bytes_per_channel);
  std::vector<uint8_t> row(static_cast<size_t>(W) * d.bpp);
  for (int32_t l = 1; l <= 2; ++l) {
    image_table[image].current_layer = l - 1;
    add_layer(image, W, H, 255, 255, 255, 0);
    for (int32_t y = 0; y < H; ++y) {
      fill_row(d, row.data(), W);
      vbuffer_write_row(0, y, W * d.bpp - 1, image_layer(image, l)->pixels, row.data());
    }
  }
  return image;
}

// The layer over its background in full renders, in image megapixels per second.
void opaque_over_background(benchmark::State& state) {
  const int32_t image = two_layers();
  render_whole(image);
  for (auto _ : state) render_whole(image);
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

// memcpy of the same bytes (one 8-bit layer of 4000 x 3000) between two blocks in memory, as the
// floor to read the render's figure against.
void memcpy_of_the_layer(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(W) * H * 4), to(from.size());
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 131);
  std::memcpy(to.data(), from.data(), from.size());  // both blocks touched before timing
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}

// ---- Rows in memory ----

enum tkind { kind_opaque, kind_half, kind_multiply, kind_screen, kind_masked, kind_memcpy };

void compose_rows(benchmark::State& state, int32_t depth_index, tkind kind) {
  start_store();
  const tdepth& d = depths[depth_index];
  std::vector<uint8_t> layer(static_cast<size_t>(row_pixels) * d.bpp), composite(layer.size()), work(layer.size()),
      mask(row_pixels);
  fill_row(d, layer.data(), row_pixels);
  fill_row(d, composite.data(), row_pixels);
  for (int32_t x = 0; x < row_pixels; ++x) mask[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 255 / (row_pixels - 1));
  const tcomposecore compose = compose_row_for(d.model, d.bytes_per_channel);
  auto kernel = d.bytes_per_channel == 1 ? blendrow_rgb8 : d.bytes_per_channel == 4 ? blendrow_hdr : nullptr;
  for (auto _ : state) {
    switch (kind) {
      case kind_memcpy: std::memcpy(work.data(), layer.data(), layer.size()); break;
      case kind_opaque: compose(work.data(), layer.data(), nullptr, row_pixels, 0, false); break;
      case kind_half: compose(work.data(), layer.data(), nullptr, row_pixels, 127, false); break;
      case kind_masked: compose(work.data(), layer.data(), mask.data(), row_pixels, 0, true); break;
      case kind_multiply:
      case kind_screen:
        std::memcpy(work.data(), layer.data(), layer.size());
        if (kernel) kernel(1, work.data(), composite.data(), 0, 0, row_pixels, kind == kind_multiply ? blend_multiply : blend_screen);
        compose(composite.data(), work.data(), nullptr, row_pixels, 0, false);
        break;
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * row_pixels / 1e6, benchmark::Counter::kIsRate);
}

// Display preparation and conversion of composite rows, at the rows of a full image.
void display_rows(benchmark::State& state, int32_t depth_index) {
  const int32_t image = five_layers(depth_index);
  render_whole(image);
  const tdepth& d = depths[depth_index];
  timagerecord& r = image_table[image];
  std::vector<uint8_t> row(static_cast<size_t>(W) * d.bpp);
  tdisplayprep prep;
  prep.checker = checker_pair_for(d.model, d.bytes_per_channel);
  tdisplayrow display{display_convert_for(d.model, d.bytes_per_channel), d.bpp, hdr_tone_of(r), nullptr, nullptr,
                      display_order_normal};
  for (auto _ : state)
    for (int32_t y = 0; y < H; ++y) {
      vbuffer_read_row(0, y, W * d.bpp - 1, r.native_composite, row.data());
      prep.y = y;
      if (depth_index == 0) {
        display_fast_row(prep, display_order_normal, W, row.data(), r.display_composite);
      } else {
        display_prepare_row(prep, d.model, d.bytes_per_channel, W, row.data());
        write_display_row(display, 0, y, W - 1, r.display_composite, row.data());
      }
    }
  state.counters["image Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

const bool registered = [] {
  const struct {
    const char* name;
    int32_t shown;
  } sets[] = {{"all five", 31}, {"base", 1}, {"base+half", 3}, {"base+multiply", 5}, {"base+screen", 9}, {"base+masked", 17}};
  const struct {
    const char* name;
    tkind kind;
  } kinds[] = {{"memcpy", kind_memcpy}, {"opaque", kind_opaque}, {"half", kind_half},
               {"multiply", kind_multiply}, {"screen", kind_screen}, {"masked", kind_masked}};
  benchmark::RegisterBenchmark("opaque_over_background/8bit/render", opaque_over_background)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("opaque_over_background/8bit/memcpy", memcpy_of_the_layer)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  for (int32_t d = 0; d < 3; ++d) {
    const std::string depth = depths[d].name;
    for (const auto& s : sets)
      benchmark::RegisterBenchmark(("render/" + depth + "/" + s.name).c_str(), full_render, d, s.shown)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    benchmark::RegisterBenchmark(("tiled_copy/" + depth).c_str(), tiled_copy, d)->Unit(benchmark::kMillisecond);
    for (const auto& k : kinds)
      benchmark::RegisterBenchmark(("compose_row/" + depth + "/" + k.name).c_str(), compose_rows, d, k.kind);
    benchmark::RegisterBenchmark(("display/" + depth).c_str(), display_rows, d)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
