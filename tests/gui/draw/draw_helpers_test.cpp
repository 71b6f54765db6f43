// Texts cut to a width, whole files read into a block, and the text view: its scrolling limits,
// where its lines go and that nothing leaves its clip.
#include "gui/draw/draw_helpers.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "gui/draw/skin_values.h"
#include "gui/text/font_fixture.h"

namespace {

// ---- fit_text_to_width (face 0 of the test font: letters and "." advance 4, "..." is 12) ----

struct tfitcase {
  const char* name;
  std::string text;
  int32_t width;
  std::string result;
};
// GoogleTest prints a failed case's parameter through this; the name alone keeps the 300-byte
// texts out of the output.
void PrintTo(const tfitcase& k, std::ostream* os) { *os << k.name; }

class FitText : public TextSurface, public ::testing::WithParamInterface<tfitcase> {
 protected:
  void SetUp() override { open_text_surface(); }
};

TEST_P(FitText, CutsWithDots) {
  const tfitcase& k = GetParam();
  current_face = 0;
  string255 result;
  fit_text_to_width(k.text, k.width, result);
  EXPECT_EQ(result.str(), k.result);
}

// The results follow one rule: a prefix is kept while its width plus 12 for the dots stays below
// the limit, even where the bare text would fit. "abcdef" is 24 wide, yet at 25 only "abc" passes
// (12 + 12 = 24), and at 29 "abcd" does (16 + 12 = 28). In the last case 254 letters pass (1016 +
// 12 = 1028), but with three dots they exceed 255 bytes, so the prefix drops to 252.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitText,
    ::testing::Values(
        tfitcase{"fits", "abc", 100, "abc"},
        tfitcase{"empty", "", 5, ""},
        tfitcase{"three_letters_and_dots", "abcdef", 25, "abc..."},
        tfitcase{"reaching_the_width_is_too_wide", "abcdef", 28, "abc..."},
        tfitcase{"four_letters", "abcdef", 29, "abcd..."},
        tfitcase{"first_letter_too_wide", "abcdef", 16, "..."},
        tfitcase{"whole_characters_only", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 23, "\xC3\xA9\xC3\xA9..."},
        tfitcase{"long_text_stays_within_255_bytes", std::string(300, 'a'), 100000,
                 std::string(252, 'a') + "..."},
        tfitcase{"text_of_255_bytes_kept_whole", std::string(255, 'a'), 100000, std::string(255, 'a')},
        tfitcase{"cut_late_in_a_long_text_still_within_255_bytes", std::string(254, 'a') + "bb", 1032,
                 std::string(252, 'a') + "..."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- load_file_block ----

class FileBlock : public ::testing::Test {
 protected:
  ttempdir folder;
};

TEST_F(FileBlock, ReadsTheWholeFileAfterItsSize) {
  const std::string bytes = std::string("line one\r\nline two\n") + std::string(1, '\0') + "x";
  write_file_bytes(folder.file("a.txt"), bytes);
  tfileblock* block = nullptr;
  ASSERT_TRUE(load_file_block(folder.file("a.txt"), block));
  ASSERT_NE(block, nullptr);
  // The size counts its own four bytes: 21 bytes of text give 25.
  EXPECT_EQ(block->size, static_cast<int32_t>(bytes.size() + 4));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->bytes()), bytes.size()), bytes);
  free_file_block(block);
  EXPECT_EQ(block, nullptr);
  free_file_block(block);  // nil is allowed
}

// An empty file is a success with a block, unlike the failures below, which return false and leave
// null.
TEST_F(FileBlock, EmptyFileGivesABlockOfFourBytes) {
  write_file_bytes(folder.file("empty"), "");
  tfileblock* block = nullptr;
  ASSERT_TRUE(load_file_block(folder.file("empty"), block));
  EXPECT_EQ(block->size, 4);
  free_file_block(block);
}

TEST_F(FileBlock, FailuresLeaveNoBlock) {
  // Nobody writes to this pipe, so an ordinary blocking open for reading would wait here forever;
  // the loader has to refuse it without hanging.
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  for (const std::string& name : {folder.file("missing"), folder.path, folder.file("pipe")}) {
    tfileblock* block = reinterpret_cast<tfileblock*>(&block);  // a stale value must be replaced
    EXPECT_FALSE(load_file_block(name, block)) << name;
    EXPECT_EQ(block, nullptr) << name;
  }
}

// ---- draw_text_view ----

class TextView : public TextSurface {
 protected:
  tfileblock* block = nullptr;
  void SetUp() override {
    open_text_surface(200, 160);
    window_text_color = pack_color(255, 255, 255);
  }
  void TearDown() override {
    free_file_block(block);
    TextSurface::TearDown();
  }
  // The block belongs to the fixture: the previous one is freed here and the last one in TearDown,
  // so a test may call this repeatedly.
  void make_block(const std::string& text) {
    free_file_block(block);
    write_file_bytes(folder.file("view.txt"), text);
    ASSERT_TRUE(load_file_block(folder.file("view.txt"), block));
  }
  bool inked(int x, int y) const { return raw(x, y) == static_cast<uint32_t>(window_text_color); }
};

// Two lines of 15 make 30 rows and the view shows 110 - 10 - 6 = 94, so the maximum is 30 - 94 =
// -64. The line feed at the end starts no third line, and the position of 50 is pulled back to 0.
TEST_F(TextView, ShortTextKeepsPositionZeroAndReportsANegativeMaximum) {
  make_block("one\ntwo\n");
  int32_t position = 50, maximum = 0;
  draw_text_view(10, 10, 150, 110, block, position, maximum);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(maximum, 30 + 10 - 110 + 6);
  EXPECT_LT(maximum, 0);
  // "one" at (17, 15): its first glyph's block stands on the baseline, rows 19..23.
  EXPECT_TRUE(inked(18, 20));
  EXPECT_TRUE(inked(18, 35));  // "two", one line lower
  EXPECT_FALSE(inked(18, 50));
}

TEST_F(TextView, PositionIsLoweredToTheLastFullPage) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line\r\n";
  text += "last";  // no line feed at the end: still a line
  make_block(text);
  int32_t position = 1000, maximum = 0;
  draw_text_view(10, 10, 150, 110, block, position, maximum);
  // 21 lines of 15 are 315 rows, less the 94 visible ones: 221. The last line's top is then 10 -
  // 221 + 5 + 300 = 94, so row 99 is checked, above the view's lower edge at 110.
  EXPECT_EQ(position, 21 * 15 - 94);
  EXPECT_EQ(maximum, position);
  // The last line lies at y = 10 - position + 5 + 15 x 20, its glyphs 4..8 rows lower.
  const int last_top = 10 - position + 5 + 300;
  EXPECT_TRUE(inked(18, last_top + 5));
}

TEST_F(TextView, NothingIsDrawnOutsideTheViewsClip) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::string(60, 'm') + "\n";
  make_block(text);
  // 7 is below the maximum of 450 - 94 = 356, so it is kept. The first line's top then lies at 10
  // - 7 + 5 = 8, above the clip's first row, 12.
  int32_t position = 7, maximum = 0;
  const int32_t x1 = 10, y1 = 10, x2 = 150, y2 = 110;
  draw_text_view(x1, y1, x2, y2, block, position, maximum);
  EXPECT_EQ(position, 7);
  for (const auto& [p, v] : changed()) {
    const auto [x, y] = p;
    // The field's frame may cover its own rectangle; ink lies only inside the clip.
    EXPECT_TRUE(x >= x1 && x <= x2 - 16 && y >= y1 && y <= y2) << x << "," << y;
    if (v == static_cast<uint32_t>(window_text_color)) {
      EXPECT_TRUE(x >= x1 + 2 && x <= x2 - 18 && y >= y1 + 2 && y <= y2 - 2) << x << "," << y;
    }
  }
  // The clips pushed while drawing have been popped again; one left behind would cut whatever is
  // drawn next.
  EXPECT_EQ(clip_depth, 0);
}

TEST_F(TextView, EmptyAndMissingTextsHaveNoLines) {
  make_block("");
  int32_t position = 3, maximum = 0;
  draw_text_view(10, 10, 150, 110, block, position, maximum);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(maximum, 10 - 110 + 6);
  position = 3;
  draw_text_view(10, 10, 150, 110, nullptr, position, maximum);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(maximum, 10 - 110 + 6);
}

}  // namespace
