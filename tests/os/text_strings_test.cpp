// Text helpers: ASCII case, "%s" formatting, padding, replacing, copies, and the
// 255-character limit of counted strings.
#include <gtest/gtest.h>

#include <string>

#include "os/text.h"

TEST(Case, AsciiOnly) {
  EXPECT_EQ(upper_case("abc XYZ 123 _-"), "ABC XYZ 123 _-");
  EXPECT_EQ(lower_case("ABC xyz 123 _-"), "abc xyz 123 _-");
  // Bytes above 127 (here UTF-8 of "é" and Latin-1 "é") stay as they are.
  EXPECT_EQ(upper_case("caf\xC3\xA9"), "CAF\xC3\xA9");
  EXPECT_EQ(upper_case("\xE9"), "\xE9");
  EXPECT_EQ(lower_case("\xC9"), "\xC9");
  EXPECT_EQ(upper_char('q'), 'Q');
  EXPECT_EQ(upper_char('Q'), 'Q');
  EXPECT_EQ(upper_char('{'), '{');
  EXPECT_EQ(upper_char('`'), '`');
  EXPECT_EQ(upper_char(char(0xE9)), char(0xE9));
  EXPECT_EQ(upper_case(std::string(300, 'a')).size(), 255u);
}

TEST(Case, LongTextsAndComparisonsWithoutCase) {
  EXPECT_EQ(upper_text(std::string(300, 'a')), std::string(300, 'A')) << "not cut at 255";
  EXPECT_EQ(lower_text("ABC xyz 123 _-@[\xC9"), "abc xyz 123 _-@[\xC9");
  EXPECT_EQ(lower_char('@'), '@');
  EXPECT_EQ(lower_char('['), '[');
  struct {
    const char* a;
    const char* b;
    bool same, starts;
  } cases[] = {
      {"Photo.JPG", "photo.jpg", true, true},
      {"HTTP://host", "http://", false, true},
      {"http", "http://", false, false},
      {"@", "`", false, false},           // the neighbours of A-Z and a-z are no letters
      {"[", "{", false, false},
      {"caf\xC9", "caf\xE9", false, false},  // bytes above 127 stay themselves
      {"", "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(same_text_nocase(c.a, c.b), c.same);
    EXPECT_EQ(starts_nocase(c.a, c.b), c.starts);
  }
}

TEST(LastCharPos, OneBased) {
  EXPECT_EQ(last_char_pos('.', "a.b.c"), 4);
  EXPECT_EQ(last_char_pos('a', "a.b.c"), 1);
  EXPECT_EQ(last_char_pos('x', "a.b.c"), 0);
  EXPECT_EQ(last_char_pos('x', ""), 0);
}

TEST(FormatText, DocumentedCases) {
  EXPECT_EQ(format_text2("%s of %s", "3", "5"), "3 of 5");
  EXPECT_EQ(format_text1("Error loading %s", "x.png"), "Error loading x.png");
  EXPECT_EQ(format_text1("no placeholder", "x"), "no placeholder");
  EXPECT_EQ(format_text1("%s", ""), "");
  EXPECT_EQ(format_text1("%s%s", "a"), "a%s");  // only the first
  EXPECT_EQ(format_text1("100%", "x"), "100%");
  EXPECT_EQ(format_text1("%d and %s", "x"), "%d and x");
  // A "%s" inside an earlier argument is taken by the next one.
  EXPECT_EQ(format_text2("%s and %s", "a %s", "b"), "a b and %s");
  EXPECT_EQ(format_text3("%s-%s-%s", "1", "2", "3"), "1-2-3");
  EXPECT_EQ(format_text4("%s%s%s%s", "a", "b", "c", "d"), "abcd");
  EXPECT_EQ(format_text4("%s/%s", "a", "b", "c", "d"), "a/b");
}

TEST(FormatText, CutAt255AfterEveryStep) {
  std::string long_arg(300, 'x');
  string255 r = format_text1("[%s]", long_arg);
  EXPECT_EQ(r.size(), 255u);
  EXPECT_EQ(r[0], '[');
  EXPECT_EQ(r[254], 'x');
  // The first step's result is cut before the second step looks for its "%s".
  std::string fill(260, 'y');
  EXPECT_EQ(format_text2("%s%s", fill, "Z").view(), std::string(255, 'y'));
  // format_ansi has no limit.
  std::string big = format_ansi("<%s>", long_arg);
  EXPECT_EQ(big.size(), 302u);
  EXPECT_EQ(big.front(), '<');
  EXPECT_EQ(big.back(), '>');
  EXPECT_EQ(format_ansi("none", "x"), "none");
}

TEST(PadText, FillInFront) {
  EXPECT_EQ(pad_text("7", 3, '0'), "007");
  EXPECT_EQ(pad_text("1234", 3, '0'), "1234");
  EXPECT_EQ(pad_text("123", 3, '0'), "123");
  EXPECT_EQ(pad_text("-5", 4, '0'), "00-5");
  EXPECT_EQ(pad_text("", 2, ' '), "  ");
  EXPECT_EQ(pad_text("x", 0, '0'), "x");
  EXPECT_EQ(pad_text("x", -4, '0'), "x");
  EXPECT_EQ(pad_text("x", 1000, '0').size(), 255u);
}

TEST(ReplaceAll, UntilNoneIsLeft) {
  EXPECT_EQ(replace_all("aaaa", "aa", "a"), "a");
  EXPECT_EQ(replace_all("a;b;c", ";", "\r\n"), "a\r\nb\r\nc");
  EXPECT_EQ(replace_all("a;b;c", ";", ":"), "a:b:c");
  EXPECT_EQ(replace_all("a;b;c", ";", ""), "abc");
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
  EXPECT_EQ(replace_all("abc", "z", "x"), "abc");
  EXPECT_EQ(replace_all("", "a", "x"), "");
  // A removal can form a new occurrence, which is removed too.
  EXPECT_EQ(replace_all("aabb", "ab", ""), "");
  // The result is cut at 255 characters.
  EXPECT_EQ(replace_all(std::string(200, ';'), ";", "ab").view(), [] {
    std::string s;
    while (s.size() < 255) s += "ab";
    return s.substr(0, 255);
  }());
}

TEST(ReplaceAll, ReplacementContainingTheSearchedTextEnds) {
  EXPECT_EQ(replace_all("a-b", "-", "--"), "a--b");
  EXPECT_EQ(replace_all("aa", "a", "aa"), "aaaa");
  EXPECT_EQ(replace_all(std::string(200, 'a'), "a", "aa").size(), 255u);
}

TEST(Copies, TextOrEmptyAndPchar) {
  string255 s("hello");
  EXPECT_EQ(text_or_empty(&s), "hello");
  EXPECT_EQ(text_or_empty(static_cast<const string255*>(nullptr)), "");
  string63 small("short");
  EXPECT_EQ(text_or_empty(&small), "short");
  EXPECT_EQ(pchar_to_text("abc"), "abc");
  EXPECT_EQ(pchar_to_text(""), "");
  EXPECT_EQ(pchar_to_text(nullptr), "");
  std::string long_text(400, 'k');
  EXPECT_EQ(pchar_to_text(long_text.c_str()).size(), 255u);
}
