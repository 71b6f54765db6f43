// Drawing and measuring single lines of text with a font written by the test: where each glyph
// lands (baseline, pen, fractional advances rounded to even), how edges blend, and what every
// inline code does in drawing and in measuring. Each case lists every pixel the drawing changed.
#include "gui/text/text_draw.h"

#include <limits>

#include "font_fixture.h"
#include "gui/surface/screen_clip.h"

namespace {

using tpixels = std::map<std::pair<int, int>, uint32_t>;

class TextDraw : public TextSurface {
 protected:
  void SetUp() override { open_text_surface(); }

  // A face-0 letter at pen position x on the line whose top is y.
  void letter(tpixels& px, int x, int y, int32_t ink) const {
    expect_block(px, x, y + 4, 3, 5, ink, blended(ink, 128));
  }
  // A face-1 letter: 4 x 6 of full ink.
  void bold_letter(tpixels& px, int x, int y, int32_t ink) const {
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4; ++c) px[{x + c, y + 3 + r}] = uint32_t(ink);
  }
  void row(tpixels& px, int x1, int x2, int y, int32_t ink) const {
    for (int x = x1; x <= x2; ++x) px[{x, y}] = uint32_t(ink);
  }
};

TEST_F(TextDraw, GlyphStandsOnTheBaselineWithItsEdgeBlended) {
  draw_text_clipped(10, 20, "A", white_ink);
  tpixels want;
  letter(want, 10, 20, white_ink);  // rows 24..28: the baseline is row 29
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(raw(10, 24), blended(white_ink, 128));
  EXPECT_EQ(text_width("A"), 4);
}

TEST_F(TextDraw, EmptyTextDrawsNothingAndMeasuresZero) {
  draw_text(10, 20, "", white_ink);
  draw_text_clipped(10, 20, "", white_ink);
  draw_text_vertical(10, 20, "", white_ink);
  EXPECT_TRUE(changed().empty());
  EXPECT_EQ(text_width(""), 0);
  EXPECT_EQ(count_wrapped_lines(0, 0, 50, 50, ""), 1);
}

TEST_F(TextDraw, SpaceAdvancesWithoutInk) {
  draw_text_clipped(10, 20, "A A", white_ink);
  tpixels want;
  letter(want, 10, 20, white_ink);
  letter(want, 17, 20, white_ink);
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(text_width("A A"), 11);
}

TEST_F(TextDraw, TabsMoveThePenFromTheTextsStart) {
  struct tcase {
    const char* text;
    int letter_at;  // the last letter's pen position from x
    int width;
  };
  const tcase cases[] = {
      {"ABC\x09\x28" "D", 40, 44},           // 9 n: whatever came before
      {"\x09\xC8\x09\x64" "D", 300, 304},    // 9 n 9 m: columns beyond 255
  };
  for (const tcase& k : cases) {
    fill_rect(0, 0, 399, 199, background);
    draw_text_clipped(10, 20, k.text, white_ink);
    EXPECT_EQ(raw(10 + k.letter_at + 1, 28), uint32_t(white_ink)) << k.text;
    EXPECT_EQ(raw(10 + k.letter_at, 24), blended(white_ink, 128)) << k.text;
    EXPECT_EQ(text_width(k.text), k.width) << k.text;
  }
  EXPECT_EQ(text_width("ABC\x09\x28"), 40);
  EXPECT_EQ(text_width("ABCDEFGHIJKL\x09\x05" "D"), 9);  // also backwards
}

TEST_F(TextDraw, ColourCodeChangesInkAndTildeUnderlinesTheGlyphBefore) {
  const int32_t grey = pack_color(96, 96, 96);
  const std::string text = std::string("\x03\x60\x60\x60") + "Bu~gReport";
  draw_text_clipped(10, 20, text, white_ink);
  tpixels want;
  for (int i = 0; i < 9; ++i) letter(want, 10 + 4 * i, 20, grey);
  row(want, 15, 16, 30, grey);  // round(pen) + 1 .. round(pen + advance - 2) on row y + 10
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(text_width(text), 36);
}

TEST_F(TextDraw, UnderlineFollowsTheFlagAndNeedsAGlyphBefore) {
  underline_marks = false;
  draw_text_clipped(10, 20, "F~ile", white_ink);
  tpixels want;
  for (int i = 0; i < 4; ++i) letter(want, 10 + 4 * i, 20, white_ink);
  EXPECT_EQ(changed(), want);

  underline_marks = true;
  fill_rect(0, 0, 399, 199, background);
  draw_text_clipped(10, 20, "~A", white_ink);  // nothing before the mark
  tpixels alone;
  letter(alone, 10, 20, white_ink);
  EXPECT_EQ(changed(), alone);

  fill_rect(0, 0, 399, 199, background);
  draw_text_clipped(10, 20, "A ~", white_ink);  // the space is the glyph before: 14 .. 14 + 3 - 2
  tpixels space;
  letter(space, 10, 20, white_ink);
  row(space, 15, 15, 30, white_ink);
  EXPECT_EQ(changed(), space);
}

TEST_F(TextDraw, FaceCodesSwitchFacesAndStayAfterwards) {
  current_face = 0;
  draw_text_clipped(10, 20, "A\x07" "B\x06" "C", white_ink);
  tpixels want;
  letter(want, 10, 20, white_ink);
  bold_letter(want, 14, 20, white_ink);
  letter(want, 19, 20, white_ink);
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(current_face, 0);

  draw_text_clipped(10, 60, "\x07", white_ink);
  EXPECT_EQ(current_face, 1);
  current_face = 0;
  EXPECT_EQ(text_width("A\x07"), 4);
  EXPECT_EQ(current_face, 1);

  const std::pair<const char*, int> codes[] = {{"\x04", 3}, {"\x06", 0}, {"\x07", 1}, {"\x08", 2}};
  for (const auto& [code, face] : codes) {
    current_face = 5;
    text_width(code);
    EXPECT_EQ(current_face, face);
  }
  // Face 3's glyphs are 1 x 9 strokes advancing 2: the width is measured in the face the code chose.
  current_face = 0;
  EXPECT_EQ(text_width("A\x04" "AA"), 8);
}

TEST_F(TextDraw, MissingGlyphsComeFromFaceZeroOrTakeNoRoom) {
  current_face = 1;  // face 1 ends at 'Z'
  draw_text_clipped(10, 20, "Aa", white_ink);
  tpixels want;
  bold_letter(want, 10, 20, white_ink);
  letter(want, 15, 20, white_ink);
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(current_face, 1);

  current_face = 6;  // an empty face: everything from face 0
  EXPECT_EQ(text_width("AB"), 8);
  // U+2603 lies beyond both faces: no ink and no advance.
  current_face = 0;
  fill_rect(0, 0, 399, 199, background);
  draw_text_clipped(10, 20, "A\xE2\x98\x83" "B", white_ink);
  tpixels beyond;
  letter(beyond, 10, 20, white_ink);
  letter(beyond, 14, 20, white_ink);
  EXPECT_EQ(changed(), beyond);
  EXPECT_EQ(text_width("A\xE2\x98\x83" "B"), 8);
}

TEST_F(TextDraw, Utf8SequencesAndBrokenBytes) {
  struct tcase {
    const char* text;
    std::vector<int> letters;  // pen positions of drawn letters from x
    int width;
  };
  const tcase cases[] = {
      {"\xC3\xA9" "A", {0, 4}, 8},      // U+00E9 from two bytes
      {"A\xC3", {0}, 4},                // cut off by the end
      {"A\xE2\x82", {0}, 4},
      {"\x80" "A", {0}, 4},             // a byte that cannot lead: nothing, no advance
      {"\xFF" "A", {0}, 4},
      {"\xC3" "AB", {0}, 4},            // the following byte is taken as it comes: U+00C1, beyond face 0
  };
  for (const tcase& k : cases) {
    fill_rect(0, 0, 399, 199, background);
    draw_text_clipped(10, 20, k.text, white_ink);
    tpixels want;
    for (int at : k.letters) letter(want, 10 + at, 20, white_ink);
    EXPECT_EQ(changed(), want) << k.text;
    EXPECT_EQ(text_width(k.text), k.width) << k.text;
  }
}

TEST_F(TextDraw, FractionalAdvancesRoundTiesToEven) {
  current_face = 2;  // 2 x 2 blocks advancing 2.5, x offset 0.5
  draw_text_clipped(10, 20, "AAAA", white_ink);
  tpixels want;
  for (int x : {10, 13, 16, 18})  // round(10.5), round(13), round(15.5), round(18)
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) want[{x + c, 27 + r}] = uint32_t(white_ink);
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(text_width("AAA"), 8);  // 7.5 to even
  EXPECT_EQ(text_width("AAAA"), 10);
}

TEST_F(TextDraw, SwatchTakesSeventeenPixels) {
  const std::string text = std::string("\x0A\x01\x02\x03", 4) + "A";
  const int32_t fill = pack_color(1, 2, 3);
  auto swatch = [&](tpixels& px, int32_t frame) {
    for (int x = 9; x <= 22; ++x) px[{x, 19}] = px[{x, 30}] = uint32_t(frame);
    for (int y = 19; y <= 30; ++y) px[{9, y}] = px[{22, y}] = uint32_t(frame);
    for (int y = 20; y <= 29; ++y)
      for (int x = 10; x <= 21; ++x) px[{x, y}] = uint32_t(fill);
  };
  draw_text_clipped(10, 20, text, white_ink);
  tpixels clipped;
  swatch(clipped, 0);  // black frame
  letter(clipped, 27, 20, white_ink);
  EXPECT_EQ(changed(), clipped);

  fill_rect(0, 0, 399, 199, background);
  const int32_t ink = pack_color(200, 0, 0);
  draw_text(10, 20, text, ink);
  tpixels plain;
  swatch(plain, ink);  // frame in the drawing colour
  letter(plain, 27, 20, ink);
  EXPECT_EQ(changed(), plain);
  EXPECT_EQ(text_width(text), 21);
}

TEST_F(TextDraw, CodesCutShortByTheEnd) {
  struct tcase {
    std::string text;
    std::vector<int> letters;
    int width;
  };
  const tcase cases[] = {
      {std::string("A\x03\x41\x42"), {0}, 4},  // colour without its third byte: the rest is its argument
      {std::string("A\x09"), {0}, 4},          // tab without a column
      {std::string("\x0A\x41"), {0}, 4},       // swatch skipped alone: 'A' is text
      {std::string("\x01\x02\x05\x0B\x1F" "A"), {0}, 4},
  };
  for (const tcase& k : cases) {
    fill_rect(0, 0, 399, 199, background);
    draw_text_clipped(10, 20, k.text, white_ink);
    tpixels want;
    for (int at : k.letters) letter(want, 10 + at, 20, white_ink);
    EXPECT_EQ(changed(), want);
    EXPECT_EQ(text_width(k.text), k.width);
  }
}

TEST_F(TextDraw, GlyphOutsideItsCoverageBlockOnlyAdvances) {
  draw_text_clipped(10, 20, "XA~", white_ink);
  tpixels want;
  letter(want, 14, 20, white_ink);
  row(want, 15, 16, 30, white_ink);
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(text_width("XA"), 8);
}

TEST_F(TextDraw, ClippedLineIsCutAndRejectedByItsTop) {
  push_clip(11, 0, 399, 25);
  draw_text_clipped(10, 20, "A", white_ink);
  pop_clip();
  tpixels cut;
  for (int y = 24; y <= 25; ++y)
    for (int x = 11; x <= 12; ++x) cut[{x, y}] = uint32_t(white_ink);
  EXPECT_EQ(changed(), cut);

  // 'q' hangs down to row y + 16: a line whose top lies 16 rows above the clip is not drawn at all
  // (its last row would reach the clip), one 15 rows above shows the stroke's last two rows.
  fill_rect(0, 0, 399, 199, background);
  push_clip(0, 50, 399, 100);
  draw_text_clipped(10, 34, "q", white_ink);
  draw_text_clipped(10, 101, "A", white_ink);
  EXPECT_TRUE(changed().empty());
  draw_text_clipped(20, 35, "q", white_ink);
  pop_clip();
  EXPECT_EQ(changed(), (tpixels{{{20, 50}, uint32_t(white_ink)}, {{20, 51}, uint32_t(white_ink)}}));
}

TEST_F(TextDraw, UnclippedTextIgnoresTheClipButNotTheTarget) {
  push_clip(0, 0, 5, 5);
  draw_text(10, 20, "A", white_ink);
  pop_clip();
  tpixels want;
  // Outside the clip rectangle the target reads as black for the blended corner.
  expect_block(want, 10, 24, 3, 5, white_ink, uint32_t(pack_color(128, 128, 128)));
  EXPECT_EQ(changed(), want);

  // Glyphs reaching past the target's edges are cut there.
  fill_rect(0, 0, 399, 199, background);
  draw_text(398, 185, "q", white_ink);  // rows 194 .. 201 of a 200-row target
  draw_text(-1, -5, "A", white_ink);
  tpixels edges;
  for (int y = 0; y <= 3; ++y) edges[{0, y}] = edges[{1, y}] = uint32_t(white_ink);
  for (int y = 194; y <= 199; ++y) edges[{398, y}] = uint32_t(white_ink);
  EXPECT_EQ(changed(), edges);
}

TEST_F(TextDraw, AlignedTextsEndOrCentreAtX) {
  draw_text_right(50, 20, "AA", white_ink);
  draw_text_centered(50, 60, "AA", white_ink);
  tpixels want;
  letter(want, 42, 20, white_ink);
  letter(want, 46, 20, white_ink);
  letter(want, 46, 60, white_ink);
  letter(want, 50, 60, white_ink);
  EXPECT_EQ(changed(), want);

  // A text that changes face is drawn in the face it was measured in: it still ends at x.
  fill_rect(0, 0, 399, 199, background);
  current_face = 0;
  draw_text_right(50, 20, "A\x07" "B", white_ink);
  tpixels mixed;
  letter(mixed, 41, 20, white_ink);
  bold_letter(mixed, 45, 20, white_ink);
  EXPECT_EQ(changed(), mixed);
  EXPECT_EQ(current_face, 1);
}

TEST_F(TextDraw, ShadowIsDarkerByThirtyTwoAndOffsetByOne) {
  const int32_t ink = pack_color(100, 150, 20);
  draw_text_shadowed(10, 20, "A", ink);
  const uint32_t shadow = uint32_t(pack_color(68, 118, 0));
  EXPECT_EQ(raw(13, 29), shadow);   // shadow only
  EXPECT_EQ(raw(11, 25), uint32_t(ink));  // the text over its shadow
  EXPECT_EQ(raw(10, 24), blended(ink, 128));
  EXPECT_EQ(changed().size(), 15u + 7u);  // the text and the shadow's uncovered L

  // Both passes start in the face in force at the call.
  fill_rect(0, 0, 399, 199, background);
  current_face = 0;
  draw_text_shadowed(10, 60, "A\x07", ink);
  EXPECT_EQ(raw(12, 64), uint32_t(ink));
  EXPECT_EQ(raw(13, 64), uint32_t(background));  // face 1 would reach column 13
  EXPECT_EQ(current_face, 1);
}

TEST_F(TextDraw, VerticalTextTurnsClockwiseAndReadsNoCodes) {
  draw_text_vertical(50, 10, "A\x09" "A~", white_ink);
  tpixels want;
  // Glyph pixel (c, r) goes to (x - 10 - (y_offset + r), pen + c): columns 45 .. 41, rows from pen.
  for (int pen : {10, 14, 18})
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) want[{45 - r, pen + c}] = uint32_t(white_ink);
  want[{45, 10}] = want[{45, 14}] = want[{45, 18}] = blended(white_ink, 128);
  EXPECT_EQ(changed(), want);
}

TEST_F(TextDraw, OnlyTheFirst255BytesAreRead) {
  std::string text(255, 'A');
  text += "AAAA";
  EXPECT_EQ(text_width(text), 255 * 4);
}

}  // namespace

namespace {

// The same glyph at every screen depth: full ink is the packed ink, the edge blends the unpacked
// target towards it and is packed again.
class TextDepths : public TextSurface, public ::testing::WithParamInterface<tsurfacelayout> {
 protected:
  void SetUp() override { open_text_surface(40, 40, GetParam()); }
};

TEST_P(TextDepths, GlyphBlendsAtEveryDepth) {
  const int32_t ink = pack_color(250, 160, 0);
  draw_text_clipped(10, 20, "A", ink);
  const uint32_t mask = surface->format->BytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * surface->format->BytesPerPixel)) - 1;
  tpixels want;
  expect_block(want, 10, 24, 3, 5, int32_t(uint32_t(ink) & mask), blended(ink, 128) & mask);
  EXPECT_EQ(changed(), want);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextDepths, ::testing::ValuesIn(surface_layouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A font whose glyph records hold every hostile value: the routines draw nothing for them, move
// the pen as far as the record says and never touch memory outside the coverage block or the target.
TEST(HostileGlyphs, DrawNothingAndStayInside) {
  std::vector<tsynthface> faces(9);
  faces[0].count = 0x7F - 32;
  auto odd = [&](uint32_t cp, int32_t w, int32_t h, uint32_t offset, float advance, float x_offset, int32_t y_offset) {
    tsynthglyph g;
    g.width = w, g.height = h, g.advance = advance, g.x_offset = x_offset, g.y_offset = y_offset;
    g.fixed_offset = true, g.offset = offset;
    faces[0].glyphs[cp] = g;
  };
  faces[0].glyphs['A'] = block_glyph(3, 5, 4.0f);
  odd('B', -3, -5, 0, 4.0f, 0, -5);                      // negative sizes: their product fits
  odd('C', 3, 5, 0xFFFFFFF0u, 4.0f, 0, -5);               // negative offset
  odd('D', 0x7FFFFFFF, 2, 0, 4.0f, 0, -5);                // a product beyond 32 bits
  odd('E', 3, 5, 0, std::numeric_limits<float>::quiet_NaN(), 0, -5);
  odd('F', 3, 5, 0, 1e30f, -1e30f, 0x7FFFFFF0);           // far off every edge
  odd('G', 3, 5, 0, -1e30f, std::numeric_limits<float>::infinity(), int32_t(0x80000010));
  ttempdir folder;
  write_file_bytes(folder.file("font.dat"), build_font_file(faces));
  ASSERT_TRUE(load_interface_font(folder.file("font.dat")));
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 48, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  use_screen_surface(s);
  const int32_t ink = pack_color(255, 255, 255);
  for (const char* text : {"BA", "CA", "DA", "EA", "FA", "GA", "ABCDEFG~", "F\x0A\x01\x02\x03~", "G\x0A\x01\x02\x03~"}) {
    fill_rect(0, 0, 63, 47, 0);
    draw_text_clipped(2, 2, text, ink);
    draw_text(2, 20, text, ink);
    draw_text_vertical(40, 2, text, ink);
    draw_text_wrapped(0, 30, 63, 47, text, ink);
    text_width(text);
  }
  // The negative-size glyph still advances: 'A' after it stands at x + 4.
  fill_rect(0, 0, 63, 47, 0);
  draw_text_clipped(2, 2, "BA", ink);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + 6 * s->pitch + 6 * 4), uint32_t(ink));
  free_dither_tables();
  SDL_FreeSurface(s);
}

}  // namespace
