// UTF-8 encoding and decoding. Decoding never reads past the end of the text it is
// given and turns every invalid or cut-off sequence into U+FFFD.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

constexpr uint32_t utf8_replacement_char = 0xFFFD;

// The UTF-8 bytes of a code point: one byte up to 0x7F, two up to 0x7FF, three up to 0xFFFF, four
// up to 0x1FFFFF and five up to 0x3FFFFFF (RFC 2279's five-byte form); "" from 0x4000000 up.
// Surrogate code points are encoded like any other (ansi_to_utf8 on Windows relied on that).
string255 utf8_encode(uint32_t code_point);

// The code point of the first sequence of text and, in length, how many bytes it takes (1..4).
// Valid sequences are those of RFC 3629: a lead byte 0x00-0x7F, 0xC2-0xDF, 0xE0-0xEF or 0xF0-0xF4
// followed by its continuation bytes, no overlong forms, no surrogates, nothing above 0x10FFFF.
// Anything else gives U+FFFD, with length the number of bytes of the longest valid beginning of a
// sequence (at least 1), so that stepping on by length resynchronises on the next byte that can
// start a character; a sequence cut off by the end of the text gives U+FFFD with the bytes that are
// there. An empty text gives 0 with length 0.
uint32_t utf8_decode(std::string_view text, int32_t& length);

// A text in the system's character set to UTF-8. File names on this platform are UTF-8 already:
// valid sequences are kept as they are and every invalid one (as utf8_decode delimits it) becomes
// U+FFFD.
// The result is cut to at most 255 bytes, never inside a character.
string255 ansi_to_utf8(std::string_view text);

// The longest beginning of text that takes at most max_bytes without cutting a character (as
// utf8_decode delimits them).
std::string_view utf8_prefix(std::string_view text, size_t max_bytes);
