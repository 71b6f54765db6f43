// Numbers edited through the line editor (gui/interaction/line_edit.h): the variable is shown as text, only
// the characters of a number can be typed, and the edited text is read back with the program's
// number syntax (os/text_numbers.h). A text that is not a number reads as 0; the callers keep the
// result within their limits. An edit that leaves the text as it was (Esc among them) leaves the
// variable untouched. GUI thread only.
#pragma once
#include <cstdint>

// The characters an integer and a real field admit.
inline constexpr const char* integer_characters = "0123456789-$";
inline constexpr const char* real_characters = "0123456789-+.eE";

// An int32 as decimal text ("$" introduces hexadecimal digits when it is read back).
void edit_integer(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t& value,
                  int32_t text_color, int32_t background, int32_t flags);
// A single shown with one decimal.
void edit_real_1(int32_t x1, int32_t x2, int32_t y1, int32_t y2, float& value, int32_t text_color,
                 int32_t background, int32_t flags);
// A single shown with the given decimals, trailing zeros and a trailing point removed.
void edit_real_n(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t decimals, float& value,
                 int32_t text_color, int32_t background, int32_t flags);
