// The text benchmarks' shared paragraph: 2000 characters of words and space marks in DejaVu Sans
// at 12 points, wrapped in a 600-pixel text box of an 8-bit RGB image's text layer, made once.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config/config_checker.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "bench_store.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_state.h"

namespace bench_text {

constexpr int32_t box_width = 600, box_height = 420, margin = 10, characters = 2000;
constexpr int64_t cache_limit = 8 << 20;

// The pattern goes into a shell command between single quotes, so it must not hold one itself. The
// format prints the path without a newline, so nothing needs trimming; the result is empty when
// popen fails.
inline std::string fontconfig_file(const std::string& pattern) {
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
inline std::u16string paragraph_text() {
  const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs", "while", "seven",
                         "wizards", "quietly", "gather", "amber", "pebbles", "by", "Xylophone", "Vantage"};
  std::u16string text;
  // The word index wraps round the 18 words, so the list repeats until the text is full.
  for (size_t w = 0; text.size() < characters; ++w) {
    // The size is tested at each letter as well, so the last word is cut short where needed and
    // the text ends at exactly 2000.
    for (const char* c = words[w % (sizeof words / sizeof *words)]; *c && text.size() < characters; ++c)
      text += static_cast<char16_t>(*c);
    if (text.size() < characters) text += static_cast<char16_t>(text_space_mark);
  }
  return text;
}

// Needs text_charcount and text_chars set up beforehand, and a text of at least text_charcount
// characters. Characters count from 1 in the layer but from 0 in the string, hence i - 1.
inline void set_all(const tparagraph& p, const std::u16string& text) {
  for (int32_t i = 1; i <= text_charcount; ++i)
    textchar_set(p.image, p.layer, i, text[static_cast<size_t>(i - 1)], 0, p.font, -1);
  text_line_metrics(p.image, p.layer);
}

// The image, its text layer, the font and the characters, made once.
inline const tparagraph& paragraph() {
  static tparagraph p;
  // This is also the once-only guard: later calls get the filled record. It must be the program's
  // first call of start_bench_store, or p comes back with its zeros.
  if (!start_bench_store()) return p;
  image_background = 1;
  build_checker_rows();
  // load_freetype reports success as -1, and the library handle is only initialised after that.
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
  // The corners are inclusive: 10 to 609 across is 600 pixels, 10 to 429 down is 420.
  text_box = {margin, margin, margin + box_width - 1, margin + box_height - 1};
  text_font_size = 12;
  text_antialias = 3;  // the start-up default
  p.font = image_text_addfont(p.image, "DejaVu Sans", 1, 12);
  if (p.font != 1) std::abort();
  const std::u16string text = paragraph_text();
  text_charcount = characters;
  mem_alloc(text_chars, int64_t{characters} * static_cast<int64_t>(sizeof(ttextchar)));
  // Zeroed so that set_all starts from blank records and not from whatever the memory held.
  std::memset(static_cast<void*>(text_chars), 0, sizeof(ttextchar) * characters);
  glyphcache_reset(cache_limit);
  // Comes last, as it uses the layer, the font number, the count and the character memory made
  // above.
  set_all(p, text);
  return p;
}

}  // namespace bench_text
