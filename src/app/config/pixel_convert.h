// The plain per-pixel converters between colour models and depths without a colour profile, at
// 8 bits and in float (the 16-bit members live in active_color_convert.h), and the reader that
// takes one pixel of any stored layout apart and hands it to the matching converter. The result
// is one whole pixel of the target layout in a tcolorvalue: its channels from byte 0 and the
// transparency byte at the layout's place (RGB and Lab 3 / 6, CMYK 4 / 8, grey 1 / 2, float 12);
// the bytes the layout does not name stay 0. Lab goes through colour management's one-colour
// transforms; while they are not available Lab is the grey of its lightness (and RGB becomes the
// Lab grey of its mean), as the compositor shows it.
#pragma once
#include <cstdint>

#include "app/config/active_colors.h"

// Targets: model 1 RGB, 2 Lab, 3 CMYK, 4 grey at depth 1 or 2; at depth 4 always the colour's RGB
// as three floats. Another model or depth leaves value unchanged.
void convert_rgb8_pixel(int32_t model, int32_t depth, int32_t r, int32_t g, int32_t b, uint8_t transparency,
                        tcolorvalue& value);
void convert_cmyk8_pixel(int32_t model, int32_t depth, int32_t c, int32_t m, int32_t y, int32_t k,
                         uint8_t transparency, tcolorvalue& value);
// a and b signed (-128..127).
void convert_lab8_pixel(int32_t model, int32_t depth, int32_t l, int32_t a, int32_t b, uint8_t transparency,
                        tcolorvalue& value);
// Float channels are limited to 0..1 first (above 1 full, below 0 nothing).
void convert_hdr_pixel(int32_t model, int32_t depth, int32_t transparency, float r, float g, float b,
                       tcolorvalue& value);

// One pixel stored in the layout of (model, bytes per channel) converted to the target: 8-bit
// grey and the mask kind (11: value, transparency) as RGB of three equal channels, 16-bit grey
// likewise. False, value unchanged, for a source layout that has no converter.
bool convert_stored_pixel(int32_t source_model, int32_t source_depth, const uint8_t* pixel, int32_t model,
                          int32_t depth, tcolorvalue& value);

// 8-bit Lab (a and b signed bytes) to 8-bit RGB for showing: through colour management when it is
// there, else the grey of the lightness.
void lab8_to_rgb8_shown(const uint8_t lab[3], uint8_t rgb[3]);
