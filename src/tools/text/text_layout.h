// Text layout and drawing: each character's metrics from its glyph, the width and height of every
// hard line, and the placing of the characters in the text box (wrapped at its right edge, with pair
// kerning) whose glyphs are laid over the layer's pixels in the characters' colours; also the caret
// line. Everything works on the text of text_state.h (text_fonts, text_chars, text_box) and the
// options in force; glyphs come from the glyph cache of the faces text_faces.h opened. GUI thread
// only.
#pragma once
#include <cstdint>

// Fills character index (1..text_charcount) for the code in font entry font (1..text_fontcount):
// glyph 0 looks the glyph up; set_colour -1 also takes text_ink. The options in force are recorded,
// the line fields reset and the glyph box emptied (-1). Nothing for an index or entry out of range.
void textchar_set(int32_t image, int32_t layer, int32_t index, int32_t code, int32_t glyph, int32_t font,
                  int32_t set_colour);
// Gives every character the rounded width of its hard line (up to and with a line mark) and the
// line's largest pixel size; a line whose height changed is cleared and drawn again.
void text_line_metrics(int32_t image, int32_t layer);
// Lays out every character and draws characters first..last (1..count: the whole text box is
// cleared first; first 1, last 0: nothing is drawn, only the caret moves), then re-composites what
// was drawn and computes the caret's screen line.
void text_render(int32_t image, int32_t layer, int32_t first, int32_t last);
// Re-composites the area (image pixels) grown by 2 pixels, or by the reach of the layer's live
// effects, in one band at once.
void text_refresh_area(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The range widened to every character whose glyph box touches one of the range's.
void text_affected_range(int32_t image, int32_t layer, int32_t& first, int32_t& last);
