// What the native format costs beyond zlib: a photo-like 4000 x 3000 RGB document of 3 layers is
// saved (gzip level 9 through the plug-in) and loaded again, and in the same run the same bytes go
// through plain write()/read() of the file, and zlib level 9 alone compresses and decompresses the
// uncompressed stream the plug-in produced. The counters report seconds of processor time (the
// machine may be busy with other work) and the ratios
// "save_over_zlib" and "load_over_inflate" (goal: the format's own cost under 15 %, ratios below
// 1.15). Run by hand; the figures are not checked anywhere.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_store.h"
#include "formats/native/gv_format.h"
#include "image/records/images.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"

namespace {

constexpr int32_t width = 4000, height = 3000, layers = 3;

std::string folder;
int32_t document = 0;
tpluginapi api;
double save_seconds = 0, load_seconds = 0, zlib_seconds = 0, inflate_seconds = 0, io_write_seconds = 0,
       io_read_seconds = 0;

// Seconds of this process's processor time: on a busy machine the wall clock measures the others too.
double cpu_now() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
struct tstart {
  double cpu = cpu_now();
};
double since(tstart start) { return cpu_now() - start.cpu; }

// Smooth shading with fine grain, as a photograph has: the rows compress, but not to nothing.
void make_document() {
  if (document) return;
  start_bench_store();
  char name[] = "/tmp/gavro_native_XXXXXX";
  folder = mkdtemp(name);
  document = create_image(width, height, "photo", 300.0f, 2, color_model_rgb);
  uint32_t noise = 12345;
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int32_t l = 1; l <= layers; ++l) {
    const int32_t n = l == 1 ? 1 : add_layer(document, width, height, 255, 255, 255, 0);
    const tlayerrecord& layer = image_table[document].layers[n - 1];
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const double shade = 0.5 + 0.5 * std::sin((x + l * 300) / 700.0) * std::cos(y / 500.0);
        const int grain = int(noise >> 29) - 4;
        uint8_t* p = &row[size_t(x) * 4];
        p[0] = uint8_t(std::clamp(int(shade * 220) + grain, 0, 255));
        p[1] = uint8_t(std::clamp(int(shade * 180 + x / 40) + grain, 0, 255));
        p[2] = uint8_t(std::clamp(int(200 - shade * 150) + grain, 0, 255));
        p[3] = l == 3 ? uint8_t(std::clamp(x / 16, 0, 255)) : 0;
      }
      vbuffer_write(row.data(), int64_t(row.size()), layer.pixels, int64_t(y) * int64_t(row.size()));
    }
  }
}

void point_at_file(int32_t image) {
  reset_api(api);
  api.image = image;
  api.folder = folder;
  api.file_name = "photo.gv";
}

void BM_SaveNative(benchmark::State& state) {
  make_document();
  for (auto _ : state) {
    point_at_file(document);
    const tstart start;
    write_gav(&api);
    save_seconds = since(start);
    if (!api.ok) state.SkipWithError(api.error_text.str().c_str());
  }
  state.counters["seconds"] = save_seconds;
}
BENCHMARK(BM_SaveNative)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LoadNative(benchmark::State& state) {
  make_document();
  for (auto _ : state) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    point_at_file(image);
    const tstart start;
    read_gav(&api);
    load_seconds = since(start);
    if (!image_table[image].in_use) state.SkipWithError(api.error_text.str().c_str());
    release_image_slot(image);
  }
  state.counters["seconds"] = load_seconds;
}
BENCHMARK(BM_LoadNative)->Unit(benchmark::kSecond)->Iterations(1);

// The file's bytes through plain write() and read(): what any format pays for the disk.
void BM_WriteReadSameBytes(benchmark::State& state) {
  make_document();
  std::string file = folder + "/photo.gv", copy = folder + "/copy.bin";
  std::vector<char> bytes;
  {
    const int fd = open(file.c_str(), O_RDONLY);
    char buffer[1 << 16];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    if (fd >= 0) close(fd);
  }
  for (auto _ : state) {
    tstart start;
    int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) state.SkipWithError("write");
    close(fd);
    io_write_seconds = since(start);
    start = tstart{};
    std::vector<char> back(bytes.size());
    fd = open(copy.c_str(), O_RDONLY);
    if (read(fd, back.data(), back.size()) != ssize_t(back.size())) state.SkipWithError("read");
    close(fd);
    io_read_seconds = since(start);
  }
  state.counters["file_bytes"] = double(bytes.size());
  state.counters["write_seconds"] = io_write_seconds;
  state.counters["read_seconds"] = io_read_seconds;
}
BENCHMARK(BM_WriteReadSameBytes)->Unit(benchmark::kSecond)->Iterations(1);

bool sink_write(void* context, const void* source, int64_t count) {
  auto& out = *static_cast<std::vector<uint8_t>*>(context);
  out.insert(out.end(), static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + count);
  return true;
}

// zlib level 9 alone on the stream the plug-in writes, to a gzip file and back.
void BM_ZlibAlone(benchmark::State& state) {
  make_document();
  std::vector<uint8_t> plain;
  point_at_file(document);
  tgvsink sink{&plain, sink_write};
  gv_write_stream(&api, sink);
  const std::string file = folder + "/plain.gz";
  for (auto _ : state) {
    tstart start;
    gzFile out = gzopen(file.c_str(), "w9");
    gzwrite(out, plain.data(), unsigned(plain.size()));
    gzclose(out);
    zlib_seconds = since(start);
    start = tstart{};
    std::vector<uint8_t> back(plain.size());
    gzFile in = gzopen(file.c_str(), "r");
    if (gzread(in, back.data(), unsigned(back.size())) != int(back.size())) state.SkipWithError("inflate");
    gzclose(in);
    inflate_seconds = since(start);
  }
  state.counters["stream_bytes"] = double(plain.size());
  state.counters["deflate_seconds"] = zlib_seconds;
  state.counters["inflate_seconds"] = inflate_seconds;
  if (zlib_seconds > 0 && save_seconds > 0) state.counters["save_over_zlib"] = save_seconds / zlib_seconds;
  if (inflate_seconds > 0 && load_seconds > 0) state.counters["load_over_inflate"] = load_seconds / inflate_seconds;
}
BENCHMARK(BM_ZlibAlone)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
