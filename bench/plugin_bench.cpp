// The cost of one plug-in call through the host: reset_plugin_api followed by runplugin of an item
// that does nothing but check its record, for a single-call operation (options) and for a file
// operation (prepare, start, one poll, finish). Microseconds per call. Run by hand; the figures are
// not checked anywhere.
#include <benchmark/benchmark.h>

#include "image/documents/image_setup.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

tpluginapi* noop_cells[2];
tpluginitem noop_item;

void noop_main(int32_t, int32_t item) { sdkinit(noop_cells[item]); }
void noop_poll(int32_t* done, int32_t) { *done = -1; }

void noop_register(int32_t* count, tpluginitem** items) {
  noop_item = tpluginitem{};
  noop_item.kind = pk_format;
  noop_item.name = "No-op";
  noop_item.extensions = "*.nop";
  noop_item.item = 1;
  noop_item.main = noop_main;
  noop_item.poll = noop_poll;
  noop_item.cell = &noop_cells[1];
  *count = 1;
  *items = &noop_item;
}

void set_up_host() {
  static bool done = false;
  if (done) return;
  done = true;
  image_init();
  plugin_host_setup();
  add_static(noop_register);
}

void run_noop(benchmark::State& state, int32_t operation) {
  set_up_host();
  for (auto _ : state) {
    reset_plugin_api();
    plugin_api.operation = operation;
    plugin_subfunction = 1;
    benchmark::DoNotOptimize(runplugin("/@f1"));
  }
}

void BM_ResetAndRunOptions(benchmark::State& state) { run_noop(state, pcmd_options); }
void BM_ResetAndRunWrite(benchmark::State& state) { run_noop(state, pcmd_write); }

BENCHMARK(BM_ResetAndRunOptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetAndRunWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
