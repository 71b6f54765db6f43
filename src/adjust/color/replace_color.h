// "Replace color": every pixel of the current layer within a fuzziness distance of a source colour
// moves towards a replacement colour, fully at distance 0 and not at all at the limit. The dialog
// shows its own preview of the layer, 1:1 around a centre the user drags (the effect preview's
// centre and box), and picks colours from our screen. 8-bit RGB only. GUI thread only.
#pragma once
#include <cstdint>

// The dialog's values: source colour, replacement colour, fuzziness 0..128.
extern int32_t replace_source[3];
extern int32_t replace_target[3];
extern int32_t replace_fuzziness;
extern int32_t replace_window;

void image_adjust_replace(int32_t image);
void apply_replace();
void replace_cancel();
// The rule over pixels x1..x2 of image row y of the layer.
void replace_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
// The rule on one 4-byte pixel with the dialog's values.
void replace_pixel(uint8_t* pixel);
// The weight k (0 full replacement .. 255 none) of a pixel at distance d; -1 beyond the fuzziness.
int32_t replace_weight(int32_t d, int32_t fuzziness);
// Waits for a click: a left click takes the colour of our screen under the pointer, a right click
// (or a click we never see, outside our window) keeps it; keys meanwhile are dropped.
void pick_screen_color(int32_t& r, int32_t& g, int32_t& b);
void paint_replace_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The preview's drag: moves the centre with the pointer, kept inside the layer's rectangle.
void pan_replace_preview(int32_t x, int32_t y);
