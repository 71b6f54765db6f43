// Single-colour conversions between 8-bit RGB and the HSV and CMYK forms the program shows and
// edits. All values are 0..255 (for CMYK, 0 is no ink). The HSV blend modes use exactly this
// arithmetic, so a colour picked in HSV and a Hue blend agree to the last unit.
#pragma once
#include <cstdint>

// v is the largest channel, s the saturation scaled to 255, h the hue in 256 steps per turn
// (red 0, yellow 42, green 85, cyan 128, blue 170, magenta 214).
void rgb_to_hsv(int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& s, int32_t& v);
// Integer conversion in 16-bit fixed point; pure hues do not all come back exactly.
void hsv_to_rgb(int32_t h, int32_t s, int32_t v, int32_t& r, int32_t& g, int32_t& b);
void rgb_to_cmyk(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k);
void cmyk_to_rgb_bytes(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b);
void cmyk_to_rgb_ints(int32_t c, int32_t m, int32_t y, int32_t k, int32_t& r, int32_t& g, int32_t& b);
