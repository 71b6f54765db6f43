// Per-pixel rules of the row routines for every pixel layout: laying a colour with a transparency
// over a pixel (the over rule), the single-pixel selection mix, and keeping the channels a write
// must not change. The 8-bit rules look their arithmetic up in the GUI library's alpha_table and
// over_table and the start-up's multiply tables, which must be built before the first row is written.
#pragma once
#include <cstdint>

#include "image/records/images.h"

// Lays colour (a pixel of the layout whose own transparency byte is ignored) with transparency t
// over old, writing the result to out (which may be colour or old). Spare bytes come from colour.
// 8-bit layouts use the tables; 16-bit and HDR layouts the floating-point rule; Lab a and b are
// signed and are interpolated as such.
void over_pixel(const tpixellayout& layout, int32_t model, uint8_t* out, const uint8_t* colour, int32_t t,
                const uint8_t* old);
// Moves every channel of pixel, transparency included, from old towards it by s / 255:
// channel = old + round(s x (new - old) / 255).
void mix_pixel(const tpixellayout& layout, int32_t model, uint8_t* pixel, const uint8_t* old, int32_t s);
// Copies back from old the colour channels other than the active one (active 1..3) and, when
// locked, the transparency byte.
void keep_channels(const tpixellayout& layout, uint8_t* pixel, const uint8_t* old, int32_t active_channel,
                   bool lock_transparency);
