// Speed of drawing text in the interface font the build renders: a whole 1920 x 1080 screen at 32
// bits a pixel filled with lines of text 15 rows apart (72 lines of dialog text, each drawn as
// several texts of at most 255 bytes), clipped and unclipped, in the text face and in bold; and the
// measuring and wrapping that dialogs do before they draw. Figures: screens per second and glyphs
// per second ("glyphs", shown as a rate). The font is read from <build>/program/unicx86.dat
// (GAVRO_BUILD_DIR, else the folder above the benchmark's own).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench_font.h"

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"

namespace {

constexpr int screen_w = 1920, screen_h = 1080;
const char* const sample =
    "The layer could not be merged because its blend mode needs the layers below it. Opacity 100%, "
    "size 1024 x 768 pixels, 72 dpi; \xE2\x82\xAC 12.50 \xE2\x80\x94 \xC3\xA9l\xC3\xA8ve na\xC3\xAFve ";

bool setup() {
  static bool ready = [] {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    use_screen_surface(s);
    clear_screen(pack_color(212, 208, 200));
    return load_interface_font(bench_font_path());
  }();
  return ready;
}

// Characters of the sample (bytes that start one).
int64_t sample_glyphs() {
  int64_t n = 0;
  for (const char* p = sample; *p; ++p) n += (uint8_t(*p) & 0xC0) != 0x80;
  return n;
}

// Fills the screen with lines of text, each line starting at another place of the sample; returns
// the glyphs drawn. Unclipped drawing takes only the texts that lie wholly on the screen.
int64_t fill_screen(int32_t face, bool clipped, int32_t ink) {
  static const int64_t per_text = sample_glyphs();
  int64_t glyphs = 0;
  const int32_t sample_width = [&] { current_face = face; return text_width(sample); }();
  for (int32_t y = 0; y + text_line_pitch <= screen_h; y += text_line_pitch) {
    for (int32_t x = 2 - (y / text_line_pitch) * 37 % sample_width; x < screen_w; x += sample_width) {
      current_face = face;
      if (clipped) {
        draw_text_clipped(x, y, sample, ink);
      } else if (x >= 0 && x + sample_width < screen_w) {
        draw_text(x, y, sample, ink);
      } else {
        continue;
      }
      glyphs += per_text;
    }
  }
  return glyphs;
}

void BM_ScreenOfText(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("Cannot load the interface font");
    return;
  }
  const int32_t face = int32_t(state.range(0));
  const bool clipped = state.range(1) != 0;
  int64_t glyphs = 0;
  int32_t shade = 0;
  for (auto _ : state) {
    // Alternate the ink so that every pass blends edges over a different colour.
    glyphs += fill_screen(face, clipped, (shade++ & 1) ? pack_color(0, 0, 0) : pack_color(255, 255, 255));
  }
  state.counters["screens"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenOfText)->ArgNames({"face", "clipped"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void BM_TextWidth(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("Cannot load the interface font");
    return;
  }
  for (auto _ : state) {
    current_face = 0;
    benchmark::DoNotOptimize(text_width(sample));
  }
  state.counters["texts"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextWidth);

void BM_WrapIntoDialog(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("Cannot load the interface font");
    return;
  }
  for (auto _ : state) {
    current_face = 0;
    benchmark::DoNotOptimize(count_wrapped_lines(0, 0, 299, 0, sample));
  }
  state.counters["texts"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WrapIntoDialog);

}  // namespace
