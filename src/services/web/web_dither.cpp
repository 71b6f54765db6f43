// The optimiser's per-pixel mapping: the cached nearest-colour search and the No dither, Random,
// Ordered and Diffusion methods with the transparency rules each of them applies.
#include <algorithm>
#include <cstdlib>

#include "app/run/startup_state.h"
#include "gui/surface/colors.h"
#include "services/web/web_palettes.h"

namespace {

// round(v / 100), ties to even, in integers.
int32_t web_dither_div100(int32_t v) {
  // Division truncates toward zero, so a negative remainder is moved into 0..99 first, and one
  // rounding rule then serves both signs. 250 gives 2 and 350 gives 4; -150 becomes q = -2 with r
  // = 50 and stays -2, while -130 becomes q = -2 with r = 70 and gives -1.
  int32_t q = v / 100, r = v % 100;
  if (r < 0) {
    r += 100;
    --q;
  }
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return q;
}

uint8_t web_dither_clamp(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

uint32_t web_dither_next() {
  random_seed = random_seed * 1664525u + 1013904223u;
  // The upper bits are used because the low bits of a generator of this kind repeat after short
  // periods.
  return random_seed >> 16;
}

// Shown colour of a transparent pixel: a checkerboard of 8-pixel squares.
void web_dither_checker(uint8_t* shown, int32_t x, int32_t y) {
  uint8_t v = (((x >> 3) ^ (y >> 3)) & 1) ? 204 : 255;
  shown[0] = shown[1] = shown[2] = v;
  shown[3] = 0;
}

int32_t web_dither_over_matte_index(tmapstate& m, const uint8_t* p) {
  // Works on a copy, so the caller's pixel keeps its colour and its T.
  uint8_t c[4] = {p[0], p[1], p[2], p[3]};
  web_over_matte(c, m.matte);
  return find_palette_index(m, c[0], c[1], c[2]);
}

// The index of one pixel (-1: transparent) by the slice's dither method.
int32_t web_dither_pixel(tmapstate& m, uint8_t* p, int32_t x, int32_t y, int32_t carry[3]) {
  int32_t t = p[3];
  switch (m.dither_method) {
    case dither_random: {
      // The noise is scaled by the distance to the nearest palette colour, so a colour that is in
      // the palette stays as it is. For a channel of 100 against 60 at amount 50, e is 20 and the
      // channel rises by 0 to 19; noise is only ever added. The search is then repeated with the
      // changed colour.
      int32_t k = find_palette_index(m, p[0], p[1], p[2]);
      for (int c = 0; c < 3; ++c) {
        int32_t e = web_dither_div100(std::abs(p[c] - m.palette[k][c]) * m.amount);
        uint32_t r = web_dither_next();
        p[c] = web_dither_clamp(p[c] + static_cast<int32_t>((static_cast<int64_t>(r) * e) >> 16));
      }
      if (m.transparency_method == transparency_matte) {
        if (t == 255) return -1;
        return web_dither_over_matte_index(m, p);
      }
      if (m.transparency_method == transparency_dither) {
        int64_t r = (static_cast<int64_t>(web_dither_next()) * t) >> 16;
        if (r > 127) return -1;
      }
      return find_palette_index(m, p[0], p[1], p[2]);
    }
    case dither_ordered: {
      const uint8_t(*matrix[3])[16] = {dither_matrix_rb, dither_matrix_g, dither_matrix_rb};
      // The error is measured against the entry chosen for the pixel mapped before this one, not
      // against this pixel's nearest colour. The result therefore depends on the order in which
      // pixels are mapped, across rows too. T is not read here.
      int32_t k = m.ordered_reference;
      for (int c = 0; c < 3; ++c) {
        int32_t e = std::clamp(web_dither_div100((p[c] - m.palette[k][c]) * m.amount), -128, 127);
        // With e limited to -128..127 the threshold lies in 0..255. For e = 64 the channel is
        // moved where the matrix value is below 192.
        if (matrix[c][y & 15][x & 15] < e + 128) p[c] = web_dither_clamp(p[c] + e);
      }
      int32_t index = find_palette_index(m, p[0], p[1], p[2]);
      m.ordered_reference = index;
      return index;
    }
    case dither_diffusion: {
      // carry starts at zero in every call of web_map_row, while error_rows belongs to the map
      // state and outlasts the row.
      for (int c = 0; c < 3; ++c) p[c] = web_dither_clamp(p[c] + carry[c] + m.error_rows[c][x]);
      int32_t k = find_palette_index(m, p[0], p[1], p[2]);
      for (int c = 0; c < 3; ++c) {
        int32_t* e = m.error_rows[c];
        int32_t err = web_dither_div100((p[c] - m.palette[k][c]) * m.amount);
        int32_t half = err / 2;
        int32_t right = half * 7 / 16;
        int32_t rest = err - half;
        int32_t below = rest * 5 / 16;
        carry[c] = right;
        if (x < m.image_width - 1) e[x + 1] = half - right;
        if (x == 0) {
          e[0] = below;
        } else {
          e[x] += below;
          e[x - 1] += below;
        }
      }
      return k;
    }
    default:
      // web_map_row has already put the pixel over the matte in this case, so its colour can be
      // looked up directly, whatever its T.
      if (m.transparency_method == transparency_none) return find_palette_index(m, p[0], p[1], p[2]);
      // T counts transparency: 255 is fully transparent and 0 is opaque.
      if (t == 255) return -1;
      if (m.transparency_method == transparency_matte) return web_dither_over_matte_index(m, p);
      return find_palette_index(m, p[0], p[1], p[2]);
  }
}

}  // namespace

void web_over_matte(uint8_t* pixel, const uint8_t matte[3]) {
  int32_t t = pixel[3];
  // An opaque pixel needs no blending. T is set to 0 at the end, so a second call leaves the pixel
  // as it is.
  if (t == 0) return;
  for (int c = 0; c < 3; ++c) pixel[c] = web_dither_clamp(matte[c] + alpha_entry(t, pixel[c] - matte[c]));
  pixel[3] = 0;
}

int32_t find_palette_index(tmapstate& m, int32_t red, int32_t green, int32_t blue) {
  // A custom palette is searched for the exact colour first, because the cache below joins similar
  // colours and could return a neighbour of an entry that matches exactly.
  if (m.custom)
    for (int32_t i = 0; i < m.colour_count; ++i)
      if (m.palette[i][0] == red && m.palette[i][1] == green && m.palette[i][2] == blue) return i;
  // The cache keeps the top 5 bits of each channel, so 512 neighbouring colours share a cell and
  // the first one searched decides for all of them. (200, 100, 50) falls into 25 + 12 * 32 + 6 *
  // 1024 = 6553. Channels must lie in 0..255, and the cells must be reset to -1 whenever the
  // palette changes.
  int32_t cell = (red >> 3) + (green >> 3) * 32 + (blue >> 3) * 1024;
  if (m.palette_cache[cell] != -1) return m.palette_cache[cell];
  // The start value is above the largest possible distance, 3 * 255 * 255 = 195075, so the first
  // entry always replaces it. Equal distances keep the lower index.
  int32_t best = 0, best_distance = 16581376;
  for (int32_t i = 0; i < m.colour_count; ++i) {
    int32_t dr = red - m.palette[i][0], dg = green - m.palette[i][1], db = blue - m.palette[i][2];
    int32_t d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  m.palette_cache[cell] = static_cast<int16_t>(best);
  return best;
}

void web_map_row(tmapstate& m, uint8_t* source, int32_t w, int32_t y, int32_t x1, uint8_t* indices, uint8_t* shown) {
  int32_t carry[3] = {0, 0, 0};
  // Pixels beyond web_error_row_width are left unmapped, as the error rows are indexed by x. The
  // source row is changed in place during mapping.
  w = std::min(w, web_error_row_width);
  for (int32_t x = 0; x < w; ++x) {
    uint8_t* p = source + 4 * x;
    // "No transparency" shows every pixel over the matte; its T stays for the methods that read it.
    if (m.transparency_method == transparency_none && p[3] != 0) {
      uint8_t t = p[3];
      web_over_matte(p, m.matte);
      p[3] = t;
    }
    int32_t index = web_dither_pixel(m, p, x, y, carry);
    uint8_t* out = shown + 4 * x;
    if (index < 0 && m.transparent >= 0) {
      indices[x] = static_cast<uint8_t>(m.transparent);
      // x1 is added so that the checkerboard lines up with the image and not with the start of
      // each slice.
      web_dither_checker(out, x1 + x, y);
      continue;
    }
    // Without a transparent entry in the palette, a transparent pixel takes the entry nearest to
    // its colour.
    if (index < 0) index = find_palette_index(m, p[0], p[1], p[2]);
    indices[x] = static_cast<uint8_t>(index);
    out[0] = m.palette[index][0];
    out[1] = m.palette[index][1];
    out[2] = m.palette[index][2];
    out[3] = 0;
  }
}
