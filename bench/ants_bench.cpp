// Speed of the selection outline: a 1600 x 1000 view (or the whole picture where it is smaller) of
// a 4000 x 3000 selection (a large rectangle with a round hole and a ragged edge), at 100 % and at
// 25 %. "rebuild" reads the selection and builds the outline's mask; "tick" draws the cached mask
// with the next dash phase, as every 250 ms timer tick does. Figures: milliseconds per call. Run by
// hand.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "bench_store.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/overlays/ants.h"

namespace {

constexpr int32_t image_w = 4000, image_h = 3000, view_w = 1600, view_h = 1000;

SDL_Surface* screen() {
  static SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, view_w, view_h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (!s) std::abort();
  return s;
}

int32_t selection_image() {
  static int32_t image = 0;
  if (image) return image;
  start_bench_store();
  image = create_image(image_w, image_h, "bench", 72.0f, 0, color_model_rgb);
  timagerecord& r = image_table[image];
  if (!vbuffer_alloc(r.selection_mask, int64_t{image_w} * image_h, image_w)) std::abort();
  std::vector<uint8_t> row(static_cast<size_t>(image_w));
  for (int32_t y = 0; y < image_h; ++y) {
    for (int32_t x = 0; x < image_w; ++x) {
      const int64_t dx = x - 2000, dy = y - 1500;
      const bool inside = x > 200 + (y % 37) && x < 3800 && y > 150 && y < 2850;
      row[static_cast<size_t>(x)] = inside && dx * dx + dy * dy > 600 * 600 ? 255 : 0;
    }
    vbuffer_write_row(0, y, image_w - 1, r.selection_mask, row.data());
  }
  r.selection_width = image_w;
  r.selection_height = image_h;
  r.has_selection = -1;
  return image;
}

// The image shown in window 1 at the zoom, its picture filling the view from the corner.
int32_t show(int32_t zoom) {
  use_screen_surface(screen());
  const int32_t image = selection_image();
  timagerecord& r = image_table[image];
  r.zoom = zoom;
  r.scroll_x = r.scroll_y = 0;
  const int32_t m = zoom < 0 ? -zoom : 1;
  twinrecord& w = window_table[1];
  w.inuse = -1;
  w.x1 = w.y1 = 0;
  w.x2 = view_w - 1;
  w.y2 = view_h - 1;
  w.view_x1 = w.view_y1 = 0;
  w.view_x2 = std::min(view_w, image_w / m) - 1;
  w.view_y2 = std::min(view_h, image_h / m) - 1;
  w.image = image;
  w.stacking = 1;
  r.window = 1;
  return image;
}

void rebuild(benchmark::State& state, int32_t zoom) {
  const int32_t image = show(zoom);
  for (auto _ : state) {
    drop_selectionoutline();
    draw_selectionoutline(image);
  }
  if (!ants_outline) state.SkipWithError("no outline");
}

void tick(benchmark::State& state, int32_t zoom) {
  const int32_t image = show(zoom);
  drop_selectionoutline();
  draw_selectionoutline(image);
  for (auto _ : state) step_marchingants(image);
  if (!ants_outline) state.SkipWithError("no outline");
}

}  // namespace

BENCHMARK_CAPTURE(rebuild, zoom0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rebuild, zoom_minus4, -4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tick, zoom0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tick, zoom_minus4, -4)->Unit(benchmark::kMillisecond);
