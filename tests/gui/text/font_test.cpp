// The interface font file: the loader against a font written by the test (every field read, every
// damaged file refused without disturbing the font in force), and the font the build renders
// (coverage of Latin, punctuation and currency signs; each face drawn on its baseline and within
// the line pitch, read back from pixels). Also writes artifacts/interface_font.png in the build
// folder, a line of sample text in each of the nine faces, for people to judge.
#include "gui/text/font.h"

#include "font_fixture.h"
#include "gui/text/text_draw.h"
#include "os/bytes.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

TEST(FontFile, EveryFieldIsRead) {
  ttempdir folder;
  std::vector<tsynthface> faces = test_font_faces();
  tsynthglyph odd = block_glyph(2, 3, 7.25f, -1.5f, 77);
  odd.y_offset = 4;
  faces[8].count = 3;
  faces[8].glyphs[34] = odd;
  write_file_bytes(folder.file("font.dat"), build_font_file(faces));
  current_face = 4;
  ASSERT_TRUE(load_interface_font(folder.file("font.dat")));
  EXPECT_EQ(current_face, 0);
  EXPECT_EQ(font_faces[0].glyph_count, 0xE9 - 31);
  EXPECT_EQ(font_faces[1].glyph_count, 'Z' - 31);
  EXPECT_EQ(font_faces[4].glyph_count, 0);
  EXPECT_EQ(font_faces[4].glyphs, nullptr);
  EXPECT_EQ(font_faces[4].coverage, nullptr);
  ASSERT_EQ(font_faces[8].glyph_count, 3);
  ASSERT_EQ(font_faces[8].coverage_size, 6);
  const tfontglyph& g = font_faces[8].glyphs[2];
  EXPECT_EQ(g.width, 2);
  EXPECT_EQ(g.height, 3);
  EXPECT_EQ(g.offset, 0);
  EXPECT_EQ(g.y_offset, 4);
  EXPECT_EQ(g.advance, 7.25f);
  EXPECT_EQ(g.x_offset, -1.5f);
  EXPECT_EQ(font_faces[8].coverage[0], 77);
  EXPECT_EQ(font_faces[8].coverage[5], 255);
  EXPECT_EQ(font_faces[0].glyphs['A' - 32].advance, 4.0f);
}

TEST(FontFile, DamagedFilesAreRefusedAndTheFontInForceStays) {
  ttempdir folder;
  const std::string good = build_font_file(test_font_faces());
  write_file_bytes(folder.file("good.dat"), good);
  ASSERT_TRUE(load_interface_font(folder.file("good.dat")));
  const tfontface kept = font_faces[0];

  auto with_field = [](std::string b, size_t at, uint32_t v) {
    const char field[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return b.replace(at, 4, field, 4);
  };
  const uint32_t size0 = get_le32(reinterpret_cast<const uint8_t*>(good.data()) + 12);
  struct tcase {
    const char* name;
    std::string bytes;
  };
  const tcase bad[] = {
      {"empty", ""},
      {"face table cut", good.substr(0, 143)},
      {"last face cut short", good.substr(0, good.size() - 1)},
      {"negative glyph count", with_field(good, 4, uint32_t(-1))},
      {"negative block size", with_field(good, 12, uint32_t(-5))},
      {"glyph count beyond the file", with_field(good, 4, 0x7FFFFFFF)},
      {"block one byte beyond the file", with_field(good, 16 * 8 + 12, uint32_t(good.size()))},
      {"first block grown by one", with_field(good, 12, size0 + 1)},
  };
  for (const tcase& k : bad) {
    write_file_bytes(folder.file("bad.dat"), k.bytes);
    current_face = 3;
    EXPECT_FALSE(load_interface_font(folder.file("bad.dat"))) << k.name;
    EXPECT_EQ(current_face, 0) << k.name;
    EXPECT_EQ(font_faces[0].glyphs, kept.glyphs) << k.name;
    EXPECT_EQ(font_faces[0].glyph_count, kept.glyph_count) << k.name;
  }
  EXPECT_FALSE(load_interface_font(folder.file("missing.dat")));
  EXPECT_FALSE(load_interface_font(folder.path));
  EXPECT_FALSE(load_interface_font(""));
  EXPECT_EQ(text_width("AB"), 8);  // the font in force still measures
  // Bytes after the last face are not read.
  write_file_bytes(folder.file("longer.dat"), good + "trailing");
  EXPECT_TRUE(load_interface_font(folder.file("longer.dat")));
}

// Every face's records and coverage as values, so that fonts read from different files compare.
std::string font_contents(int32_t coverage_of_face0) {
  std::string out;
  for (int32_t f = 0; f < font_face_count; ++f) {
    const tfontface& face = font_faces[f];
    out += "face " + std::to_string(f) + ": " + std::to_string(face.glyph_count) + "\n";
    for (int32_t i = 0; i < face.glyph_count; ++i) {
      const tfontglyph& g = face.glyphs[i];
      out += std::to_string(g.width) + " " + std::to_string(g.height) + " " + std::to_string(g.offset) + " " +
             std::to_string(g.y_offset) + " " + std::to_string(g.advance) + " " + std::to_string(g.x_offset) + "\n";
    }
    const int32_t used = f == 0 ? coverage_of_face0 : face.coverage_size;
    if (face.coverage) out.append(reinterpret_cast<const char*>(face.coverage), size_t(used));
  }
  return out;
}

// The faces are used where they lie in the file when their records are aligned and copied out of
// it when not: 0 to 4 bytes after face 0's block move every later face, and each reads the same.
// The font stays in force after its file is gone.
TEST(FontFile, FacesReadTheSameWhereverTheyLieInTheFile) {
  const std::string plain = build_font_file(test_font_faces());
  const uint32_t size0 = get_le32(reinterpret_cast<const uint8_t*>(plain.data()) + 12);
  const uint32_t count0 = get_le32(reinterpret_cast<const uint8_t*>(plain.data()) + 4);
  const size_t block0_end = 144 + size_t(count0) * 32 + size0;
  std::string expected;
  for (int32_t pad = 0; pad <= 4; ++pad) {
    SCOPED_TRACE("padding " + std::to_string(pad));
    std::string bytes = plain;
    bytes.insert(block0_end, size_t(pad), '\x11');
    const uint32_t grown = size0 + uint32_t(pad);
    const char field[4] = {char(grown), char(grown >> 8), char(grown >> 16), char(grown >> 24)};
    bytes.replace(12, 4, field, 4);
    {
      ttempdir folder;
      write_file_bytes(folder.file("font.dat"), bytes);
      ASSERT_TRUE(load_interface_font(folder.file("font.dat")));
    }
    EXPECT_EQ(font_faces[0].coverage_size, int32_t(grown));
    const std::string contents = font_contents(int32_t(size0));
    if (pad == 0) expected = contents;
    else EXPECT_EQ(contents, expected);
    EXPECT_EQ(text_width("AB"), 8);
  }
}

// ---- The font the build renders ----

class BuiltFont : public DrawingSurface {
 protected:
  int32_t paper = 0, ink = 0;

  void SetUp() override {
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat"))) << "Cannot load unicode data from " << program_file("unicx86.dat");
    open_surface(900, 60);
    paper = pack_color(255, 255, 255);
    ink = pack_color(0, 0, 0);
  }

  struct tinkbox {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1, pixels = 0;
  };
  // Draws the text at (10, 20) on fresh paper and returns where ink landed.
  tinkbox ink_of(int32_t face, std::string_view text) {
    fill_rect(0, 0, surface->w - 1, surface->h - 1, paper);
    current_face = face;
    draw_text_clipped(10, 20, text, ink);
    tinkbox b;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        if (raw(x, y) != uint32_t(paper)) {
          b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
          b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
          ++b.pixels;
        }
    return b;
  }
};

// The generator pads every coverage block to whole 4-byte words, so that the program uses each
// face's glyph records in place, without a copy.
TEST(BuiltFontFile, EveryFacesRecordsLieAligned) {
  const std::string bytes = read_file_bytes(program_file("unicx86.dat"));
  ASSERT_GE(bytes.size(), 144u);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  uint64_t position = 144;
  for (int32_t f = 0; f < font_face_count; ++f) {
    EXPECT_EQ(position % 4, 0u) << "face " << f;
    position += uint64_t(get_le32(data + 16 * f + 4)) * 32 + get_le32(data + 16 * f + 12);
  }
  EXPECT_EQ(position, bytes.size());
}

TEST_F(BuiltFont, CoversLatinPunctuationAndCurrencySigns) {
  std::vector<uint32_t> wanted;
  for (uint32_t cp = 0x21; cp <= 0x7E; ++cp) wanted.push_back(cp);
  for (uint32_t cp = 0xA1; cp <= 0x24F; ++cp)
    if (cp != 0xAD) wanted.push_back(cp);  // the soft hyphen shows nothing
  for (uint32_t cp : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021,
                      0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x20A4, 0x20A9, 0x20AA, 0x20AB,
                      0x20B1, 0x20B4, 0x20B9, 0x20BA, 0x20BD, 0x2122, 0x2190, 0x2192, 0x2212})
    wanted.push_back(cp);
  for (int32_t f = 0; f < font_face_count; ++f) {
    const tfontface& face = font_faces[f];
    ASSERT_GE(face.glyph_count, 0x2212 - 31) << "face " << f;
    EXPECT_EQ(face.glyphs[0].width * face.glyphs[0].height, 0) << "the space of face " << f;
    EXPECT_GT(face.glyphs[0].advance, 1.0f) << "face " << f;
    int missing = 0;
    for (uint32_t cp : wanted) {
      const tfontglyph& g = face.glyphs[cp - 32];
      if (g.advance <= 0 || g.width <= 0 || g.height <= 0) {
        if (++missing <= 3) ADD_FAILURE() << "face " << f << " lacks U+" << std::hex << cp;
      }
      EXPECT_LE(int64_t(g.offset) + int64_t(g.width) * g.height, face.coverage_size);
    }
  }
}

TEST_F(BuiltFont, EveryFaceStandsOnTheBaselineWithinTheLinePitch) {
  for (int32_t f = 0; f < font_face_count; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const tinkbox caps = ink_of(f, "HHEE");
    EXPECT_EQ(caps.y2, 20 + font_baseline - 1);  // capitals end on the row above the baseline
    EXPECT_GE(caps.y1, 20 - 1);
    EXPECT_LE(caps.y1, 20 + 3);
    const tinkbox low = ink_of(f, "gjpqy");
    EXPECT_GE(low.y2, 20 + font_baseline + 1);  // descenders hang below it
    EXPECT_LE(low.y2, 20 + text_line_pitch - 1);
    const tinkbox all = ink_of(f, "AbdfghjklpqtyQ|[]{}()@$%&/\\_^`'\",;:!?#*");
    EXPECT_GE(all.y1, 20 - 2);
    EXPECT_LE(all.y2, 20 + text_line_pitch - 1);
    EXPECT_LE(all.x2, 10 + text_width("AbdfghjklpqtyQ|[]{}()@$%&/\\_^`'\",;:!?#*") + 1);
    EXPECT_EQ(current_face, f);
  }
}

TEST_F(BuiltFont, FacesLookTheirParts) {
  const char* sample = "Hamburgefonstiv Layer 100%";
  const tinkbox text = ink_of(0, sample), bold = ink_of(1, sample), italic = ink_of(2, sample);
  const tinkbox heading = ink_of(3, sample), small = ink_of(6, sample), title = ink_of(7, sample);
  EXPECT_GT(bold.pixels, text.pixels * 6 / 5);
  EXPECT_NE(italic.pixels, text.pixels);
  EXPECT_LT(heading.y1, text.y1);                  // larger
  EXPECT_GT(heading.x2, text.x2);
  EXPECT_GT(small.y1, text.y1);                    // smaller
  EXPECT_LT(small.x2 - small.x1, (text.x2 - text.x1) * 9 / 10);
  EXPECT_GT(title.pixels, text.pixels);            // bold
  // The fixed-pitch face: every character takes a cell of 6 pixels.
  current_face = 5;
  for (uint32_t cp = 0x20; cp <= 0x7E; ++cp) EXPECT_EQ(font_faces[5].glyphs[cp - 32].advance, 6.0f) << cp;
  EXPECT_EQ(text_width("0123456789abcdefWMil"), 120);
}

// ---- The sample sheet ----

struct tsampleline {
  int32_t face;
  const char* text;
};
const tsampleline samples[] = {
    {0, "0  Text: The quick brown fox jumps over the lazy dog. 0123456789 \xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C \xC3\xA7\xC3\xB1\xC3\x9F \xE2\x82\xAC \xC2\xA3 \xC2\xA5 \xE2\x80\x9CQuotes\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94 \xE2\x80\xA6"},
    {1, "1  Bold: Open File...  Save As  Layer Properties  \xC3\x84\xC3\x96\xC3\x9C \xC5\x81\xC3\xB3" "d\xC5\xBA"},
    {2, "2  Italic: Do you really want to delete layer \"Background\" ?"},
    {3, "3  Heading: System information"},
    {4, "4  Narrow: Brushes, gradients, patterns and swatches"},
    {5, "5  Fixed:  0123456789 {}[]();:=+-*/ |iIl1 O0 <html>"},
    {6, "6  Small labels: 100%  1024k  12.5 px  Opacity  Size  Zoom 3:1"},
    {7, "7  Titles and tabs: Layers  Brushes  Tool options  Navigator"},
    {8, "8  Serif: Tip of the day \xE2\x80\x94 \xC3\xA9l\xC3\xA8ve na\xC3\xAFve"},
};

TEST(FontSheet, SampleSheetIsWrittenForReview) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  const int line = text_line_pitch + 3, panel = 9 * line + 12;
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 760, 2 * panel + 2 * line + 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  ASSERT_NE(s, nullptr);
  use_screen_surface(s);
  // Dark text on the light face of a dialog, then light text on a dark title band.
  fill_rect(0, 0, s->w - 1, panel - 1, pack_color(212, 208, 200));
  fill_rect(0, panel, s->w - 1, 2 * panel - 1, pack_color(58, 64, 76));
  fill_rect(0, 2 * panel, s->w - 1, s->h - 1, pack_color(236, 236, 236));
  for (int i = 0; i < 9; ++i) {
    current_face = samples[i].face;
    draw_text_clipped(8, 6 + i * line, samples[i].text, pack_color(0, 0, 0));
    current_face = samples[i].face;
    draw_text_clipped(8, panel + 6 + i * line, samples[i].text, pack_color(255, 255, 255));
  }
  // The inline codes: colour, faces, a tab, a swatch and an underlined mark.
  current_face = 0;
  using namespace std::string_literals;
  draw_text_clipped(8, 2 * panel + 4,
                    "Codes: \x03\xC0\x20\x20red\x03\x00\x00\x00, \x07" "bold\x06, \x08italic\x06, \x04heading\x06 \x09\xF0\x09\x14tab, swatch \x0A\x20\x80\xFF, F~ile  Bu~g Report"s,
                    pack_color(0, 0, 0));
  draw_text_wrapped(8, 2 * panel + 4 + line, 751, s->h - 1,
                    "Wrapped: Some of the program components failed to initialize properly and were switched off; see the log for details.",
                    pack_color(0, 0, 80));
  const std::string path = artifact_path("interface_font.png");
  ASSERT_TRUE(write_surface_png(s, path));
  free_dither_tables();
  SDL_FreeSurface(s);

  const tpngsize back = read_png_size(path);
  ASSERT_TRUE(back.read) << back.message;
  EXPECT_EQ(back.width, 760u);
}

}  // namespace
