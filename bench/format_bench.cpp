// What the BMP, PCX, Targa and GIF plug-ins cost beside ImageMagick's MagickCore: a photo-like
// 4000 x 3000 8-bit RGB picture is written and read back as a 24-bit BMP, a PCX and a 24-bit Targa,
// and two 256-colour index planes are encoded and decoded as GIF: the picture quantised to 8 x 8 x 4
// levels, which compresses well, and the 256 grey levels of a plasma's luminance
// ((77 R + 150 G + 29 B) >> 8), whose grain leaves LZW little to gain (the file is three quarters
// of the pixels), so that the coder's misses are timed as well as its hits. Everything runs through
// the plug-ins' main and poll procedures on files in a memory-backed folder (/dev/shm where it
// exists); MagickCore, in the same process on one thread, writes the same pixels to a blob
// (BlobToImage / ImageToBlob) and reads the same files' bytes from memory into RGB pixels. The GIF
// sides both start from the same palette and indices (ImageMagick's image is a PseudoClass image
// made before timing, so it does not quantise). Figures in processor time, rates in MB/s of RGB
// pixels (36 MB a picture); the ratio of ImageMagick's time to ours per operation is the goal: at
// least 1. Run by hand: build/bench/format_bench.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef GAVRO_BENCH_PEERS
#include <magick/MagickCore.h>
#endif

#include "bench_plugin.h"
#include "bench_store.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/tga/tga_format.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "support/photo_document.h"

namespace {

const bool memory_kept = keep_freed_memory();

constexpr int32_t width = 4000, height = 3000;
constexpr double picture_mb = double(width) * height * 3 / 1e6;

std::string folder;
int32_t picture = 0;
std::vector<uint8_t> rgb;  // the picture packed as RGB
tpluginapi api;

// A GIF's index plane: the image whose slice and index buffer the plug-in writes.
struct tindexplane {
  std::vector<uint8_t> palette;  // 256 entries of R, G, B
  std::vector<uint8_t> indices;  // one per pixel
  int32_t image = 0;
};
tindexplane quantised, plasma;

struct tformatcase {
  const char* name;
  tplugin_registerproc registration;
  const char* file;
  const char* magick;        // ImageMagick's format name
  const tindexplane* plane;  // the GIF's palette and indices; nil for the full-colour formats
};
const tformatcase format_cases[] = {
    {"BMP", bmp_register, "ours.bmp", "BMP3", nullptr},
    {"PCX", pcx_register, "ours.pcx", "PCX", nullptr},
    {"TGA", tga_register, "ours.tga", "TGA", nullptr},
    {"GIF", gif_register, "ours.gif", "GIF", &quantised},
    {"GIF plasma", gif_register, "plasma.gif", "GIF", &plasma},
};
constexpr int32_t format_case_count = int32_t(std::size(format_cases));

// A plasma cloud of R, G and B: each rectangle's edge midpoints and centre are the mean of its
// corners plus noise in proportion to its size, and a grain of 12 levels that never fades, so the
// finest detail stays noisy as a photograph's does. Fixed seed.
struct tplasma {
  std::vector<uint8_t> rgb, set;  // set: the pixel's channels already placed
  uint32_t seed = 7;

  uint8_t& at(int32_t x, int32_t y, int32_t c) { return rgb[(size_t(y) * width + size_t(x)) * 3 + size_t(c)]; }
  float noise(float amplitude) {
    seed = seed * 1664525u + 1013904223u;
    return (float(seed >> 8) / 16777216.0f - 0.5f) * amplitude;
  }
  void place(int32_t x, int32_t y, int32_t c, float v) {
    uint8_t& done = set[size_t(y) * width + size_t(x)];
    if (done >> c & 1) return;
    done |= uint8_t(1 << c);
    at(x, y, c) = uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
  }
  void divide(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x2 - x1 < 2 && y2 - y1 < 2) return;
    const int32_t xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
    const float amplitude = float(x2 - x1 + y2 - y1) / float(width + height) * 255.0f + 12.0f;
    for (int32_t c = 0; c < 3; ++c) {
      const float a = at(x1, y1, c), b = at(x2, y1, c), d = at(x1, y2, c), e = at(x2, y2, c);
      place(xm, y1, c, (a + b) / 2 + noise(amplitude));
      place(xm, y2, c, (d + e) / 2 + noise(amplitude));
      place(x1, ym, c, (a + d) / 2 + noise(amplitude));
      place(x2, ym, c, (b + e) / 2 + noise(amplitude));
      place(xm, ym, c, (a + b + d + e) / 4 + noise(amplitude));
    }
    divide(x1, y1, xm, ym), divide(xm, y1, x2, ym), divide(x1, ym, xm, y2), divide(xm, ym, x2, y2);
  }
};

// The image that carries a plane for the GIF plug-in: one slice of the plane's palette and the
// index buffer (the web optimiser's result).
void give_plane(tindexplane& plane, int32_t image) {
  plane.image = image;
  timagerecord& r = image_table[image];
  mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
  *r.slices = tslicerecord{};
  r.slice_count = 1;
  r.slices[0].x2 = width - 1, r.slices[0].y2 = height - 1;
  r.slices[0].palette_count = 256;
  r.slices[0].transparent_index = 0xFFFF;
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c) r.slices[0].palette[i][c] = plane.palette[size_t(3 * i + c)];
  if (!vbuffer_alloc(r.web_data_buffer, int64_t(width) * height, width)) std::abort();
  for (int32_t y = 0; y < height; ++y)
    vbuffer_write(plane.indices.data() + size_t(y) * width, width, r.web_data_buffer, int64_t(y) * width);
}

void make_plasma() {
  tplasma p;
  p.rgb.resize(size_t(width) * height * 3);
  p.set.resize(size_t(width) * height);
  for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
    for (int32_t c = 0; c < 3; ++c) p.place(x, y, c, 128 + p.noise(255));
  p.divide(0, 0, width - 1, height - 1);
  plasma.palette.resize(768);
  for (int32_t i = 0; i < 768; ++i) plasma.palette[size_t(i)] = uint8_t(i / 3);
  plasma.indices.resize(size_t(width) * height);
  for (size_t i = 0; i < plasma.indices.size(); ++i) {
    const uint8_t* q = &p.rgb[3 * i];
    plasma.indices[i] = uint8_t((77 * q[0] + 150 * q[1] + 29 * q[2]) >> 8);
  }
  give_plane(plasma, create_image(width, height, "plasma", 300.0f, 2, color_model_rgb));
}

void make_picture() {
  if (picture) return;
  start_bench_store();
  const std::string shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string name = shm + "/gavro_formats_XXXXXX";
  folder = mkdtemp(name.data());
  std::atexit([] { std::filesystem::remove_all(folder); });
  picture = photo_document(width, height, 1);
  std::vector<uint8_t> row(size_t(width) * 4);
  rgb.resize(size_t(width) * height * 3);
  std::vector<uint8_t>& indices = quantised.indices;
  std::vector<uint8_t>& palette = quantised.palette;
  indices.resize(size_t(width) * height);
  palette.resize(768);
  // A palette of 8 x 8 x 4 levels, each pixel its nearest entry: what an optimiser could give.
  for (int32_t i = 0; i < 256; ++i)
    palette[size_t(3 * i)] = uint8_t((i >> 5) * 255 / 7), palette[size_t(3 * i + 1)] = uint8_t((i >> 2 & 7) * 255 / 7),
                       palette[size_t(3 * i + 2)] = uint8_t((i & 3) * 255 / 3);
  for (int32_t y = 0; y < height; ++y) {
    vbuffer_read(image_table[picture].layers[0].pixels, int64_t(y) * int64_t(row.size()), row.data(), int64_t(row.size()));
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = &row[size_t(x) * 4];
      uint8_t* q = &rgb[(size_t(y) * width + size_t(x)) * 3];
      q[0] = p[0], q[1] = p[1], q[2] = p[2];
      indices[size_t(y) * width + size_t(x)] = uint8_t((p[0] * 7 + 127) / 255 << 5 | (p[1] * 7 + 127) / 255 << 2 |
                                                       (p[2] * 3 + 127) / 255);
    }
  }
  give_plane(quantised, picture);
  make_plasma();
}

void run(const tformatcase& f, int32_t operation, int32_t image) {
  run_format_plugin(f.registration, api, operation, image, folder, f.file, width, height);
}

// The image a case writes: the plane's for GIF, the picture for the others.
int32_t written_image(const tformatcase& f) { return f.plane ? f.plane->image : picture; }

void count(benchmark::State& state) {
  state.counters["MB/s"] = benchmark::Counter(double(state.iterations()) * picture_mb, benchmark::Counter::kIsRate);
}

void BM_OursWrite(benchmark::State& state) {
  make_picture();
  const tformatcase& f = format_cases[state.range(0)];
  for (auto _ : state) run(f, pcmd_write, written_image(f));
  count(state);
  state.SetLabel(f.name);
}
BENCHMARK(BM_OursWrite)->DenseRange(0, format_case_count - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OursRead(benchmark::State& state) {
  make_picture();
  const tformatcase& f = format_cases[state.range(0)];
  run(f, pcmd_write, written_image(f));
  for (auto _ : state) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run(f, pcmd_read, image);
    benchmark::DoNotOptimize(image_table[image].layers);
    release_image_slot(image);
  }
  count(state);
  state.SetLabel(f.name);
}
BENCHMARK(BM_OursRead)->DenseRange(0, format_case_count - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#ifdef GAVRO_BENCH_PEERS
void start_magick() {
  static const bool started = [] {
    make_picture();
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    MagickCoreGenesis("format_bench", MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
    return true;
  }();
  (void)started;
}

// ImageMagick's image of the picture: RGB for the full-colour formats, the palette and indices
// (PseudoClass) of the plane for GIF.
Image* magick_picture(const tindexplane* plane, ExceptionInfo* exception) {
  Image* image = ConstituteImage(width, height, "RGB", CharPixel, rgb.data(), exception);
  if (!image) std::abort();
  if (!plane) return image;
  if (AcquireImageColormap(image, 256) != MagickTrue) std::abort();
  for (int32_t i = 0; i < 256; ++i) {
    const auto quantum = [](uint8_t v) { return Quantum(double(v) * QuantumRange / 255.0 + 0.5); };
    image->colormap[i].red = quantum(plane->palette[size_t(3 * i)]);
    image->colormap[i].green = quantum(plane->palette[size_t(3 * i + 1)]);
    image->colormap[i].blue = quantum(plane->palette[size_t(3 * i + 2)]);
  }
  for (int32_t y = 0; y < height; ++y) {
    PixelPacket* q = GetAuthenticPixels(image, 0, y, size_t(width), 1, exception);
    IndexPacket* index = GetAuthenticIndexQueue(image);
    if (!q || !index) std::abort();
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t i = plane->indices[size_t(y) * width + size_t(x)];
      index[x] = i;
      q[x] = image->colormap[i];
    }
    if (SyncAuthenticPixels(image, exception) != MagickTrue) std::abort();
  }
  return image;
}

void BM_MagickWrite(benchmark::State& state) {
  start_magick();
  const tformatcase& f = format_cases[state.range(0)];
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* image = magick_picture(f.plane, exception);
  ImageInfo* info = AcquireImageInfo();
  info->compression = NoCompression;
  image->compression = NoCompression;
  std::snprintf(info->magick, MaxTextExtent, "%s", f.magick);
  std::snprintf(image->magick, MaxTextExtent, "%s", f.magick);
  for (auto _ : state) {
    size_t length = 0;
    void* blob = ImageToBlob(info, image, &length, exception);
    if (!blob || !length) std::abort();
    RelinquishMagickMemory(blob);
  }
  DestroyImageInfo(info);
  DestroyImage(image);
  DestroyExceptionInfo(exception);
  count(state);
  state.SetLabel(f.name);
}
BENCHMARK(BM_MagickWrite)->DenseRange(0, format_case_count - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Reads the file our plug-in wrote, from its bytes in memory.
void BM_MagickRead(benchmark::State& state) {
  start_magick();
  const tformatcase& f = format_cases[state.range(0)];
  run(f, pcmd_write, written_image(f));
  std::ifstream in(folder + "/" + f.file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ExceptionInfo* exception = AcquireExceptionInfo();
  ImageInfo* info = AcquireImageInfo();
  std::snprintf(info->magick, MaxTextExtent, "%s", f.magick);
  std::vector<uint8_t> pixels(rgb.size());
  for (auto _ : state) {
    Image* image = BlobToImage(info, bytes.data(), bytes.size(), exception);
    if (!image || ExportImagePixels(image, 0, 0, width, height, "RGB", CharPixel, pixels.data(), exception) != MagickTrue)
      std::abort();
    DestroyImage(image);
  }
  DestroyImageInfo(info);
  DestroyExceptionInfo(exception);
  count(state);
  state.SetLabel(f.name);
}
BENCHMARK(BM_MagickRead)->DenseRange(0, format_case_count - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

}  // namespace
