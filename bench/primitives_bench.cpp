// Speed of the hot drawing primitives on a 32-bit red-high target (a software surface taken as the
// screen): filled rectangles, horizontal spans, picture copies (plain, clipped, keyed), the RGB row
// conversion of the image display, and translucent spans laid over the target through alpha_table.
// Figures are in megapixels per second (the counter "Mpix", shown as a rate).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"

namespace {

constexpr int target_width = 1920, target_height = 1080;

// A 32-bit red-high software surface as the drawing target, made once.
SDL_Surface* target() {
  static SDL_Surface* surface = [] {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, target_width, target_height, 32, 0xFF0000,
                                          0x00FF00, 0x0000FF, 0);
    use_screen_surface(s);
    clear_screen(pack_color(40, 60, 80));
    return s;
  }();
  set_draw_target(surface);
  return surface;
}

void count_pixels(benchmark::State& state, int64_t pixels_per_iteration) {
  state.counters["Mpix"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(pixels_per_iteration) / 1e6,
      benchmark::Counter::kIsRate);
}

void BM_FillRect(benchmark::State& state) {
  target();
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int32_t colour = pack_color(200, 100, 50);
  int x = 0;
  for (auto _ : state) {
    fill_rect(x, 0, x + w - 1, h - 1, colour);
    x = (x + 1) & 63;
  }
  count_pixels(state, static_cast<int64_t>(w) * h);
}
BENCHMARK(BM_FillRect)->Args({16, 16})->Args({256, 256})->Args({1024, 768});

void BM_Hline(benchmark::State& state) {
  target();
  const int w = static_cast<int>(state.range(0));
  const int32_t colour = pack_color(200, 100, 50);
  int y = 0, x = 0;
  for (auto _ : state) {
    hline(x, x + w - 1, y, colour);
    if (++y == target_height) y = 0;
    x = (x + 1) & 7;
  }
  count_pixels(state, w);
}
BENCHMARK(BM_Hline)->Arg(8)->Arg(64)->Arg(1024);

void BM_HlineClipped(benchmark::State& state) {
  target();
  const int w = static_cast<int>(state.range(0));
  const int32_t colour = pack_color(200, 100, 50);
  clip_x1 = 100, clip_y1 = 0, clip_x2 = 100 + w - 1, clip_y2 = target_height - 1;
  int y = 0;
  for (auto _ : state) {
    hline_clipped(0, target_width - 1, y, colour);  // cut to the clip on both sides
    if (++y == target_height) y = 0;
  }
  reset_clip_to_target();
  count_pixels(state, w);
}
BENCHMARK(BM_HlineClipped)->Arg(64)->Arg(1024);

timagebuffer* make_picture(int w, int h) {
  timagebuffer* image = new_image_buffer(w, h);
  uint32_t* p = reinterpret_cast<uint32_t*>(image->pixels());
  for (int i = 0; i < w * h; ++i) p[i] = (i * 2654435761u) & 0xFFFFFF;
  for (int i = 0; i < w * h; i += 7) p[i] = 0xFF00FF;  // key pixels for the keyed copy
  return image;
}

void BM_PutImage(benchmark::State& state) {
  target();
  const int n = static_cast<int>(state.range(0));
  timagebuffer* image = make_picture(n, n);
  int x = 0;
  for (auto _ : state) {
    put_image(x, 10, image);
    x = (x + 1) & 63;
  }
  free_image_buffer(image);
  count_pixels(state, static_cast<int64_t>(n) * n);
}
BENCHMARK(BM_PutImage)->Arg(16)->Arg(128)->Arg(512);

void BM_PutImageClipped(benchmark::State& state) {
  target();
  const int n = static_cast<int>(state.range(0));
  timagebuffer* image = make_picture(n, n);
  clip_x1 = 50, clip_y1 = 50, clip_x2 = 50 + n / 2 - 1, clip_y2 = 50 + n / 2 - 1;
  for (auto _ : state) put_image_clipped(50 - n / 4, 50 - n / 4, image);  // a quarter of it shows
  reset_clip_to_target();
  free_image_buffer(image);
  count_pixels(state, static_cast<int64_t>(n / 2) * (n / 2));
}
BENCHMARK(BM_PutImageClipped)->Arg(128)->Arg(512);

void BM_PutImageKeyed(benchmark::State& state) {
  target();
  const int n = static_cast<int>(state.range(0));
  timagebuffer* image = make_picture(n, n);
  for (auto _ : state) put_image_keyed(10, 10, image, 0xFF00FF);
  free_image_buffer(image);
  count_pixels(state, static_cast<int64_t>(n) * n);
}
BENCHMARK(BM_PutImageKeyed)->Arg(32)->Arg(256);

void BM_RgbRowToPixels(benchmark::State& state) {
  target();
  const int w = static_cast<int>(state.range(0));
  std::vector<uint8_t> rgb(w * 4);
  for (int i = 0; i < w * 4; ++i) rgb[i] = static_cast<uint8_t>(i * 31);
  int y = 0;
  for (auto _ : state) {
    rgb_row_to_pixels(rgb.data(), 4, w, row_table[y]);
    if (++y == target_height) y = 0;
  }
  count_pixels(state, w);
}
BENCHMARK(BM_RgbRowToPixels)->Arg(1024);

// A translucent span the way the interface lays colour over the screen at 32 bits: each pixel's
// components move towards the colour by alpha_table's entry for transparency t.
void blend_span_32(int32_t x1, int32_t x2, int32_t y, int32_t r, int32_t g, int32_t b, int32_t t) {
  const int32_t* row = alpha_table[t] + 256;
  uint8_t* p = row_table[y] + x1 * 4;
  for (int32_t n = x2 - x1 + 1; n > 0; --n, p += 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    const int32_t pr = (v >> 16) & 255, pg = (v >> 8) & 255, pb = v & 255;
    v = (static_cast<uint32_t>(pr + row[r - pr]) << 16) | (static_cast<uint32_t>(pg + row[g - pg]) << 8) |
        static_cast<uint32_t>(pb + row[b - pb]);
    std::memcpy(p, &v, 4);
  }
}

void BM_BlendedSpan(benchmark::State& state) {
  target();
  const int w = static_cast<int>(state.range(0));
  int y = 0;
  for (auto _ : state) {
    blend_span_32(0, w - 1, y, 250, 200, 10, 128);
    if (++y == target_height) y = 0;
  }
  count_pixels(state, w);
}
BENCHMARK(BM_BlendedSpan)->Arg(64)->Arg(1024);

// The same span through the depth-independent slots: read the row, unpack, blend, pack, write.
void BM_BlendedSpanThroughSlots(benchmark::State& state) {
  target();
  const int w = static_cast<int>(state.range(0));
  timagebuffer* row = new_image_buffer(w, 1);
  uint32_t* pixels = reinterpret_cast<uint32_t*>(row->pixels());
  int y = 0;
  for (auto _ : state) {
    get_image_row(0, w - 1, y, row);
    for (int i = 0; i < w; ++i) {
      int32_t r, g, b;
      unpack_color(static_cast<int32_t>(pixels[i]), r, g, b);
      alpha_blend_rgb(r, g, b, 250, 200, 10, 128, r, g, b);
      pixels[i] = static_cast<uint32_t>(pack_color(r, g, b));
    }
    put_image_row(0, y, row);
    if (++y == target_height) y = 0;
  }
  free_image_buffer(row);
  count_pixels(state, w);
}
BENCHMARK(BM_BlendedSpanThroughSlots)->Arg(1024);

}  // namespace
