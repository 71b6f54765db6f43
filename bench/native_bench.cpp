// What the native format costs beyond zlib: a photo-like 4000 x 3000 RGB document of 3 layers is
// saved (one gzip member at level 9 through the plug-in, compressed on every processor, and on one
// thread through zlib's own gzip file) and loaded again; in the same run the uncompressed stream the
// plug-in produces goes through zlib level 1 and level 9 on one thread into a gzip file, and the
// same bytes (the saved file's, and the stream's) through plain write() into a file. Every run is
// timed on the wall clock with warm memory (the document is made and the stream produced before the
// first timed run); the processor time of the whole process is reported beside it ("CPU"), so the
// threaded save's work shows too. Goal: the threaded save of the 3 layers takes no longer than zlib
// level 1 on one thread. Run by hand with repetitions, e.g.
//   build/bench/native_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_store.h"
#include "formats/native/gv_format.h"
#include "formats/native/gv_gzip.h"
#include "image/records/images.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "support/photo_document.h"

namespace {

constexpr int32_t width = 4000, height = 3000;

std::string folder;
int32_t document = 0;
tpluginapi api;

void make_document() {
  if (document) return;
  start_bench_store();
  char name[] = "/tmp/gavro_native_XXXXXX";
  folder = mkdtemp(name);
  document = photo_document(width, height);
}

void point_at_file(int32_t image) {
  reset_api(api);
  api.image = image;
  api.folder = folder;
  api.file_name = "photo.gv";
}

// The uncompressed stream the plug-in writes, made once.
bool sink_write(void* context, const void* source, int64_t count) {
  auto& out = *static_cast<std::vector<uint8_t>*>(context);
  out.insert(out.end(), static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + count);
  return true;
}
const std::vector<uint8_t>& plain_stream() {
  static const std::vector<uint8_t> plain = [] {
    make_document();
    std::vector<uint8_t> out;
    point_at_file(document);
    tgvsink sink{&out, sink_write};
    gv_write_stream(&api, sink);
    return out;
  }();
  return plain;
}

std::vector<char> file_bytes(const std::string& file) {
  std::vector<char> bytes;
  const int fd = open(file.c_str(), O_RDONLY);
  char buffer[1 << 16];
  for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  if (fd >= 0) close(fd);
  return bytes;
}

// Saves through the plug-in on range(0) threads (0: every processor; 8 as the goal names it).
void BM_SaveNative(benchmark::State& state) {
  make_document();
  plain_stream();
  gv_save_threads = int32_t(state.range(0));
  for (auto _ : state) {
    point_at_file(document);
    write_gav(&api);
    if (!api.ok) state.SkipWithError(api.error_text.str().c_str());
  }
  state.SetLabel(gv_save_threads == 1 ? "zlib gzip file, one thread" : std::to_string(gv_save_thread_count()) + " threads");
  gv_save_threads = 0;
  state.counters["file_MB"] = double(file_bytes(folder + "/photo.gv").size()) / 1e6;
}
BENCHMARK(BM_SaveNative)->Arg(0)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

void BM_LoadNative(benchmark::State& state) {
  make_document();
  for (auto _ : state) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    point_at_file(image);
    read_gav(&api);
    if (!image_table[image].in_use) state.SkipWithError(api.error_text.str().c_str());
    release_image_slot(image);
  }
}
BENCHMARK(BM_LoadNative)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

// The plug-in's uncompressed stream through zlib alone on one thread into a gzip file, at level
// range(0).
void BM_ZlibOneThread(benchmark::State& state) {
  const std::vector<uint8_t>& plain = plain_stream();
  const std::string file = folder + "/plain.gz", mode = "w" + std::to_string(state.range(0));
  for (auto _ : state) {
    gzFile out = gzopen(file.c_str(), mode.c_str());
    gzwrite(out, plain.data(), unsigned(plain.size()));
    if (gzclose(out) != Z_OK) state.SkipWithError("deflate");
  }
  state.counters["stream_MB"] = double(plain.size()) / 1e6;
  state.counters["file_MB"] = double(file_bytes(file).size()) / 1e6;
}
BENCHMARK(BM_ZlibOneThread)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

// zlib's gzip file read back, as the load reads it.
void BM_InflateOneThread(benchmark::State& state) {
  const std::vector<uint8_t>& plain = plain_stream();
  const std::string file = folder + "/plain.gz";
  {
    gzFile out = gzopen(file.c_str(), "w9");
    gzwrite(out, plain.data(), unsigned(plain.size()));
    gzclose(out);
  }
  std::vector<uint8_t> back(plain.size());
  for (auto _ : state) {
    gzFile in = gzopen(file.c_str(), "r");
    if (gzread(in, back.data(), unsigned(back.size())) != int(back.size())) state.SkipWithError("inflate");
    gzclose(in);
  }
}
BENCHMARK(BM_InflateOneThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

// Plain write() of the same bytes into a file: range(0) 0 the saved file's bytes, 1 the
// uncompressed stream's.
void BM_PlainWrite(benchmark::State& state) {
  make_document();
  point_at_file(document);
  write_gav(&api);
  const std::vector<char> saved = file_bytes(folder + "/photo.gv");
  const std::vector<uint8_t>& plain = plain_stream();
  const char* bytes = state.range(0) ? reinterpret_cast<const char*>(plain.data()) : saved.data();
  const size_t count = state.range(0) ? plain.size() : saved.size();
  const std::string copy = folder + "/copy.bin";
  for (auto _ : state) {
    const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (write(fd, bytes, count) != ssize_t(count)) state.SkipWithError("write");
    close(fd);
  }
  state.SetLabel(state.range(0) ? "the uncompressed stream" : "the saved file");
  state.counters["MB"] = double(count) / 1e6;
}
BENCHMARK(BM_PlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
