// Numbered frame files (see frame_files.h).
#include "plugins/files/frame_files.h"

#include "os/files.h"
#include "os/text_strings.h"

namespace {

// Also bounds the search in find_frame_range, whose limit 99999999 is the largest number of eight
// digits.
constexpr int32_t widest_padding = 8;

// Pads but never cuts: 7 to 3 digits gives "007", 123 to 2 digits stays "123".
std::string padded(int32_t n, int32_t digits) {
  std::string text = std::to_string(n);
  if (int32_t(text.size()) < digits) text.insert(0, size_t(digits) - text.size(), '0');
  return text;
}

}  // namespace

std::string_view strip_trailing_digits(std::string_view text) {
  while (!text.empty() && text.back() >= '0' && text.back() <= '9') text.remove_suffix(1);
  // A view into the caller's text, empty when that was all digits.
  return text;
}

bool file_exists_parts(std::string_view prefix, std::string_view extension, std::string_view number_text) {
  return file_exists(std::string(prefix) + std::string(number_text) + std::string(extension));
}

bool frame_number_exists(std::string_view prefix, std::string_view extension, int32_t n) {
  if (file_exists_parts(prefix, extension, std::to_string(n))) return true;
  for (int32_t digits = 2; digits <= widest_padding; ++digits)
    if (file_exists_parts(prefix, extension, padded(n, digits))) return true;
  return false;
}

bool find_frame_range(std::string_view path, std::string_view extension, int32_t& first, int32_t& last) {
  const std::string dotted = "." + std::string(extension);
  std::string prefix(strip_trailing_digits(path));
  if (prefix.empty()) prefix = "untitled";
  const bool zero = frame_number_exists(prefix, dotted, 0);
  // Returning here leaves first and last as the caller had them.
  if (!zero && !frame_number_exists(prefix, dotted, 1)) return false;
  first = zero ? 0 : 1;
  // The run grows until the first missing number: with walk01 to walk04 and walk06 present,
  // "walk06" gives 1 to 4, although the file asked about lies beyond the gap.
  last = first;
  while (last < 99999999 && frame_number_exists(prefix, dotted, last + 1)) ++last;
  return true;
}

std::string frame_file_name(std::string_view folder, std::string_view base, std::string_view extension, int32_t n) {
  const std::string stem(strip_trailing_digits(base));
  const std::string dir = std::string(folder) + "/";
  const std::string dotted = "." + std::string(extension);
  const std::string plain = stem + std::to_string(n) + dotted;
  if (file_exists(dir + plain)) return plain;
  // Widest first, the reverse of frame_number_exists: if walk005 and walk05 both exist but walk5
  // does not, frame 5 is walk005.
  for (int32_t digits = widest_padding; digits >= 2; --digits) {
    const std::string name = stem + padded(n, digits) + dotted;
    if (file_exists(dir + name)) return name;
  }
  // load_sequence takes an empty name as a frame to skip and goes on with the next number.
  return {};
}

std::string animation_name(std::string_view base) {
  std::string name(lower_case(base).view());
  if (!name.empty()) name[0] = upper_char(name[0]);
  // The digits go last, so a base name of digits alone gives an empty name.
  return std::string(strip_trailing_digits(name));
}
