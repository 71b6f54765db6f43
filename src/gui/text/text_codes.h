// How the text routines read a text: the split into tokens (a character or an inline code with its
// argument bytes) and the choice of a character's glyph. Shared by drawing, measuring and wrapping,
// so that all three read every text alike. Internal to the text routines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gui/text/font.h"

// Texts are short strings: the routines read at most this many bytes of a text.
constexpr size_t text_max_bytes = 255;

enum class ttokenkind : uint8_t {
  glyph,      // a character: code_point (0 for a byte that cannot start one)
  color,      // 3 r g b: the drawing colour becomes r, g, b
  face,       // 4, 6, 7, 8: current_face := value
  tab,        // 9 n or 9 n 9 m: the pen goes to the text's start + value
  swatch,     // 10 r g b: a colour swatch 17 pixels wide
  underline,  // '~': underlines the glyph before it
  nothing,    // every other code, and a code whose argument bytes are missing
};

struct ttexttoken {
  ttokenkind kind;
  uint8_t r, g, b;
  int32_t value;
  uint32_t code_point;
  size_t length;  // bytes of the text the token takes (at least 1)
};

// The token that begins at pos (pos < text.size()). No byte at or beyond text.size() is read:
// a colour code without its three bytes takes the rest of the text and does nothing, a tab without
// its column does nothing, a swatch without its three bytes is skipped alone (what follows reads
// as text), and a UTF-8 sequence cut off by the end gives code point 0. Following bytes of a
// sequence are taken as they come (their low six bits); a byte that cannot lead one gives 0.
ttexttoken next_text_token(std::string_view text, size_t pos);

// True for the token of a plain space, the only place where wrapping breaks a line.
inline bool is_space_token(const ttexttoken& t) {
  return t.kind == ttokenkind::glyph && t.code_point == 32 && t.length == 1;
}

// The glyph of a code point in current_face: one that the face (above 0) lacks is taken from face
// 0. Nil when neither has it; face and index tell where it was found.
const tfontglyph* find_glyph(uint32_t code_point, const tfontface*& face, int32_t& index);

// True when the glyph's coverage lies wholly inside its face's coverage block.
inline bool glyph_coverage_fits(const tfontface& face, const tfontglyph& g) {
  return g.width >= 0 && g.height >= 0 && g.offset >= 0 &&
         int64_t(g.offset) + int64_t(g.width) * int64_t(g.height) <= int64_t(face.coverage_size);
}

// The first text_max_bytes bytes of a text.
inline std::string_view short_text(std::string_view text) {
  return text.size() > text_max_bytes ? text.substr(0, text_max_bytes) : text;
}

// One step of text_width: adds the token's share to the width so far (single precision, as the
// width is summed) and moves current_face along face codes.
void measure_token(const ttexttoken& t, float& width);

// The drawing colour while a line is drawn: the pixel value put for full ink and the channels that
// glyph edges blend towards. A colour code replaces both.
struct tinkstate {
  int32_t pixel;
  int32_t r, g, b;
};
tinkstate ink_of_pixel(int32_t pixel);

// Draws one line of text starting with the given ink (left as the line's colour codes leave it):
// clipped to the clip rectangle, or only kept inside the drawing target.
void draw_text_line(int32_t x, int32_t y, std::string_view text, tinkstate& ink, bool clipped);
