// What the BMP, PCX, Targa and GIF plug-ins cost beside ImageMagick's MagickCore: a photo-like
// 4000 x 3000 8-bit RGB picture is written and read back as a 24-bit BMP, a PCX and a 24-bit Targa,
// and a 256-colour index plane of it is encoded and decoded as GIF, through the plug-ins' main and
// poll procedures on files in a memory-backed folder (/dev/shm where it exists); MagickCore, in the
// same process on one thread, writes the same pixels to a blob (BlobToImage / ImageToBlob) and
// reads the same files' bytes from memory into RGB pixels. The GIF sides both start from the same
// palette and indices (ImageMagick's image is a PseudoClass image made before timing, so it does
// not quantise). Figures in processor time, rates in MB/s of RGB pixels (36 MB a picture); the ratio
// of ImageMagick's time to ours per operation is the goal: at least 1. Run by hand:
// build/bench/format_bench.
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
std::vector<uint8_t> rgb;       // the picture packed as RGB
std::vector<uint8_t> palette;   // 256 entries of R, G, B
std::vector<uint8_t> indices;   // one per pixel
tpluginapi api;

struct tformatcase {
  const char* name;
  tplugin_registerproc registration;
  const char* file;
  const char* magick;  // ImageMagick's format name
};
const tformatcase format_cases[] = {
    {"BMP", bmp_register, "ours.bmp", "BMP3"},
    {"PCX", pcx_register, "ours.pcx", "PCX"},
    {"TGA", tga_register, "ours.tga", "TGA"},
    {"GIF", gif_register, "ours.gif", "GIF"},
};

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
  timagerecord& r = image_table[picture];
  mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
  *r.slices = tslicerecord{};
  r.slice_count = 1;
  r.slices[0].x2 = width - 1, r.slices[0].y2 = height - 1;
  r.slices[0].palette_count = 256;
  r.slices[0].transparent_index = 0xFFFF;
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c) r.slices[0].palette[i][c] = palette[size_t(3 * i + c)];
  if (!vbuffer_alloc(r.web_data_buffer, int64_t(width) * height, width)) std::abort();
  for (int32_t y = 0; y < height; ++y)
    vbuffer_write(indices.data() + size_t(y) * width, width, r.web_data_buffer, int64_t(y) * width);
}

void run(const tformatcase& f, int32_t operation, int32_t image) {
  run_format_plugin(f.registration, api, operation, image, folder, f.file, width, height);
}

void count(benchmark::State& state) {
  state.counters["MB/s"] = benchmark::Counter(double(state.iterations()) * picture_mb, benchmark::Counter::kIsRate);
}

void BM_OursWrite(benchmark::State& state) {
  make_picture();
  const tformatcase& f = format_cases[state.range(0)];
  for (auto _ : state) run(f, pcmd_write, picture);
  count(state);
  state.SetLabel(f.name);
}
BENCHMARK(BM_OursWrite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OursRead(benchmark::State& state) {
  make_picture();
  const tformatcase& f = format_cases[state.range(0)];
  run(f, pcmd_write, picture);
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
BENCHMARK(BM_OursRead)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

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
// (PseudoClass) for GIF.
Image* magick_picture(bool indexed, ExceptionInfo* exception) {
  Image* image = ConstituteImage(width, height, "RGB", CharPixel, rgb.data(), exception);
  if (!image) std::abort();
  if (!indexed) return image;
  if (AcquireImageColormap(image, 256) != MagickTrue) std::abort();
  for (int32_t i = 0; i < 256; ++i) {
    const auto quantum = [](uint8_t v) { return Quantum(double(v) * QuantumRange / 255.0 + 0.5); };
    image->colormap[i].red = quantum(palette[size_t(3 * i)]);
    image->colormap[i].green = quantum(palette[size_t(3 * i + 1)]);
    image->colormap[i].blue = quantum(palette[size_t(3 * i + 2)]);
  }
  for (int32_t y = 0; y < height; ++y) {
    PixelPacket* q = GetAuthenticPixels(image, 0, y, size_t(width), 1, exception);
    IndexPacket* index = GetAuthenticIndexQueue(image);
    if (!q || !index) std::abort();
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t i = indices[size_t(y) * width + size_t(x)];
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
  Image* image = magick_picture(std::string(f.name) == "GIF", exception);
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
BENCHMARK(BM_MagickWrite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Reads the file our plug-in wrote, from its bytes in memory.
void BM_MagickRead(benchmark::State& state) {
  start_magick();
  const tformatcase& f = format_cases[state.range(0)];
  run(f, pcmd_write, picture);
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
BENCHMARK(BM_MagickRead)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

}  // namespace
