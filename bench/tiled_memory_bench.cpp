// Tiled pixel memory: throughput of a large layer written and read back under the default 64 MB
// limit (through the row routines and through the raw buffer rows), a layer of one colour written
// and read back row by row with the same colour and with another, and the cost of one page-in
// with many pages in use, with the use-list victim choice and with a linear scan of all pages; rows
// of pages in memory copied by 1, 2, 4 and 8 threads at once.
// Run by hand: build/bench/tiled_memory_bench (the swap file goes to the private temporary folder).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/memory/vbuffer.h"
#include "os/tempfolder.h"

namespace {

void start_store(int32_t megabytes) {
  init_lookup_tables();
  vbuffer_defaults();
  max_memory_use = megabytes;
  if (!vbuffer_init()) std::abort();
  image_init();
}

void end_store() {
  vbuffer_done();
  remove_private_temp_folder();
}

// Row y: a fixed random row with y stamped into every page piece, so that every page of every row
// holds its own bytes while making a row costs next to nothing next to the store's work.
void fill_row(std::vector<uint8_t>& row, int32_t y) {
  static std::vector<uint8_t> base;
  if (base.size() != row.size()) {
    base.resize(row.size());
    uint32_t v = 2166136261u;
    for (size_t i = 0; i < base.size(); ++i) {
      v = v * 1664525u + 1013904223u;
      base[i] = uint8_t(v >> 24);
    }
  }
  std::memcpy(row.data(), base.data(), row.size());
  for (size_t at = 0; at + 4 <= row.size(); at += 1024) std::memcpy(&row[at], &y, 4);
}

void report_swap(benchmark::State& state) {
  state.counters["swapped_out_MB"] = double(vbuffer_swap_writes.load()) * vbuffer_page_size / 1048576.0;
  state.counters["swapped_in_MB"] = double(vbuffer_swap_reads.load()) * vbuffer_page_size / 1048576.0;
  state.counters["swap_file_MB"] = double(vbuffer_swap_size()) / 1048576.0;
}

// An 8000 x 8000 8-bit RGB layer: every row written with layer_put_row, then every row read back
// with layer_get_row and compared, under the default limit of 64 MB.
void BM_Layer8000WriteRead(benchmark::State& state) {
  const int32_t side = 8000;
  for (auto _ : state) {
    state.PauseTiming();
    start_store(64);
    int32_t image = create_image(side, side, "bench", 72.0f, 3, color_model_rgb);
    std::vector<uint8_t> row(size_t(side) * 4), back(size_t(side) * 4), copy(size_t(side) * 4);
    state.ResumeTiming();
    for (int32_t y = 0; y < side; ++y) {
      fill_row(row, y);
      layer_put_row(image, 1, 0, y, side - 1, row.data());
    }
    for (int32_t y = 0; y < side; ++y) {
      layer_get_row(image, 1, 0, y, side - 1, back.data());
      fill_row(copy, y);
      if (std::memcmp(back.data(), copy.data(), back.size()) != 0)
        state.SkipWithError("a row came back changed");
    }
    state.PauseTiming();
    report_swap(state);
    end_store();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(side) * side * 4);
}
BENCHMARK(BM_Layer8000WriteRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through vbuffer_write_row and vbuffer_read_row (no layer clipping or mixing).
void BM_Buffer8000WriteRead(benchmark::State& state) {
  const int32_t side = 8000, width = side * 4;
  for (auto _ : state) {
    state.PauseTiming();
    start_store(64);
    tvbufferhandle h;
    vbuffer_alloc(h, int64_t(width) * side, width);
    std::vector<uint8_t> row(width), back(width), copy(width);
    state.ResumeTiming();
    for (int32_t y = 0; y < side; ++y) {
      fill_row(row, y);
      vbuffer_write_row(0, y, width - 1, h, row.data());
    }
    for (int32_t y = 0; y < side; ++y) {
      vbuffer_read_row(0, y, width - 1, h, back.data());
      fill_row(copy, y);
      if (std::memcmp(back.data(), copy.data(), back.size()) != 0)
        state.SkipWithError("a row came back changed");
    }
    state.PauseTiming();
    report_swap(state);
    end_store();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(side) * side * 4);
}
BENCHMARK(BM_Buffer8000WriteRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4000 x 3000 8-bit RGB layer of one colour written row by row with one colour and read back row
// by row, as a fill of a whole layer and a render of it are (the pages of such a layer hold one
// value): arg 0 writes the colour the layer holds, 1 the other of two colours in turn, so every
// row changes. Under a 2 GB limit: nothing goes to the swap file.
void BM_OneColourLayerRows(benchmark::State& state) {
  const int32_t width = 4000 * 4, height = 3000;
  const bool change = state.range(0) != 0;
  start_store(2047);
  tvbufferhandle h;
  if (!vbuffer_alloc(h, int64_t(width) * height, width)) std::abort();
  std::vector<uint8_t> rows[2] = {std::vector<uint8_t>(width), std::vector<uint8_t>(width)};
  for (int32_t x = 0; x < width; ++x) rows[0][size_t(x)] = x % 4 == 3 ? 0 : 100, rows[1][size_t(x)] = x % 4 == 0 ? 250 : 10;
  std::vector<uint8_t> back(width);
  int32_t colour = 0;
  for (int32_t y = 0; y < height; ++y) vbuffer_write_row(0, y, width - 1, h, rows[colour].data());
  for (auto _ : state) {
    if (change) colour ^= 1;
    for (int32_t y = 0; y < height; ++y) vbuffer_write_row(0, y, width - 1, h, rows[colour].data());
    for (int32_t y = 0; y < height; ++y) {
      vbuffer_read_row(0, y, width - 1, h, back.data());
      if (back[size_t(y) % back.size()] != rows[colour][size_t(y) % back.size()]) state.SkipWithError("a row came back changed");
    }
  }
  state.counters["rows/s"] = benchmark::Counter(2.0 * height * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["memory_MB"] = double(vbuffer_memory_used.load()) / 1048576.0;
  report_swap(state);
  vbuffer_free(h);
  end_store();
}
BENCHMARK(BM_OneColourLayerRows)->Arg(0)->Arg(1)->ArgName("changed")->Unit(benchmark::kMillisecond)->UseRealTime();

// One page-in with N pages in use (buffers of 100 page columns). A working set of 2048 pages, all
// swapped once, is read one byte per page in turn: every read is a page-in from the swap file and
// a page-out of a clean page, so the figure is victim choice + read of 256 KB + heap.
// Argument 1 = 1 chooses the victim by the linear scan.
void BM_PageIn(benchmark::State& state) {
  const int64_t pages = state.range(0);
  vbuffer_victim_by_scan = state.range(1) != 0;
  start_store(64);
  const int32_t across = 100, width = across * vbuffer_page_width;
  std::vector<tvbufferhandle> buffers;
  for (int64_t left = pages; left > 0;) {
    int64_t page_rows = std::min<int64_t>(left / across, 125);
    if (page_rows == 0) page_rows = 1;
    tvbufferhandle h;
    if (!vbuffer_alloc(h, int64_t(width) * page_rows * vbuffer_page_height, width)) std::abort();
    buffers.push_back(h);
    left -= page_rows * across;
  }
  const tvbufferhandle first = buffers.front();
  const int32_t working = 2048;
  auto offset_of = [&](int32_t i) {
    int32_t page_row = i / across, column = i % across;
    return int64_t(page_row) * vbuffer_page_height * width + int64_t(column) * vbuffer_page_width;
  };
  const int32_t usable = std::min<int32_t>(working, vbuffer_table[first]->page_count);
  uint8_t v = 1;
  for (int32_t i = 0; i < usable; ++i) vbuffer_write(&v, 1, first, offset_of(i));  // swapped once
  for (int32_t i = 0; i < usable; ++i) vbuffer_read(first, offset_of(i), &v, 1);   // warm: clean pages
  int64_t reads_before = vbuffer_swap_reads, writes_before = vbuffer_swap_writes;
  int32_t i = 0;
  for (auto _ : state) {
    vbuffer_read(first, offset_of(i), &v, 1);
    benchmark::DoNotOptimize(v);
    if (++i == usable) i = 0;
  }
  state.counters["page_records"] = double(pages);
  state.counters["page_ins"] = double(vbuffer_swap_reads - reads_before);
  state.counters["page_out_writes"] = double(vbuffer_swap_writes - writes_before);
  for (auto h : buffers) vbuffer_free(h);
  end_store();
  vbuffer_victim_by_scan = false;
}
BENCHMARK(BM_PageIn)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

namespace {

// Rows of a 4000 x 3000 8-bit RGB buffer (every page in memory) read and written into a second
// one by range(0) threads at once, rows taken in turn as an effect's workers take them: the figure
// is the store's own cost per row call and how it scales with threads (no page-in happens, so no
// call should wait for another). Wall time; the processor time of every thread beside it.
void BM_RowsOnThreads(benchmark::State& state) {
  const int32_t threads = int32_t(state.range(0)), width = 4000 * 4, height = 3000;
  start_store(2047);
  tvbufferhandle from, to;
  if (!vbuffer_alloc(from, int64_t(width) * height, width) || !vbuffer_alloc(to, int64_t(width) * height, width))
    std::abort();
  std::vector<uint8_t> row(width, 7);
  for (int32_t y = 0; y < height; ++y) {
    vbuffer_write_row(0, y, width - 1, from, row.data());
    vbuffer_write_row(0, y, width - 1, to, row.data());
  }
  for (auto _ : state) {
    std::atomic<int32_t> next{0};
    auto worker = [&] {
      std::vector<uint8_t> line(width);
      for (int32_t y; (y = next.fetch_add(1)) < height;) {
        vbuffer_read_row(0, y, width - 1, from, line.data());
        vbuffer_write_row(0, y, width - 1, to, line.data());
      }
    };
    std::vector<std::thread> helpers;
    for (int32_t t = 1; t < threads; ++t) helpers.emplace_back(worker);
    worker();
    for (auto& h : helpers) h.join();
  }
  state.counters["rows/s"] = benchmark::Counter(double(height) * double(state.iterations()), benchmark::Counter::kIsRate);
  vbuffer_free(from);
  vbuffer_free(to);
  end_store();
}
BENCHMARK(BM_RowsOnThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
