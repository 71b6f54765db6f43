// Smear: each dab drags the pixels that lay under the previous dab along the stroke, by the
// stamp's coverage less 16. The rows go into the smear buffer's cells (16 bytes each, w cells a
// row) and are written back only after the last row, so that a row read from the previous dab's
// place never sees this dab's paint.
#include <algorithm>
#include <cstring>

#include "gui/surface/colors.h"
#include "image/records/rows.h"
#include "tools/brushfx/brushfx_internal.h"
#include "tools/paint/paint_state.h"

namespace {
constexpr int32_t cell_bytes = 16;
}

void smear_row(tfxrow& f, uint8_t* cells) {
  const bool first = last_dab_x == no_dab;
  if (!first)
    layer_get_row(f.image, f.layer, last_dab_x - f.hw - 1, last_dab_y - f.hh + f.r, last_dab_x - f.hw - 1 + f.span - 1,
                  f.above);
  const bool hdr = f.bpp == 16;
  for (int32_t c = 1; c <= f.w; ++c) {
    uint8_t* cell = cells + (int64_t{f.r} * f.w + c - 1) * cell_bytes;
    const uint8_t* p = f.row + int64_t{c} * f.bpp;
    std::memcpy(cell, p, size_t(f.bpp));
    const int32_t k = f.stamp[c - 1];
    if (k <= 1 || first) continue;
    const int32_t s = std::max(0, k - 16);
    const uint8_t* a = f.above + int64_t{c} * f.bpp;
    if (hdr) {
      paint_over(f.target, cell, a, 255 - s);
    } else {
      for (int32_t j = 0; j < 4; ++j) cell[j] = static_cast<uint8_t>(cell[j] + alpha_entry(255 - s, a[j] - cell[j]));
    }
  }
}

void smear_write_back(const tfxrow& f, const uint8_t* cells) {
  for (int32_t r = 0; r < f.h; ++r) {
    for (int32_t c = 0; c < f.w; ++c)
      std::memcpy(f.row + int64_t{c} * f.bpp, cells + (int64_t{r} * f.w + c) * cell_bytes, size_t(f.bpp));
    layer_put_row(f.image, f.layer, f.x - f.hw, f.y - f.hh + r, f.x - f.hw + f.w - 1, f.row);
  }
}
