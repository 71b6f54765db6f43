// Decoding the colour texts of X pixmaps. Each test compares the first characters without regard to
// case and all run in order, so a later match replaces an earlier one.
#include "formats/netpbm/xpm_colors.h"

#include <cctype>

#include "os/rounding.h"
#include "os/text_strings.h"

namespace {

struct txpmname {
  const char* name;
  txpmcolor color;
};

const txpmname xpm_names[] = {
    {"NONE", {255, 255, 255, 255}}, {"BLACK", {0, 0, 0, 0}},     {"WHITE", {255, 255, 255, 0}},
    {"RED", {255, 0, 0, 0}},        {"GREEN", {0, 255, 0, 0}},   {"BLUE", {0, 0, 255, 0}},
    {"YELLOW", {255, 255, 0, 0}},   {"CYAN", {0, 255, 255, 0}},  {"MAGENTA", {255, 0, 255, 0}},
};

// digits hexadecimal digits at text[at]; false when one is not.
bool xpm_hex(const std::string& text, size_t at, size_t digits, uint32_t& value) {
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    if (at + i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at + i]))) return false;
    const char c = char(std::tolower(static_cast<unsigned char>(text[at + i])));
    value = value * 16 + uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return true;
}

}  // namespace

txpmcolorresult xpm_decode_color(const std::string& text, txpmcolor& color) {
  color = txpmcolor{};
  bool known = false;
  for (const txpmname& n : xpm_names)
    if (starts_nocase(text, n.name)) color = n.color, known = true;
  if (starts_nocase(text, "GRAY") && text.size() > 4 && std::isdigit(static_cast<unsigned char>(text[4]))) {
    int32_t n = 0;
    for (size_t i = 4; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n <= 100; ++i)
      n = n * 10 + (text[i] - '0');
    // Percentages above 100 are white, not a byte that wrapped.
    if (n > 100) n = 100;
    const uint8_t g = round_byte(n * 255 / 100.0L);
    color = txpmcolor{g, g, g, 0}, known = true;
  }
  if (!text.empty() && text[0] == '#') {
    // Twelve digits when the text has room for them and the quote follows them.
    const bool wide = text.size() > 8 && text.size() >= 14 && text[13] == '"';
    const size_t digits = wide ? 4 : 2;
    uint32_t r, g, b;
    if (xpm_hex(text, 1, digits, r) && xpm_hex(text, 1 + digits, digits, g) && xpm_hex(text, 1 + 2 * digits, digits, b)) {
      if (wide) r /= 257, g /= 257, b /= 257;
      color = txpmcolor{uint8_t(r), uint8_t(g), uint8_t(b), 0}, known = true;
    }
  }
  if (!text.empty() && text[0] == '%') return xpm_color_hsv;
  return known ? xpm_color_known : xpm_color_unknown;
}
