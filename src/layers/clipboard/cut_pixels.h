// What a cut does to the pixels it takes away: on the bottom layer (and on every frame of an
// animation) the background colour is laid over them by their selection coverage; on any other
// layer they become transparent by it. Shared by the clipboard's Cut and the lift of the selected
// pixels into a layer of their own.
#pragma once
#include <cstdint>

#include "image/records/images.h"

// The background colour bg (the image's layout) laid with transparency 255 - s over pixel p, by the
// merge's per-pixel rule: 8-bit through the shared over rule, 16-bit and float in single precision.
void cut_bottom_pixel(uint8_t* p, const uint8_t* bg, int32_t s, const tpixellayout& lay);
// T := min(255, T + s) unless T is 255; colours unchanged.
void cut_upper_pixel(uint8_t* p, int32_t s, const tpixellayout& lay);
