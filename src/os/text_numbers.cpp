// Numbers to text and back. Conversions use std::to_chars/from_chars so that the
// decimal separator is '.' whatever locale the process runs in.
#include "os/text_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// The integer syntax without the range rules: sign, base and a magnitude of at most 32 bits.
// False for anything that is not blanks, sign, prefix and at least one digit of the base.
bool parse_integer(std::string_view t, bool& negative, int& base, uint64_t& magnitude) {
  size_t i = 0, n = t.size();
  while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
  negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  base = 10;
  if (i < n) {
    char c = t[i];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++i;
    } else if (c == '%') {
      base = 2;
      ++i;
    } else if (c == '&') {
      base = 8;
      ++i;
    } else if (c == '0' && i + 1 < n && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
      base = 16;
      i += 2;
    }
  }
  if (i >= n) return false;  // no digit at all
  magnitude = 0;
  for (; i < n; ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (d >= base) return false;
    magnitude = magnitude * uint64_t(base) + uint64_t(d);
    if (magnitude > 0xFFFFFFFFull) return false;  // beyond 32 bits in every base
  }
  return true;
}

string255 from_chars_buffer(const char* first, const char* last) {
  return string255(std::string_view(first, size_t(last - first)));
}

// Inserts ',' after every third digit from the right while a digit remains to its left.
string255 group_digits(uint64_t magnitude, bool negative) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
  size_t n = size_t(r.ptr - digits);
  char out[40];
  size_t o = 0;
  if (negative) out[o++] = '-';
  for (size_t i = 0; i < n; ++i) {
    out[o++] = digits[i];
    size_t left = n - 1 - i;  // digits still to come
    if (left > 0 && left % 3 == 0) out[o++] = ',';
  }
  return string255(std::string_view(out, o));
}

string255 fixed_text(float x, int32_t decimals) {
  if (std::isnan(x)) return string255("NaN");
  if (std::isinf(x)) return string255(x < 0 ? "-Inf" : "Inf");
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  char buf[160];  // 39 integer digits, sign, point and 60 decimals at most
  auto r = std::to_chars(buf, buf + sizeof buf, double(x), std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return string255();
  char* first = buf;
  if (*first == '-') {
    bool all_zero = true;
    for (char* p = first + 1; p < r.ptr; ++p)
      if (*p != '0' && *p != '.') all_zero = false;
    if (all_zero) ++first;  // "-0.00" is written "0.00"
  }
  return from_chars_buffer(first, r.ptr);
}

// Underflow or overflow of a syntactically valid real: true when the magnitude is tiny.
bool underflows(const char* first, const char* last) {
  long double ld = 0;
  auto r = std::from_chars(first, last, ld);
  if (r.ec == std::errc()) return std::fabs(ld) < 1.0L;
  // Beyond even the extended range: the sign of the exponent decides.
  for (const char* p = first; p < last; ++p)
    if (*p == 'e' || *p == 'E') return p + 1 < last && p[1] == '-';
  return false;
}

}  // namespace

string255 int_to_text(int32_t value) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return from_chars_buffer(buf, r.ptr);
}

bool text_to_int_checked(std::string_view text, int32_t& value) {
  value = 0;
  bool negative;
  int base;
  uint64_t m;
  if (!parse_integer(text, negative, base, m)) return false;
  if (base == 10) {
    if (negative ? m > 2147483648ull : m > 2147483647ull) return false;
    value = negative ? int32_t(-int64_t(m)) : int32_t(m);
    return true;
  }
  uint32_t u = uint32_t(m);
  if (negative) u = 0u - u;
  value = int32_t(u);  // wraps into the signed range (two's complement)
  return true;
}

int32_t text_to_int(std::string_view text) {
  int32_t v;
  text_to_int_checked(text, v);
  return v;
}

int32_t text_to_int_saturated(std::string_view text) {
  int32_t value;
  if (text_to_int_checked(text, value)) return value;
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < n && text[i] == '-';
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= n) return 0;
  for (size_t k = i; k < n; ++k)
    if (text[k] < '0' || text[k] > '9') return 0;
  return negative ? INT32_MIN : INT32_MAX;  // only a decimal number beyond the range gets here
}

bool text_to_uint32_checked(std::string_view text, uint32_t& value) {
  value = 0;
  bool negative;
  int base;
  uint64_t m;
  if (!parse_integer(text, negative, base, m) || negative) return false;
  value = uint32_t(m);
  return true;
}

bool text_to_real_checked(std::string_view text, float& value) {
  value = 0;
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  size_t start = i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != n) return false;

  // from_chars takes neither '+' nor a leading sign we already consumed; parse the magnitude.
  const char* first = text.data() + start;
  const char* last = text.data() + n;
  float f = 0;
  auto r = std::from_chars(first, last, f, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (!underflows(first, last)) return false;  // beyond the single range: not a usable value
    f = 0;
  } else if (r.ec != std::errc() || r.ptr != last) {
    return false;
  }
  value = negative ? -f : f;
  return true;
}

string255 int_to_hex(const void* value, int size) {
  if (!value) return string255();
  uint32_t v;
  int digits;
  switch (size) {
    case 1: { uint8_t b; std::memcpy(&b, value, 1); v = b; digits = 2; break; }
    case 2: { uint16_t h; std::memcpy(&h, value, 2); v = h; digits = 4; break; }
    case 4: { std::memcpy(&v, value, 4); digits = 8; break; }
    default: return string255();
  }
  static const char hex[] = "0123456789ABCDEF";
  char buf[8];
  for (int i = digits - 1; i >= 0; --i) {
    buf[i] = hex[v & 15];
    v >>= 4;
  }
  return string255(std::string_view(buf, size_t(digits)));
}

string255 int_to_text_grouped(int32_t value) {
  return group_digits(value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value), value < 0);
}

string255 uint_to_text_grouped(uint32_t value) { return group_digits(value, false); }

string255 int64_to_text_grouped(int64_t value) {
  uint64_t m = value < 0 ? 0ull - uint64_t(value) : uint64_t(value);
  return group_digits(m, value < 0);
}

string255 bool_to_text(int32_t flag) { return string255(flag ? "TRUE" : "FALSE"); }

string255 float_to_text1(float x) { return fixed_text(x, 1); }

string255 float_to_text2(float x) { return fixed_text(x, 2); }

string255 float_to_text_trim(int32_t decimals, float x) {
  string255 t = fixed_text(x, decimals);
  std::string_view v = t.view();
  if (v.find('.') == std::string_view::npos) return t;
  while (!v.empty() && v.back() == '0') v.remove_suffix(1);
  if (!v.empty() && v.back() == '.') v.remove_suffix(1);
  if (v == "-0") v = "0";
  return string255(v);
}

void swap_int(int32_t& a, int32_t& b) {
  int32_t t = a;
  a = b;
  b = t;
}

void swap_int2(int32_t& a, int32_t& b) { swap_int(a, b); }

void order_pair(int32_t& a, int32_t& b) {
  if (b < a) swap_int(a, b);
}

float power(float base, float exponent) { return std::pow(base, exponent); }
