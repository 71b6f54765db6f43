// Single-colour conversions between the colour models: RGB and CMYK at 8 and 16 bits, RGB and
// Lab through colour management's one-colour transforms, and the converters that turn a 16-bit
// colour of one model into another model and depth (narrowing for the colour pickers, and the
// checkerboard rows). Lab a and b are signed (neutral 0) in every form here; the transforms convert
// to and from the colour-management library's own encoding themselves.
#pragma once
#include <cstdint>

#include "app/config/active_colors.h"

// RGB to CMYK and back, 8 bits: K = min(1 - r/255, 1 - g/255, 1 - b/255), d = 1 - K (1e-8 when 0),
// c = round(255 (1 - r/255 - K) / d) ..., k = round(255 K), all in single precision; back,
// r = round(255 (1 - min(1, K + d c/255))) ...
void rgb_to_cmyk8(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k);
void cmyk8_to_rgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b);
// The same formulas at 16 bits (channels 0..65535, / 65535 and x 65535).
void rgb_to_cmyk16(int32_t r, int32_t g, int32_t b, uint16_t& c, uint16_t& m, uint16_t& y, uint16_t& k);
void cmyk16_to_rgb(int32_t c, int32_t m, int32_t y, int32_t k, uint16_t& r, uint16_t& g, uint16_t& b);

// True while colour management can convert single colours (it is loaded and its transform hook is
// set).
bool lab_transforms_available();
// One colour through the matching transform: three bytes (8-bit) or three words (16-bit) in, three
// out; Lab as L, signed a, signed b. False, with zeros out, while the transforms are not available.
bool rgb8_to_lab8_color(const uint8_t rgb[3], uint8_t lab[3]);
bool lab8_to_rgb8_color(const uint8_t lab[3], uint8_t rgb[3]);
bool rgb16_to_lab16_color(const uint16_t rgb[3], uint16_t lab[3]);
bool lab16_to_rgb16_color(const uint16_t lab[3], uint16_t rgb[3]);

// One 16-bit colour to a target model (1 RGB, 2 Lab, 3 CMYK, 4 gray) and depth (1 bytes, 2 words,
// 4 floats). The channels go to the start of value, the transparency byte right after them (at
// depth 4 the result is always the colour's RGB as three floats / 65535, the transparency at byte
// 12, whatever the model). Narrowing to 8 bits divides by 257; gray is the mean of red, green and
// blue. A model or depth outside these leaves value unchanged. The CMYK and Lab sources first become 16-bit RGB, except
// when the target is their own model, which is copied (narrowed at depth 1).
void convert_rgb16_pixel(int32_t model, int32_t depth, int32_t r, int32_t g, int32_t b, uint8_t transparency,
                         tcolorvalue& value);
void convert_cmyk16_pixel(int32_t model, int32_t depth, int32_t c, int32_t m, int32_t y, int32_t k,
                          uint8_t transparency, tcolorvalue& value);
void convert_lab16_pixel(int32_t model, int32_t depth, int32_t l, int32_t a, int32_t b, uint8_t transparency,
                         tcolorvalue& value);
