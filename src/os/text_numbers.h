// Numbers to text and back: decimal and hexadecimal integers, digit grouping, flags as
// "TRUE"/"FALSE", reals with fixed decimals, and the small numeric helpers. Results are counted
// strings of at most 255 characters; nothing here reports errors, invalid input gives 0 or "".
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// Plain decimal, '-' for negative values, no padding.
string255 int_to_text(int32_t value);

// The program's one integer syntax: optional blanks and tabs; an optional '+' or '-'; an optional
// base prefix ('$', 'x', 'X', "0x", "0X" hexadecimal, '%' binary, '&' octal, none decimal); then
// digits of that base up to the end of the text. Anything else, an empty number or a decimal value
// outside the int32 range gives 0; hexadecimal, binary and octal take up to 32 bits and wrap into
// the signed range ("$FFFFFFFF" is -1). The settings getters use the same syntax.
int32_t text_to_int(std::string_view text);
// The same, telling a text that does not parse (false, value 0) from a real 0.
bool text_to_int_checked(std::string_view text, int32_t& value);
// text_to_int, except that a decimal number beyond the int32 range gives the nearest end of the
// range (INT32_MAX or INT32_MIN) instead of 0.
int32_t text_to_int_saturated(std::string_view text);
// The same syntax for an unsigned 32-bit number: a '-' makes the text invalid; decimal values up to
// 4294967295.
bool text_to_uint32_checked(std::string_view text, uint32_t& value);

// Real-number syntax of the settings files: optional blanks and tabs, optional sign, decimal digits,
// optionally '.' and more digits (at least one digit in all; "1." and ".5" are valid), optionally
// 'E'/'e', an optional sign and at least one digit. Always '.' as the separator, whatever the
// locale. Anything else, or a value beyond the single-precision range, gives false and 0.
bool text_to_real_checked(std::string_view text, float& value);

// Size 1, 2 or 4: 2, 4 or 8 upper-case hexadecimal digits of the 8-, 16- or 32-bit value that value
// points to (machine order); any other size, or no pointer, gives "".
string255 int_to_hex(const void* value, int size);

// Decimal with ',' between groups of three digits counted from the right: "1,234,567", "-1,234".
string255 int_to_text_grouped(int32_t value);
string255 uint_to_text_grouped(uint32_t value);
string255 int64_to_text_grouped(int64_t value);

// "TRUE" for non-zero, "FALSE" for 0.
string255 bool_to_text(int32_t flag);

// Reals with '.' as the separator, rounded to the given decimals (exact binary value, ties to even),
// no leading blanks. A result that rounds to zero carries no '-'. NaN gives "NaN", infinities
// "Inf" and "-Inf".
string255 float_to_text1(float x);  // one decimal: "3.1"
string255 float_to_text2(float x);  // two decimals
// decimals (0..60, clamped); when the text has a '.', trailing '0's and then a trailing '.' are
// removed: "2.50" becomes "2.5", "3.00" becomes "3"; "100" with 0 decimals stays "100".
string255 float_to_text_trim(int32_t decimals, float x);

// Exchange two values (swap_int2 is kept beside swap_int for its callers).
void swap_int(int32_t& a, int32_t& b);
void swap_int2(int32_t& a, int32_t& b);
// Exchanges a and b when b < a, so that afterwards a <= b.
void order_pair(int32_t& a, int32_t& b);
// base raised to a real exponent, single precision (a negative base with a fractional exponent
// gives NaN, as all floating-point exceptions are masked).
float power(float base, float exponent);
