// The geometry commands set against two other programs' libraries on the same work in one run, on
// a 4000 x 3000 layer of random opaque pixels: box average to half size, bilinear to double and to
// half size (8-bit, 16-bit and HDR), rotation by 30 degrees (8-bit), and the auto crop's scan and
// cut of an image with 1000-pixel plain borders left and right. Ours resamples the layer's plane in
// the tiled memory into a plane made once beforehand (warm); the free rotation is the whole command
// (its history step included), taken back untimed after each run. libvips is vips_shrink,
// vips_resize with the linear kernel and vips_rotate, evaluated into memory; ImageMagick is
// ResizeImage with the Box and Triangle filters and RotateImage. Every side reads the same pixels
// from memory on one thread; the time counted is the processor time of the whole process. At the
// end the ratios of their times to ours and the peak resident memory are printed.
// Built only where libvips and MagickCore are installed (scripts/install-deps.sh --comparison).
#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <sys/resource.h>
#include <vips/vips.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_peers.h"
#include "bench_images.h"
#include "commands/autocrop.h"
#include "commands/resample.h"
#include "commands/rotate_angle.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"

namespace {

// A resampling task: its name, the depth, the method and the scale.
struct ttask {
  const char* name;
  int32_t depth;  // index into depths
  int32_t method;
  int32_t scale_num, scale_den;
};
const ttask tasks[] = {
    {"box_half/8bit", 0, remap_box, 1, 2},           {"bilinear_double/8bit", 0, remap_bilinear, 2, 1},
    {"bilinear_half/8bit", 0, remap_bilinear, 1, 2}, {"bilinear_double/16bit", 1, remap_bilinear, 2, 1},
    {"bilinear_half/16bit", 1, remap_bilinear, 1, 2}, {"bilinear_double/hdr", 2, remap_bilinear, 2, 1},
    {"bilinear_half/hdr", 2, remap_bilinear, 1, 2},
};

// The source pixels of a depth in the tiled memory, made once and kept.
tvbufferhandle source_plane(int32_t depth) {
  start_layers_store();
  static tvbufferhandle planes[3] = {0, 0, 0};
  if (!planes[depth]) planes[depth] = template_layer(depths[depth], true);
  return planes[depth];
}

// The same pixels as the other libraries take them: four channels of the depth's type, alpha
// opaque (HDR: three floats and an alpha of 1).
std::vector<uint8_t> peer_pixels(int32_t depth) {
  const tdepth& d = depths[depth];
  const tvbufferhandle plane = source_plane(depth);
  const int32_t channel = d.bytes_per_channel;
  std::vector<uint8_t> out(size_t(W) * H * 4 * channel), row(size_t(W) * d.bpp);
  for (int32_t y = 0; y < H; ++y) {
    vbuffer_read(plane, int64_t{y} * W * d.bpp, row.data(), int64_t{W} * d.bpp);
    for (int32_t x = 0; x < W; ++x) {
      uint8_t* o = out.data() + (size_t(y) * W + x) * 4 * channel;
      const uint8_t* p = row.data() + size_t(x) * d.bpp;
      std::memcpy(o, p, size_t(3 * channel));
      if (channel == 1) o[3] = 255;
      else if (channel == 2) o[6] = o[7] = 255;
      else {
        const float one = 1.0f;
        std::memcpy(o + 12, &one, 4);
      }
    }
  }
  return out;
}

void set_rate(benchmark::State& state) {
  state.counters["source Mpix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * W * H / 1e6, benchmark::Counter::kIsRate);
}

void ours_resample(benchmark::State& state, ttask t) {
  const tdepth& d = depths[t.depth];
  const tvbufferhandle source = source_plane(t.depth);
  const int32_t nw = W * t.scale_num / t.scale_den, nh = H * t.scale_num / t.scale_den;
  tvbufferhandle target = 0;
  if (!vbuffer_alloc(target, int64_t{nw} * nh * d.bpp, nw * d.bpp)) std::abort();
  tpixellayout lay{};
  pixel_layout(d.model, d.bytes_per_channel, lay);
  const tresamplegeometry g = resample_geometry(W, H, nw, nh);
  // The target's tiles exist and are warm before timing.
  resample_plane(source, target, g, t.method, &lay, d.model, nullptr, nullptr);
  for (auto _ : state)
    if (!resample_plane(source, target, g, t.method, &lay, d.model, nullptr, nullptr)) std::abort();
  vbuffer_free(target);
  set_rate(state);
}

VipsBandFormat vips_format(int32_t depth) {
  return depth == 0 ? VIPS_FORMAT_UCHAR : depth == 1 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_FLOAT;
}

void vips_run(benchmark::State& state, int32_t depth, VipsImage* (*operation)(VipsImage*)) {
  const std::vector<uint8_t> pixels = peer_pixels(depth);
  VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), W, H, 4, vips_format(depth));
  if (!in) std::abort();
  for (auto _ : state) {
    VipsImage* out = operation(in);
    size_t size = 0;
    void* memory = vips_image_write_to_memory(out, &size);  // the evaluation: vips works lazily
    if (!memory) std::abort();
    benchmark::DoNotOptimize(memory);
    g_free(memory);
    g_object_unref(out);
  }
  g_object_unref(in);
  set_rate(state);
}

// The operation's result; a failure ends the run.
VipsImage* checked(int failed, VipsImage*& out) {
  if (failed || !out) std::abort();
  return out;
}
VipsImage* vips_shrink_half(VipsImage* in) {
  VipsImage* out = nullptr;
  const int failed = vips_shrink(in, &out, 2.0, 2.0, nullptr);
  return checked(failed, out);
}
VipsImage* vips_linear_double(VipsImage* in) {
  VipsImage* out = nullptr;
  const int failed = vips_resize(in, &out, 2.0, "kernel", VIPS_KERNEL_LINEAR, nullptr);
  return checked(failed, out);
}
VipsImage* vips_linear_half(VipsImage* in) {
  VipsImage* out = nullptr;
  const int failed = vips_resize(in, &out, 0.5, "kernel", VIPS_KERNEL_LINEAR, nullptr);
  return checked(failed, out);
}
VipsImage* vips_rotate30(VipsImage* in) {
  VipsImage* out = nullptr;
  const int failed = vips_rotate(in, &out, 30.0, nullptr);
  return checked(failed, out);
}

StorageType magick_storage(int32_t depth) { return depth == 0 ? CharPixel : depth == 1 ? ShortPixel : FloatPixel; }

// ImageMagick's operation on an image made from the pixels outside the timed part.
void magick_run(benchmark::State& state, int32_t depth, Image* (*operation)(const Image*, ExceptionInfo*)) {
  const std::vector<uint8_t> pixels = peer_pixels(depth);
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* in = ConstituteImage(W, H, "RGBA", magick_storage(depth), pixels.data(), exception);
  if (!in) std::abort();
  for (auto _ : state) {
    Image* out = operation(in, exception);
    if (!out) std::abort();
    state.PauseTiming();
    DestroyImage(out);
    state.ResumeTiming();
  }
  DestroyImage(in);
  DestroyExceptionInfo(exception);
  set_rate(state);
}

Image* magick_box_half(const Image* in, ExceptionInfo* e) { return ResizeImage(in, W / 2, H / 2, BoxFilter, 1.0, e); }
Image* magick_triangle_double(const Image* in, ExceptionInfo* e) {
  return ResizeImage(in, W * 2, H * 2, TriangleFilter, 1.0, e);
}
Image* magick_triangle_half(const Image* in, ExceptionInfo* e) {
  return ResizeImage(in, W / 2, H / 2, TriangleFilter, 1.0, e);
}
Image* magick_rotate30(const Image* in, ExceptionInfo* e) { return RotateImage(in, 30.0, e); }

// An 8-bit image of one layer of the source pixels, made once.
int32_t layer_image(const char* name) {
  const tdepth& d = depths[0];
  const int32_t image = create_image_depth(W, H, name, 72.0f, 0, d.model, d.bytes_per_channel);
  add_layer(image, -1, -1, 255, 255, 255, 255);
  tlayerrecord* layer = image_layer(image, 1);
  layer->kind = layer_kind_raster;
  layer->pixels = vbuffer_clone(source_plane(0));
  layer->width = W;
  layer->height = H;
  current_image = image;
  return image;
}

void ours_rotate(benchmark::State& state) {
  const int32_t image = layer_image("rotate");
  for (auto _ : state) {
    if (!rotate_layer(image, 1, 30.0f)) std::abort();
    state.PauseTiming();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    undo_step(image, x1, y1, x2, y2);
    state.ResumeTiming();
  }
  set_rate(state);
}

// Auto crop against the top-left pixel: white borders of 1000 pixels left and right.
void ours_autocrop(benchmark::State& state) {
  const int32_t image = layer_image("auto crop");
  const int64_t row_bytes = int64_t{W} * 4;
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes));
  tvbufferhandle pixels = image_layer(image, 1)->pixels;
  for (int32_t y = 0; y < H; ++y) {
    vbuffer_read(pixels, y * row_bytes, row.data(), row_bytes);
    for (int32_t x = 0; x < W; ++x)
      if (x < 1000 || x >= W - 1000) std::memcpy(row.data() + size_t(x) * 4, "\xff\xff\xff\x00", 4);
    vbuffer_write(row.data(), row_bytes, pixels, y * row_bytes);
  }
  autocrop_mode = 2;
  autocrop_left = autocrop_top = autocrop_right = autocrop_bottom = -1;
  autocrop_fuzziness = 15;
  for (auto _ : state) {
    autocrop_image = image;
    apply_crop_image_auto();
    state.PauseTiming();
    if (image_table[image].width != W - 2000) std::abort();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    undo_step(image, x1, y1, x2, y2);
    state.ResumeTiming();
  }
  set_rate(state);
}

template <typename F>
void add(const std::string& name, F run) {
  benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_peer_libraries(argv[0])) return 1;

  using tvips = VipsImage* (*)(VipsImage*);
  using tmagick = Image* (*)(const Image*, ExceptionInfo*);
  for (const ttask& t : tasks) {
    const std::string name = t.name;
    add(name + "/gavro", [t](benchmark::State& s) { ours_resample(s, t); });
    const bool box = t.method == remap_box, half = t.scale_den == 2;
    const tvips v = box ? vips_shrink_half : half ? vips_linear_half : vips_linear_double;
    const tmagick m = box ? magick_box_half : half ? magick_triangle_half : magick_triangle_double;
    add(name + "/vips", [t, v](benchmark::State& s) { vips_run(s, t.depth, v); });
    add(name + "/imagemagick", [t, m](benchmark::State& s) { magick_run(s, t.depth, m); });
  }
  add("rotate30/8bit/gavro", ours_rotate);
  add("rotate30/8bit/vips", [](benchmark::State& s) { vips_run(s, 0, vips_rotate30); });
  add("rotate30/8bit/imagemagick", [](benchmark::State& s) { magick_run(s, 0, magick_rotate30); });
  add("autocrop_side_borders/8bit/gavro", ours_autocrop);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tcpucollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  const auto& s = collector.seconds;
  std::vector<std::string> names;
  for (const ttask& t : tasks) names.push_back(t.name);
  names.push_back("rotate30/8bit");
  for (const std::string& name : names) {
    const auto o = s.find(name + "/gavro");
    if (o == s.end()) continue;
    std::printf("%-24s gavro %8.1f ms", name.c_str(), o->second * 1e3);
    for (const char* peer : {"vips", "imagemagick"}) {
      const auto p = s.find(name + "/" + peer);
      if (p != s.end()) std::printf("  %s/gavro %.2fx", peer, p->second / o->second);
    }
    std::printf("\n");
  }
  const auto crop = s.find("autocrop_side_borders/8bit/gavro");
  if (crop != s.end()) std::printf("%-24s gavro %8.1f ms\n", "autocrop_side_borders", crop->second * 1e3);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of the run: %ld MB\n", usage.ru_maxrss / 1024);
  stop_peer_libraries();
  return 0;
}
