// Word wrapping with the test font (letters advance 4, the space 3): where lines break, what a word
// wider than the box does, the 64-line limit, and that codes, UTF-8 characters, faces and colours
// survive a break. Lines are read back from the pixels drawn, 15 rows apart.
#include "gui/text/text_draw.h"

#include "font_fixture.h"
#include "gui/surface/screen_clip.h"

namespace {

class TextWrap : public TextSurface {
 protected:
  void SetUp() override { open_text_surface(400, 200); }

  // The pen positions (from x1) of the face-0 letters drawn on line i of a block at (x1, y1),
  // found by their blended corners, and their ink read from a full pixel.
  std::vector<int> letters_on_line(int x1, int y1, int i, int32_t ink) const {
    std::vector<int> at;
    const int y = y1 + 15 * i + 4;
    for (int x = x1; x < surface->w - 2; ++x)
      if (raw(x, y) == blended(ink, 128) && raw(x + 1, y) == uint32_t(ink)) at.push_back(x - x1);
    return at;
  }
};

TEST_F(TextWrap, BreaksAtTheLastSpaceAndDropsIt) {
  // Width 20 holds "aaa b" (19) but not "aaa bb" (23).
  EXPECT_EQ(count_wrapped_lines(10, 0, 29, 0, "aaa bbb"), 2);
  draw_text_wrapped(10, 10, 29, 60, "aaa bbb", white_ink);
  EXPECT_EQ(letters_on_line(10, 10, 0, white_ink), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(letters_on_line(10, 10, 1, white_ink), (std::vector<int>{0, 4, 8}));
  EXPECT_TRUE(letters_on_line(10, 10, 2, white_ink).empty());
}

TEST_F(TextWrap, LineCounts) {
  struct tcase {
    const char* text;
    int width, lines;
  };
  const tcase cases[] = {
      {"", 20, 1},
      {"aaa", 12, 1},               // exactly as wide as the box
      {"aaa bbb ccc", 400, 1},
      {"aaaaaaaaaa", 13, 4},        // a word wider than the box breaks at the width: 3, 3, 3, 1
      {"aaa bbb", 12, 2},           // the space that does not fit ends the line
      {"aaa   ", 12, 1},            // and with the spaces after it adds no line
      {"aa bb  cc", 19, 2},         // "aa bb" fits: its line ends there, not at the earlier space
      {"a", 1, 1},                  // a letter alone stays however wide
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5, 4},  // two-byte characters are never split
  };
  for (const tcase& k : cases)
    EXPECT_EQ(count_wrapped_lines(0, 0, k.width - 1, 0, k.text), k.lines) << k.text << " in " << k.width;
}

TEST_F(TextWrap, AWordWiderThanTheBoxBreaksAtTheWidth) {
  draw_text_wrapped(10, 10, 22, 199, "aaaaaaaaaa", white_ink);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(letters_on_line(10, 10, i, white_ink), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(letters_on_line(10, 10, 3, white_ink), (std::vector<int>{0}));
}

TEST_F(TextWrap, AtMostSixtyFourLines) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "a ";
  EXPECT_EQ(count_wrapped_lines(0, 0, 4, 0, text), 64);
  std::string shorter;
  for (int i = 0; i < 64; ++i) shorter += "a ";
  EXPECT_EQ(count_wrapped_lines(0, 0, 4, 0, shorter), 64);
}

TEST_F(TextWrap, CodesAreNeverSplitAndCarryOverLines) {
  // The colour's three bytes are spaces: the line still breaks at the real space before it, and
  // the second line keeps the colour.
  const int32_t dark = pack_color(32, 32, 32);
  const std::string text = std::string("aaa \x03\x20\x20\x20") + "bbb";
  EXPECT_EQ(count_wrapped_lines(10, 0, 29, 0, text), 2);
  draw_text_wrapped(10, 10, 29, 60, text, white_ink);
  EXPECT_EQ(letters_on_line(10, 10, 0, white_ink), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(letters_on_line(10, 10, 1, dark), (std::vector<int>{0, 4, 8}));

  // A colour set on the first line goes on on the second.
  fill_rect(0, 0, 399, 199, background);
  const int32_t grey = pack_color(96, 96, 96);
  draw_text_wrapped(10, 10, 22, 60, std::string("\x03\x60\x60\x60") + "aaa aaa", white_ink);
  EXPECT_EQ(letters_on_line(10, 10, 0, grey), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(letters_on_line(10, 10, 1, grey), (std::vector<int>{0, 4, 8}));
}

TEST_F(TextWrap, FaceCodesAreMeasuredAndDrawnFromEachLinesStart) {
  // Face 1 letters advance 5: "AAA" is 15 wide, "AAA A" 23; the box is 16 wide.
  current_face = 0;
  const char* text = "\x07" "AAA AAA";
  EXPECT_EQ(count_wrapped_lines(10, 0, 25, 0, text), 2);
  EXPECT_EQ(current_face, 1);
  current_face = 0;
  draw_text_wrapped(10, 10, 25, 60, text, white_ink);
  EXPECT_EQ(current_face, 1);
  for (int i = 0; i < 2; ++i)
    for (int x : {10, 15, 20}) {  // 4 x 6 blocks on rows 13 .. 18 of each line
      EXPECT_EQ(raw(x, 10 + 15 * i + 3), uint32_t(white_ink)) << i << " " << x;
      EXPECT_EQ(raw(x + 3, 10 + 15 * i + 8), uint32_t(white_ink)) << i << " " << x;
    }

  // A face code in mid-line: the letters before it are measured in the line's own face, so "aa"
  // followed by two bold letters (8 + 10) fits a box of 18.
  current_face = 0;
  EXPECT_EQ(count_wrapped_lines(0, 0, 17, 0, "aa\x07" "AA"), 1);
}

TEST_F(TextWrap, DrawsOnlyInsideTheBoxAndRestoresTheClip) {
  push_clip(0, 0, 300, 150);
  const int depth = clip_depth;
  draw_text_wrapped(10, 10, 29, 31, "aaa bbb ccc", white_ink);
  EXPECT_EQ(clip_depth, depth);
  EXPECT_EQ(clip_x1, 0);
  EXPECT_EQ(clip_y1, 0);
  EXPECT_EQ(clip_x2, 300);
  EXPECT_EQ(clip_y2, 150);
  pop_clip();
  bool second_line_shows = false;
  for (const auto& [at, value] : changed()) {
    EXPECT_TRUE(at.first >= 10 && at.first <= 29 && at.second >= 10 && at.second <= 31)
        << at.first << "," << at.second;
    if (at.second == 31) second_line_shows = true;
  }
  EXPECT_TRUE(second_line_shows);  // line 2's glyph rows 29 .. 33 are cut at the box's bottom
}

}  // namespace
