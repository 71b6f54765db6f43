// Effect runner: a threaded run of the test effect (it inverts the colour bytes of every pixel, row
// by row through the host record's row procedures) over a whole 4000 x 3000 8-bit RGB layer, against
// its worker alone on the same layer; and the pieces of the whole apply besides the worker: the undo
// step of the layer and one full render. The whole apply also reports, as a counter, the time from
// the worker reporting done to the runner's return (the wake-up of its wait). And one 220 x 200
// preview of the effect window. Run by hand: build/bench/effect_runner_bench (the swap file goes to a
// private temporary folder; the memory limit is 1 GB).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/config/config_checker.h"
#include "effects/runner/effect_dialog.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_preview.h"
#include "effects/runner/effect_runner.h"
#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/tempfolder.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "support/test_effects.h"

namespace {

constexpr int32_t width = 4000, height = 3000;
ttesteffectscript script;
SDL_Surface* screen = nullptr;

// The store, the screen (SDL's dummy video and a surface of its own), the plug-in host with the
// test effects, and an image whose layer has every page written.
int32_t start() {
  static std::string folder = [] {
    char name[] = "/tmp/gavro_effect_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
  if (!screen) screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  use_screen_surface(screen);
  init_lookup_tables();
  init_color_tables();
  build_checker_rows();
  vbuffer_defaults();
  max_memory_use = 1024;
  if (!vbuffer_init()) std::abort();
  image_init();
  plugin_host_setup();
  reset_test_effects(script);
  plugin_effect_count = 0;
  add_static(test_effects_register);
  const int32_t image = create_image(width, height, "bench", 72.0f, 2, color_model_rgb);
  std::vector<uint8_t> row(size_t(width) * 4);
  const tvbufferhandle pixels = image_layer(image, 1)->pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = uint8_t(x % 4 == 3 ? 0 : x * 7 + y);
    vbuffer_write(row.data(), int64_t(row.size()), pixels, int64_t(y) * width * 4);
  }
  waitwhilerender(image);
  current_image = effect_image = image;
  return image;
}

void stop(int32_t image) {
  free_image(image);
  vbuffer_done();
  remove_private_temp_folder();
}

// The host record of "Test other" for a run over the whole image.
tpluginapi& prepare(int32_t image, bool synchronous) {
  tplugineffect& e = *plugin_effects[2];
  refill_effect_record(e);
  e.host.image = image;
  e.host.layer = 1;
  e.host.x1 = e.host.y1 = 0;
  e.host.x2 = width - 1;
  e.host.y2 = height - 1;
  e.host.operation = pcmd_apply;
  e.host.synchronous = synchronous ? -1 : 0;
  e.host.layer_put_row = host_callbacks.layer_put_row;
  e.host.progress = effect_progress_store;
  effect_image = image;
  return e.host;
}

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void BM_WorkerAlone(benchmark::State& state) {
  const int32_t image = start();
  for (auto _ : state) {
    tpluginapi& api = prepare(image, true);
    test_effect::worker(reinterpret_cast<intptr_t>(&api));
  }
  stop(image);
}
BENCHMARK(BM_WorkerAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole apply: the undo step, the worker on its thread with the banded re-render of the rows it
// reports, the end of the job with the full render. Each step is taken back outside the timing.
void BM_ThreadedApply(benchmark::State& state) {
  const int32_t image = start();
  double done_to_return = 0, run = 0, end = 0, worker = 0, undo = 0;
  for (auto _ : state) {
    prepare(image, false);
    const int64_t started = now_ns();
    if (!runeffect_dll(2)) state.SkipWithError("the run was refused");
    const int64_t returned = now_ns();
    done_to_return += double(returned - script.finished_at) / 1e6;
    worker += double(script.finished_at - script.started_at) / 1e6;
    run += double(returned - started) / 1e6;
    // The undo step is recorded before the worker starts; its time is what lies before the start
    // less the prepare and start calls, which do nothing here.
    undo += double(script.started_at - started) / 1e6;
    while (effect_jobs[image].active) thread_effects();
    end += double(now_ns() - returned) / 1e6;
    state.PauseTiming();
    undo_clear(image);
    state.ResumeTiming();
  }
  state.counters["done_to_return_ms"] = done_to_return / double(state.iterations());
  state.counters["runner_ms"] = run / double(state.iterations());
  state.counters["job_end_ms"] = end / double(state.iterations());
  state.counters["worker_ms"] = worker / double(state.iterations());
  state.counters["until_start_ms"] = undo / double(state.iterations());
  stop(image);
}
BENCHMARK(BM_ThreadedApply)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoStepOfTheLayer(benchmark::State& state) {
  const int32_t image = start();
  for (auto _ : state) {
    undo_add_rect(image, 1, undo_kind_pixels, 0, 0, width - 1, height - 1, "test other");
    state.PauseTiming();
    undo_clear(image);
    state.ResumeTiming();
  }
  stop(image);
}
BENCHMARK(BM_UndoStepOfTheLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRender(benchmark::State& state) {
  const int32_t image = start();
  for (auto _ : state) {
    invalidate_image(image);
    waitwhilerender(image);
  }
  stop(image);
}
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// One preview of "Test effect" in an open window's state (no window is drawn).
void BM_Preview220x200(benchmark::State& state) {
  const int32_t image = start();
  tplugineffect& e = *plugin_effects[1];
  prepare(image, true);
  e.host.operation = pcmd_options;
  e.flags = ef_options;
  runeffect_dll(1);
  effect_dialog.open = -1;
  effect_dialog.effect = 1;
  effect_dialog.image = image;
  reset_effect_preview(0, 0, width - 1, height - 1);
  for (auto _ : state) render_effect_preview();
  free_effect_preview();
  effect_dialog.open = 0;
  stop(image);
}
BENCHMARK(BM_Preview220x200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
