// Names and folders of the open and save commands (see file_paths.h).
#include "plugins/files/file_paths.h"

#include "gui/dialogs/file_selector.h"
#include "os/text_numbers.h"

std::string strip_trailing_slash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

std::string versioned_name(std::string_view name) {
  constexpr std::string_view mark = "_v[";
  // The search takes the first "_v[", so everything after it counts as number text, even a second
  // mark further along.
  const size_t at = name.find(mark);
  if (at == std::string_view::npos) return std::string(name) + "_v[1]";
  std::string_view number = name.substr(at + mark.size());
  if (!number.empty() && number.back() == ']') number.remove_suffix(1);
  int32_t n = 0;
  const std::string kept(name.substr(0, at));
  // The sum is made in 64 bits, so 2147483647 is followed by 2147483648 instead of overflowing
  // int32_t.
  if (text_to_int_checked(number, n) && n != 0) return kept + "_v[" + std::to_string(int64_t(n) + 1) + "]";
  return kept + "_v[1]";
}

std::string safe_slice_name(std::string_view name, int32_t slice) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (char c : name) {
    // The test runs byte by byte, so a character stored in two bytes becomes two underscores.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    out += plain ? c : '_';
  }
  // Dots go last, once the folder part is off: "img/..my photo.png" ends as "my_photo.png", while
  // ".." or "img/" leaves nothing and slice 3 becomes "slice3".
  const size_t first = out.find_first_not_of('.');
  out.erase(0, first == std::string::npos ? out.size() : first);
  return out.empty() ? "slice" + std::to_string(slice) : out;
}

