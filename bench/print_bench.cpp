// The print job's document of a photo-like 4000 x 3000 RGB image (three layers, 72 dpi, so every
// pixel goes to the page at 100 %): the whole PDF, and in the same run its two parts alone with the
// same pixels, the composite rows read and zlib's own one-call compression of those 36 MB of RGB
// at the same level (the peer: what any PDF writer pays for a Flate picture). Wall clock with warm
// memory (the image rendered and the rows read once before the first timed run). Run by hand, e.g.
//   build/bench/print_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "app/config/composite_rows.h"
#include "bench_images.h"
#include "services/print/print_pdf.h"
#include "services/print/print_state.h"
#include "support/photo_document.h"

namespace {

int32_t print_bench_image() {
  static const int32_t image = [] {
    start_store();
    const int32_t n = photo_document(W, H);
    render_whole(n);
    init_print();
    print_quality = 4;
    return n;
  }();
  return image;
}

const std::vector<uint8_t>& print_bench_rgb() {
  static const std::vector<uint8_t> rgb = [] {
    const int32_t image = print_bench_image();
    std::vector<uint8_t> row(static_cast<size_t>(W) * 4), out;
    out.reserve(static_cast<size_t>(W) * H * 3);
    for (int32_t y = 0; y < H; ++y) {
      image_composite_rgbt_row(image, y, 0, W, row.data());
      for (int32_t x = 0; x < W; ++x) out.insert(out.end(), {row[4 * x], row[4 * x + 1], row[4 * x + 2]});
    }
    return out;
  }();
  return rgb;
}

void BM_PrintPdf(benchmark::State& state) {
  const int32_t image = print_bench_image();
  std::string pdf;
  for (auto _ : state) {
    if (!print_pdf(image, pdf)) state.SkipWithError("no document");
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["MB"] = static_cast<double>(pdf.size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompositeRows(benchmark::State& state) {
  const int32_t image = print_bench_image();
  std::vector<uint8_t> row(static_cast<size_t>(W) * 4);
  for (auto _ : state)
    for (int32_t y = 0; y < H; ++y) benchmark::DoNotOptimize(image_composite_rgbt_row(image, y, 0, W, row.data()));
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_CompositeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibSameRgb(benchmark::State& state) {
  const std::vector<uint8_t>& rgb = print_bench_rgb();
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(rgb.size())));
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{W} * H);
}
BENCHMARK(BM_ZlibSameRgb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
