// Speed of the text engine on one core: a paragraph of 2000 characters in DejaVu Sans at 12 points,
// wrapped in a 600-pixel text box of an 8-bit RGB image, laid out and drawn whole with an empty
// glyph cache (cold: every glyph loaded through FreeType) and with a filled one (warm), and the
// caret-only pass that lays out without drawing. Beside them, in the same run, FreeType alone
// loading and rendering the same 2000 glyphs, and memcpy of the box's bytes. The full renders
// include clearing the box and re-compositing it; both are measured alone too, so that what is
// left is the layout and drawing. Figures: milliseconds per pass. Run by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "bench_text.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_state.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_state.h"

namespace {

using namespace bench_text;

void BM_render_cold(benchmark::State& state) {
  const tparagraph& p = paragraph();
  const std::u16string text = paragraph_text();
  for (auto _ : state) {
    glyphcache_reset(cache_limit);
    set_all(p, text);
    text_render(p.image, p.layer, 1, characters);
  }
}
BENCHMARK(BM_render_cold)->Unit(benchmark::kMillisecond);

void BM_render_warm(benchmark::State& state) {
  const tparagraph& p = paragraph();
  text_render(p.image, p.layer, 1, characters);
  for (auto _ : state) text_render(p.image, p.layer, 1, characters);
  state.counters["lines"] = static_cast<double>(text_chars[characters - 1].y2 - margin) / 14.0;
}
BENCHMARK(BM_render_warm)->Unit(benchmark::kMillisecond);

// The share of the full render that is the compositor's: the box re-composited and converted for
// the display in one band, as the render does after drawing.
void BM_recomposite_box(benchmark::State& state) {
  const tparagraph& p = paragraph();
  for (auto _ : state) {
    invalidate_image_rect(p.image, margin - 2, margin - 2, margin + box_width + 1, margin + box_height + 1,
                          box_height + 4);
    render_image(p.image);
  }
  rows_per_step = 256;
}
BENCHMARK(BM_recomposite_box)->Unit(benchmark::kMillisecond);

// The other share: the text box cleared to transparent white row by row before a full render.
void BM_clear_box(benchmark::State& state) {
  const tparagraph& p = paragraph();
  for (auto _ : state) textbox_clear(p.image, p.layer, text_box.y1, text_box.y2);
  text_render(p.image, p.layer, 1, characters);
}
BENCHMARK(BM_clear_box)->Unit(benchmark::kMillisecond);

void BM_caret_only(benchmark::State& state) {
  const tparagraph& p = paragraph();
  text_caret = characters;
  for (auto _ : state) text_render(p.image, p.layer, 1, 0);
}
BENCHMARK(BM_caret_only)->Unit(benchmark::kMillisecond);

void BM_freetype_alone(benchmark::State& state) {
  const tparagraph& p = paragraph();
  const FT_Face face = static_cast<FT_Face>(text_fonts[p.font - 1].face);
  std::vector<FT_UInt> glyphs;
  for (char16_t c : paragraph_text())
    if (c != text_space_mark) glyphs.push_back(freetype_table.FT_Get_Char_Index(face, c));
  const int32_t flags = glyph_load_flags(text_antialias);
  for (auto _ : state)
    for (FT_UInt g : glyphs) benchmark::DoNotOptimize(freetype_table.FT_Load_Glyph(face, g, flags));
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
}
BENCHMARK(BM_freetype_alone)->Unit(benchmark::kMillisecond);

void BM_memcpy_box(benchmark::State& state) {
  const size_t bytes = size_t{box_width} * box_height * 4;
  std::vector<uint8_t> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_memcpy_box)->Unit(benchmark::kMillisecond);

}  // namespace
