// What the Layers window's previews share: the display colour of one pixel of any layout, the
// byte that holds a pixel's transparency, the 2 x 2 average of thumbnail pixels, and the blend of
// a preview colour onto the screen. GUI thread only.
#pragma once
#include <cstdint>

struct timagerecord;

// The byte offset of the transparency byte inside a pixel: the byte after the colour samples
// (8-bit: channels - 1; 16-bit: 2 x (channels - 1); HDR: 12).
int32_t preview_transparency_offset(const timagerecord& rec);
// The display colour of one pixel in the image's layout (averaged or not): 8- and 16-bit RGB,
// Lab, CMYK and grey by their rules, HDR floats scaled by the exposure x 255 (at least 0).
void preview_display_color(const timagerecord& rec, const uint8_t* pixel, int32_t& r, int32_t& g, int32_t& b);
// The average of four pixels into out: 8- and 16-bit samples as the integer sum div 4, floats as
// the float sum divided by 4.
void preview_average(const timagerecord& rec, const uint8_t* p1, const uint8_t* p2, const uint8_t* p3,
                     const uint8_t* p4, uint8_t* out);
// Lays the colour on the screen pixel at (x, y) with transparency t (0 puts it, 255 leaves the
// pixel): each channel d becomes d + rnd((255 - t) x (colour - d) / 255). Clipped.
void preview_put(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t t);
