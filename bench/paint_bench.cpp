// Speed of painting on one core. A 1000-dab stroke of a 100-pixel brush across a 4000 x 3000 image:
// the dabs alone on the stroke layer, and the whole stroke as the user makes it (pointer samples,
// the stroke layer, the direct renders of the touched rectangles and the merge into one history
// step at the release); figure "dabs/s". The time from one dab to its repainted screen rectangle
// on a 10-layer 4000 x 3000 image (nine layers of every transparency over an opaque one) at zoom 0
// and -4 (the goal is below 16 ms), beside memcpy of the rectangle a dab touches times ten layers
// in the same run. Run by hand: build/bench/paint_bench.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/brushes.h"
#include "bench_images.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/records/blend_codes.h"
#include "image/undo/undo_store.h"
#include "os/input_state.h"
#include "tools/paint/line_walk.h"
#include "tools/paint/paint_state.h"
#include "tools/paint/stroke.h"
#include "tools/paint/stroke_internal.h"

namespace {

constexpr int32_t brush_size = 100, dabs = 1000;
constexpr int32_t stroke_x = 1000, stroke_y = 1500;

// Black on the active colour, the brush tool in "Color" at full pressure, every dab laid, and one
// round brush of 100 pixels at half hardness as the whole brush library.
void paint_settings() {
  static bool done = false;
  if (done) return;
  done = true;
  active_colors_init();
  set_active_color_rgb(1, 0, 0, 0);
  current_tool = tool_brush;
  paint_mode = paint_mode_color;
  tool_blend = blend_normal;
  brush_spacing = 0;
  brush_fadeout = 0;
  brush_pressure = 100;
  tbrushrecord b;
  b.name = "bench";
  b.size = brush_size;
  b.hardness = 128;
  b.shape_kind = brush_shape_circle;
  brush_table.push_back(std::move(b));
  brush_count = 1;
  active_brush = 1;
  build_brush_shape(1);
}

// A white 8-bit image of one opaque layer.
int32_t white_image() {
  start_store();
  paint_settings();
  const int32_t image = create_image_depth(W, H, "paint", 72.0f, 0, color_model_rgb, 1);
  add_layer(image, W, H, 255, 255, 255, 0);
  return image;
}

// The dabs alone: a horizontal line of 1000 walk points laid into a stroke layer made beforehand.
void BM_StrokeDabs(benchmark::State& state) {
  const int32_t image = white_image();
  for (auto _ : state) {
    state.PauseTiming();
    tstroke s;
    s.image = image;
    s.tool = tool_brush;
    if (!prepare_stroke(s, stroke_x, stroke_y)) std::abort();
    state.ResumeTiming();
    line_walk(stroke_x, stroke_y, stroke_x + dabs - 1, stroke_y, s.dab);
    state.PauseTiming();
    abandon_stroke(s);
    state.ResumeTiming();
  }
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * dabs, benchmark::Counter::kIsRate);
  free_image(image);
}
BENCHMARK(BM_StrokeDabs)->Unit(benchmark::kMillisecond)->UseRealTime();

void queue_sample(int32_t x, int32_t y, bool left) {
  tpensample p{};
  p.x = x;
  p.y = y;
  p.left = left ? -1 : 0;
  queue_pen_sample(p);
}

// The whole stroke from its press: a pointer sample every 10 pixels along the same line, then the
// release, all waiting in the queue (the image has no window, so screen points are image points).
void BM_StrokeWithMerge(benchmark::State& state) {
  const int32_t image = white_image();
  for (auto _ : state) {
    for (int32_t x = stroke_x + 10; x < stroke_x + dabs; x += 10) queue_sample(x, stroke_y, true);
    queue_sample(stroke_x + dabs - 1, stroke_y, true);
    queue_sample(stroke_x + dabs - 1, stroke_y, false);
    clickedimage_brush(image, stroke_x, stroke_y);
    state.PauseTiming();
    if (undo_history[image].step_count != 1) std::abort();
    undo_clear(image);
    state.ResumeTiming();
  }
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * dabs, benchmark::Counter::kIsRate);
  free_image(image);
}
BENCHMARK(BM_StrokeWithMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1600 x 1000 picture in an image window on a 32-bit software screen.
constexpr int32_t view_w = 1600, view_h = 1000;

SDL_Surface* bench_screen() {
  static SDL_Surface* screen = nullptr;
  if (screen) return screen;
  screen = SDL_CreateRGBSurface(SDL_SWSURFACE, view_w + 40, view_h + 60, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (!screen) std::abort();
  use_screen_surface(screen);
  build_add_table();
  desktop_area = {0, 0, view_w + 39, view_h + 59};
  return screen;
}

int32_t image_window(int32_t image, int32_t zoom) {
  bench_screen();
  const int32_t window = create_window(0, 0, view_w + 39, view_h + 59, "", wf_close | wf_resizable);
  if (!window) std::abort();
  twinrecord& w = window_table[window];
  w.image = image;
  w.doc_kind = 1;
  w.view_x1 = 10;
  w.view_y1 = 30;
  w.view_x2 = 10 + view_w - 1;
  w.view_y2 = 30 + view_h - 1;
  timagerecord& r = image_table[image];
  r.window = window;
  r.zoom = zoom;
  // At zoom 0 the stroke's start in the middle of the picture; at -4 the whole image shows.
  r.scroll_x = zoom < 0 ? 0 : stroke_x - view_w / 2;
  r.scroll_y = zoom < 0 ? 0 : stroke_y - view_h / 2;
  return window;
}

// One dab of the stroke, then its rectangle composited through the ten layers and repainted, as the
// stroke does after each pointer sample; the dab moves 4 pixels each time.
void BM_DabToScreen(benchmark::State& state) {
  const int32_t zoom = static_cast<int32_t>(state.range(0));
  paint_settings();
  const int32_t image = ten_layers(0, blend_normal, 127);
  image_table[image].current_layer = layer_count;
  int32_t window = image_window(image, zoom);
  render_whole(image);
  tstroke s;
  s.image = image;
  s.tool = tool_brush;
  if (!prepare_stroke(s, stroke_x, stroke_y)) std::abort();
  int32_t x = stroke_x;
  constexpr int32_t reach = brush_size / 2 + 1;
  for (auto _ : state) {
    s.dab(x, stroke_y);
    show_painted_rect(image, s.target_layer, x - reach, stroke_y - reach, x + reach, stroke_y + reach);
    x = x + 4 < stroke_x + 800 ? x + 4 : stroke_x;
  }
  state.SetLabel(zoom == 0 ? "zoom 0" : "zoom -4");
  abandon_stroke(s);
  close_window(window);
  image_table[image].window = 0;
  free_image(image);
}
BENCHMARK(BM_DabToScreen)->Arg(0)->Arg(-4)->Unit(benchmark::kMillisecond)->UseRealTime();

// memcpy of the rectangle one dab touches (102 x 102 pixels) out of ten 4000-pixel-wide layers held
// in memory.
void BM_MemcpyOfTouchedRect(benchmark::State& state) {
  constexpr int32_t side = brush_size + 2, bpp = 4;
  constexpr size_t layer_bytes = size_t{W} * H * bpp;
  std::vector<uint8_t> layers(layer_bytes * layer_count, 1);
  std::vector<uint8_t> to(size_t{side} * side * bpp * layer_count, 2);
  for (auto _ : state) {
    uint8_t* out = to.data();
    for (int32_t l = 0; l < layer_count; ++l)
      for (int32_t y = 0; y < side; ++y, out += side * bpp)
        std::memcpy(out, layers.data() + l * layer_bytes + (size_t{stroke_y} + y) * W * bpp + size_t{stroke_x} * bpp,
                    side * bpp);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyOfTouchedRect)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
