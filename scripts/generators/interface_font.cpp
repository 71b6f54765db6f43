// Generator of the interface font file "unicx86.dat": renders DejaVu faces through FreeType into the
// program's own bitmap-font layout (a 144-byte face table, then per face its 32-byte glyph records and
// its coverage block). Run by the build; usage: interface_font <output> <font folder>.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Which typeface serves which face number, and at what pixel size. Face 0 is the ordinary text,
// 1 bold, 2 italic, 3 headings, 4 a narrower text face, 5 fixed pitch (chat and source views, a
// cell of 6 pixels), 6 small labels and readouts, 7 window titles and tabs, 8 a serif text face.
// A code point the typeface lacks is rendered from the fallback typeface at the same size, so that
// every face holds every sign face 0 holds; in the fixed-pitch face it keeps the cell's advance.
// Face 7 is 10 pixels high so that a 201-pixel tool window's four tabs ("Layer", "Channel", "Path",
// "Clipboard") end left of the icon in its top right corner.
struct tfacechoice {
  const char* file;
  int pixels;
  const char* fallback;
  bool fixed_pitch;
};
const tfacechoice faces[9] = {
    {"DejaVuSans.ttf", 11, "DejaVuSans.ttf", false},
    {"DejaVuSans-Bold.ttf", 11, "DejaVuSans-Bold.ttf", false},
    {"DejaVuSans-Oblique.ttf", 11, "DejaVuSans.ttf", false},
    {"DejaVuSans-Bold.ttf", 13, "DejaVuSans-Bold.ttf", false},
    {"DejaVuSansCondensed.ttf", 11, "DejaVuSans.ttf", false},
    {"DejaVuSansMono.ttf", 10, "DejaVuSans.ttf", true},
    {"DejaVuSans.ttf", 9, "DejaVuSans.ttf", false},
    {"DejaVuSansCondensed-Bold.ttf", 10, "DejaVuSans-Bold.ttf", false},
    {"DejaVuSerif.ttf", 11, "DejaVuSans.ttf", false},
};

// Code points U+0020 up to and including this one: Latin, Greek, Cyrillic, general punctuation,
// currency signs, letter-like symbols and arrows.
const uint32_t last_code_point = 0x2212;

// Signs every face must hold; the build fails when one is missing rather than ship a font that
// draws gaps: Basic Latin, Latin-1, Latin Extended-A and -B, and the common punctuation and
// currency signs.
bool required(uint32_t cp) {
  if (cp >= 0x21 && cp <= 0x7E) return true;
  if (cp >= 0xA1 && cp <= 0x24F) return cp != 0xAD;
  static const uint32_t signs[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                                   0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20A4,
                                   0x20A9, 0x20AA, 0x20AB, 0x20AC, 0x20B1, 0x20B4, 0x20B9, 0x20BA,
                                   0x20BD, 0x2122, 0x2190, 0x2192, 0x2212};
  for (uint32_t s : signs)
    if (cp == s) return true;
  return false;
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void putf(std::vector<uint8_t>& v, float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  put32(v, x);
}

struct tface_out {
  std::vector<uint8_t> glyphs;
  std::vector<uint8_t> coverage;
  uint32_t count = 0;
};

FT_Face open_face(FT_Library lib, const std::string& path, int pixels) {
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "interface_font: cannot open %s\n", path.c_str());
    return nullptr;
  }
  FT_Set_Pixel_Sizes(face, 0, pixels);
  return face;
}

bool render_face(FT_Library lib, const std::string& folder, const tfacechoice& choice, tface_out& out) {
  FT_Face main = open_face(lib, folder + "/" + choice.file, choice.pixels);
  FT_Face fallback = main ? open_face(lib, folder + "/" + choice.fallback, choice.pixels) : nullptr;
  if (!fallback) {
    if (main) FT_Done_Face(main);
    return false;
  }
  float cell = 0;
  if (choice.fixed_pitch && FT_Load_Char(main, '0', FT_LOAD_TARGET_LIGHT) == 0) cell = float(main->glyph->advance.x) / 64.0f;
  bool complete = true;
  for (uint32_t cp = 32; cp <= last_code_point; ++cp) {
    int32_t w = 0, h = 0, yoff = 0;
    float advance = 0, xoff = 0;
    uint32_t offset = uint32_t(out.coverage.size());
    FT_Face face = main;
    FT_UInt index = FT_Get_Char_Index(main, cp);
    if (index == 0 && cp != 32) {
      face = fallback;
      index = FT_Get_Char_Index(fallback, cp);
    }
    if ((index != 0 || cp == 32) && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
      FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      advance = face == main || cell == 0 ? float(g->advance.x) / 64.0f : cell;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
        w = int32_t(bm.width);
        h = int32_t(bm.rows);
        xoff = float(g->bitmap_left);
        yoff = -g->bitmap_top;
        for (int r = 0; r < h; ++r) {
          const uint8_t* row = bm.buffer + r * bm.pitch;
          out.coverage.insert(out.coverage.end(), row, row + w);
        }
      }
    }
    if (required(cp) && (w == 0 || advance <= 0)) {
      std::fprintf(stderr, "interface_font: %s has no glyph for U+%04X\n", choice.file, unsigned(cp));
      complete = false;
    }
    put32(out.glyphs, uint32_t(w));
    put32(out.glyphs, uint32_t(h));
    put32(out.glyphs, offset);
    put32(out.glyphs, uint32_t(yoff));
    putf(out.glyphs, advance);
    putf(out.glyphs, xoff);
    put32(out.glyphs, 0);
    put32(out.glyphs, 0);
    ++out.count;
  }
  FT_Done_Face(fallback);
  FT_Done_Face(main);
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: interface_font <output file> <font folder>\n");
    return 2;
  }
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return 1;
  tface_out out[9];
  for (int f = 0; f < 9; ++f) {
    if (!render_face(lib, argv[2], faces[f], out[f])) return 1;
    // Every block a whole number of 4-byte words, so that each face's glyph records lie aligned in
    // the file and the program reads them in place from its mapping of the file.
    while (out[f].coverage.size() % 4) out[f].coverage.push_back(0);
  }
  FT_Done_FreeType(lib);

  std::vector<uint8_t> file;
  for (int f = 0; f < 9; ++f) {
    put32(file, 0);
    put32(file, out[f].count);
    put32(file, 0);
    put32(file, uint32_t(out[f].coverage.size()));
  }
  for (int f = 0; f < 9; ++f) {
    file.insert(file.end(), out[f].glyphs.begin(), out[f].glyphs.end());
    file.insert(file.end(), out[f].coverage.begin(), out[f].coverage.end());
  }
  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* fp = std::fopen(tmp.c_str(), "wb");
  if (!fp) return 1;
  bool ok = std::fwrite(file.data(), 1, file.size(), fp) == file.size();
  ok = (std::fclose(fp) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
