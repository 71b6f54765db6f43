// The text-block painter: a long UTF-8 text cut into the lines of a rectangle.
#include <string>
#include <string_view>
#include <vector>

#include "gui/dialogs/lists.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/utf8.h"

namespace {

// Wraps text greedily, one character at a time, and draws the resulting lines at a fixed pitch.
// text_block_lines measures with the current face, so draw_text_block sets the face before calling
// it. The line being filled is the last element of the vector, and it is changed again when a word
// moves down.
constexpr size_t max_line_bytes = 255;

bool is_space(std::string_view token) { return token == " "; }

}  // namespace

// A UTF-8 character is never split.
std::vector<std::string> text_block_lines(std::string_view text, int32_t width) {
  std::vector<std::string> lines(1);
  for (size_t pos = 0; pos < text.size();) {
    int32_t length = 1;
    utf8_decode(text.substr(pos), length);
    const std::string_view token = text.substr(pos, static_cast<size_t>(length));
    pos += token.size();
    std::string& line = lines.back();
    const std::string candidate = line + std::string(token);
    const bool fits = candidate.size() <= max_line_bytes && text_width(candidate) <= width;
    // An empty line accepts a character even if it is too wide; otherwise a very narrow rectangle
    // would produce empty lines without progress.
    if (fits || line.empty()) {
      line = candidate.substr(0, max_line_bytes);
      continue;
    }
    // The remaining text is dropped once the last permitted line is full.
    if (lines.size() == static_cast<size_t>(text_block_max_lines)) break;
    std::string next;
    if (is_space(token)) {
      // The space that does not fit ends the line and is dropped.
    } else {
      // If "one two thr" has no room for "e", the line becomes "one two" and the next starts as
      // "thre".
      const size_t space = line.rfind(' ');
      if (space != std::string::npos) {
        next = line.substr(space + 1);
        line.resize(space);
      }
      next += token;
    }
    lines.push_back(next);
  }
  return lines;
}

void draw_text_block(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t color,
                     int32_t flags) {
  if (!text) return;
  int32_t face = (flags & 1) ? 1 : 0;
  if (flags & 2) face += 2;
  // This face replaces any bold or italic choice.
  if (flags & 0x20) face = 6;
  current_face = face;
  const std::vector<std::string> lines = text_block_lines(text, x2 - x1 + 1);
  const int32_t count = static_cast<int32_t>(lines.size());
  int32_t top = y1;
  // Three lines between 0 and 100 start at 50 - 21 = 29.
  if (flags & 0x10) top = (y1 + y2) / 2 - 7 * count;
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 0; i < count; ++i) {
    current_face = face;
    draw_text_clipped(x1, top + text_line_pitch * i, lines[i], color);
  }
  pop_clip();
  current_face = 0;
}
