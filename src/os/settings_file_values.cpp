// Typed getters of the settings files: integers, clamped integers, reals, flags and the
// comma-separated triples and quadruples of colours and rectangles.
#include "os/settings_file.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"

namespace {

// Splits off the text before the next ','; with no ',' left the part is empty and the rest stays
// (the copy/delete steps with a position of 0).
std::string_view take_part(std::string_view& rest) {
  size_t p = rest.find(',');
  if (p == std::string_view::npos) return std::string_view();
  std::string_view part = rest.substr(0, p);
  rest.remove_prefix(p + 1);
  return part;
}

// Fills count numbers from value: all but the last before a ',', the last from the rest.
// False (numbers untouched) when value is empty or holds no ','.
bool split_numbers(std::string_view value, std::string_view* parts, int count) {
  if (value.empty() || value.find(',') == std::string_view::npos) return false;
  std::string_view rest = value;
  for (int i = 0; i < count - 1; ++i) parts[i] = take_part(rest);
  parts[count - 1] = rest;
  return true;
}

uint8_t low_byte(std::string_view part) {
  uint32_t v;
  text_to_uint32_checked(part, v);  // 0 when it does not parse
  return uint8_t(v & 0xFF);
}

}  // namespace

int32_t settings_get_int(std::string_view key) {
  string255 v = settings_get(key);
  return v.empty() ? 0 : text_to_int(v.view());
}

int32_t settings_get_int_range(std::string_view key, int32_t minimum, int32_t maximum) {
  string255 text = settings_get(key);
  int32_t v = text.empty() ? 0 : text_to_int_saturated(text.view());
  if (v < minimum) v = minimum;
  if (v > maximum) v = maximum;
  return v;
}

float settings_get_real(std::string_view key) {
  string255 v = settings_get(key);
  float f = 0;
  if (!v.empty()) text_to_real_checked(v.view(), f);
  return f;
}

int32_t settings_get_bool(std::string_view key) {
  string255 v = upper_case(settings_get(key).view());
  return (v == "YES" || v == "TRUE" || v == "ON") ? -1 : 0;
}

void settings_get_int3(std::string_view key, int32_t& a, int32_t& b, int32_t& c) {
  a = b = c = 0;
  string255 v = settings_get(key);
  std::string_view parts[3];
  if (!split_numbers(v.view(), parts, 3)) return;
  a = text_to_int(parts[0]);
  b = text_to_int(parts[1]);
  c = text_to_int(parts[2]);
}

void settings_get_int4(std::string_view key, int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  a = b = c = d = 0;
  string255 v = settings_get(key);
  std::string_view parts[4];
  if (!split_numbers(v.view(), parts, 4)) return;
  a = text_to_int(parts[0]);
  b = text_to_int(parts[1]);
  c = text_to_int(parts[2]);
  d = text_to_int(parts[3]);
}

void settings_get_rgb_bytes(std::string_view key, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = g = b = 0;
  string255 v = settings_get(key);
  std::string_view parts[3];
  if (!split_numbers(v.view(), parts, 3)) return;
  r = low_byte(parts[0]);
  g = low_byte(parts[1]);
  b = low_byte(parts[2]);
}
