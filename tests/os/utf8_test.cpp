// UTF-8: encoding of every code point, decoding that turns truncated or
// invalid input into U+FFFD and never reads past the end of the text it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "os/text.h"

namespace {

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(char(c));
  return s;
}

// Decodes from a heap block of exactly the text's size, so a read past the end is caught by
// AddressSanitizer in the sanitizer build.
uint32_t decode_exact(const std::string& text, int32_t& length) {
  std::unique_ptr<char[]> block(new char[text.size() ? text.size() : 1]);
  std::memcpy(block.get(), text.data(), text.size());
  return utf8_decode(std::string_view(block.get(), text.size()), length);
}

}  // namespace

TEST(Utf8Encode, DocumentedCases) {
  struct { uint32_t cp; std::string want; } cases[] = {
      {0x00, bytes({0x00})},
      {0x41, "A"},
      {0x7F, bytes({0x7F})},
      {0x80, bytes({0xC2, 0x80})},
      {0xE9, bytes({0xC3, 0xA9})},
      {0x7FF, bytes({0xDF, 0xBF})},
      {0x800, bytes({0xE0, 0xA0, 0x80})},
      {0x20AC, bytes({0xE2, 0x82, 0xAC})},
      {0xD800, bytes({0xED, 0xA0, 0x80})},  // a surrogate unit is encoded on its own
      {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
      {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})},
      {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
      {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {0x1FFFFF, bytes({0xF7, 0xBF, 0xBF, 0xBF})},
      {0x200000, bytes({0xF8, 0x88, 0x80, 0x80, 0x80})},  // RFC 2279 five-byte form
      {0x3FFFFFF, bytes({0xFB, 0xBF, 0xBF, 0xBF, 0xBF})},
      {0x4000000, ""},
      {0xFFFFFFFF, ""},
  };
  for (auto& c : cases) EXPECT_EQ(utf8_encode(c.cp).str(), c.want) << std::hex << c.cp;
}

TEST(Utf8Decode, ValidSequences) {
  struct { std::string text; uint32_t cp; int32_t len; } cases[] = {
      {"A", 0x41, 1},
      {bytes({0x00}), 0, 1},
      {bytes({0xC3, 0xA9}), 0xE9, 2},
      {bytes({0xC3, 0xA9, 0x41}), 0xE9, 2},  // only the first sequence
      {bytes({0xDF, 0xBF}), 0x7FF, 2},
      {bytes({0xE2, 0x82, 0xAC}), 0x20AC, 3},
      {bytes({0xEF, 0xBF, 0xBF}), 0xFFFF, 3},
      {bytes({0xEF, 0xBF, 0xBD}), 0xFFFD, 3},
      {bytes({0xF0, 0x9F, 0x98, 0x80}), 0x1F600, 4},
      {bytes({0xF4, 0x8F, 0xBF, 0xBF}), 0x10FFFF, 4},
  };
  for (auto& c : cases) {
    int32_t len = -9;
    EXPECT_EQ(decode_exact(c.text, len), c.cp);
    EXPECT_EQ(len, c.len);
  }
}

TEST(Utf8Decode, InvalidOrTruncatedGivesReplacement) {
  struct { std::string text; int32_t len; const char* why; } cases[] = {
      {bytes({0x80}), 1, "a lone continuation byte"},
      {bytes({0xBF, 0x41}), 1, "a continuation byte first"},
      {bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), 1, "five-byte lead"},
      {bytes({0xFF}), 1, "0xFF"},
      {bytes({0xC0, 0x80}), 1, "overlong NUL"},
      {bytes({0xC1, 0xBF}), 1, "overlong 0x7F"},
      {bytes({0xE0, 0x80, 0xAF}), 1, "overlong '/' in three bytes"},
      {bytes({0xF0, 0x80, 0x80, 0xAF}), 1, "overlong '/' in four bytes"},
      {bytes({0xED, 0xA0, 0x80}), 1, "a surrogate"},
      {bytes({0xF4, 0x90, 0x80, 0x80}), 1, "above U+10FFFF"},
      {bytes({0xF5, 0x80, 0x80, 0x80}), 1, "lead byte F5"},
      {bytes({0xC3}), 1, "two-byte sequence cut off"},
      {bytes({0xE2, 0x82}), 2, "three-byte sequence cut off"},
      {bytes({0xE2}), 1, "three-byte sequence cut after the lead"},
      {bytes({0xF0, 0x9F, 0x98}), 3, "four-byte sequence cut off"},
      {bytes({0xC3, 0x41}), 1, "ASCII where a continuation belongs"},
      {bytes({0xE2, 0x82, 0x41}), 2, "ASCII as the third byte"},
      {bytes({0xE2, 0xC3, 0xA9}), 1, "a new lead byte inside a sequence"},
  };
  for (auto& c : cases) {
    int32_t len = -9;
    EXPECT_EQ(decode_exact(c.text, len), utf8_replacement_char) << c.why;
    EXPECT_EQ(len, c.len) << c.why;
  }
  int32_t len = -9;
  EXPECT_EQ(decode_exact("", len), 0u);
  EXPECT_EQ(len, 0);
}

TEST(Utf8Decode, NeverReadsPastTheEndOfTheView) {
  // The bytes after the view would complete the sequence; they must not be looked at.
  const std::string full = bytes({0xE2, 0x82, 0xAC});
  for (size_t n = 1; n < full.size(); ++n) {
    int32_t len;
    EXPECT_EQ(utf8_decode(std::string_view(full.data(), n), len), utf8_replacement_char) << n;
    EXPECT_EQ(len, int32_t(n));
  }
}

TEST(Utf8Decode, EveryShortInputStepsSafelyAndCanonically) {
  // All texts of one, two and three bytes: the length is within the text, and whatever decodes to
  // a code point other than U+FFFD is exactly that code point's encoding.
  std::string t(3, '\0');
  for (int n = 1; n <= 3; ++n) {
    int limit = 1 << (8 * n);
    for (int v = 0; v < limit; ++v) {
      for (int i = 0; i < n; ++i) t[size_t(i)] = char((v >> (8 * i)) & 0xFF);
      std::string_view text(t.data(), size_t(n));
      int32_t len;
      uint32_t cp = utf8_decode(text, len);
      ASSERT_GE(len, 1);
      ASSERT_LE(len, n);
      if (cp != utf8_replacement_char) {
        ASSERT_EQ(utf8_encode(cp).view(), text.substr(0, size_t(len))) << std::hex << v;
      }
    }
  }
}

TEST(Utf8Decode, RoundTripOfEveryScalarValue) {
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    string255 e = utf8_encode(cp);
    int32_t len;
    ASSERT_EQ(utf8_decode(e.view(), len), cp);
    ASSERT_EQ(len, int32_t(e.size()));
  }
}

TEST(Utf8Decode, WalkingAMixedTextEndsExactlyAtItsEnd) {
  std::string text = "a" + bytes({0xC3, 0xA9, 0x80, 0xE2, 0x82}) + "z" + bytes({0xF0, 0x9F});
  std::vector<uint32_t> got;
  size_t pos = 0;
  while (pos < text.size()) {
    int32_t len;
    got.push_back(utf8_decode(std::string_view(text).substr(pos), len));
    ASSERT_GE(len, 1);
    pos += size_t(len);
  }
  EXPECT_EQ(pos, text.size());
  std::vector<uint32_t> want = {'a', 0xE9, 0xFFFD, 0xFFFD, 'z', 0xFFFD};
  EXPECT_EQ(got, want);
}

TEST(AnsiToUtf8, FileNamesStayUtf8) {
  EXPECT_EQ(ansi_to_utf8("plain.png"), "plain.png");
  EXPECT_EQ(ansi_to_utf8("caf\xC3\xA9.png"), "caf\xC3\xA9.png");
  EXPECT_EQ(ansi_to_utf8(""), "");
  // A byte that is not UTF-8 (a Latin-1 name) becomes U+FFFD.
  EXPECT_EQ(ansi_to_utf8("caf\xE9.png"), "caf\xEF\xBF\xBD.png");
  // Cut to 255 bytes, never inside a character: 127 two-byte characters fit (254 bytes), the 128th
  // does not.
  std::string many;
  for (int i = 0; i < 130; ++i) many += "\xC3\xA9";
  string255 r = ansi_to_utf8(many);
  EXPECT_EQ(r.size(), 254u);
  int32_t len;
  EXPECT_EQ(utf8_decode(r.view().substr(252), len), 0xE9u);
}

TEST(Utf8Prefix, CutsAtACharacterNeverInsideOne) {
  const struct {
    const char* text;
    size_t room;
    const char* kept;
  } cases[] = {{"plain", 3, "pla"},
               {"plain", 9, "plain"},
               {"a\xC3\xA9z", 2, "a"},            // the two-byte character does not fit
               {"a\xC3\xA9z", 3, "a\xC3\xA9"},
               {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
               {"ab\xC3", 3, "ab\xC3"},          // a cut-off sequence counts as its one byte
               {"", 4, ""}};
  for (const auto& c : cases) EXPECT_EQ(utf8_prefix(c.text, c.room), std::string_view(c.kept)) << c.text;
}
