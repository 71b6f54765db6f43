// Speed of the info bar, which the main loop redraws after every handled input event: one paint of
// the whole bar at 1920 pixels across with the brush tool's page (ten controls: its icon, the brush
// and pattern buttons, four spin fields with their icons, two drop-down lists), the readout showing
// a position, a size and a colour swatch; beside it a plain fill_rect of the same rectangle, the
// least any repaint of it costs. Both on a 32-bit software surface. Goal: under 1 ms a paint.
// Run by hand.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "bench_font.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "panels/tools/infobar.h"
#include "panels/tools/panel_pictures.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"

namespace {

constexpr int32_t bar_width = 1920, screen_height = 64;

bool setup() {
  static const bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) return false;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, bar_width, screen_height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    use_screen_surface(s);
    build_add_table();
    if (!load_interface_font(bench_font_path())) return false;
    desktop_area = {0, 19, bar_width - 1, screen_height - 1};
    desktop_color = pack_color(160, 160, 160);
    text_color = pack_color(0, 0, 0);
    window_objects_setup();
    load_panel_pictures();
    current_tool = 8;
    ruler_units = 1;
    infobar_show_position = infobar_show_rect = infobar_show_pixel = -1;
    infobar_pointer_x = 1234, infobar_pointer_y = 567;
    infobar_rect_width = 300, infobar_rect_height = 200;
    infobar_pixel_text = "R:120 G:64 B:200";
    infobar_swatch[0] = 120, infobar_swatch[1] = 64, infobar_swatch[2] = 200;
    infobar_transparency = 64;
    open_infobar();
    return infobar_window != 0;
  }();
  return ready;
}

void BM_InfoBarPaint(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("cannot set up the screen, the font or the bar");
    return;
  }
  const twinrecord& w = window_table[infobar_window];
  for (auto _ : state) paint_window_at(infobar_window, w.x1, w.y1);
  state.counters["pixels"] =
      benchmark::Counter(double(state.iterations()) * (w.x2 - w.x1 + 1) * (w.y2 - w.y1 + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InfoBarPaint)->Unit(benchmark::kMicrosecond);

void BM_InfoBarFillRect(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("cannot set up the screen");
    return;
  }
  const twinrecord& w = window_table[infobar_window];
  for (auto _ : state) fill_rect(w.x1, w.y1, w.x2, w.y2, desktop_color);
  state.counters["pixels"] =
      benchmark::Counter(double(state.iterations()) * (w.x2 - w.x1 + 1) * (w.y2 - w.y1 + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InfoBarFillRect)->Unit(benchmark::kMicrosecond);

}  // namespace
