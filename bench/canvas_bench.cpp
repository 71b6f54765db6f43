// Speed of the image window's canvas painter: one paint_canvas of a 1600 x 1000 picture at 100 %,
// 400 % (scrolled into the middle of a magnified block) and 25 % (four samples averaged per shown
// pixel), on a 32-bit screen (rows copied as they are) and a 16-bit one (every row converted with
// ordered dithering), both software surfaces. The display composite is filled with random pixels
// directly, so no compositing is measured. Figure: shown megapixels per second. Run by hand.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "app/config/settings_render.h"
#include "bench_store.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/canvas/canvas_paint.h"

namespace {

constexpr int32_t view_w = 1600, view_h = 1000;
// The canvas area: the picture plus the scroll bars' 16 pixels each way.
constexpr int32_t area_w = view_w + 16, area_h = view_h + 16;

void start_store() {
  if (start_bench_store()) build_add_table();
}

SDL_Surface* screen_of(int bits) {
  static SDL_Surface* surfaces[2] = {};
  SDL_Surface*& s = surfaces[bits == 16 ? 1 : 0];
  if (!s)
    s = bits == 16 ? SDL_CreateRGBSurface(SDL_SWSURFACE, area_w, area_h, 16, 0xF800, 0x07E0, 0x001F, 0)
                   : SDL_CreateRGBSurface(SDL_SWSURFACE, area_w, area_h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (!s) std::abort();
  return s;
}

// An image whose display composite holds random pixels, large enough to fill the view at the zoom.
int32_t composite_image(int32_t width, int32_t height) {
  const int32_t image = create_image(width, height, "bench", 72.0f, 0, color_model_rgb);
  timagerecord& r = image_table[image];
  if (!vbuffer_alloc(r.display_composite, int64_t{width} * height * 4, width * 4)) std::abort();
  std::vector<uint32_t> row(static_cast<size_t>(width));
  uint32_t state = 12345;
  for (int32_t y = 0; y < height; ++y) {
    for (uint32_t& p : row) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      p = state & 0xFFFFFFu;
    }
    vbuffer_write_row(0, y, width * 4 - 1, r.display_composite, row.data());
  }
  render_state[image].composite_ready = -1;
  render_state[image].done = -1;
  return image;
}

void paint(benchmark::State& state, int bits, int32_t zoom) {
  start_store();
  use_screen_surface(screen_of(bits));
  static int32_t images[3] = {};
  const int32_t slot = zoom == 0 ? 0 : zoom > 0 ? 1 : 2;
  if (!images[slot]) {
    if (zoom == 0) images[slot] = composite_image(2400, 1500);
    else if (zoom > 0) images[slot] = composite_image(500, 300);
    else images[slot] = composite_image(6800, 4400);
  }
  const int32_t image = images[slot];
  timagerecord& r = image_table[image];
  r.zoom = zoom;
  r.scroll_x = zoom > 0 ? 203 : 37;
  r.scroll_y = zoom > 0 ? 101 : 29;
  twinrecord& w = window_table[1];
  w.inuse = -1;
  w.x1 = w.y1 = 0;
  w.x2 = area_w - 1;
  w.y2 = area_h - 1;
  w.image = image;
  r.window = 1;
  callback_window = 1;
  for (auto _ : state) paint_canvas(0, 0, area_w - 1, area_h - 1);
  if (w.view_x2 - w.view_x1 + 1 != view_w || w.view_y2 - w.view_y1 + 1 != view_h) state.SkipWithError("view size");
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(view_w) * view_h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK_CAPTURE(paint, screen32_zoom0, 32, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, screen32_zoom4, 32, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, screen32_zoom_minus4, 32, -4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, screen16_zoom0, 16, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, screen16_zoom4, 16, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, screen16_zoom_minus4, 16, -4)->Unit(benchmark::kMillisecond);
