// The effects and layer styles where the editor used to trail, each beside its peer in one run, on
// 4000 x 3000 pictures, one thread unless said:
// - style_plane/<size>: a drop shadow's plane prepared for the whole layer (size 50 and 300) beside
//   vips_gaussblur of the same transparency plane at sigma size / 10 (tails cut at 0.5 / 255, as
//   ours are) and ImageMagick's BlurImage (its Gaussian in a row and a column pass) of the same
//   sigma and reach; the plain blur the streamed one equals is timed beside them too.
// - median/32: the Median filter at Area size 32 beside vips_rank of a 65 x 65 window (its median)
//   on the same pixels; the plain row it equals beside them.
// - rotozoomer/45: the Rotozoomer at 45 degrees beside vips_affine turning the same pixels 45
//   degrees about their centre into the same 4000 x 3000 (bilinear), and vips_similarity, which
//   makes the whole turned picture.
// - pixel_rows/<effect>: Zig Zag, Wind, vertical Blinds, Toxic rain and Shingle reading their rows
//   once, beside the same effect made to go pixel by pixel through the host's calls.
// - threads/<effect>/<n>: the effects that share their rows among threads, the fractals among them,
//   on 1, 2, 4 and 8 threads, wall time, beside vips_gaussblur of the same pixels on as many threads
//   of libvips' own (threads/vips_gaussblur/<n>) and a plain copy of the layer's bytes shared among
//   as many threads of the program's crew (threads/memory copy/<n>), the most bytes the memory
//   moves for an effect that reads the layer once and writes it once, and the fixed cost of a run on
//   the crew (threads/crew wake/<n>, jobs that do nothing), also beside a run that holds members
//   (threads/crew wake beside a held crew/<n>), against threads started and joined for the run
//   (threads/own threads/<n>). Each thread row runs for at least half
//   a second after a warm-up run; its figure is the median of its runs, which a run slowed by the
//   machine's other work does not move.
// - hdr_compose/<path>: the HDR compose row with both the layer and the composite partly
//   transparent, on every instruction-set path, beside the 16-bit row of the same work; the row's
//   calls timed alone, and with the copy that restores the composite before each. On the AVX2 path
//   also rows of 1000 pixels and rows of transparencies 1 to 16, which tell whether the rows wait on
//   the caches.
// The single-thread rows count the processor time of the whole process (libvips computes on a
// worker thread of its own), which stays fair on a busy machine; the thread rows are wall time and
// mean something only on an idle machine. At the end the ratios are printed, with the load.
// Built where libvips and MagickCore are installed. Run by hand:
// build/bench/effects_peers_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <vips/vips.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_effects.h"
#include "bench_images.h"
#include "bench_peers.h"
#include "bench_styled.h"
#include "effects/art/art_plugin.h"
#include "effects/frame/row_bands.h"
#include "effects/blur/blur_effects.h"
#include "effects/blur/blur_plugin.h"
#include "effects/frame/effect_bands.h"
#include "effects/deform/deform_common.h"
#include "effects/deform/deform_plugin.h"
#include "effects/lighting/lighting_plugin.h"
#include "effects/other/other_plugin.h"
#include "effects/render/render_plugin.h"
#include "effects/extras/extras_effects.h"
#include "effects/extras/extras_plugin.h"
#include "effects/texture/texture_plugin.h"
#include "effects/video/video_plugin.h"
#include "image/kernels/plane_blur.h"
#include "liveeffects/effect_planes.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/memory.h"
#include "render/kernels/compose_rows.h"
#include "render/compositor/render_crew.h"
#include "render/kernels/kernel_paths.h"
#include "support/passing_pixels.h"

namespace {

// ---- The pictures ----

// The image of photograph-like pixels every effect row works on (every transparency 0), made once
// with all the built-in plug-ins that change pixels filed.
int32_t effect_image() {
  static const int32_t image = [] {
    start_bench_plugins({blur_plugin_register, lighting_plugin_register, extras_plugin_register,
                         texture_plugin_register, other_plugin_register, render_plugin_register, video_plugin_register,
                         deform_plugin_register, art_plugin_register});
    plugin_random_seed_hook = [] { return uint32_t(20091021); };
    return make_bench_image(W, H);
  }();
  return image;
}

// Its pixels as red, green, blue bytes (what the peers take: the layer is opaque).
const std::vector<uint8_t>& effect_rgb() {
  static const std::vector<uint8_t> rgb = [] {
    const int32_t image = effect_image();
    std::vector<uint8_t> row(size_t(W) * 4), out(size_t(W) * H * 3);
    for (int32_t y = 0; y < H; ++y) {
      layer_get_row(image, 1, 0, y, W - 1, row.data());
      for (int32_t x = 0; x < W; ++x) std::memcpy(&out[(size_t(y) * W + x) * 3], &row[size_t(x) * 4], 3);
    }
    return out;
  }();
  return rgb;
}

// The styled image (bench_styled.h), made once.
int32_t styled_image() {
  static const int32_t image = [] {
    effect_image();  // the store is started once, with the plug-ins
    return make_styled_image();
  }();
  return image;
}

// The styled layer's transparency bytes, the plane the shadow blurs.
const std::vector<uint8_t>& styled_plane() {
  static const std::vector<uint8_t> plane = [] {
    const int32_t image = styled_image();
    std::vector<uint8_t> row(size_t(W) * 4), out(size_t(W) * H);
    for (int32_t y = 0; y < H; ++y) {
      layer_get_row(image, 1, 0, y, W - 1, row.data());
      for (int32_t x = 0; x < W; ++x) out[size_t(y) * W + x] = row[size_t(x) * 4 + 3];
    }
    return out;
  }();
  return plane;
}

void set_threads(int32_t n) { band_thread_count = effect_thread_count = blur_thread_count = n; }

// ---- The layer styles' plane ----

void style_plane_ours(benchmark::State& state, int32_t size) {
  const int32_t image = styled_image();
  free_layer_effects(image, 1);
  tlayerrecord* l = image_layer(image, 1);
  const int32_t settings[] = {1, 0, 0, 0, size, 75, 0, 0, 5, 225};
  mem_alloc(l->effects, int64_t(sizeof(teffectrecord)));
  l->effects[0] = teffectrecord{};
  l->effects[0].kind = style_kind_drop_shadow;
  l->effects[0].enabled = -1;
  mem_alloc(l->effects[0].settings, int64_t(sizeof settings));
  std::memcpy(l->effects[0].settings, settings, sizeof settings);
  l->effects[0].setting_count = int32_t(std::size(settings));
  l->effect_count = 1;
  install_liveeffect(image, 1, 1, style_kind_drop_shadow);
  effect_dropshadow_prepare(image, 1, 1, 0, 0, W - 1, H - 1);
  for (auto _ : state) {
    // The plane made again from nothing, as when the style is first laid on the layer.
    tvbufferhandle plane = get_effect_param(image, 1, 1, style_entry_plane);
    vbuffer_free(plane);
    set_effect_param(image, 1, 1, style_entry_plane, 0);
    effect_dropshadow_prepare(image, 1, 1, 0, 0, W - 1, H - 1);
  }
  state.SetLabel("taps " + std::to_string(get_effect_param(image, 1, 1, style_entry_taps)));
  free_layer_effects(image, 1);
}

// The plain blur of the same plane in the tiled memory, the reference the streamed blur equals.
void style_plane_plain(benchmark::State& state, int32_t size) {
  const std::vector<uint8_t>& plane = styled_plane();
  int32_t taps = 0;
  int32_t* table = gaussian_table(size, taps);
  tvbufferhandle work = 0;
  if (!vbuffer_alloc(work, int64_t(W) * H, W)) std::abort();
  for (auto _ : state) {
    for (int32_t y = 0; y < H; ++y) vbuffer_write(&plane[size_t(y) * W], W, work, int64_t(y) * W);
    blur_plane(work, W, H, table, taps);
  }
  vbuffer_free(work);
  mem_free(table);
}

// The picture of bytes (bands a pixel) as a libvips image, made (make(in, &out): nonzero on failure),
// evaluated into memory as a program would take it, and let go.
template <class tmake>
void vips_once(const std::vector<uint8_t>& bytes, int32_t bands, tmake make) {
  VipsImage* in = vips_image_new_from_memory(bytes.data(), bytes.size(), W, H, bands, VIPS_FORMAT_UCHAR);
  VipsImage* out = nullptr;
  if (!in || make(in, &out)) std::abort();
  size_t length = 0;
  void* memory = vips_image_write_to_memory(out, &length);
  benchmark::DoNotOptimize(memory);
  g_free(memory);
  g_object_unref(out);
  g_object_unref(in);
}

void style_plane_vips(benchmark::State& state, int32_t size) {
  const std::vector<uint8_t>& plane = styled_plane();
  const double sigma = double(size) / 10.0;
  for (auto _ : state)
    vips_once(plane, 1, [&](VipsImage* in, VipsImage** out) {
      return vips_gaussblur(in, out, sigma, "min_ampl", 0.5 / 255.0, nullptr);
    });
}

void style_plane_magick(benchmark::State& state, int32_t size) {
  const std::vector<uint8_t>& plane = styled_plane();
  const double sigma = double(size) / 10.0;
  int32_t taps = 0;
  int32_t* table = gaussian_table(size, taps);
  mem_free(table);
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* in = ConstituteImage(W, H, "I", CharPixel, plane.data(), exception);
  if (!in) std::abort();
  for (auto _ : state) {
    Image* out = BlurImage(in, double(taps), sigma, exception);
    if (!out) std::abort();
    DestroyImage(out);
  }
  DestroyImage(in);
  DestroyExceptionInfo(exception);
  state.SetLabel("radius " + std::to_string(taps));
}

// ---- One run of an effect ----

// A synchronous run of the named effect on the effect image with the options, its random sources
// seeded alike; more may change the record.
void run_named(const char* name, const std::vector<intptr_t>& options, const std::function<void(tpluginapi&)>& more = {}) {
  static std::map<std::string, int32_t> effects;
  const int32_t image = effect_image();
  auto found = effects.find(name);
  if (found == effects.end()) found = effects.emplace(name, bench_effect_named(name)).first;
  for (tpluginframe* frame : {&deform_frame, &art_frame, &render_frame, &extras_frame, &other_frame, &video_frame})
    frame->random_state = 0;
  run_bench_effect(found->second, image, options, more);
}

// The named effect on one thread, with its plain row (the reference its own row equals) switched on
// by the flag where plain is asked.
void one_thread(benchmark::State& state, const char* name, const std::vector<intptr_t>& options, bool& plain_flag,
                bool plain) {
  set_threads(1);
  plain_flag = plain;
  for (auto _ : state) run_named(name, options);
  plain_flag = false;
  set_threads(0);
  state.SetLabel(plain ? "the plain row" : "");
}

void median_ours(benchmark::State& state, bool plain) {
  one_thread(state, "Median filter", {32}, disc_median_plain, plain);
}

void median_vips(benchmark::State& state) {
  const std::vector<uint8_t>& rgb = effect_rgb();
  for (auto _ : state)
    vips_once(rgb, 3, [](VipsImage* in, VipsImage** out) { return vips_rank(in, out, 65, 65, 65 * 65 / 2, nullptr); });
}

void rotozoomer_ours(benchmark::State& state, bool plain) {
  one_thread(state, "Rotozoomer", {45}, rotozoomer_plain, plain);
}

// affine: vips_affine into the same 4000 x 3000 about the centre; else vips_similarity, the whole
// turned picture.
void rotozoomer_vips(benchmark::State& state, bool affine) {
  const std::vector<uint8_t>& rgb = effect_rgb();
  const double a = 45.0 * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  for (auto _ : state)
    vips_once(rgb, 3, [&](VipsImage* in, VipsImage** out) {
      if (!affine) return vips_similarity(in, out, "angle", 45.0, nullptr);
      // out = M in + o, with the centre kept in place.
      const double cx = W / 2.0, cy = H / 2.0;
      VipsArrayInt* area = vips_array_int_newv(4, 0, 0, W, H);
      const int failed = vips_affine(in, out, c, -s, s, c, "oarea", area, "odx", cx - (c * cx - s * cy), "ody",
                                     cy - (s * cx + c * cy), "interpolate", vips_interpolate_bilinear_static(), nullptr);
      vips_area_unref(VIPS_AREA(area));
      return failed;
    });
  state.SetLabel(affine ? "vips_affine, the same 4000 x 3000" : "vips_similarity, the whole turned picture");
}

// ---- Pixel by pixel ----

const struct {
  const char* name;
  std::vector<intptr_t> options;
} pixel_effects[] = {{"Zig Zag", {}}, {"Wind", {}}, {"Blinds", {16, 16, 1}}, {"Toxic rain", {}}, {"Shingle", {}}};

void pixel_rows(benchmark::State& state, size_t effect, bool by_pixel) {
  const auto& e = pixel_effects[effect];
  for (auto _ : state)
    run_named(e.name, e.options, [by_pixel](tpluginapi& api) {
      if (by_pixel) pass_pixels_on(api);
    });
  state.SetLabel(by_pixel ? "pixel by pixel through the host" : "rows read once");
}

// ---- Threads ----

// The effects whose rows go to several threads, with options that make them do their usual work.
// Tiles lays its rows of the picture in memory (each row taking the tiles' parts in tile order, the
// shifts drawn again from a jump of the random source) and Alpha diffusion counts its draws row by
// row first, then jumps each band's draws to its first row; on this opaque picture Alpha diffusion
// draws nothing and its run is the counting pass. Pixelate's rows of blocks go to the threads but
// for a last one held to the rectangle's last row, filled after; Glated tiles' rows of tiles go to
// them where a row's tiles do not read what the row before drew (tiles two rows high or more, the
// shadow no longer than a tile's height and one).
const struct {
  const char* name;
  std::vector<intptr_t> options;
} threaded_effects[] = {
    {"Mandelbrot fractal", {}}, {"Julia fractal", {}},     {"Disco fractal", {}},   {"Gaussian blur", {}},
    {"Blur", {}},               {"Fire blur", {}},         {"Motion blur", {}},     {"Radial blur", {}},
    {"Zoom blur", {}},
    {"Unsharp mask", {}},       {"Lens flare", {}},        {"Stroke alpha channel", {}}, {"Bump mapping", {}},
    {"Emboss", {}},             {"Emboss monochrome", {}}, {"Chrome texture", {}},  {"Water paper", {}},
    {"Maximum filter", {}},     {"Minimum filter", {}},    {"Median filter", {}},   {"Pointilize", {}},
    {"Custom filter 3x3", {}},  {"Custom filter 5x5", {}}, {"Soften", {}},          {"Sharpen", {}},
    {"Enhance edges", {}},      {"Edge strokes", {}},      {"Detect edges", {}},    {"Trace contours", {}},
    {"Remove noise", {}},       {"Sine plasma", {}},       {"Chessboard", {}},      {"Tiles", {}},
    {"Mosaic tiles", {}},       {"Glated tiles", {}},      {"Super Nova", {}},      {"Black & White", {}},
    {"Desaturate", {}},         {"Negative", {}},          {"Old movie", {}},       {"Posterize", {}},
    {"Remove color", {}},       {"Interlace", {}},         {"DeInterlace", {}},     {"Pixelate", {}},
    {"Gradient pixelate", {}},  {"Expand histogram", {}},  {"Alpha diffusion", {}}, {"Normalize", {}},
    {"Lens", {}},               {"Twirl", {180}},          {"Water ripples", {}},   {"Wave distort", {}},
    {"Rotozoomer", {45}},       {"Radial pixelate", {}},   {"Glass", {}},
};

// Runs work once per iteration and gives the median wall time of the runs, in milliseconds, as the
// row's "median ms".
void threads_timed(benchmark::State& state, const std::function<void()>& work) {
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  if (!runs.empty()) state.counters["median ms"] = runs[runs.size() / 2];
  state.counters["Mpx/s"] = benchmark::Counter(double(W) * H / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void threads_row(benchmark::State& state, size_t effect, int32_t threads) {
  const auto& e = threaded_effects[effect];
  set_threads(threads);
  threads_timed(state, [&] { run_named(e.name, e.options); });
  set_threads(0);
}

// The reference of the memory's speed: the layer's bytes (W x H x 4) copied into as many others, in
// contiguous shares of rows on the threads; "GB/s" counts the bytes read and written.
void threads_memory_copy(benchmark::State& state, int32_t threads) {
  const size_t bytes = size_t(W) * H * 4;
  std::vector<uint8_t> from(bytes, 7), to(bytes, 1);
  threads_timed(state, [&] {
    run_on_crew(threads, [&](int32_t k) {
      const size_t first = bytes / size_t(H) * (size_t(H) * size_t(k) / size_t(threads));
      const size_t end = bytes / size_t(H) * (size_t(H) * size_t(k + 1) / size_t(threads));
      std::memcpy(to.data() + first, from.data() + first, end - first);
    });
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
  state.counters["GB/s"] = benchmark::Counter(2.0 * double(bytes) / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

// The peer of the thread rows: libvips' Gaussian blur of the same pixels (sigma 4, as the Gaussian
// blur's default radius of 40 reaches) on n threads of its own.
void threads_vips(benchmark::State& state, int32_t threads) {
  const std::vector<uint8_t>& rgb = effect_rgb();
  vips_concurrency_set(threads);
  threads_timed(state, [&] {
    vips_once(rgb, 3, [](VipsImage* in, VipsImage** out) { return vips_gaussblur(in, out, 4.0, nullptr); });
  });
  vips_concurrency_set(1);
}

// The fixed cost of a run on the crew: n - 1 members woken for jobs that do nothing, and waited for.
void threads_crew_wake(benchmark::State& state, int32_t threads) {
  for (auto _ : state) run_on_crew(threads, [](int32_t k) { benchmark::DoNotOptimize(k); });
}

// The same beside a run that holds n - 1 members the whole time (an effect's bands beside a render
// step): this run takes other members, started on its first pass and parked after.
void threads_crew_beside(benchmark::State& state, int32_t threads) {
  std::atomic<bool> held{false}, done{false};
  std::thread other([&] {
    const tcrewhold hold(threads - 1);
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!held) std::this_thread::yield();
  for (auto _ : state) run_on_crew(threads, [](int32_t k) { benchmark::DoNotOptimize(k); });
  done = true;
  other.join();
}

// What such a run cost before, when a busy crew sent it to threads of its own: n - 1 threads
// started and joined for jobs that do nothing.
void threads_own(benchmark::State& state, int32_t threads) {
  for (auto _ : state) {
    std::vector<std::thread> workers;
    for (int32_t k = 1; k < threads; ++k) workers.emplace_back([k] { benchmark::DoNotOptimize(k); });
    for (std::thread& t : workers) t.join();
  }
}

// ---- The HDR compose row ----

// Both the layer and the composite of random transparency; the composite is copied in before each
// pass, since the row lays the layer into it. That copy is the benchmark's own set-up (a render hands
// the row a composite row its last layer has just written, as warm as the copy leaves it) and stays
// in the processor time of the pass; the row's own figure ("row Mpx/s") is the median time of the
// row's calls alone, each read between two clock reads right after its copy, so it does the same
// work on the same data in the same cache state. The median of the last calls, not their sum: a
// call that the system interrupts on a busy machine counts once, not its whole pause.
// Beside the row of 4000 pixels, two that tell what bounds the rows: one of 1000 pixels, whose layer
// and composite fit the nearest cache together, and one whose transparencies are 1 to 16 only, so
// that the weights the rows read for their pairs do too.
struct tcomposerow {
  const char* name;
  int32_t pixels;
  bool few_pairs;
};
const tcomposerow compose_row_kinds[] = {{"both_t", 4000, false}, {"both_t_1000px", 1000, false}, {"both_t_t1to16", 4000, true}};

std::string compose_row_name(int32_t row, const char* depth, int32_t path) {
  return std::string("hdr_compose/") + compose_row_kinds[row].name + "/" + depth + "/" + kernel_path_name(path);
}

void compose_both_transparent(benchmark::State& state, int32_t path, int32_t depth_index, int32_t row) {
  start_store();
  select_kernel_path(path);
  const int32_t pixels = compose_row_kinds[row].pixels;
  const tdepth& d = depths[depth_index];
  std::vector<uint8_t> layer(size_t(pixels) * d.bpp), composite(layer.size()), work(layer.size());
  fill_row(d, layer.data(), pixels);
  fill_row(d, composite.data(), pixels);
  random_transparency(d, layer);
  random_transparency(d, composite);
  if (compose_row_kinds[row].few_pairs)
    for (std::vector<uint8_t>* v : {&layer, &composite})
      for (size_t i = static_cast<size_t>(d.t); i < v->size(); i += static_cast<size_t>(d.bpp)) (*v)[i] = 1 + (*v)[i] % 16;
  const tcomposecore compose = compose_row_for(d.model, d.bytes_per_channel);
  std::vector<float> calls(2048);  // the last calls' seconds, a ring
  size_t made = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), composite.data(), composite.size());
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    compose(work.data(), layer.data(), nullptr, pixels, 0, false);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
    calls[made++ % calls.size()] = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  }
  select_kernel_path(best_kernel_path());
  state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
  calls.resize(std::min(made, calls.size()));
  if (!calls.empty()) {
    std::nth_element(calls.begin(), calls.begin() + calls.size() / 2, calls.end());
    state.counters["row Mpx/s"] = pixels / double(calls[calls.size() / 2]) / 1e6;
  }
}

// ---- Registration and the summary ----

// A single-thread row: wall and process time, the ratios taken from the process time.
template <class... targs>
benchmark::internal::Benchmark* single(const std::string& name, void (*run)(benchmark::State&, targs...), targs... args) {
  return benchmark::RegisterBenchmark(name.c_str(), run, args...)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
}

void register_rows() {
  for (const int32_t size : {50, 300}) {
    const std::string s = "style_plane/" + std::to_string(size);
    single(s + "/ours", style_plane_ours, size)->MinTime(2.0);
    single(s + "/plain", style_plane_plain, size)->Iterations(size == 50 ? 3 : 1);
    single(s + "/vips_gaussblur", style_plane_vips, size)->MinTime(2.0);
    single(s + "/magick_blur", style_plane_magick, size)->Iterations(2);
  }
  single("median/32/ours", median_ours, false)->Iterations(2);
  single("median/32/plain", median_ours, true)->Iterations(1);
  single("median/32/vips_rank", median_vips)->Iterations(2);
  single("rotozoomer/45/ours", rotozoomer_ours, false)->MinTime(2.0);
  single("rotozoomer/45/plain", rotozoomer_ours, true)->Iterations(2);
  single("rotozoomer/45/vips_affine", rotozoomer_vips, true)->MinTime(2.0);
  single("rotozoomer/45/vips_similarity", rotozoomer_vips, false)->MinTime(2.0);
  for (size_t e = 0; e < std::size(pixel_effects); ++e) {
    const std::string name = std::string("pixel_rows/") + pixel_effects[e].name;
    single(name + "/ours", pixel_rows, e, false)->Iterations(2);
    single(name + "/pixel_calls", pixel_rows, e, true)->Iterations(1);
  }
  // A thread row: a warm-up run, then runs for at least half a second (one for the longest rows).
  auto threads_timing = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.01)->MinTime(0.5);
  };
  for (size_t e = 0; e < std::size(threaded_effects); ++e)
    for (const int32_t n : {1, 2, 4, 8})
      threads_timing(benchmark::RegisterBenchmark(
          (std::string("threads/") + threaded_effects[e].name + "/" + std::to_string(n)).c_str(), threads_row, e, n));
  for (const int32_t n : {1, 2, 4, 8}) {
    const std::string count = std::to_string(n);
    threads_timing(benchmark::RegisterBenchmark(("threads/vips_gaussblur/" + count).c_str(), threads_vips, n));
    threads_timing(benchmark::RegisterBenchmark(("threads/memory copy/" + count).c_str(), threads_memory_copy, n));
    using trow = void (*)(benchmark::State&, int32_t);
    const std::pair<const char*, trow> fixed[] = {{"threads/crew wake/", threads_crew_wake},
                                                  {"threads/crew wake beside a held crew/", threads_crew_beside},
                                                  {"threads/own threads/", threads_own}};
    for (const auto& [name, row] : fixed)
      benchmark::RegisterBenchmark((name + count).c_str(), row, n)->Unit(benchmark::kMicrosecond)->UseRealTime();
  }
  // The rows that tell what bounds the AVX2 rows on that path alone.
  for (int32_t row = 0; row < static_cast<int32_t>(std::size(compose_row_kinds)); ++row)
    for (int32_t p = kernel_path_sse2; p <= best_kernel_path(); ++p)
      if (row == 0 || p == kernel_path_avx2)
        for (const auto& [depth, index] : {std::pair{"hdr", 2}, std::pair{"16bit", 1}})
          benchmark::RegisterBenchmark(compose_row_name(row, depth, p).c_str(), compose_both_transparent, p, index, row)
              ->MinTime(1.0);
}

// The console reporter that keeps each run's processor and wall time per iteration by its name
// without the tool's marks ("/min_time:...", "/iterations:...", "/process_time", "/real_time").
class tcollector : public tcpucollector {
 public:
  std::map<std::string, double> cpu, wall, row_rate, median;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        std::string name = r.benchmark_name();
        for (const char* mark : {"/min_time:", "/min_warmup_time:", "/iterations:", "/process_time", "/real_time"})
          name = name.substr(0, name.find(mark));
        cpu[name] = r.cpu_accumulated_time / double(r.iterations);
        wall[name] = r.real_accumulated_time / double(r.iterations);
        if (const auto c = r.counters.find("row Mpx/s"); c != r.counters.end()) row_rate[name] = c->second.value;
        if (const auto c = r.counters.find("median ms"); c != r.counters.end()) median[name] = c->second.value / 1e3;
      }
    tcpucollector::ReportRuns(runs);
  }
};

// The machine's load over the last minute.
double load_now() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// Our figure, the peer's and their ratio (peer / ours: above 1, ours is faster).
void print_pair(const std::map<std::string, double>& s, const std::string& ours, const std::string& peer) {
  const auto o = s.find(ours), p = s.find(peer);
  if (o == s.end() || p == s.end()) return;
  std::printf("%-44s %10.1f ms  %-36s %10.1f ms  %6.2fx\n", ours.c_str(), o->second * 1e3, peer.c_str(), p->second * 1e3,
              p->second / o->second);
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_peer_libraries(argv[0])) return 1;
  register_rows();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const double load_before = load_now();
  tcollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  const auto& s = collector.cpu;
  std::printf("\nprocessor time of the process per run (load %.1f before, %.1f after):\n", load_before, load_now());
  for (const char* size : {"50", "300"})
    for (const char* peer : {"plain", "vips_gaussblur", "magick_blur"})
      print_pair(s, std::string("style_plane/") + size + "/ours", std::string("style_plane/") + size + "/" + peer);
  for (const char* peer : {"plain", "vips_rank"}) print_pair(s, "median/32/ours", std::string("median/32/") + peer);
  for (const char* peer : {"plain", "vips_affine", "vips_similarity"})
    print_pair(s, "rotozoomer/45/ours", std::string("rotozoomer/45/") + peer);
  for (const auto& e : pixel_effects)
    print_pair(s, std::string("pixel_rows/") + e.name + "/ours", std::string("pixel_rows/") + e.name + "/pixel_calls");
  std::printf("\nwall time per run on 1, 2, 4 and 8 threads (the median run) and the gain from 1 to 8 (only an idle\n"
              "machine tells; load %.1f now):\n", load_now());
  std::vector<std::string> threaded;
  for (const auto& e : threaded_effects) threaded.push_back(e.name);
  threaded.push_back("vips_gaussblur");
  threaded.push_back("memory copy");
  for (const std::string& name : threaded) {
    double t[4] = {};
    bool all = true;
    for (int32_t k = 0; k < 4; ++k) {
      const auto w = collector.median.find("threads/" + name + "/" + std::to_string(1 << k));
      all = all && w != collector.median.end();
      if (w != collector.median.end()) t[k] = w->second;
    }
    if (all)
      std::printf("%-24s %9.1f %9.1f %9.1f %9.1f ms  %5.2fx\n", name.c_str(), t[0] * 1e3, t[1] * 1e3, t[2] * 1e3,
                  t[3] * 1e3, t[0] / t[3]);
  }
  std::printf("\nthe compose row with both the layer and the composite partly transparent, Mpx/s: the row's calls\n"
              "alone (median), and with the copy of the composite before each (processor time):\n");
  for (int32_t row = 0; row < static_cast<int32_t>(std::size(compose_row_kinds)); ++row)
    for (int32_t p = kernel_path_sse2; p <= best_kernel_path(); ++p)
      for (const char* depth : {"hdr", "16bit"}) {
        const std::string name = compose_row_name(row, depth, p);
        const auto c = s.find(name);
        const auto alone = collector.row_rate.find(name);
        if (c != s.end() && alone != collector.row_rate.end())
          std::printf("%-6s %-6s %8.1f %8.1f%s%s\n", kernel_path_name(p), depth, alone->second,
                      compose_row_kinds[row].pixels / c->second / 1e6, row == 0 ? "" : "  ", row == 0 ? "" : compose_row_kinds[row].name);
      }
  stop_peer_libraries();
  return 0;
}
