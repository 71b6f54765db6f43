// Drawing and measuring texts in the interface font (gui/text/font.h): single lines (plain, clipped,
// right-aligned, centred, shadowed, turned a quarter turn), word-wrapped blocks, and text widths.
// Texts are UTF-8 short strings (only their first 255 bytes are read) that may carry inline codes:
//   3 r g b    the drawing colour becomes r, g, b
//   4 6 7 8    current_face := 3, 0, 1, 2
//   9 n        tab: the pen goes to the text's start + n; 9 n 9 m to start + n + m
//   10 r g b   a 12 x 10 colour swatch; the pen moves 17 pixels
//   '~'        not drawn; while underline_marks is on, underlines the glyph before it
//   1, 2, 5, 11..31  nothing
// y is a line's top; the baseline lies font_baseline rows below it. Pixels are screen pixel values
// (pack_color); glyph edges are blended with alpha_table. An empty text draws nothing and measures
// 0. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Draws the text with its left edge at x, for texts that lie wholly inside the drawing target (it
// does not look at the clip rectangle; it never writes outside the target).
void draw_text(int32_t x, int32_t y, std::string_view text, int32_t pixel);
// The same, cut to the clip rectangle. A swatch's frame is black here, the drawing colour in
// draw_text.
void draw_text_clipped(int32_t x, int32_t y, std::string_view text, int32_t pixel);
// draw_text_clipped so that the text ends at x, or is centred on x (x - width div 2). The text is
// measured and drawn from the same current_face.
void draw_text_right(int32_t x, int32_t y, std::string_view text, int32_t pixel);
void draw_text_centered(int32_t x, int32_t y, std::string_view text, int32_t pixel);
// The text at (x + 1, y + 1) in the pixel's colour less 32 a channel (at least 0), then at (x, y) in
// the pixel; both passes start from the same current_face.
void draw_text_shadowed(int32_t x, int32_t y, std::string_view text, int32_t pixel);
// The text turned a quarter turn clockwise, running downwards from y with its glyph tops towards
// x; inline codes are not read (codes below 32 have no glyph). Unclipped, like draw_text.
void draw_text_vertical(int32_t x, int32_t y, std::string_view text, int32_t pixel);

// Word-wraps the text into the width x2 - x1 + 1 and draws at most 64 lines from y1 down,
// text_line_pitch rows apart, under the clip rectangle (x1, y1, x2, y2). Lines break at spaces (the
// space is dropped); a word wider than the box is broken where it reaches the width. Codes are never
// split, and each line starts with the face and colour in force where it begins in the text.
void draw_text_wrapped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                       int32_t pixel);
// The number of lines draw_text_wrapped makes of the text (1 for an empty text; y1 and y2 unused).
int32_t count_wrapped_lines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text);

// Width of the text in pixels: the glyphs' advances, 17 a swatch, a tab setting the width so far
// to its column; rounded at the end. Face codes change current_face as in drawing.
int32_t text_width(std::string_view text);
