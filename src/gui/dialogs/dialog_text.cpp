// Shortening and raising the names of the file list and the folder tree.
#include "gui/dialogs/dialog_text.h"

#include <algorithm>

#include "gui/draw/draw_helpers.h"
#include "gui/text/text_draw.h"
#include "os/utf8.h"

// Shortens, raises and orders names for the file list and the folder tree. fit_words works on
// measured pixels and tries ever shorter beginnings from the last space backwards, while
// path_caption works on bytes and takes both ends of a path from text_part. The functions keep no
// state between calls.
std::string fit_words(std::string_view text, int32_t width) {
  if (text_width(text) <= width) return std::string(text);
  for (size_t space = text.rfind(' '); space != std::string_view::npos && space > 0;
       space = text.rfind(' ', space - 1)) {
    std::string candidate(text.substr(0, space));
    candidate += "...";
    if (text_width(candidate) <= width) return candidate;
  }
  string255 cut;
  fit_text_to_width(text, width, cut);
  return std::string(cut.view());
}

std::string raise_after_spaces(std::string_view text) {
  std::string out(text);
  for (size_t i = 1; i < out.size(); ++i)
    if (out[i - 1] == ' ' && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
  return out;
}

bool name_less_upper(std::string_view a, std::string_view b) {
  // Compared as unsigned bytes, so UTF-8 bytes from 128 up sort after ASCII.
  auto upper = [](char c) { return static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 32 : c); };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  return a.size() < b.size();
}

namespace {

constexpr size_t caption_bytes = 63;

// The first (or last) bytes of a text, at most the given number, never cutting a character.
std::string text_part(std::string_view text, size_t bytes, bool from_end) {
  if (text.size() <= bytes) return std::string(text);
  if (from_end) {
    // The start moves forward past UTF-8 continuation bytes, so the part can only get shorter than
    // asked, never longer.
    size_t start = text.size() - bytes;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    return std::string(text.substr(start));
  }
  size_t end = 0;
  while (end < text.size()) {
    int32_t length = 1;
    utf8_decode(text.substr(end), length);
    // A character that would pass the limit is left out whole.
    if (end + static_cast<size_t>(length) > bytes) break;
    end += static_cast<size_t>(length);
  }
  return std::string(text.substr(0, end));
}

}  // namespace

std::string path_caption(std::string_view path) {
  if (path.size() <= caption_bytes) return std::string(path);
  // 20 bytes, 3 dots and 63 - 23 = 40 bytes make at most 63.
  return text_part(path, 20, false) + "..." + text_part(path, caption_bytes - 23, true);
}
