// Small PNG files written by tests: pixels given as 8-bit red, green, blue, alpha.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A PNG of width x height RGBA pixels (row by row from the top); interlaced (Adam7) when asked.
std::string make_png_rgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                          bool interlaced = false);
// A PNG of any colour type and bit depth from rows already in the PNG's own layout (packed
// samples, 16-bit samples big-endian),
// with an optional tRNS chunk (palette: one opacity per entry; grey and RGB: the transparent colour).
std::string make_png_raw(uint32_t width, uint32_t height, int color_type, int bit_depth,
                         const std::vector<std::vector<uint8_t>>& rows,
                         const std::vector<uint8_t>& palette_rgb = {}, const std::vector<uint8_t>& trns = {});
