// Text helpers: ASCII case changes, "%s" formatting, padding, replacing and copies of
// counted and zero-terminated texts. Results are counted strings cut at 255 characters, except
// format_ansi, which takes and gives long texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "os/shortstr.h"

// ASCII only: a-z and A-Z change, every other character (also those above 127) stays.
string255 upper_case(std::string_view text);
string255 lower_case(std::string_view text);
char upper_char(char c);
char lower_char(char c);
// The same for texts of any length, not cut at 255.
std::string upper_text(std::string_view text);
std::string lower_text(std::string_view text);
// Comparisons in which A-Z and a-z are the same letters (and nothing else changes).
bool same_text_nocase(std::string_view a, std::string_view b);
bool starts_nocase(std::string_view text, std::string_view prefix);

// 1-based position of the last occurrence of c in text, 0 when absent.
int32_t last_char_pos(char c, std::string_view text);

// The first "%s" of format is replaced by argument; without "%s" the format is returned unchanged.
string255 format_text1(std::string_view format, std::string_view a1);
// format_text1 once per argument, in order, each on the result of the step before (cut at 255
// after every step), so a "%s" inside an earlier argument is taken by the next one.
string255 format_text2(std::string_view format, std::string_view a1, std::string_view a2);
string255 format_text3(std::string_view format, std::string_view a1, std::string_view a2,
                       std::string_view a3);
string255 format_text4(std::string_view format, std::string_view a1, std::string_view a2,
                       std::string_view a3, std::string_view a4);
// format_text1 for long texts, without the 255 limit (the message texts go through it).
std::string format_ansi(std::string_view format, std::string_view argument);

// Puts fill in front of the text until it has length characters (at most 255); a text of that
// length or longer is returned unchanged: "-5" padded with '0' to 4 gives "00-5".
string255 pad_text(std::string_view text, int32_t length, char fill);

// Replaces the first occurrence of searched by replacement, again and again, until the text holds
// none ("aaaa" with "aa" by "a" gives "a"); the text is cut at 255 after every step. An empty
// searched text changes nothing. A replacement that itself contains the searched text (which callers
// must not pass) is applied in one left-to-right pass instead, so the call always ends.
string255 replace_all(std::string_view text, std::string_view searched, std::string_view replacement);

// A copy of the counted string p points to, or "" for no pointer.
template <size_t N>
string255 text_or_empty(const shortstr<N>* p) {
  return p ? string255(p->view()) : string255();
}

// The characters up to the terminating zero, cut at 255; "" for no pointer.
string255 pchar_to_text(const char* text);
