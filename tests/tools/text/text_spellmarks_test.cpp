// The words of the spelling pass: where text splits into words, the words' boxes and separators,
// long words cut before a character, and the pass with spelling switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "tools/text/text_spellmarks.h"
#include "tools/text/text_state.h"

namespace {

// One character per code, laid out in a row of 10-pixel cells on the line y 0..19.
std::vector<ttextchar> row_of(const std::u16string& codes) {
  std::vector<ttextchar> chars(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    ttextchar& c = chars[i];
    c.code = codes[i] == u' ' ? text_space_mark : codes[i];
    c.x1 = static_cast<int16_t>(i * 10);
    c.x2 = static_cast<int16_t>(i * 10 + 9);
    c.y1 = static_cast<int16_t>(i % 2);  // the boxes differ in height so the union shows
    c.y2 = static_cast<int16_t>(19 - i % 3);
    c.underline_y = static_cast<int16_t>(20 + i);
  }
  return chars;
}

std::vector<std::string> texts(const std::vector<tspellword>& words) {
  std::vector<std::string> out;
  for (const tspellword& w : words) out.emplace_back(w.word.view());
  return out;
}

using Words = std::vector<std::string>;

TEST(SpellWords, TextSplitsAtSeparatorsButNotApostrophes) {
  struct Case {
    std::u16string text;
    Words words;
  } cases[] = {
      {u"don't go2far", {"don't", "go", "far"}},
      {u"", {}},
      {u"  ,.", {}},
      {u"caf\u00E9-au_lait", {"caf\xC3\xA9", "au", "lait"}},
      {u"end", {"end"}},
      {u"a\uFF13b", {"a", "b"}},  // a line mark separates
  };
  for (const Case& c : cases) {
    auto chars = row_of(c.text);
    EXPECT_EQ(texts(text_split_words(chars.data(), static_cast<int32_t>(chars.size()))), c.words);
  }
}

TEST(SpellWords, SeparatorsAreTheFortyTwo) {
  int n = 0;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) n += text_spell_separator(static_cast<uint16_t>(code)) ? 1 : 0;
  EXPECT_EQ(n, 42 + 2);  // and the two marks, which count as the blank
  EXPECT_FALSE(text_spell_separator('\''));
  EXPECT_TRUE(text_spell_separator('7'));
  EXPECT_TRUE(text_spell_separator(text_line_mark));
  EXPECT_FALSE(text_spell_separator(0x00B7));
}

TEST(SpellWords, WordsCarryTheirBoxAndSeparators) {
  auto chars = row_of(u"ab cd");
  auto words = text_split_words(chars.data(), 5);
  ASSERT_EQ(words.size(), 2u);
  const tspellword& a = words[0];
  EXPECT_EQ((std::vector<int32_t>{a.x1, a.y1, a.x2, a.y2, a.underline_y, a.first, a.last}),
            (std::vector<int32_t>{0, 0, 19, 19, 21, 0, 3}));
  const tspellword& c = words[1];
  EXPECT_EQ((std::vector<int32_t>{c.x1, c.y1, c.x2, c.y2, c.underline_y, c.first, c.last}),
            (std::vector<int32_t>{30, 0, 49, 19, 24, 3, 5}));
  EXPECT_EQ(c.correct, 0);
  EXPECT_EQ(c.suggestions, nullptr);
}

TEST(SpellWords, LongWordsAreCutBeforeACharacterNotInsideIt) {
  // 127 two-byte letters take 254 bytes; the 128th would not fit whole, and nothing after it goes in.
  std::u16string text(127, u'\u00E9');
  text += u"\u00E9a";
  auto chars = row_of(text);
  auto words = text_split_words(chars.data(), static_cast<int32_t>(chars.size()));
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].word.size(), 254u);
  EXPECT_EQ(words[0].last, static_cast<int32_t>(chars.size()));
}

TEST(SpellWords, CodeZeroAddsNoByte) {
  auto chars = row_of(u"a b");
  chars[1].code = 0;  // not a separator: part of the word, without a byte
  auto words = text_split_words(chars.data(), 3);
  EXPECT_EQ(texts(words), (Words{"ab"}));
}

TEST(SpellWords, SpellingOffLeavesTheListAlone) {
  auto chars = row_of(u"xq zz");
  text_chars = chars.data();
  text_charcount = 5;
  spellcheck_auto = 0;
  text_spellcheck();
  EXPECT_TRUE(spell_words.empty());
  text_chars = nullptr;
  text_charcount = 0;
}

}  // namespace
