// The character map: a window showing every glyph of the current font (text_font, text_style) in a
// grid of 16 x 14 cells, an enlarged and rotatable view of the selected glyph with its hotkey and
// name, and the characters chosen by double clicks collected into a text that goes to the system
// clipboard when the window closes. Two forms: a full window with an "Insert:" field and "OK", and a
// compact one under the tool options bar with "Insert" and "Cancel". GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "os/shortstr.h"

// The collected characters (UTF-8), the selected glyph (-1 none), the first grid row shown and its
// maximum, and the enlarged view's size (8..192) and angle (0..359 degrees).
extern string255 charmap_insert_text;
extern int32_t charmap_selected;
extern int32_t charmap_scroll, charmap_scroll_max;
extern int32_t charmap_preview_size, charmap_preview_angle;

// The scroll maximum for a face of that many glyphs: the rows beyond the 14 shown (224 glyphs give
// 0, 225 give 1; fewer give a negative maximum, 100 glyphs -6).
int32_t charmap_scroll_maximum(int64_t glyph_count);
// Appends the character's UTF-8 to the collected text when it fits whole in 255 bytes; code 0 (a
// glyph no character maps to) adds nothing.
void charmap_append(string255& text, uint32_t code);

void charactermap();
void charactermapcombo();
// The grid's paint and mouse procedures, the window's key procedure (-2 one row down, -1 one row
// up), the enlarged view's paint procedure and the close procedure of both forms and all buttons.
void update_charactermap(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void charmap_click(int32_t x, int32_t y);
void charmap_keys(int32_t window, int32_t key);
void charmap_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void charmap_close();
// The smallest code 1..65534 the open face maps to the glyph, 0 when none.
int32_t charmap_glyph_to_code(int32_t glyph);
