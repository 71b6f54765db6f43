// The font rendering library, loaded at run time: libfreetype.so.6 opened by its soname and its 18
// functions resolved by name into one table, through which every caller reaches them (the font
// library first, the text tool later). Without the library, or with a name missing, the table stays
// empty and text editing is off. FreeType's own headers give the types only; nothing links it.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "os/library.h"

// The functions, in the order they are resolved. Tests may replace an entry to watch the calls.
struct tfreetypetable {
  decltype(&::FT_Init_FreeType) FT_Init_FreeType;
  decltype(&::FT_Done_FreeType) FT_Done_FreeType;
  decltype(&::FT_New_Face) FT_New_Face;
  decltype(&::FT_New_Memory_Face) FT_New_Memory_Face;
  decltype(&::FT_Open_Face) FT_Open_Face;
  decltype(&::FT_Done_Face) FT_Done_Face;
  decltype(&::FT_Set_Char_Size) FT_Set_Char_Size;
  decltype(&::FT_Set_Pixel_Sizes) FT_Set_Pixel_Sizes;
  decltype(&::FT_Load_Glyph) FT_Load_Glyph;
  decltype(&::FT_Load_Char) FT_Load_Char;
  decltype(&::FT_Set_Transform) FT_Set_Transform;
  decltype(&::FT_Render_Glyph) FT_Render_Glyph;
  decltype(&::FT_Get_Kerning) FT_Get_Kerning;
  decltype(&::FT_Get_Glyph_Name) FT_Get_Glyph_Name;
  decltype(&::FT_Select_Charmap) FT_Select_Charmap;
  decltype(&::FT_Set_Charmap) FT_Set_Charmap;
  decltype(&::FT_Get_Char_Index) FT_Get_Char_Index;
  decltype(&::FT_Attach_File) FT_Attach_File;
};
constexpr int32_t freetype_function_count = 18;

extern tfreetypetable freetype_table;
// The library's handle (0 while it is not loaded) and the one FreeType instance of the program.
extern tlibhandle freetype_handle;
extern FT_Library freetype_library;
// The file loaded: "libfreetype.so.6" (tests name a missing one).
extern std::string freetype_library_file;

// -1 when the library is loaded (now or before) and all 18 names were found; 0 otherwise, and the
// library is unloaded again (the names stop resolving at the first one missing).
int32_t load_freetype();
// -1 when the loaded library exports the name (its address goes to procedure), else 0 (procedure
// nil).
int32_t freetype_resolve(const char* name, void*& procedure);

// FreeType's four-character tags: a in the highest byte, d in the lowest. Every face the program
// opens selects its Unicode character map (ft_tag_encoding_unicode; FreeType's own lower-case names are
// macros).
constexpr uint32_t ft_enc_tag(char a, char b, char c, char d) {
  return (uint32_t{static_cast<uint8_t>(a)} << 24) | ((uint32_t{static_cast<uint8_t>(b)} << 16) & 0xFFFFFFu) |
         (uint32_t{static_cast<uint8_t>(c)} << 8) | uint32_t{static_cast<uint8_t>(d)};
}
constexpr uint32_t ft_tag_encoding_symbol = ft_enc_tag('s', 'y', 'm', 'b');
constexpr uint32_t ft_tag_encoding_unicode = ft_enc_tag('u', 'n', 'i', 'c');
constexpr uint32_t ft_tag_encoding_latin2 = ft_enc_tag('l', 'a', 't', '2');
constexpr uint32_t ft_tag_encoding_sjis = ft_enc_tag('s', 'j', 'i', 's');
constexpr uint32_t ft_tag_encoding_gb2312 = ft_enc_tag('g', 'b', ' ', ' ');
constexpr uint32_t ft_tag_encoding_big5 = ft_enc_tag('b', 'i', 'g', '5');
constexpr uint32_t ft_tag_encoding_wansung = ft_enc_tag('w', 'a', 'n', 's');
constexpr uint32_t ft_tag_encoding_johab = ft_enc_tag('j', 'o', 'h', 'a');
constexpr uint32_t ft_tag_encoding_adobe_standard = ft_enc_tag('A', 'D', 'O', 'B');
constexpr uint32_t ft_tag_encoding_adobe_expert = ft_enc_tag('A', 'D', 'B', 'E');
constexpr uint32_t ft_tag_encoding_adobe_custom = ft_enc_tag('A', 'D', 'B', 'C');
constexpr uint32_t ft_tag_encoding_apple_roman = ft_enc_tag('a', 'r', 'm', 'n');
constexpr uint32_t ft_tag_glyph_format_composite = ft_enc_tag('c', 'o', 'm', 'p');
constexpr uint32_t ft_tag_glyph_format_bitmap = ft_enc_tag('b', 'i', 't', 's');
constexpr uint32_t ft_tag_glyph_format_outline = ft_enc_tag('o', 'u', 't', 'l');
constexpr uint32_t ft_tag_glyph_format_plotter = ft_enc_tag('p', 'l', 'o', 't');
static_assert(ft_tag_encoding_unicode == FT_ENCODING_UNICODE && ft_tag_encoding_gb2312 == FT_ENCODING_GB2312 &&
                  ft_tag_encoding_apple_roman == FT_ENCODING_APPLE_ROMAN,
              "the tags are FreeType's own values");
static_assert(ft_tag_glyph_format_bitmap == FT_GLYPH_FORMAT_BITMAP && ft_tag_glyph_format_outline == FT_GLYPH_FORMAT_OUTLINE,
              "the tags are FreeType's own values");

// Whole pixels of a 26.6 fixed-point value, rounded down (-64 and -1 give -1); and as a float.
inline int32_t ft26_to_int(long value) { return static_cast<int32_t>(value >> 6); }
inline float ft26_to_float(long value) { return static_cast<float>(value) / 64.0f; }
