// The fonts of tests that lay out or edit text: FreeType bound and started, and a font library of
// the DejaVu faces that fontconfig finds on the machine (with previews), with the style list
// "Book"; and the keyboard layout and text attributes of the text tool's edit mode. A header only:
// it needs the libraries above the lowest layer.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "app/resources/keyboard_layouts.h"
#include "gui/interaction/popup_menu.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_state.h"

// The file fontconfig gives for a pattern ("DejaVu Sans:style=Book"), empty when none.
inline std::string fontconfig_file(const std::string& pattern) {
  const std::string command = "fc-match -f '%{file}' '" + pattern + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// One family of the font library with the style "Book" from the file.
inline void add_test_family(const std::string& name, const std::string& file, bool with_preview) {
  tfontfamily f;
  f.name = name;
  if (with_preview) f.preview.assign(font_preview_bytes, 200);
  tfontstyle face;
  face.style = "Book";
  face.file = file;
  f.faces.push_back(face);
  font_families.push_back(f);
  font_family_count = static_cast<int32_t>(font_families.size());
}
// FreeType bound and started, a font library of the DejaVu faces fontconfig finds (with previews)
// and the style list "Book". Call inside ASSERT_NO_FATAL_FAILURE.
inline void start_test_fonts(std::string& sans, std::string& mono) {
  ASSERT_EQ(load_freetype(), -1) << "the font rendering library comes with the program's packages";
  // Every test starts from the library's own functions, also after one that replaced some.
  static const tfreetypetable loaded = freetype_table;
  freetype_table = loaded;
  if (!freetype_library) {
    ASSERT_EQ(freetype_table.FT_Init_FreeType(&freetype_library), 0);
  }
  sans = fontconfig_file("DejaVu Sans:style=Book");
  mono = fontconfig_file("DejaVu Sans Mono:style=Book");
  ASSERT_NE(sans.find("DejaVuSans.ttf"), std::string::npos) << "fontconfig finds DejaVu Sans: " << sans;
  ASSERT_NE(mono.find("DejaVuSansMono.ttf"), std::string::npos) << mono;
  font_families.clear();
  add_test_family("DejaVu Sans", sans, true);
  add_test_family("DejaVu Sans Mono", mono, true);
  font_family_count = static_cast<int32_t>(font_families.size());
  free_menu(text_style_menu);
  new_menu();
  add_menu_item("Book", 0);
  text_style_menu = get_current_menu();
}


// What the text tool's edit mode needs besides the fonts: one keyboard layout (the default one,
// whose keys go through as they are) and DejaVu Sans, style 1, 12 points for new text.
inline void start_text_editing() {
  keyboard_layouts = {tkeyboardlayout{}};
  keyboard_layout_count = 1;
  keyboard_current = 0;
  text_font = "DejaVu Sans";
  text_style = 1;
  text_font_size = 12;
}
inline void stop_text_editing() {
  keyboard_layouts.clear();
  keyboard_layout_count = 0;
}
