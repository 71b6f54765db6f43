// What reading an X pixmap costs beside netpbm's xpmtoppm: a 2000 x 2000 picture of 4096 colours
// at two characters per pixel, plain and gzip-compressed, in a memory-backed folder (/dev/shm where
// it exists). Ours runs the X Pixmap item's reader through the plug-in's main and poll procedures
// into a fresh image; the peer is xpmtoppm run on the same file (gzip -dc in front of it for the
// compressed one), its pixels thrown away. Both in wall-clock time, since the peer is a process of
// its own. Run by hand: build/bench/netpbm_bench.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_plugin.h"
#include "bench_store.h"
#include "formats/netpbm/netpbm_format.h"
#include "plugins/files/image_slot.h"

namespace {

const bool memory_kept = keep_freed_memory();
constexpr int32_t side = 2000;
std::string folder;

constexpr char netpbm_bench_alphabet[] =
    " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The two files, made once.
void make_files() {
  if (!folder.empty()) return;
  start_bench_store();
  const std::string shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string name = shm + "/gavro_netpbm_XXXXXX";
  folder = mkdtemp(name.data());
  std::atexit([] { std::filesystem::remove_all(folder); });
  const int32_t letters = 64;
  auto code = [&](int32_t i) { return std::string{netpbm_bench_alphabet[i % letters], netpbm_bench_alphabet[i / letters]}; };
  std::string text = "/* XPM */\nstatic char *big[] = {\n\"2000 2000 4096 2\",\n";
  char colour[16];
  for (int32_t i = 0; i < 4096; ++i) {
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", (i * 7) & 255, (i >> 4) * 13 & 255, i * 29 & 255);
    text += "\"" + code(i) + " c " + colour + "\",\n";
  }
  for (int32_t y = 0; y < side; ++y) {
    text += "\"";
    for (int32_t x = 0; x < side; ++x) text += code((x / 4 + y * 3 + (x * y) % 17) % 4096);
    text += y + 1 < side ? "\",\n" : "\"};\n";
  }
  std::FILE* f = std::fopen((folder + "/big.xpm").c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) std::abort();
  if (std::system(("gzip -c " + folder + "/big.xpm > " + folder + "/big.xpm.gz").c_str()) != 0) std::abort();
}

void read_ours(benchmark::State& state, const char* file) {
  make_files();
  tpluginapi api;
  int32_t count = 0;
  tpluginitem* items = nullptr;
  xx_register(&count, &items);
  tpluginitem* item = items + (xx_x_pixmap - 1);
  for (auto _ : state) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    *item->cell = &api;
    reset_api(api);
    api.image = image;
    api.folder = folder;
    api.file_name = file;
    api.operation = pcmd_read;
    item->main(pcmd_prepare, item->item);
    int32_t done = 0;
    item->poll(&done, item->item);
    if (!api.ok) std::abort();
    release_image_slot(image);
  }
}

void read_peer(benchmark::State& state, const char* command) {
  make_files();
  const std::string line = std::string(command) + " " + folder + " > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(line.c_str()) != 0) std::abort();
}

void BM_ours_plain(benchmark::State& state) { read_ours(state, "big.xpm"); }
void BM_ours_gzip(benchmark::State& state) { read_ours(state, "big.xpm.gz"); }
void BM_xpmtoppm_plain(benchmark::State& state) { read_peer(state, "sh -c 'xpmtoppm \"$0\"/big.xpm'"); }
void BM_xpmtoppm_gzip(benchmark::State& state) { read_peer(state, "sh -c 'gzip -dc \"$0\"/big.xpm.gz | xpmtoppm'"); }

BENCHMARK(BM_ours_plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_xpmtoppm_plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ours_gzip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_xpmtoppm_gzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
