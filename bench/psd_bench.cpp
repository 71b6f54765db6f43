// What the Photoshop reader costs beside ImageMagick: a 4000 x 3000 document of ten photo-like
// 8-bit RGB layers (each shifted so that no two are alike), PackBits-compressed, written once by
// ImageMagick (its first picture the merged image, as it writes layered files); then the same file
// is read by the plug-in through its main and poll procedures into the tiled memory (all ten
// layers; the merged image is passed over, as it is for every layered document) and by
// ImageMagick's ReadImage with the pixels of every picture exported, in the same process, on one
// thread. Figures in processor time (the machine may be busy). Run by hand: build/bench/psd_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_plugin.h"
#include "bench_store.h"
#include "formats/psd/psd_format.h"
#include "image/records/images.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "support/photo_document.h"

#ifdef GAVRO_BENCH_PEERS
#include <magick/MagickCore.h>
#endif

namespace {

const bool memory_kept = keep_freed_memory();

constexpr int32_t width = 4000, height = 3000, layers = 10;

std::string folder;
tpluginapi api;

#ifdef GAVRO_BENCH_PEERS
// ImageMagick once, on one thread, and the file both readers read.
void make_file() {
  static const bool made = [] {
    start_bench_store();
    char name[] = "/tmp/gavro_psd_XXXXXX";
    folder = mkdtemp(name);
    std::atexit([] { std::filesystem::remove_all(folder); });
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    MagickCoreGenesis("psd_bench", MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
    const int32_t picture = photo_document(width, height, 1);
    std::vector<uint8_t> row(size_t(width) * 4), rgb(size_t(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
      vbuffer_read(image_table[picture].layers[0].pixels, int64_t(y) * int64_t(row.size()), row.data(),
                   int64_t(row.size()));
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) rgb[(size_t(y) * width + size_t(x)) * 3 + size_t(c)] = row[size_t(x) * 4 + size_t(c)];
    }
    release_image_slot(picture);
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* list = nullptr;
    std::vector<uint8_t> shifted(rgb.size());
    for (int32_t k = 0; k <= layers; ++k) {
      for (size_t i = 0; i < rgb.size(); ++i) shifted[i] = uint8_t(rgb[i] + k * 23);
      Image* image = ConstituteImage(width, height, "RGB", CharPixel, shifted.data(), exception);
      if (!image) std::abort();
      image->compression = RLECompression;
      AppendImageToList(&list, image);
    }
    ImageInfo* info = AcquireImageInfo();
    info->compression = RLECompression;
    const std::string file = "psd:" + folder + "/layers.psd";
    file.copy(list->filename, MaxTextExtent - 1);
    list->filename[std::min(file.size(), size_t(MaxTextExtent - 1))] = '\0';
    if (WriteImages(info, list, file.c_str(), exception) != MagickTrue) std::abort();
    DestroyImageList(list);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return true;
  }();
  (void)made;
}

void BM_Decode(benchmark::State& state) {
  make_file();
  for (auto _ : state) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run_format_plugin(psd_register, api, pcmd_read, image, folder, "layers.psd", width, height);
    if (image_table[image].layer_count != layers) std::abort();
    benchmark::DoNotOptimize(image_table[image].layers);
    release_image_slot(image);
  }
  state.SetLabel("10 layers, PackBits");
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

void BM_MagickDecode(benchmark::State& state) {
  make_file();
  const std::string file = folder + "/layers.psd";
  ExceptionInfo* exception = AcquireExceptionInfo();
  ImageInfo* info = AcquireImageInfo();
  file.copy(info->filename, MaxTextExtent - 1);
  info->filename[std::min(file.size(), size_t(MaxTextExtent - 1))] = '\0';
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  for (auto _ : state) {
    Image* list = ReadImage(info, exception);
    if (!list || GetImageListLength(list) != size_t(layers) + 1) std::abort();
    for (Image* p = list; p; p = GetNextImageInList(p))
      if (ExportImagePixels(p, 0, 0, p->columns, p->rows, "RGBA", CharPixel, pixels.data(), exception) != MagickTrue)
        std::abort();
    DestroyImageList(list);
  }
  DestroyImageInfo(info);
  DestroyExceptionInfo(exception);
  state.SetLabel("10 layers and the merged image");
}
BENCHMARK(BM_MagickDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
#endif

}  // namespace
