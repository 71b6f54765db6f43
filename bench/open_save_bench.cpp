// What opening and saving cost beyond the format plug-in: a null format moves a 4000 x 3000 RGB
// image raw through the row callbacks (reading from and writing to memory), and the host's share is
// the whole call less the time spent inside the plug-in's calls. image_open runs without dialog and
// without window (the first render and the window are timed apart); image_save_nrm runs silent,
// with its staged write and rename. libpng's decode and encode of the same picture are timed in the
// same run, and the host's share is reported as a percentage of them ("host_pct_of_png", goal
// under 5). The save's share includes flushing the new file and its folder to the disk before the
// rename; with TMPDIR on a RAM disk that costs nothing and the rest of the host's share shows. Run by
// hand; the figures are not checked anywhere.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_store.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "image/records/images.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_save.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/sdk/plugin_sdk.h"
#include "render/compositor/compositor_setup.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t bench_width = 4000, bench_height = 3000;
using tclock = std::chrono::steady_clock;

std::vector<uint8_t> picture;  // RGB0 rows (4 bytes a pixel, transparency 0)
double plugin_seconds = 0;     // time inside the plug-in's calls, summed over a run
double png_decode_seconds = 0, png_encode_seconds = 0;

tpluginapi* null_cells[2];
tpluginitem null_item;

double since(tclock::time_point start) { return std::chrono::duration<double>(tclock::now() - start).count(); }

// The null format: reads the picture from memory into a new layer, or reads every row of layer 1 and
// writes a file of 4 bytes.
void null_main(int32_t code, int32_t item) {
  const auto start = tclock::now();
  tpluginapi* api = null_cells[item];
  if (sdkinit(api) && code == pcmd_prepare) {
    timagerecord* r = sdk_image(api, api->image);
    if (api->operation == pcmd_read) {
      r->width = bench_width;
      r->height = bench_height;
      r->in_use = -1;
      const int32_t layer = api->add_layer(api->image, bench_width, bench_height, 255, 255, 255, 0);
      for (int32_t y = 0; y < bench_height; ++y)
        api->layer_put_row(api->image, layer, 0, y, bench_width - 1, picture.data() + size_t(y) * bench_width * 4);
      r->current_layer = 1;
    } else if (api->operation == pcmd_write) {
      std::vector<uint8_t> row(size_t(bench_width) * 4);
      for (int32_t y = 0; y < r->height; ++y) sdk_get_row(api, api->image, 1, y, row.data());
      std::FILE* f = std::fopen((api->folder.str() + "/" + api->file_name.str()).c_str(), "wb");
      if (!f || std::fwrite("NULL", 1, 4, f) != 4) sdk_set_error(api, "Cannot write.");
      if (f) std::fclose(f);
      r->modified = 0;
    }
  }
  plugin_seconds += since(start);
}

void null_poll(int32_t* done, int32_t) { *done = -1; }

void null_register(int32_t* count, tpluginitem** items) {
  null_item = tpluginitem{};
  null_item.kind = pk_format;
  null_item.name = "Null";
  null_item.extensions = "*.nul";
  null_item.flags = ff_read | ff_write | ff_rgb;
  null_item.item = 1;
  null_item.main = null_main;
  null_item.poll = null_poll;
  null_item.cell = &null_cells[1];
  *count = 1;
  *items = &null_item;
}

std::string folder;

void set_up() {
  if (!start_bench_store()) return;
  render_kernels_setup();
  plugin_host_setup();
  add_static(null_register);
  picture.resize(size_t(bench_width) * bench_height * 4);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = (i & 3) == 3 ? 0 : uint8_t(i * 2654435761u >> 24);
  // The files go to $TMPDIR (default /tmp): on a RAM disk the write's flushes cost nothing.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gavro_open_save_XXXXXX";
  folder = mkdtemp(pattern.data());
  std::FILE* f = std::fopen((folder + "/picture.nul").c_str(), "wb");
  std::fwrite("NULL", 1, 4, f);
  std::fclose(f);
}

int32_t open_picture() {
  file_selector_dir = folder;
  chosen_file = "picture.nul";
  return image_open(false, false, false, 0);
}

// ---- libpng of the same picture, in memory ----

std::vector<uint8_t> png_file;

void png_write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void png_flush(png_structp) {}

void encode_png(std::vector<uint8_t>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_write_data, png_flush);
  png_set_IHDR(png, info, bench_width, bench_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int32_t y = 0; y < bench_height; ++y) png_write_row(png, picture.data() + size_t(y) * bench_width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

struct tpngreader {
  const std::vector<uint8_t>* data;
  size_t pos;
};
void png_read_data(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<tpngreader*>(png_get_io_ptr(png));
  std::memcpy(out, r->data->data() + r->pos, length);
  r->pos += length;
}

void decode_png(std::vector<uint8_t>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  tpngreader reader{&png_file, 0};
  png_set_read_fn(png, &reader, png_read_data);
  png_read_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int32_t y = 0; y < bench_height; ++y) png_read_row(png, rows.data() + size_t(y) * bench_width * 4, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

void BM_LibpngEncode(benchmark::State& state) {
  set_up();
  const auto start = tclock::now();
  for (auto _ : state) encode_png(png_file);
  png_encode_seconds = since(start) / double(state.iterations());
  state.counters["bytes"] = double(png_file.size());
}

void BM_LibpngDecode(benchmark::State& state) {
  set_up();
  if (png_file.empty()) encode_png(png_file);
  std::vector<uint8_t> rows(picture.size());
  const auto start = tclock::now();
  for (auto _ : state) decode_png(rows);
  png_decode_seconds = since(start) / double(state.iterations());
}

// ---- The host ----

void report(benchmark::State& state, double total, double png) {
  const double n = double(state.iterations());
  const double host = (total - plugin_seconds) / n;
  state.counters["host_ms"] = host * 1000.0;
  state.counters["plugin_ms"] = plugin_seconds / n * 1000.0;
  if (png > 0) state.counters["host_pct_of_png"] = host / png * 100.0;
}

void BM_OpenHost(benchmark::State& state) {
  set_up();
  plugin_seconds = 0;
  double total = 0;
  for (auto _ : state) {
    const auto start = tclock::now();
    const int32_t image = open_picture();
    total += since(start);
    if (!image_record(image)) state.SkipWithError("the open failed");
    state.PauseTiming();
    release_image_slot(image);
    state.ResumeTiming();
  }
  report(state, total, png_decode_seconds);
}

// Reported apart: the first render of an opened image (the window adds the placement and the
// object stream, a few microseconds).
void BM_OpenFirstRender(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t image = open_picture();
    state.ResumeTiming();
    invalidate_image(image);
    waitwhilerender(image);
    state.PauseTiming();
    release_image_slot(image);
    state.ResumeTiming();
  }
}

void BM_SaveHost(benchmark::State& state) {
  set_up();
  const int32_t image = open_picture();
  invalidate_image(image);
  waitwhilerender(image);
  plugin_seconds = 0;
  double total = 0;
  for (auto _ : state) {
    file_selector_dir = folder;
    chosen_file = "saved.nul";
    image_table[image].modified = -1;
    const auto start = tclock::now();
    image_save_nrm(image, false, true, false);
    total += since(start);
    if (image_table[image].modified) state.SkipWithError("the save failed");
  }
  report(state, total, png_encode_seconds);
  release_image_slot(image);
}

BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenHost)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenFirstRender)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveHost)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
