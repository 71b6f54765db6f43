// Reading a text into tokens, and the glyph of a character.
#include "gui/text/text_codes.h"

// Turns the bytes at one position into a token, and a code point into a glyph of the loaded faces.
// Callers advance by the token's length, which is at least 1 even for unusable input, so their
// loops end. Reading a face code only reports it; the caller sets current_face, which the glyph
// lookup then uses.
ttexttoken next_text_token(std::string_view text, size_t pos) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t rest = text.size() - pos;
  const uint8_t b = s[pos];
  ttexttoken t{ttokenkind::nothing, 0, 0, 0, 0, 0, 1};
  if (b >= 0x80) {
    size_t more;
    uint32_t cp;
    if (b >= 0xC0 && b <= 0xDF) more = 1, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) more = 2, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF7) more = 3, cp = b & 0x07;
    else more = 0, cp = 0;
    t.kind = ttokenkind::glyph;
    // The lead byte counts in rest, so a sequence of 1 + more bytes fits only when more is below
    // rest.
    if (more >= rest) {  // cut off by the end of the text
      t.length = rest;
      return t;
    }
    // Each following byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 41 = 233.
    for (size_t i = 1; i <= more; ++i) cp = (cp << 6) | (s[pos + i] & 0x3F);
    t.code_point = cp;
    t.length = 1 + more;
    return t;
  }
  switch (b) {
    case 3:
      if (rest < 4) {
        t.length = rest;
        return t;
      }
      t.kind = ttokenkind::color;
      t.r = s[pos + 1], t.g = s[pos + 2], t.b = s[pos + 3];
      t.length = 4;
      return t;
    case 4: t.kind = ttokenkind::face, t.value = 3; return t;
    case 6: t.kind = ttokenkind::face, t.value = 0; return t;
    case 7: t.kind = ttokenkind::face, t.value = 1; return t;
    case 8: t.kind = ttokenkind::face, t.value = 2; return t;
    case 9:
      if (rest < 2) return t;
      t.kind = ttokenkind::tab;
      t.value = s[pos + 1];
      t.length = 2;
      // The bytes 9 200 9 100 give column 300 as one token.
      if (rest >= 4 && s[pos + 2] == 9) {  // 9 n 9 m: columns beyond 255
        t.value += s[pos + 3];
        t.length = 4;
      }
      return t;
    case 10:
      if (rest < 4) return t;
      t.kind = ttokenkind::swatch;
      t.r = s[pos + 1], t.g = s[pos + 2], t.b = s[pos + 3];
      t.length = 4;
      return t;
    case 126: t.kind = ttokenkind::underline; return t;
    default:
      if (b >= 32) {
        t.kind = ttokenkind::glyph;
        t.code_point = b;
      }
      return t;
  }
}

const tfontglyph* find_glyph(uint32_t code_point, const tfontface*& face, int32_t& index) {
  // Signed, so code points below 32, including the 0 of a malformed sequence, turn negative and
  // find no glyph.
  const int64_t g = int64_t(code_point) - 32;
  const int32_t f = current_face >= 0 && current_face < font_face_count ? current_face : 0;
  const tfontface* chosen = &font_faces[f];
  if (g >= chosen->glyph_count && f > 0) chosen = &font_faces[0];
  if (g < 0 || g >= chosen->glyph_count) return nullptr;
  face = chosen;
  index = int32_t(g);
  return &chosen->glyphs[g];
}
