// Colour management: the conversion of a 4000 x 3000 8-bit RGB document to CMYK through the
// shipped profiles ("sRGB IEC61966-2.1" to "Gavro Generic CMYK"), beside one cmsDoTransform of the
// same pixels with the same transform in the same run. The conversion's own work (new buffers, rows
// read, transformed, transparency copied and written) is timed apart from the whole command, whose
// undo step and rendering are timed on their own too.
// Run by hand: build/bench/color_bench --benchmark_repetitions=5 (the swap file goes to a private
// temporary folder; the profiles are read from the build's program folder).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "bench_store.h"
#include "color/color_engine.h"
#include "color/color_formats.h"
#include "color/color_setup.h"
#include "color/document_convert.h"
#include "color/image_mgmt.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t width = 4000, height = 3000;
constexpr int64_t pixels = int64_t(width) * height;

// The pixels of the document, also as one block for the library's own run.
std::vector<uint8_t>& rgba() {
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(size_t(pixels) * 4);
    std::mt19937 rng(11);
    for (auto& v : b) v = uint8_t(rng());
    for (size_t i = 3; i < b.size(); i += 4) b[i] = 0;
    return b;
  }();
  return bytes;
}

// The engine over the program folder's profiles with the settings of a managed RGB document.
void start_color() {
  if (!start_bench_store()) return;
  init_proc4();
  color_management = -1;
  color_management_intent = 1;
  working_rgb = "sRGB IEC61966-2.1";
  working_monitor = "sRGB IEC61966-2.1";
  working_cmyk = "Gavro Generic CMYK";
  const std::string system = std::string(GAVRO_PROGRAM_DIR) + "/System";
  int32_t on = -1;
  scan_desktop_profile_folders = false;
  init_color_management(system, system, on);
  if (find_profile(working_rgb.view()) == 0 || find_profile(working_cmyk.view()) == 0) std::abort();
}

// A managed 4000 x 3000 RGB document of the pixels.
int32_t rgb_document() {
  start_color();
  const int32_t image = create_image(width, height, "bench", 72.0f, 0, color_model_rgb);
  add_layer(image, width, height, 255, 255, 255, 255);
  const tvbufferhandle layer = image_layer(image, 1)->pixels;
  for (int32_t y = 0; y < height; ++y)
    vbuffer_write_row(0, y, width * 4 - 1, layer, rgba().data() + size_t(y) * width * 4);
  if (!image_mgmt_apply(image, working_rgb.view())) std::abort();
  return image;
}

// The conversion's transform, the one colormgmt_convert asks for.
struct tpair {
  void* in = open_profile(find_profile(working_rgb.view()));
  void* out = open_profile(find_profile(working_cmyk.view()));
  void* transform = get_transform(in, document_format(color_model_rgb, 1), out, document_format(color_model_cmyk, 1),
                                  color_management_intent - 1, 0);
  ~tpair() {
    release_transform(transform);
    close_profile(in);
    close_profile(out);
  }
};

void BM_CmsDoTransformOfTheDocumentsPixels(benchmark::State& state) {
  start_color();
  tpair pair;
  std::vector<uint8_t> cmyk(size_t(pixels) * 8);
  for (auto _ : state) {
    cmsDoTransform(pair.transform, rgba().data(), cmyk.data(), cmsUInt32Number(pixels));
    benchmark::DoNotOptimize(cmyk.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_CmsDoTransformOfTheDocumentsPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConversionRowsRgbToCmyk(benchmark::State& state) {
  const int32_t image = rgb_document();
  tpair pair;
  for (auto _ : state) {
    tconversion c;
    if (!plan_conversion(c, image, color_model_cmyk, 1)) std::abort();
    c.transform = pair.transform;
    if (!conversion_buffers(c) || !convert_layer_rows(c)) std::abort();
    state.PauseTiming();
    free_conversion_buffers(c);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  free_image(image);
}
BENCHMARK(BM_ConversionRowsRgbToCmyk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColormgmtConvertRgbToCmyk(benchmark::State& state) {
  const int32_t image = rgb_document();
  for (auto _ : state) {
    colormgmt_convert(image, color_model_cmyk, 1, "", "");
    state.PauseTiming();
    if (image_table[image].color_model != color_model_cmyk) std::abort();
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
    undo_clear(image);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  free_image(image);
}
BENCHMARK(BM_ColormgmtConvertRgbToCmyk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoStepOfTheWholeDocument(benchmark::State& state) {
  const int32_t image = rgb_document();
  for (auto _ : state) {
    if (!undo_add(image, 0, undo_kind_whole_image, "color mode")) std::abort();
    state.PauseTiming();
    undo_clear(image);
    state.ResumeTiming();
  }
  free_image(image);
}
BENCHMARK(BM_UndoStepOfTheWholeDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderOfTheConvertedDocument(benchmark::State& state) {
  const int32_t image = rgb_document();
  colormgmt_convert(image, color_model_cmyk, 1, "", "");
  undo_clear(image);
  for (auto _ : state) {
    invalidate_image(image);
    waitwhilerender(image);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  free_image(image);
}
BENCHMARK(BM_RenderOfTheConvertedDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
