// UTF-8 encoding and decoding.
#include "os/utf8.h"

#include <string>

string255 utf8_encode(uint32_t cp) {
  char b[5];
  size_t n;
  if (cp <= 0x7F) {
    b[0] = char(cp);
    n = 1;
  } else if (cp <= 0x7FF) {
    // The lead byte takes the bits above the low six: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the
    // bytes C3 A9.
    b[0] = char(0xC0 | (cp >> 6));
    b[1] = char(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp <= 0xFFFF) {
    b[0] = char(0xE0 | (cp >> 12));
    b[1] = char(0x80 | ((cp >> 6) & 0x3F));
    b[2] = char(0x80 | (cp & 0x3F));
    n = 3;
  } else if (cp <= 0x1FFFFF) {
    b[0] = char(0xF0 | (cp >> 18));
    b[1] = char(0x80 | ((cp >> 12) & 0x3F));
    b[2] = char(0x80 | ((cp >> 6) & 0x3F));
    b[3] = char(0x80 | (cp & 0x3F));
    n = 4;
  } else if (cp <= 0x3FFFFFF) {
    b[0] = char(0xF8 | (cp >> 24));
    b[1] = char(0x80 | ((cp >> 18) & 0x3F));
    b[2] = char(0x80 | ((cp >> 12) & 0x3F));
    b[3] = char(0x80 | ((cp >> 6) & 0x3F));
    b[4] = char(0x80 | (cp & 0x3F));
    n = 5;
  } else {
    return string255();
  }
  return string255(std::string_view(b, n));
}

uint32_t utf8_decode(std::string_view text, int32_t& length) {
  const size_t n = text.size();
  if (n == 0) {
    length = 0;
    return 0;
  }
  const uint8_t lead = uint8_t(text[0]);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  size_t need;
  uint32_t cp;
  // Only the second byte ever needs a narrower range; the special leads below adjust one end of
  // it, and later bytes use 80-BF.
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;       // overlong below U+0800
    else if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;       // overlong below U+10000
    else if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    length = 1;  // a continuation byte, an overlong lead C0/C1 or F5-FF
    return utf8_replacement_char;
  }
  for (size_t i = 1; i <= need; ++i) {
    if (i >= n) {  // cut off by the end of the text
      length = int32_t(i);
      return utf8_replacement_char;
    }
    uint8_t c = uint8_t(text[i]);
    uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    // The offending byte is not counted, as it may start a character itself: E2 82 41 gives length
    // 2, and the next call decodes 41.
    if (c < l || c > h) {
      length = int32_t(i);
      return utf8_replacement_char;
    }
    // Each continuation byte adds six low bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  length = int32_t(need + 1);
  return cp;
}

string255 ansi_to_utf8(std::string_view text) {
  static const std::string_view replacement("\xEF\xBF\xBD", 3);
  std::string r;
  size_t i = 0;
  while (i < text.size()) {
    int32_t len;
    uint32_t cp = utf8_decode(text.substr(i), len);
    // U+FFFD can mean an error or a genuine EF BF BD in the text; comparing the raw bytes tells
    // them apart.
    bool valid = !(cp == utf8_replacement_char && text.substr(i, 3) != replacement);
    std::string_view piece = valid ? text.substr(i, size_t(len)) : replacement;
    // The limit is checked on the output, because one invalid byte grows to three.
    if (r.size() + piece.size() > 255) break;  // never cut inside a character
    r.append(piece);
    // Steps by the bytes consumed, not those written; len is at least 1 here, so the loop ends.
    i += size_t(len);
  }
  return string255(r);
}

std::string_view utf8_prefix(std::string_view text, size_t max_bytes) {
  size_t end = 0;
  while (end < text.size()) {
    int32_t length = 0;
    utf8_decode(text.substr(end), length);
    // With max_bytes 4, a two-byte character followed by a three-byte one stops at 2, since 2 + 3
    // exceeds the limit.
    if (length < 1 || end + static_cast<size_t>(length) > max_bytes) break;
    end += static_cast<size_t>(length);
  }
  return text.substr(0, end);
}
