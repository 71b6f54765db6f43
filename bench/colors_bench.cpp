// Speed of the colour panels' per-paint work: the slider tracks of the Colors window (every paint
// converts up to 4 x 93 track columns from the foreground in the shown model) and the custom colour
// picker's 256 x 256 field with its slider, rebuilt on each step of a drag. Beside each, the least
// the same pixels cost: the tracks' columns copied as RGB, and the field's rows packed from a
// ready RGB block into the same screen picture. All on a 32-bit software surface. Goal: under 5 ms
// each. Run by hand.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "app/config/active_colors.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_window.h"
#include "render/compositor/compositor_setup.h"

namespace {

bool setup() {
  static const bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) return false;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 400, 360, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    use_screen_surface(s);
    init_lookup_tables();
    render_kernels_setup();
    set_active_color_rgb(1, 200, 120, 40);
    return true;
  }();
  return ready;
}

// Models 1 RGB, 2 Lab (without colour management: the grey of L), 3 CMYK, 10 HSV.
void BM_TrackColumns(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen");
  const int32_t model = int32_t(state.range(0)), tracks = model == color_model_cmyk ? 4 : 3;
  uint8_t rgb[93 * 3];
  for (auto _ : state) {
    for (int32_t t = 1; t <= tracks; ++t) track_colors(model, t, foreground_color, rgb);
    benchmark::DoNotOptimize(rgb);
  }
}
BENCHMARK(BM_TrackColumns)->Arg(color_model_rgb)->Arg(color_model_lab)->Arg(color_model_cmyk)->Arg(color_model_hsv)
    ->Unit(benchmark::kMillisecond);

void BM_TrackColumnsCopyOnly(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen");
  uint8_t rgb[93 * 3];
  for (auto _ : state) {
    for (int32_t t = 0; t < 4; ++t)
      for (int32_t i = 0; i < 93; ++i) rgb[3 * i] = uint8_t(i), rgb[3 * i + 1] = 120, rgb[3 * i + 2] = 40;
    benchmark::DoNotOptimize(rgb);
  }
}
BENCHMARK(BM_TrackColumnsCopyOnly)->Unit(benchmark::kMillisecond);

// Field modes 1..6 (hue, saturation, value, red, green, blue on the slider).
void BM_PickerFieldAndSlider(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen");
  picker_field_mode = int32_t(state.range(0));
  picker_hue = 30, picker_saturation = 200, picker_value = 220;
  picker_red = 220, picker_green = 140, picker_blue = 40;
  timagebuffer* field = nullptr;
  timagebuffer* slider = nullptr;
  for (auto _ : state) {
    build_picker_field(field);
    build_picker_slider(slider);
    benchmark::DoNotOptimize(field);
  }
  free_image_buffer(field);
  free_image_buffer(slider);
}
BENCHMARK(BM_PickerFieldAndSlider)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

void BM_PickerFieldPackOnly(benchmark::State& state) {
  if (!setup()) return state.SkipWithError("cannot set up the screen");
  std::vector<uint8_t> rgb(256 * 3);
  for (int32_t i = 0; i < 256; ++i) rgb[3 * i] = uint8_t(i), rgb[3 * i + 1] = 128, rgb[3 * i + 2] = uint8_t(255 - i);
  timagebuffer* field = new_image_buffer(256, 256);
  for (auto _ : state) {
    for (int32_t y = 0; y < 256; ++y) {
      dither_x = 0, dither_y = y;
      rgb_row_to_pixels_dithered(rgb.data(), 3, 256, field->pixels() + size_t(y) * 256 * screen_bytes_per_pixel);
    }
    benchmark::DoNotOptimize(field);
  }
  free_image_buffer(field);
}
BENCHMARK(BM_PickerFieldPackOnly)->Unit(benchmark::kMillisecond);

}  // namespace
