// Speed of the compositor on one core: full renders of a 4000 x 3000 image of five layers (Normal
// opaque, Normal at 50 %, Multiply, Screen, a masked Normal layer) at 8 bits, 16 bits and HDR, the
// same image with fewer layers shown (so the cost of each kind of layer is the difference), one
// opaque Normal layer over its background beside memcpy of the same bytes, two layers with
// per-pixel transparency (Normal and Multiply; the case compare_tools_bench.cpp sets against other
// programs) with the tiled memory's lock alone as often as that render takes it, the compose rows
// alone on in-memory rows against a plain memory copy, and the display preparation and conversion
// into the display composite and of rows in memory alone. Everything that runs vector rows runs once per
// instruction-set path the processor has (names ending in /scalar, /sse2, /avx2), side by side.
// Figures: layer megapixels per second ("layer Mpix/s") and image megapixels per second. Run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_color.h"
#include "app/config/settings_render.h"
#include "bench_images.h"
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
#include "render/kernels/kernel_paths.h"

namespace {

constexpr int32_t row_pixels = 4000;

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

// shown: bit l - 1 set for each visible layer.
// threads: the render's thread count (0 as many as the machine runs at once).
void full_render(benchmark::State& state, int32_t path, int32_t depth_index, int32_t shown, int32_t threads) {
  select_kernel_path(path);
  const int32_t image = five_layers(depth_index);
  render_thread_count = threads;
  int32_t layers = 0;
  for (int32_t l = 1; l <= 5; ++l) {
    image_layer(image, l)->visible = (shown >> (l - 1)) & 1 ? -1 : 0;
    layers += (shown >> (l - 1)) & 1;
  }
  render_whole(image);  // composites allocated and pages in memory before timing
  for (auto _ : state) render_whole(image);
  render_thread_count = 1;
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

// The two transparent layers, the upper one with the blend mode given.
void two_layer_render(benchmark::State& state, int32_t path, int32_t blend) {
  select_kernel_path(path);
  const int32_t image = two_layers(true);
  image_layer(image, 2)->blend_mode = blend;
  render_whole(image);
  for (auto _ : state) render_whole(image);
  state.counters["image Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

// The tiled memory's lock alone, taken and given back as often as a two-layer render takes it: per
// image row two layer reads (each takes it twice, nested), the native row's write and the display
// row's page procedure. Set against two_layer's time, it is the lock's share of the render.
void lock_of_two_layer_render(benchmark::State& state) {
  start_store();
  for (auto _ : state)
    for (int32_t y = 0; y < H; ++y) {
      for (int32_t read = 0; read < 2; ++read) {
        vbuffer_lock();
        vbuffer_lock();
        vbuffer_unlock();
        vbuffer_unlock();
      }
      for (int32_t write = 0; write < 2; ++write) {
        vbuffer_lock();
        vbuffer_unlock();
      }
    }
}

// The layer over its background in full renders, in image megapixels per second.
void opaque_over_background(benchmark::State& state, int32_t path) {
  select_kernel_path(path);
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

// pixel_t: a layer of random transparency bytes over an opaque composite; both_t: over a composite
// of random transparency bytes too, copied in before each row (the copy, the memcpy row, is in the
// figure).
enum tkind { kind_opaque, kind_half, kind_multiply, kind_screen, kind_masked, kind_memcpy, kind_pixel_t, kind_both_t };

void compose_rows(benchmark::State& state, int32_t path, int32_t depth_index, tkind kind) {
  start_store();
  select_kernel_path(path);
  const tdepth& d = depths[depth_index];
  std::vector<uint8_t> layer(static_cast<size_t>(row_pixels) * d.bpp), composite(layer.size()), work(layer.size()),
      target(layer.size()), mask(row_pixels);
  fill_row(d, layer.data(), row_pixels);
  fill_row(d, composite.data(), row_pixels);
  if (kind == kind_pixel_t || kind == kind_both_t) random_transparency(d, layer);
  if (kind == kind_both_t) random_transparency(d, composite);
  for (int32_t x = 0; x < row_pixels; ++x) mask[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 255 / (row_pixels - 1));
  const tcomposecore compose = compose_row_for(d.model, d.bytes_per_channel);
  auto kernel = d.bytes_per_channel == 1 ? blendrow_rgb8 : d.bytes_per_channel == 4 ? blendrow_hdr : nullptr;
  for (auto _ : state) {
    switch (kind) {
      case kind_memcpy: std::memcpy(work.data(), layer.data(), layer.size()); break;
      case kind_opaque:
      case kind_pixel_t: compose(work.data(), layer.data(), nullptr, row_pixels, 0, false); break;
      case kind_both_t:
        std::memcpy(work.data(), composite.data(), composite.size());
        compose(work.data(), layer.data(), nullptr, row_pixels, 0, false);
        break;
      case kind_half: compose(work.data(), layer.data(), nullptr, row_pixels, 127, false); break;
      case kind_masked: compose(work.data(), layer.data(), mask.data(), row_pixels, 0, true); break;
      case kind_multiply:
      case kind_screen:
        // The blend reads the composite as it was and the result goes into a copy of it: composed
        // into the composite itself, float values multiplied again on every pass sank into
        // subnormal numbers and timed those instead of the row.
        std::memcpy(work.data(), layer.data(), layer.size());
        if (kernel) kernel(1, work.data(), composite.data(), 0, 0, row_pixels, kind == kind_multiply ? blend_multiply : blend_screen);
        std::memcpy(target.data(), composite.data(), composite.size());
        compose(target.data(), work.data(), nullptr, row_pixels, 0, false);
        break;
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * row_pixels / 1e6, benchmark::Counter::kIsRate);
}

// Display preparation and conversion of composite rows into the display composite's pages, for the
// rows of a full image. The rows come from 16 composite rows read beforehand (in a render the row
// is the one just composed), so that the figure is the display work and not the reading; the
// composite is opaque, so the preparation leaves the rows as they are.
void display_rows(benchmark::State& state, int32_t path, int32_t depth_index) {
  select_kernel_path(path);
  const int32_t image = five_layers(depth_index);
  render_whole(image);
  const tdepth& d = depths[depth_index];
  timagerecord& r = image_table[image];
  constexpr int32_t kept = 16;
  std::vector<uint8_t> rows(static_cast<size_t>(W) * d.bpp * kept);
  for (int32_t y = 0; y < kept; ++y)
    vbuffer_read_row(0, y, W * d.bpp - 1, r.native_composite, rows.data() + static_cast<size_t>(y) * W * d.bpp);
  tdisplayprep prep;
  prep.checker = checker_pair_for(d.model, d.bytes_per_channel);
  tdisplayrow display{display_convert_for(d.model, d.bytes_per_channel), d.bpp, hdr_tone_of(r), nullptr, nullptr,
                      display_order_normal};
  for (auto _ : state)
    for (int32_t y = 0; y < H; ++y) {
      uint8_t* row = rows.data() + static_cast<size_t>(y % kept) * W * d.bpp;
      prep.y = y;
      if (depth_index == 0) {
        display_fast_row(prep, display_order_normal, W, row, r.display_composite);
      } else {
        display_prepare_row(prep, d.model, d.bytes_per_channel, W, row);
        write_display_row(display, 0, y, W - 1, r.display_composite, row);
      }
    }
  state.counters["image Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

// The conversion alone, of one row in memory into display pixels in memory: the 8-bit RGB fast row
// (half its pixels transparent), the HDR tone map with the gamma of the shipped settings or none.
// Path -1 is memcpy of the row's source bytes.
void display_row_only(benchmark::State& state, int32_t path, int32_t depth_index, float gamma) {
  start_store();
  select_kernel_path(std::max(path, 0));
  const tdepth& d = depths[depth_index];
  std::vector<uint8_t> row(static_cast<size_t>(row_pixels) * d.bpp), out(static_cast<size_t>(row_pixels) * 4),
      copy(row.size());
  fill_row(d, row.data(), row_pixels);
  if (depth_index == 0)
    for (int32_t i = 0; i < row_pixels; i += 2) row[static_cast<size_t>(i) * 4 + 3] = static_cast<uint8_t>(next_random());
  const tdisplayrow display{display_convert_for(d.model, d.bytes_per_channel), d.bpp, {255.0f, gamma}, nullptr, nullptr,
                            display_order_normal};
  const uint8_t* checker = background_rows[checker_rgb8][0];
  for (auto _ : state) {
    if (path < 0) std::memcpy(copy.data(), row.data(), row.size());
    else if (depth_index == 0) display_fast_pixels(checker, 0, row_pixels, row.data(), out.data(), display_order_normal, 0);
    else display.convert(display, row.data(), out.data(), row_pixels);
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * row_pixels / 1e6, benchmark::Counter::kIsRate);
}

const bool registered = [] {
  const struct {
    const char* name;
    int32_t shown;
  } sets[] = {{"all five", 31}, {"base", 1}, {"base+half", 3}, {"base+multiply", 5}, {"base+screen", 9}, {"base+masked", 17}};
  const struct {
    const char* name;
    tkind kind;
  } kinds[] = {{"memcpy", kind_memcpy},     {"opaque", kind_opaque},   {"half", kind_half},
               {"multiply", kind_multiply}, {"screen", kind_screen},   {"masked", kind_masked},
               {"pixel_t", kind_pixel_t},   {"both_t", kind_both_t}};
  const int32_t best = best_kernel_path();
  for (int32_t p = 0; p <= best; ++p)
    benchmark::RegisterBenchmark((std::string("opaque_over_background/8bit/render/") + kernel_path_name(p)).c_str(),
                                 opaque_over_background, p)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  benchmark::RegisterBenchmark("opaque_over_background/8bit/memcpy", memcpy_of_the_layer)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  for (int32_t p = 0; p <= best; ++p)
    for (const auto& [name, blend] : {std::pair{"normal", blend_normal}, std::pair{"multiply", blend_multiply}})
      benchmark::RegisterBenchmark((std::string("two_layer/8bit/") + name + "/" + kernel_path_name(p)).c_str(),
                                   two_layer_render, p, blend)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
  benchmark::RegisterBenchmark("two_layer/8bit/lock alone", lock_of_two_layer_render)->Unit(benchmark::kMillisecond);
  for (int32_t d = 0; d < 3; ++d) {
    const std::string depth = depths[d].name;
    for (const auto& s : sets)
      for (int32_t p = 0; p <= best; ++p)
        benchmark::RegisterBenchmark(("render/" + depth + "/" + s.name + "/" + kernel_path_name(p)).c_str(), full_render, p,
                                     d, s.shown, 1)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    // The same renders with the rows of each step shared among the machine's threads: wall time.
    for (const auto& s : sets)
      benchmark::RegisterBenchmark(("render/" + depth + "/" + s.name + "/" + kernel_path_name(best) + "/all threads").c_str(),
                                   full_render, best, d, s.shown, 0)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(2.0);
    benchmark::RegisterBenchmark(("tiled_copy/" + depth).c_str(), tiled_copy, d)->Unit(benchmark::kMillisecond);
    for (const auto& k : kinds)
      for (int32_t p = 0; p <= (k.kind == kind_memcpy ? 0 : best); ++p)
        benchmark::RegisterBenchmark(
            ("compose_row/" + depth + "/" + k.name + (k.kind == kind_memcpy ? "" : std::string("/") + kernel_path_name(p))).c_str(),
            compose_rows, p, d, k.kind);
    for (int32_t p = 0; p <= best; ++p)
      benchmark::RegisterBenchmark(("display/" + depth + "/" + kernel_path_name(p)).c_str(), display_rows, p, d)
          ->Unit(benchmark::kMillisecond);
  }
  const struct {
    const char* name;
    int32_t depth;
    float gamma;
  } row_displays[] = {{"8bit", 0, 1.0f}, {"hdr/gamma 2.2", 2, 2.2f}, {"hdr/gamma 1", 2, 1.0f}};
  for (const auto& r : row_displays) {
    benchmark::RegisterBenchmark((std::string("display_row/") + r.name + "/memcpy").c_str(), display_row_only, -1,
                                 r.depth, r.gamma);
    for (int32_t p = 0; p <= best; ++p)
      benchmark::RegisterBenchmark((std::string("display_row/") + r.name + "/" + kernel_path_name(p)).c_str(),
                                   display_row_only, p, r.depth, r.gamma);
  }
  return true;
}();

}  // namespace
