// The colour texts of X pixmaps that the reader understands: a few names, "GRAY" with a percentage,
// "#" with 6 or 12 hexadecimal digits, and "None" for a transparent pixel.
#pragma once
#include <cstdint>
#include <string>

struct txpmcolor {
  uint8_t red = 0, green = 0, blue = 0, transparency = 0;
};

enum txpmcolorresult : int32_t { xpm_color_known = 0, xpm_color_unknown = 1, xpm_color_hsv = 2 };

// Decodes the text that follows a colour key (it may go on with the line's quote and comma). A
// text that none of the forms matches leaves the colour opaque black.
txpmcolorresult xpm_decode_color(const std::string& text, txpmcolor& color);
