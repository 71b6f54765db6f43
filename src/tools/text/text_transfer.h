// The text tool's characters to and from outside text: the bytes a selection puts on the
// clipboard, the codes a pasted text or a line of a text file inserts, and the word splitting of
// the spelling pass. Pure conversions; the edit state is changed by the callers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/records/image_records.h"

// The clipboard text of characters first..last (1-based, inclusive) of chars: a space mark is a
// blank, a line mark a line feed (the X11 line end), every other code its UTF-8 bytes; a character
// of code 0 (a dead key that matched nothing) adds nothing, so the text never holds a zero byte.
std::string text_clipboard_bytes(const ttextchar* chars, int32_t first, int32_t last);

// The code a decoded character of outside text goes in as: a blank is a space mark; codes above
// U+FFFF and the two mark codes themselves (which only the keys make) become U+FFFD.
uint16_t text_outside_code(uint32_t code);

// The codes a pasted text inserts, in order: carriage return and line feed are each a line mark (a
// CR LF pair gives two); invalid UTF-8 gives U+FFFD per bad sequence.
std::vector<uint16_t> text_paste_codes(std::string_view text);

// The lines of a text file: split at LF, CR LF or a lone CR; a last line without an end still
// counts, an end at the end of the file starts no further line.
std::vector<std::string_view> text_file_lines(std::string_view content);
// The codes one line of a UTF-8 text file inserts (no line mark): invalid UTF-8 gives U+FFFD per bad
// sequence, a blank a space mark.
std::vector<uint16_t> text_file_line_codes(std::string_view line);
