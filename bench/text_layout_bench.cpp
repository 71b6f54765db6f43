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
#include "bench_store.h"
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

constexpr int32_t box_width = 600, box_height = 420, margin = 10, characters = 2000;
constexpr int64_t cache_limit = 8 << 20;

std::string fontconfig_file(const std::string& pattern) {
  std::string out;
  if (FILE* p = popen(("fc-match -f '%{file}' '" + pattern + "'").c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

struct tparagraph {
  int32_t image = 0, layer = 0, font = 0;
};

// Words of 2 to 9 letters and a space mark after each, 2000 characters in all.
std::u16string paragraph_text() {
  const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs", "while", "seven",
                         "wizards", "quietly", "gather", "amber", "pebbles", "by", "Xylophone", "Vantage"};
  std::u16string text;
  for (size_t w = 0; text.size() < characters; ++w) {
    for (const char* c = words[w % (sizeof words / sizeof *words)]; *c && text.size() < characters; ++c)
      text += static_cast<char16_t>(*c);
    if (text.size() < characters) text += static_cast<char16_t>(text_space_mark);
  }
  return text;
}

void set_all(const tparagraph& p, const std::u16string& text) {
  for (int32_t i = 1; i <= text_charcount; ++i)
    textchar_set(p.image, p.layer, i, text[static_cast<size_t>(i - 1)], 0, p.font, -1);
  text_line_metrics(p.image, p.layer);
}

// The image, its text layer, the font and the characters, made once.
const tparagraph& paragraph() {
  static tparagraph p;
  if (!start_bench_store()) return p;
  image_background = 1;
  build_checker_rows();
  if (load_freetype() != -1 || freetype_table.FT_Init_FreeType(&freetype_library) != 0) std::abort();
  tfontfamily family;
  family.name = "DejaVu Sans";
  family.preview.assign(font_preview_bytes, 255);
  tfontstyle face;
  face.style = "Book";
  face.file = fontconfig_file("DejaVu Sans:style=Book");
  family.faces.push_back(face);
  font_families.push_back(family);
  font_family_count = 1;
  new_menu();
  add_menu_item("Book", 0);
  text_style_menu = get_current_menu();
  p.image = create_image(box_width + 2 * margin, box_height + 2 * margin, "bench", 72.0f, 0, color_model_rgb);
  p.layer = add_layer(p.image, box_width + 2 * margin, box_height + 2 * margin, 255, 255, 255, 255);
  image_layer(p.image, p.layer)->x = 0;
  image_layer(p.image, p.layer)->y = 0;
  image_layer(p.image, p.layer)->kind = layer_kind_text;
  text_box = {margin, margin, margin + box_width - 1, margin + box_height - 1};
  text_font_size = 12;
  text_antialias = 3;  // the start-up default
  p.font = image_text_addfont(p.image, "DejaVu Sans", 1, 12);
  if (p.font != 1) std::abort();
  const std::u16string text = paragraph_text();
  text_charcount = characters;
  mem_alloc(text_chars, int64_t{characters} * static_cast<int64_t>(sizeof(ttextchar)));
  std::memset(static_cast<void*>(text_chars), 0, sizeof(ttextchar) * characters);
  glyphcache_reset(cache_limit);
  set_all(p, text);
  return p;
}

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
