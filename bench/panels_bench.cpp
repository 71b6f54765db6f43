// Speed of the tool windows' painters that the main loop runs in every outer pass: the navigator's
// picture and the magnifier of a 16000 x 12000 image (its display composite in the tiled memory),
// and the fullest Tool options page (the selection tool's: six picture radios, two drop-downs, two
// sliders with their spin fields, a check box, separators and the header). Beside each, a plain
// fill_rect of the same rectangle, the least any repaint of it costs. All on a 32-bit software
// surface. Goal: under 5 ms a paint. Run by hand.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "bench_font.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/tempfolder.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_menus.h"
#include "panels/windows/navigator.h"
#include "panels/windows/tooloptions.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/quick_zoom.h"
#include "render/compositor/compositor_setup.h"

namespace {

constexpr int32_t big_width = 16000, big_height = 12000;
// The navigator page's picture area and the Tool options zoom page's magnifier at their default
// window sizes.
constexpr int32_t picture_x1 = 3, picture_y1 = 23, picture_x2 = 147, picture_y2 = 156;
constexpr int32_t zoom_x1 = 2, zoom_y1 = 52, zoom_x2 = 197, zoom_y2 = 154;

bool setup() {
  static const bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) return false;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    use_screen_surface(s);
    init_lookup_tables();
    build_add_table();
    render_kernels_setup();
    if (!load_interface_font(bench_font_path())) return false;
    desktop_area = {0, 19, 799, 580};
    desktop_color = pack_color(160, 160, 160);
    text_color = pack_color(0, 0, 0);
    window_objects_setup();
    load_panel_pictures();
    build_tool_menus();
    // The image: only its record and display composite, written row by row with a pattern.
    // The composite (768 MB) is held in memory, so that the paints time the reading, not the disk.
    vbuffer_defaults();
    max_memory_use = 1536;
    if (!vbuffer_init()) return false;
    image_init();
    timagerecord& r = image_table[1];
    r.in_use = -1, r.width = big_width, r.height = big_height, r.zoom = 0;
    if (!vbuffer_alloc(r.display_composite, int64_t{big_width} * big_height * 4, big_width * 4)) return false;
    std::vector<uint32_t> row(big_width);
    for (int32_t y = 0; y < big_height; ++y) {
      for (int32_t x = 0; x < big_width; ++x) row[size_t(x)] = uint32_t(x * 7 + y * 3) & 0xFFFFFF;
      if (!vbuffer_write_row(0, y, big_width * 4 - 1, r.display_composite, row.data())) return false;
    }
    render_state[1].composite_ready = -1;
    current_image = 1;
    infobar_pointer_x = big_width / 2, infobar_pointer_y = big_height / 2;
    current_tool = tool_selection;
    opentooloptions();
    return tooloptions_window != 0;
  }();
  return ready;
}

void BM_NavigatorPicture(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen, the image or the window");
  for (auto _ : state) draw_navigator_view(picture_x1, picture_y1, picture_x2, picture_y2);
}
BENCHMARK(BM_NavigatorPicture)->Unit(benchmark::kMillisecond);

void BM_NavigatorPictureFillRect(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen");
  for (auto _ : state) fill_rect(picture_x1, picture_y1, picture_x2, picture_y2, desktop_color);
}
BENCHMARK(BM_NavigatorPictureFillRect)->Unit(benchmark::kMillisecond);

// Magnifications 1, 2, 8 and 32.
void BM_Magnifier(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen or the image");
  magnifier_zoom = int32_t(state.range(0));
  magnifier_grid = 2;
  for (auto _ : state) draw_zoom_view(zoom_x1, zoom_y1, zoom_x2, zoom_y2);
}
BENCHMARK(BM_Magnifier)->Arg(1)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_MagnifierFillRect(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen");
  for (auto _ : state) fill_rect(zoom_x1, zoom_y1, zoom_x2, zoom_y2, desktop_color);
}
BENCHMARK(BM_MagnifierFillRect)->Unit(benchmark::kMillisecond);

void BM_ToolOptionsSelectionPage(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the window");
  const twinrecord& w = window_table[tooloptions_window];
  for (auto _ : state) paint_window_at(tooloptions_window, w.x1, w.y1);
}
BENCHMARK(BM_ToolOptionsSelectionPage)->Unit(benchmark::kMillisecond);

void BM_ToolOptionsFillRect(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the window");
  const twinrecord& w = window_table[tooloptions_window];
  for (auto _ : state) fill_rect(w.x1, w.y1, w.x2, w.y2, desktop_color);
}
BENCHMARK(BM_ToolOptionsFillRect)->Unit(benchmark::kMillisecond);

}  // namespace
