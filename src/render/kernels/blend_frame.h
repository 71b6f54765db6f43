// What every blend kernel shares: its dispatch table (one row loop per built-in code, null where the
// layout has no formula), the dispatch that decides the code once per call and sends plug-in codes
// to the plug-in hook, and the Chessboard row, which is the same whole-pixel copy in every layout.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/records/blend_codes.h"
#include "render/kernels/blend_plugins.h"

using tblendrowproc = void (*)(uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                               int32_t count);
using tblendtable = std::array<tblendrowproc, blend_builtin_slots>;

inline void blend_dispatch(const tblendtable& table, uint8_t* layer, const uint8_t* composite,
                           int32_t x, int32_t y, int32_t count, int32_t code) {
  if (count <= 0) return;
  if (code >= blend_first_plugin) {
    blend_plugin_row(code, layer, composite, x, y, count);  // ignores codes above 255
    return;
  }
  if (code < 0 || code >= blend_builtin_slots) return;  // 32, the "External" header, included
  if (const tblendrowproc row = table[static_cast<size_t>(code)]) row(layer, composite, x, y, count);
}

// The plain rows of blendrow_rgb8, the reference of the vector paths (kernel_paths.h), which take
// their place where they have a version.
const tblendtable& blend_table_rgb8_scalar();
// The same of blendrow_hdr.
const tblendtable& blend_table_hdr_scalar();

// Pixel k takes the whole composite pixel, transparency included, when x + k + y is odd, so the
// pattern shifts by one from row to row.
template <int Stride>
void chessboard_row(uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y, int32_t count) {
  const int32_t first = ((int64_t{x} + y) & 1) ? 0 : 1;
  for (ptrdiff_t k = first; k < count; k += 2)
    std::memcpy(layer + k * Stride, composite + k * Stride, Stride);
}
