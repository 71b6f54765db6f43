// The compositor set against two other programs' libraries on the same work in one run: two 4000 x
// 3000 layers of random colours and random transparency, the upper one laid over the lower one
// ("over", our Normal). Ours is a whole render (both composites, display included) on each
// instruction-set path; libvips is vips_composite2 with the "over" mode evaluated into memory,
// ImageMagick is CompositeImage with OverCompositeOp. Each gets the same pixels (alpha = 255 - our
// transparency), from memory, on one thread, and only the operation is timed: the others' images
// are made before timing (ImageMagick's lower image, which the operation overwrites, afresh outside
// the timed part of each run). The time counted is the processor time of the whole process, which
// takes in the worker thread libvips evaluates on and stays fair on a busy machine; at the end the
// ratios of their times to ours are printed.
// Built only where libvips and MagickCore are installed (scripts/install-deps.sh --comparison).
#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <vips/vips.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_peers.h"
#include "bench_images.h"
#include "image/records/blend_codes.h"
#include "render/kernels/kernel_paths.h"

namespace {

// The two layers of the benchmark image as red, green, blue, alpha bytes.
struct trgba {
  std::vector<uint8_t> lower, upper;
};

const trgba& rgba_layers() {
  static const trgba layers = [] {
    const int32_t image = two_layers(true);
    trgba r;
    for (auto [l, into] : {std::pair{1, &r.lower}, std::pair{2, &r.upper}}) {
      into->resize(static_cast<size_t>(W) * H * 4);
      for (int32_t y = 0; y < H; ++y)
        vbuffer_read_row(0, y, W * 4 - 1, image_layer(image, l)->pixels, into->data() + static_cast<size_t>(y) * W * 4);
      for (size_t i = 3; i < into->size(); i += 4) (*into)[i] = static_cast<uint8_t>(255 - (*into)[i]);
    }
    return r;
  }();
  return layers;
}

void set_rate(benchmark::State& state) {
  state.counters["image Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

void ours(benchmark::State& state, int32_t path) {
  select_kernel_path(path);
  const int32_t image = two_layers(true);
  image_layer(image, 2)->blend_mode = blend_normal;
  render_whole(image);
  for (auto _ : state) render_whole(image);
  set_rate(state);
}

VipsImage* vips_layer(const std::vector<uint8_t>& rgba) {
  VipsImage* raw = vips_image_new_from_memory(rgba.data(), rgba.size(), W, H, 4, VIPS_FORMAT_UCHAR);
  VipsImage* image = nullptr;
  if (!raw || vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr)) std::abort();
  g_object_unref(raw);
  return image;
}

void vips_over(benchmark::State& state) {
  const trgba& layers = rgba_layers();
  VipsImage* lower = vips_layer(layers.lower);
  VipsImage* upper = vips_layer(layers.upper);
  for (auto _ : state) {
    VipsImage* out = nullptr;
    if (vips_composite2(lower, upper, &out, VIPS_BLEND_MODE_OVER, nullptr)) std::abort();
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(out, &size);  // the evaluation: vips works lazily
    if (!pixels) std::abort();
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    g_object_unref(out);
  }
  g_object_unref(upper);
  g_object_unref(lower);
  set_rate(state);
}

void imagemagick_over(benchmark::State& state) {
  const trgba& layers = rgba_layers();
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* upper = ConstituteImage(W, H, "RGBA", CharPixel, layers.upper.data(), exception);
  if (!upper) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    Image* lower = ConstituteImage(W, H, "RGBA", CharPixel, layers.lower.data(), exception);
    if (!lower) std::abort();
    state.ResumeTiming();
    if (CompositeImage(lower, OverCompositeOp, upper, 0, 0) != MagickTrue) std::abort();
    state.PauseTiming();
    DestroyImage(lower);
    state.ResumeTiming();
  }
  DestroyImage(upper);
  DestroyExceptionInfo(exception);
  set_rate(state);
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_peer_libraries(argv[0])) return 1;

  const int32_t best = best_kernel_path();
  for (int32_t p = kernel_path_scalar; p <= best; ++p)
    benchmark::RegisterBenchmark((std::string("over/gavro/") + kernel_path_name(p)).c_str(), ours, p)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->MinTime(2.0);
  using trun = void (*)(benchmark::State&);
  for (auto [name, run] : {std::pair<const char*, trun>{"over/vips_composite2", vips_over},
                           std::pair<const char*, trun>{"over/imagemagick", imagemagick_over}})
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(5.0);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tcpucollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  const auto& s = collector.seconds;
  const auto vips = s.find("over/vips_composite2"), magick = s.find("over/imagemagick");
  for (int32_t p = kernel_path_scalar; p <= best; ++p) {
    const auto o = s.find(std::string("over/gavro/") + kernel_path_name(p));
    if (o == s.end()) continue;
    std::printf("gavro %-6s %8.1f ms of processor time:", kernel_path_name(p), o->second * 1e3);
    if (vips != s.end()) std::printf("  %.2fx vips_composite2", vips->second / o->second);
    if (magick != s.end()) std::printf("  %.2fx ImageMagick over", magick->second / o->second);
    std::printf("\n");
  }
  stop_peer_libraries();
  return 0;
}
