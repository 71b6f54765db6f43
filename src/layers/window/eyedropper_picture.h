// The built-in 24 x 24 eyedropper picture as the image of a 32-bit BMP file (the 54-byte header,
// then B, G, R, A rows from the bottom), drawn by scripts/generators/eyedropper_picture.cpp at build
// time and compiled into this library; the colour pop-up shows it on its button that picks a colour
// from the image.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t eyedropper_picture_size = 54 + 24 * 24 * 4;
extern const uint8_t eyedropper_picture_bmp[eyedropper_picture_size];
