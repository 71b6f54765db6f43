// The assistant's page: the markup read token by token and laid out with word wrap, faces, rules,
// bullets, alignment and links, each link's rectangles kept for clicks (see assistant.h).
#include <algorithm>

#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_codes.h"
#include "gui/text/text_draw.h"
#include "services/help/assistant.h"

namespace {

constexpr int32_t help_line_step = 14;

// The inline codes the page writes into its lines: faces and the link and black colours.
constexpr char help_face_regular = 6, help_face_bold = 7, help_face_italic = 8;
const std::string help_link_code = std::string("\x03\x00\x00\x3f", 4);
const std::string help_black_code = std::string("\x03\x00\x00\x00", 4);

// What one paint carries from token to token.
struct thelplayout {
  int32_t x1, y1, x2, y2;  // the page area
  int32_t x, y, width;
  std::string line;
  bool in_link;
};

// One token of the markup from pos: a byte, a carriage return as a space, a line feed as nothing,
// or a tag up to and including its ">" in lower case. Empty at the end of the text.
std::string help_next_token(const std::string& text, size_t& pos) {
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\n') {
      ++pos;
      continue;
    }
    if (c == '\r') {
      ++pos;
      return " ";
    }
    if (c != '<') {
      ++pos;
      return std::string(1, c);
    }
    const size_t close = text.find('>', pos);
    const size_t end = close == std::string::npos ? text.size() : close + 1;
    std::string tag = text.substr(pos, end - pos);
    for (char& t : tag)
      if (t >= 'A' && t <= 'Z') t = static_cast<char>(t + 32);
    pos = end;
    return tag;
  }
  return "";
}

int32_t help_line_width(const std::string& line) {
  current_face = 0;
  const int32_t w = text_width(line);
  current_face = 0;
  return w;
}

void help_underline(const thelplink& l, int32_t y) {
  draw_dotted_line(l.x1, y + 10, l.x2, y + 10, help_link_pixel);
}

// Ends the link's rectangle on the current line and makes it relative to the page area.
void help_finish_link(thelplayout& k, int32_t line_width) {
  if (help_links.empty()) return;
  thelplink& l = help_links.back();
  l.x2 = k.x + line_width - 1;
  help_underline(l, k.y);
  l.x1 -= k.x1, l.x2 -= k.x1, l.y1 -= k.y1, l.y2 -= k.y1;
}

void help_flush_line(thelplayout& k) {
  current_face = 0;
  // Leading spaces go and runs of spaces become one, stepping over inline codes whole so that a
  // colour byte of 32 is never taken for a space.
  std::string shown;
  bool last_space = true;
  for (size_t p = 0; p < k.line.size();) {
    const ttexttoken t = next_text_token(k.line, p);
    const bool space = is_space_token(t);
    if (!(space && last_space)) shown.append(k.line, p, t.length);
    if (t.kind == ttokenkind::glyph) last_space = space;
    p += t.length;
  }
  if (k.y <= k.y2 && k.y >= k.y1 - help_line_step) {
    const int32_t w = help_line_width(shown);
    int32_t at = k.x;
    if (help_align == 2) at = k.x2 - 5 - w;
    else if (help_align == 3) at = (k.x2 - k.x1 + 1) / 2 + k.x1 - w / 2;
    draw_text_clipped(at, k.y, shown, text_color);
    current_face = 0;
  }
  if (k.in_link && !help_links.empty()) {
    const thelplink previous = help_links.back();
    help_finish_link(k, help_line_width(k.line));
    // The link goes on at the start of the next line, with rectangles in page coordinates until
    // it is finished too.
    thelplink next;
    next.x1 = next.x2 = k.x;
    next.y1 = previous.y1 + help_line_step;
    next.y2 = previous.y2 + help_line_step;
    next.target = previous.target;
    help_links.push_back(next);
    k.line = help_link_code;
  } else {
    k.line.clear();
  }
}

// Where the line breaks when it overflows: after its last space, or, with none, after its first
// character (with the codes before it), so that a word wider than the page goes one character per
// line. Codes are stepped over whole.
size_t help_break_point(const std::string& line) {
  size_t after_space = 0, after_first = 0;
  for (size_t p = 0; p < line.size();) {
    const ttexttoken t = next_text_token(line, p);
    p += t.length;
    if (t.kind != ttokenkind::glyph) continue;
    if (after_first == 0) after_first = p;
    if (is_space_token(t)) after_space = p;
  }
  return after_space ? after_space : after_first;
}

void help_append(thelplayout& k, const std::string& token) {
  k.line += token;
  // The text routines read a line's first text_max_bytes only: a line near that is full however
  // wide the page is.
  if (help_line_width(k.line) <= k.width && k.line.size() < text_max_bytes - 8) return;
  const size_t cut = help_break_point(k.line);
  if (cut == 0 || cut >= k.line.size()) return;
  const std::string carry = k.line.substr(cut);
  k.line.resize(cut);
  help_flush_line(k);
  k.y += help_line_step;
  k.line += carry;
}

}  // namespace

void render_help_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  if (help_text.empty()) return;
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  help_links.clear();
  thelplayout k{x1, y1, x2, y2, x1 + 6, y1 + 6 - help_scroll, x2 - x1 - 12, "", false};
  help_align = 1;
  size_t pos = 0;
  for (;;) {
    const std::string token = help_next_token(help_text, pos);
    if (token == "<br>") {
      help_flush_line(k);
      k.y += help_line_step;
    } else if (token == "<b>") {
      k.line += help_face_bold;
    } else if (token == "<i>") {
      k.line += help_face_italic;
    } else if (token == "</b>" || token == "</i>") {
      k.line += help_face_regular;
    } else if (token == "<hr>") {
      help_flush_line(k);
      draw_line(x1 + 5, k.y + 1, x2 - 5, k.y + 1, text_color);
      k.y += 6;
    } else if (token == "<li>") {
      draw_line(k.x + 2, k.y + 6, k.x + 4, k.y + 6, text_color);
      k.x += 9;
      k.width -= 9;
    } else if (token == "</li>") {
      help_flush_line(k);
      k.y += help_line_step;
      k.x -= 9;
      k.width += 9;
    } else if (token.size() > 7 && token.compare(0, 6, "<link:") == 0) {
      if (!k.line.empty() && k.line[0] == ' ') k.line.erase(0, 1);
      thelplink l;
      l.x1 = l.x2 = k.x + help_line_width(k.line);
      l.y1 = k.y - 2;
      l.y2 = k.y + 11;
      l.target = token.substr(6, token.size() - 7);
      help_links.push_back(l);
      k.line += help_link_code;
      k.in_link = true;
    } else if (token == "</l>") {
      if (k.in_link) help_finish_link(k, help_line_width(k.line));
      k.line += help_black_code;
      k.in_link = false;
    } else if (token == "<leftalign>") {
      help_align = 1;
    } else if (token == "<rightalign>") {
      help_align = 2;
    } else if (token == "<center>") {
      help_align = 3;
    } else {
      help_append(k, token);
      if (pos >= help_text.size()) break;
    }
  }
  // A link the text never closes ends with the text, so that its rectangle is finished too.
  if (k.in_link) {
    help_finish_link(k, help_line_width(k.line));
    k.in_link = false;
  }
  if (!k.line.empty()) help_flush_line(k);
  help_page_height = std::max(0, help_scroll + k.y - y2 + 5);
  pop_clip();
}
