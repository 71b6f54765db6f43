// How a character's colour is laid over a text layer's pixels by its glyph's coverage, in every
// pixel layout: the ink is the colour in the layout (CMYK converted, grey from the green byte, HDR
// as fractions, 16-bit values x 257), its transparency at a pixel 255 - coverage. 8-bit and HDR
// pixels take the compositor's rule for laying one pixel over another; 16-bit pixels the same 8-bit
// rule done in 16-bit arithmetic. Lab a and b are signed. GUI thread only.
#pragma once
#include <cstdint>

// CMYK bytes of an RGB colour.
void rgb_to_cmyk_bytes(int32_t red, int32_t green, int32_t blue, uint8_t& cyan, uint8_t& magenta,
                       uint8_t& yellow, uint8_t& black);

// The colour as one pixel of the layout (its transparency byte and spare bytes 0); false for a
// colour model and depth without a layout.
bool text_ink_pixel(int32_t model, int32_t bytes_per_channel, int32_t red, int32_t green, int32_t blue,
                    uint8_t ink[16]);

// Lays the ink over count pixels of the row in place, pixel i with coverage[i] (0 leaves the pixel
// as it is, 255 puts the ink with transparency 0). Bytes after the transparency byte stay.
void text_lay_ink(int32_t model, int32_t bytes_per_channel, uint8_t* row, const uint8_t* coverage,
                  int32_t count, const uint8_t ink[16]);
