// Shared set-up of the text engine's tests: the rendering store of the compositor's tests, FreeType
// bound and started, a font library of DejaVu faces found through fontconfig (with previews), the
// style list "Book", user messages caught in the deferred queue, and the text state emptied; and
// helpers to count FreeType's face calls, make text images and set characters.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "app/ui/message.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "support/kept_globals.h"
#include "support/render_fixture.h"
#include "support/test_fonts.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_state.h"

// Counts of FreeType's face calls once count_face_calls ran; the real functions do the work.
inline int32_t faces_opened = 0, faces_closed = 0, glyph_loads = 0;
inline tfreetypetable real_freetype{};
inline FT_Error counting_new_face(FT_Library l, const char* path, FT_Long index, FT_Face* face) {
  const FT_Error e = real_freetype.FT_New_Face(l, path, index, face);
  if (e == 0) ++faces_opened;
  return e;
}
inline FT_Error counting_done_face(FT_Face face) {
  ++faces_closed;
  return real_freetype.FT_Done_Face(face);
}
inline FT_Error counting_load_glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
  ++glyph_loads;
  return real_freetype.FT_Load_Glyph(face, glyph, flags);
}
// Installs the counters (once) and sets them to 0.
inline void count_face_calls() {
  if (freetype_table.FT_New_Face != counting_new_face) real_freetype = freetype_table;
  faces_opened = faces_closed = glyph_loads = 0;
  freetype_table.FT_New_Face = counting_new_face;
  freetype_table.FT_Done_Face = counting_done_face;
  freetype_table.FT_Load_Glyph = counting_load_glyph;
}

class TextTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(start_test_fonts(sans, mono));
    // Tests put counters and stand-ins into FreeType's table (filled once the library is loaded);
    // the next test finds the real one.
    kept.keep(freetype_table);
    redraw_busy = -1;  // messages wait in the deferred queue, where the tests read them
    deferred_message_count = 0;
    text_fonts = nullptr;
    text_fontcount = 0;
    text_chars = nullptr;
    text_charcount = 0;
    text_caret = 0;
    text_antialias = 3;
    text_autokern = 0;
    text_kerning = 0;
    text_leading = 0;
    text_baseline = 0;
    text_font_size = 24;
    glyphcache_reset(1 << 20);
  }
  void TearDown() override {
    textfonts_close();
    mem_free(text_fonts);
    mem_free(text_chars);
    text_charcount = 0;
    glyphcache_free();
    free_menu(text_style_menu);
    redraw_busy = 0;
    deferred_message_count = 0;
    kept.restore();
    RenderTest::TearDown();
  }

  static void add_family(const std::string& name, const std::string& file, bool with_preview) {
    add_test_family(name, file, with_preview);
  }

  static std::vector<std::string> messages() {
    std::vector<std::string> all;
    for (int32_t i = 1; i <= deferred_message_count; ++i) all.push_back(deferred_messages[i].text);
    return all;
  }

  // An image of the layout with one transparent text layer of its size (the current layer).
  static int32_t text_image(const ttestlayout& lay, int32_t width, int32_t height, float dpi = 72.0f) {
    const int32_t image = create_image_depth(width, height, "text", dpi, 0, lay.model, lay.depth);
    const int32_t layer = add_layer(image, width, height, 255, 255, 255, 255);
    image_layer(image, layer)->x = 0;
    image_layer(image, layer)->y = 0;
    image_layer(image, layer)->kind = layer_kind_text;
    return image;
  }

  // The characters of the text (a new array), each set in the font with text_ink.
  static void set_text(int32_t image, int32_t layer, const std::u16string& text, int32_t font) {
    mem_free(text_chars);
    text_charcount = static_cast<int32_t>(text.size());
    mem_alloc(text_chars, int64_t{text_charcount} * static_cast<int64_t>(sizeof(ttextchar)));
    for (int32_t i = 1; i <= text_charcount; ++i) {
      text_chars[i - 1] = ttextchar{};
      textchar_set(image, layer, i, text[static_cast<size_t>(i - 1)], 0, font, -1);
    }
  }

  // Every byte of the layer's pixels.
  static std::vector<uint8_t> layer_bytes(int32_t image, int32_t layer) {
    return whole_plane(image_layer(image, layer)->pixels);
  }

  std::string sans, mono;
  tkeptglobals kept;
};

// For the tests of editing: a 200 x 60 text image (TextTest::text_image) whose layer is current,
// the text box its whole size, DejaVu Sans current and nothing selected; and the edited text.
struct ttexteditimage {
  int32_t image = 0, layer = 0;
  void make_edit_image(int32_t made) {
    image = made;
    layer = image_record(image)->current_layer;
    text_box = {0, 0, 199, 59};
    text_font = "DejaVu Sans";
    text_style = 1;
    text_sel_start = text_sel_end = -1;
  }
  static std::u16string text() {
    std::u16string out;
    for (int32_t i = 1; i <= text_charcount; ++i) out.push_back(text_chars[i - 1].code);
    return out;
  }
};
