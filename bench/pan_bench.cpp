// Speed of panning: one pan step's repaint of a 4000 x 3000 image in a 1024 x 768 image window on a
// 1280 x 1024 x 32 screen, at 100 % (the shown pixels move and only the uncovered strips are
// painted) for a small and a large pointer movement in both directions, and, for comparison, the full repaint of the
// window's client area that other zooms take. Figure: pan steps per second ("frames/s"), which
// must stay well above the rate at which the mouse reports moves. Run by hand.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_render.h"
#include "bench_store.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t W = 4000, H = 3000;
int32_t bench_image = 0, bench_window = 0;
SDL_Surface* screen = nullptr;

// The screen, the image (random opaque pixels, rendered) and its window, made once.
void start_pan_scene() {
  if (!start_bench_store()) return;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) std::abort();
  screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 1024, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  use_screen_surface(screen);
  build_add_table();
  desktop_area = {0, 19, 1279, 1004};
  maximize_area = desktop_area;
  window_objects_setup();
  view_settings_defaults();
  image_background = 1;
  build_checker_rows();

  bench_image = create_image(W, H, "pan", 72.0f, 0, color_model_rgb);
  const int32_t layer = add_layer(bench_image, W, H, 255, 255, 255, 0);
  const tlayerrecord* l = image_layer(bench_image, layer);
  std::vector<uint8_t> row(size_t{W} * 4);
  uint32_t state = 12345;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t i = 0; i < W * 4; ++i) {
      state = state * 1664525u + 1013904223u;
      row[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(state >> 24);
    }
    vbuffer_write_row(0, y, W * 4 - 1, l->pixels, row.data());
  }
  invalidate_image(bench_image);
  waitwhilerender(bench_image);

  bench_window = create_window(100, 60, 1123, 827, "", image_window_flags());
  image_table[bench_image].window = bench_window;
  set_image_window_procs(bench_window, bench_image);
  begin_objects();
  add_image_window_objects(bench_image);
  end_objects(bench_window);
  redraw_window(bench_window);
}

// Moves the view by (dx, dy); at a scroll limit it starts again from the other end, so that every
// step but those few moves the same way.
void step_scroll(int32_t dx, int32_t dy) {
  timagerecord& r = image_table[bench_image];
  auto step = [](int32_t& scroll, int32_t d, int32_t limit) {
    scroll += d;
    if (scroll < 0) scroll = limit;
    if (scroll > limit) scroll = 0;
  };
  step(r.scroll_x, dx, r.scroll_limit_x);
  step(r.scroll_y, dy, r.scroll_limit_y);
}

void BM_PanStep(benchmark::State& state) {
  start_pan_scene();
  const int32_t dx = static_cast<int32_t>(state.range(0)), dy = static_cast<int32_t>(state.range(1));
  timagerecord& r = image_table[bench_image];
  r.scroll_x = r.scroll_y = 500;
  for (auto _ : state) {
    const int32_t old_x = r.scroll_x, old_y = r.scroll_y;
    step_scroll(dx, dy);
    benchmark::DoNotOptimize(pan_repaint_step(bench_image, old_x, old_y));
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The picture follows the pointer: a positive step moves it up and left on the screen, a negative
// one down and right.
BENCHMARK(BM_PanStep)->Args({8, 6})->Args({-8, -6})->Args({60, 40})->Args({-60, -40})->Unit(benchmark::kMicrosecond);

void BM_FullClientRepaint(benchmark::State& state) {
  start_pan_scene();
  timagerecord& r = image_table[bench_image];
  r.scroll_x = r.scroll_y = 500;
  for (auto _ : state) {
    step_scroll(8, 6);
    redraw_window_client(bench_window);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullClientRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
