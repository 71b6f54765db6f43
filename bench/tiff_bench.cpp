// What the TIFF plug-in costs beside libvips and ImageMagick: a photo-like 4000 x 3000 8-bit RGB
// picture is written uncompressed, and read back from an uncompressed file and from an LZW file
// (horizontal predictor, as libvips writes it; all three read the same files), through the
// plug-in's main and poll procedures; where the libraries are found, the same pixels go through
// vips_tiffsave / vips_tiffload and ImageMagick's WriteImage / ReadImage in the same process, on
// one thread, with no cache of operations. Every side starts from pixels in memory (ImageMagick's
// image is made from them before timing, as a program would hold it) and decodes into memory, so
// that every pixel is made. Figures in processor time (the machine may be busy). Goal: encode and
// decode at least as fast as the faster of the two. Run by hand: build/bench/tiff_bench.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef GAVRO_BENCH_PEERS
#include <magick/MagickCore.h>
#include <vips/vips.h>
#endif

#include "bench_plugin.h"
#include "bench_store.h"
#include "formats/tiff/tiff_format.h"
#include "image/records/images.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "support/photo_document.h"

namespace {

const bool memory_kept = keep_freed_memory();

constexpr int32_t width = 4000, height = 3000;

std::string folder;
int32_t picture = 0;
std::vector<uint8_t> rgb;  // the same pixels packed as RGB, for the other libraries
tpluginapi api;

void make_picture() {
  if (picture) return;
  start_bench_store();
  char name[] = "/tmp/gavro_tiff_XXXXXX";
  folder = mkdtemp(name);
  std::atexit([] { std::filesystem::remove_all(folder); });
  picture = photo_document(width, height, 1);
  std::vector<uint8_t> row(size_t(width) * 4);
  rgb.resize(size_t(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    vbuffer_read(image_table[picture].layers[0].pixels, int64_t(y) * int64_t(row.size()), row.data(), int64_t(row.size()));
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) rgb[(size_t(y) * width + size_t(x)) * 3 + size_t(c)] = row[size_t(x) * 4 + size_t(c)];
  }
}

void run(int32_t operation, int32_t image, const std::string& file) {
  run_format_plugin(tiff_register, api, operation, image, folder, file, width, height);
}

void read_into_slot(const std::string& file) {
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  run(pcmd_read, image, file);
  benchmark::DoNotOptimize(image_table[image].layers);
  release_image_slot(image);
}

#ifdef GAVRO_BENCH_PEERS
// Both libraries once, on one thread, and the files every reader reads: our uncompressed file and
// libvips' LZW file.
void start_peers() {
  static const bool started = [] {
    make_picture();
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    if (VIPS_INIT("tiff_bench")) std::abort();
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    MagickCoreGenesis("tiff_bench", MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
    run(pcmd_write, picture, "plain.tif");
    VipsImage* in = vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!in || vips_tiffsave(in, (folder + "/lzw.tif").c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                             "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr))
      std::abort();
    g_object_unref(in);
    return true;
  }();
  (void)started;
}
#endif

void BM_Encode(benchmark::State& state) {
  make_picture();
  for (auto _ : state) run(pcmd_write, picture, "ours.tif");
  state.SetLabel("uncompressed");
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// range(0): 0 the uncompressed file, 1 the LZW file.
void BM_Decode(benchmark::State& state) {
  make_picture();
#ifdef GAVRO_BENCH_PEERS
  start_peers();
  const std::string file = state.range(0) ? "lzw.tif" : "plain.tif";
#else
  if (state.range(0)) {
    state.SkipWithError("the LZW file is written by libvips");
    return;
  }
  run(pcmd_write, picture, "plain.tif");
  const std::string file = "plain.tif";
#endif
  for (auto _ : state) read_into_slot(file);
  state.SetLabel(file);
}
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#ifdef GAVRO_BENCH_PEERS
void BM_VipsEncode(benchmark::State& state) {
  start_peers();
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!in || vips_tiffsave(in, (folder + "/vips.tif").c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE,
                             nullptr))
      std::abort();
    g_object_unref(in);
  }
  state.SetLabel("uncompressed");
}
BENCHMARK(BM_VipsEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_VipsDecode(benchmark::State& state) {
  start_peers();
  const std::string file = folder + (state.range(0) ? "/lzw.tif" : "/plain.tif");
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_file(file.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    size_t length = 0;
    void* memory = in ? vips_image_write_to_memory(in, &length) : nullptr;
    if (!memory) std::abort();
    g_free(memory);
    g_object_unref(in);
  }
  state.SetLabel(state.range(0) ? "lzw.tif" : "plain.tif");
}
BENCHMARK(BM_VipsDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MagickEncode(benchmark::State& state) {
  start_peers();
  ExceptionInfo* exception = AcquireExceptionInfo();
  Image* image = ConstituteImage(width, height, "RGB", CharPixel, rgb.data(), exception);
  ImageInfo* info = AcquireImageInfo();
  if (!image || !info) std::abort();
  info->compression = NoCompression;
  image->compression = NoCompression;
  const std::string file = "tiff:" + folder + "/magick.tif";
  for (auto _ : state) {
    file.copy(image->filename, MaxTextExtent - 1);
    image->filename[std::min(file.size(), size_t(MaxTextExtent - 1))] = '\0';
    if (WriteImage(info, image) != MagickTrue) std::abort();
  }
  DestroyImageInfo(info);
  DestroyImage(image);
  DestroyExceptionInfo(exception);
  state.SetLabel("uncompressed");
}
BENCHMARK(BM_MagickEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MagickDecode(benchmark::State& state) {
  start_peers();
  const std::string file = folder + (state.range(0) ? "/lzw.tif" : "/plain.tif");
  ExceptionInfo* exception = AcquireExceptionInfo();
  ImageInfo* info = AcquireImageInfo();
  file.copy(info->filename, MaxTextExtent - 1);
  info->filename[std::min(file.size(), size_t(MaxTextExtent - 1))] = '\0';
  std::vector<uint8_t> pixels(rgb.size());
  for (auto _ : state) {
    Image* image = ReadImage(info, exception);
    if (!image || ExportImagePixels(image, 0, 0, width, height, "RGB", CharPixel, pixels.data(), exception) != MagickTrue)
      std::abort();
    DestroyImage(image);
  }
  DestroyImageInfo(info);
  DestroyExceptionInfo(exception);
  state.SetLabel(state.range(0) ? "lzw.tif" : "plain.tif");
}
BENCHMARK(BM_MagickDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

}  // namespace
