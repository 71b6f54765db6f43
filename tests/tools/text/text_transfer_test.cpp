// The text tool's characters to and from outside text: clipboard bytes, pasted text, text file
// lines and their codes.
#include <gtest/gtest.h>

#include <vector>

#include "tools/text/text_state.h"
#include "tools/text/text_transfer.h"

namespace {

// Sets the codes alone; boxes and other fields keep their initial values, so these cases depend on
// nothing but codes.
std::vector<ttextchar> chars_of(std::vector<uint16_t> codes) {
  std::vector<ttextchar> chars(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) chars[i].code = codes[i];
  return chars;
}

constexpr uint16_t line_mark = text_line_mark;
constexpr uint16_t S = text_space_mark;

TEST(TextTransfer, CopyGivesUtf8WithLineFeedsAndNoZeroBytes) {
  // Positions count from 1 and both ends are included: 1 to 10 takes the whole row, 2 to 2 just
  // the é.
  auto chars = chars_of({'h', 0x00E9, 'l', 'l', 'o', line_mark, 'x', S, 0, 0x20AC});
  EXPECT_EQ(text_clipboard_bytes(chars.data(), 1, 10), "h\xC3\xA9llo\nx \xE2\x82\xAC");
  EXPECT_EQ(text_clipboard_bytes(chars.data(), 2, 2), "\xC3\xA9");
  // Position 9 holds code 0, which adds no byte, so the result is empty although the range is not.
  EXPECT_EQ(text_clipboard_bytes(chars.data(), 9, 9), "");
  EXPECT_EQ(text_clipboard_bytes(chars.data(), 3, 2), "");
}

// CR and LF each become a line mark, so a CR LF pair pastes as two. A cut-off sequence gives one
// 0xFFFD however many of its bytes are present, and reading resumes at the next character.
TEST(TextTransfer, PasteMakesMarksAndReplacesWhatCannotBeStored) {
  struct Case {
    std::string_view text;
    std::vector<uint16_t> codes;
  } cases[] = {
      {"a\r\nb", {'a', line_mark, line_mark, 'b'}},
      {"a b\n", {'a', S, 'b', line_mark}},
      {"h\xC3\xA9", {'h', 0x00E9}},
      {"\xF0\x9F\x98\x80!", {0xFFFD, '!'}},            // above U+FFFF
      {"\xEF\xBC\x93\xEF\xBC\xB2", {0xFFFD, 0xFFFD}},  // the mark codes typed as text
      {"\xC3", {0xFFFD}},                               // cut off
      {"\xFF" "a\xE2\x82", {0xFFFD, 'a', 0xFFFD}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(text_paste_codes(c.text), c.codes) << c.text;
}

TEST(TextTransfer, CopiedTextPastesBackAsTheSameCharacters) {
  std::vector<uint16_t> codes = {'d', 0x00F6, 'n', S, 'x', line_mark, 0x4E2D};
  auto chars = chars_of(codes);
  EXPECT_EQ(text_paste_codes(text_clipboard_bytes(chars.data(), 1, 7)), codes);
}

TEST(TextTransfer, FileLinesSplitAtEveryLineEnd) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(text_file_lines("ab\n\nc"), (V{"ab", "", "c"}));
  EXPECT_EQ(text_file_lines("ab\n\nc\n"), (V{"ab", "", "c"}));
  // Unlike pasting, CR LF is one line end here, and a closing line end adds no empty line.
  EXPECT_EQ(text_file_lines("ab\r\n\r\nc\r"), (V{"ab", "", "c"}));
  EXPECT_EQ(text_file_lines("a\rb"), (V{"a", "b"}));
  // Empty content has no lines, while a lone line feed ends one empty line.
  EXPECT_EQ(text_file_lines(""), V{});
  EXPECT_EQ(text_file_lines("\n"), V{""});
}

TEST(TextTransfer, FileLineCodesAreBoundedToTheLine) {
  EXPECT_EQ(text_file_line_codes("a b"), (std::vector<uint16_t>{'a', S, 'b'}));
  EXPECT_EQ(text_file_line_codes(""), std::vector<uint16_t>{});
  // A lead byte at the end of the line must not reach past it.
  std::string content = "x\xF0\nyz";
  // 0xF0 announces four bytes, and the three after it in the buffer are the line feed, y and z.
  auto lines = text_file_lines(content);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(text_file_line_codes(lines[0]), (std::vector<uint16_t>{'x', 0xFFFD}));
  EXPECT_EQ(text_file_line_codes(lines[1]), (std::vector<uint16_t>{'y', 'z'}));
}

}  // namespace
