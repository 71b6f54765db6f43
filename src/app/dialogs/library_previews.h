// The small pictures of the resource libraries: a brush's shape fitted into a rectangle, a
// pattern's preview, a gradient over the transparency checkerboard, and the checkerboard itself,
// as the library pop-ups, the tool options bar, the Brushes and Patterns panels and the other
// lists draw them. Everything is drawn through the primitive table, cut at the clip rectangle.
// GUI thread only.
#pragma once
#include <cstdint>

// The scale a brush of w x h pixels is drawn at in a rectangle whose sides are rw = x2 - x1 and
// rh = y2 - y1: max(ceil(w / rw), ceil(h / rh)) when the brush does not fit, else 1.
int32_t brush_preview_scale(int32_t w, int32_t h, int32_t rw, int32_t rh);

// The brush's shape (for an animated brush its preview frame) centred in the rectangle, every s-th
// pixel of every s-th row at scale s, over "Window_Color"; with s > 1 and the scale label on
// (brush_preview_scale_label) "<s>x" in the top-left corner. Nothing for a brush out of range or
// without pixels, or a rectangle wholly outside the clip rectangle.
void draw_brush_preview(int32_t brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The same without the scale label.
void draw_brush_preview_plain(int32_t brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The pattern's preview pixels from the rectangle's top-left corner, one a screen pixel, cut at the
// rectangle; its full pixels are loaded first.
void draw_pattern_preview(int32_t pattern, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Squares of 4 x 4 alternating white and grey 192; the first square of the first, third ... row
// (counted from the rectangle's top) is white, of the others grey.
void draw_checkerboard(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Columns x1..x2 from y1 to y2 in a colour and transparency that start at the start values and
// grow by (end - start) / (x2 - x1 + 1) a column, rounded and kept within 0..255; a transparency
// above 0 blends the colour over what is there.
void draw_gradient_run(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t start_red, int32_t start_green,
                       int32_t start_blue, int32_t start_transparency, int32_t end_red, int32_t end_green,
                       int32_t end_blue, int32_t end_transparency);
// One run for each pair of neighbouring stops of the gradient, at their positions along x1..x2.
void draw_gradient_preview(int32_t gradient, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The gradient's colours refreshed from the active colours, the checkerboard, then the gradient.
void draw_gradient_swatch(int32_t gradient, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The tool options bar's fields: the active brush one pixel inside, the active pattern, and the
// active gradient with the bar's small drop-down triangle.
void infobar_brush_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void infobar_pattern_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void infobar_gradient_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Colour byte c blended over base with transparency t (alpha_table).
int32_t blend_over(int32_t base, int32_t c, int32_t t);
