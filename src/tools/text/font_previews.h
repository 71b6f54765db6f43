// Fonts shown in menus: the owner-drawn items of the font family lists (thumbnail, family name
// and its styles) and the bubble that shows a sample text in the family under the pointer. GUI
// thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H

struct tmenurecord;

// The family's style names joined by "," and cut to 59 characters.
std::string font_style_list(std::string_view family);
// The item painter of the family lists (the letter menus and the recent fonts): nothing for an
// empty caption or a family not in the library.
void fontmenu_paint_item(tmenurecord* menu, int32_t item, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The bubble of the family lists: "Gavro image editor" in the family under the pointer, kept on
// the screen 10 pixels from its right edge, until the pointer moves, a button or key is pressed or
// the wheel turns.
void fontpreview_popup(int32_t item, tmenurecord* menu);
// Draws the character with its baseline at y and advances x (nothing without a bitmap).
void fontpreview_draw_char(int32_t& x, int32_t y, uint32_t code, int32_t colour, FT_Face face);
// The bubble's box for a sample of the size at the pointer: x2 kept at most screen width - 10, x1 at
// least 10.
void fontpreview_box(int32_t pointer_x, int32_t pointer_y, int32_t width, int32_t height, int32_t& x1,
                     int32_t& y1, int32_t& x2, int32_t& y2);
