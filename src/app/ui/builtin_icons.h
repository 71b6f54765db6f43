// The program's built-in icons as they are kept in its data, turned into screen-format pictures
// (gui/surface/primitives.h) once the video mode is set: palette icons (a 256-colour palette of 6-bit
// components, then one index a pixel) and 24-bit icons (three bytes a pixel). Rows run from the
// top. GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gui/surface/primitives.h"

constexpr size_t palette_icon_palette_size = 768;

// The packed colour of the first pixel of the palette icon decoded last: the icon's transparent
// colour, which the caller copies into the icon's own key. (The skin loader's global.)
extern int32_t icon_key_color;

// Decodes a palette icon of width x height from data (768 palette bytes, red, green, blue 0..63
// each, then width x height indices). Components are multiplied by 4; pixels with the first
// pixel's index are packed plainly, all others through the interface colours (dithered by their
// place when dithering is on). picture becomes a new picture (free_image_buffer) and size its
// length in bytes; data shorter than data_size needs, or a side below 1, gives nil and 0.
void decode_palette_icon(const uint8_t* data, size_t data_size, int32_t width, int32_t height,
                         int32_t& size, timagebuffer*& picture);
// Decodes a 24-bit icon (width x height red, green, blue triples) the same way; nil for data too
// short or a side below 1.
void decode_rgb_icon(const uint8_t* data, size_t data_size, int32_t width, int32_t height,
                     timagebuffer*& picture);
