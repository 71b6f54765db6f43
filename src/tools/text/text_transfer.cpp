// Conversions between the text tool's characters and outside text (see text_transfer.h).
#include "tools/text/text_transfer.h"

#include "os/utf8.h"
#include "tools/text/text_state.h"

// Translates between the tool's character codes, where blank and line end are special marks, and
// ordinary UTF-8 text. Outgoing text is built here; incoming text is decoded one character at a
// time and mapped by text_outside_code, with line ends handled separately for pastes and files.
// Nothing here changes the edit state. In this function a first below 1 is raised to 1, but last
// must not exceed the characters in chars.
std::string text_clipboard_bytes(const ttextchar* chars, int32_t first, int32_t last) {
  std::string out;
  if (!chars) return out;
  for (int32_t i = first < 1 ? 1 : first; i <= last; ++i) {
    uint16_t code = chars[i - 1].code;
    if (code == text_space_mark) out += ' ';
    else if (code == text_line_mark) out += '\n';
    else if (code != 0) out += utf8_encode(code).view();
  }
  return out;
}

uint16_t text_outside_code(uint32_t code) {
  if (code == 32) return text_space_mark;
  // Letting a mark code through would make outside text act as a Return or Space key.
  if (code > 0xFFFF || code == text_line_mark || code == text_space_mark) return static_cast<uint16_t>(utf8_replacement_char);
  return static_cast<uint16_t>(code);
}

namespace {

// Hands every character of text to put, stepping over each bad sequence as one U+FFFD.
template <class F>
void decode_each(std::string_view text, F&& put) {
  while (!text.empty()) {
    int32_t length = 0;
    uint32_t code = utf8_decode(text, length);
    // A step of zero bytes would never shorten the text, so the loop ends instead of hanging.
    if (length < 1) break;
    put(code);
    text.remove_prefix(static_cast<size_t>(length));
  }
}

}  // namespace

std::vector<uint16_t> text_paste_codes(std::string_view text) {
  std::vector<uint16_t> codes;
  decode_each(text, [&](uint32_t code) {
    // Line ends are caught first because text_outside_code would pass 10 and 13 through unchanged.
    codes.push_back(code == 10 || code == 13 ? text_line_mark : text_outside_code(code));
  });
  return codes;
}

// The lines are views into content, which must outlive them.
std::vector<std::string_view> text_file_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\n' && content[i] != '\r') continue;
    lines.push_back(content.substr(start, i - start));
    // Steps onto the LF so that the pair ends one line: "a\r\nb" gives "a" and "b", with no empty
    // line between.
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

std::vector<uint16_t> text_file_line_codes(std::string_view line) {
  std::vector<uint16_t> codes;
  decode_each(line, [&](uint32_t code) { codes.push_back(text_outside_code(code)); });
  return codes;
}
