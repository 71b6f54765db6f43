// The fixed palettes, the Auto palette's clean-up and the slice palette set-up of an optimiser run.
#include "services/web/web_palettes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "color/pixel_helpers.h"
#include "image/records/image_records.h"
#include "services/web/quantize.h"

namespace {

// The casts keep the low eight bits, so callers pass channels already within 0..255.
void web_palettes_set(uint8_t palette[256][4], int32_t i, int32_t r, int32_t g, int32_t b) {
  palette[i][0] = static_cast<uint8_t>(r);
  palette[i][1] = static_cast<uint8_t>(g);
  palette[i][2] = static_cast<uint8_t>(b);
  palette[i][3] = 0;
}

constexpr uint8_t web_palettes_vga[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Whether the slice needs an extra palette entry for transparent pixels. web_wanted_colours and
// web_map_begin must agree on this, or a full palette plus the extra entry would exceed 256.
bool web_palettes_reserves(const tslicerecord& slice) {
  return slice.transparency_method == transparency_matte || slice.transparency_method == transparency_dither;
}

}  // namespace

int32_t web_fixed_palette(int32_t choice, int32_t wanted, bool reserve_transparent, uint8_t palette[256][4]) {
  switch (choice) {
    case palette_black_white:
      web_palettes_set(palette, 0, 0, 0, 0);
      web_palettes_set(palette, 1, 255, 255, 255);
      return 2;
    case palette_grayscale: {
      // At least 2, which also keeps the division below from dividing by zero.
      int32_t n = std::clamp(wanted, 2, 256);
      // The greys spread evenly from black to white: n = 4 gives a step of 85 and the greys 0, 85,
      // 170 and 255.
      float step = 255.0f / static_cast<float>(n - 1);
      float v = 0;
      for (int32_t i = 0; i < n; ++i) {
        // v is a running sum whose rounding errors add up, so the result is clamped as well as
        // rounded.
        int32_t grey = std::clamp(static_cast<int32_t>(std::nearbyint(v)), 0, 255);
        web_palettes_set(palette, i, grey, grey, grey);
        v = v + step;
      }
      return n;
    }
    case palette_vga:
      for (int32_t i = 0; i < 16; ++i)
        web_palettes_set(palette, i, web_palettes_vga[i][0], web_palettes_vga[i][1], web_palettes_vga[i][2]);
      return 16;
    case palette_web_safe:
      // Six levels per channel, 51 apart: r = 1, g = 2, b = 3 lands at 36 + 12 + 3 = 51 with the
      // colour 51, 102, 153.
      for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
          for (int32_t b = 0; b < 6; ++b) web_palettes_set(palette, r * 36 + g * 6 + b, 51 * r, 51 * g, 51 * b);
      return 216;
    case palette_system:
      // The index is read as three bits of red, three of green and two of blue: 37 is 001 001 01,
      // which gives 36, 36, 85.
      for (int32_t i = 0; i < 256; ++i)
        web_palettes_set(palette, i, ((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 85);
      // All 256 entries are written, but with a reservation the last, white, is left out of the
      // count and web_map_begin puts the transparent entry in its place.
      return reserve_transparent ? 255 : 256;
    default: return 0;
  }
}

int32_t web_auto_palette(const tquantizestate& q, int32_t produced, int32_t wanted, uint8_t palette[256][4]) {
  int32_t n = std::min({produced, wanted, 256});
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* c = q.quantize_colors[i];
    bool seen = false;
    // Compares R, G and B only, since the fourth byte of a kept entry already holds its luminance.
    for (int32_t j = 0; j < kept && !seen; ++j) seen = std::memcmp(palette[j], c, 3) == 0;
    if (seen) continue;
    web_palettes_set(palette, kept, c[0], c[1], c[2]);
    // The luminance serves as the key for the sort below.
    palette[kept][3] = static_cast<uint8_t>(std::clamp(rgb_luminance(c[0], c[1], c[2]), 0, 255));
    ++kept;
  }
  // Bubble sort: neighbours swap only when the later one is strictly darker, so equal
  // luminances keep the quantiser's order.
  for (int32_t pass = 0; pass < kept; ++pass) {
    bool swapped = false;
    // Each pass moves the brightest remaining entry to the end, so the next one can stop one entry
    // earlier.
    for (int32_t i = 0; i + 1 < kept - pass; ++i)
      if (palette[i + 1][3] < palette[i][3]) {
        uint8_t t[4];
        std::memcpy(t, palette[i], 4);
        std::memcpy(palette[i], palette[i + 1], 4);
        std::memcpy(palette[i + 1], t, 4);
        swapped = true;
      }
    if (!swapped) break;
  }
  return kept;
}

// A count of 0, as a 24-bit run leaves it, becomes 2. Only a full palette gives way to the
// reservation: 256 becomes 255, while 16 stays 16 and the transparent entry makes it 17.
int32_t web_wanted_colours(const tslicerecord& slice) {
  int32_t n = std::clamp(slice.color_count, 2, 256);
  if (web_palettes_reserves(slice) && n == 256) n = 255;
  return n;
}

void web_map_begin(tmapstate& m, const tslicerecord& slice, const uint8_t auto_palette[256][4], int32_t auto_count,
                   const uint8_t matte[3], int32_t amount, int32_t image_width) {
  bool reserve = web_palettes_reserves(slice);
  std::memset(m.palette, 0, sizeof m.palette);
  int32_t n = 0;
  m.custom = slice.palette_choice == palette_custom;
  if (slice.palette_choice == palette_auto) {
    // With a reservation auto_count must have been limited through web_wanted_colours: 255 colours
    // and one more entry fit, 256 would not.
    n = std::clamp(auto_count, 0, 256);
    std::memcpy(m.palette, auto_palette, static_cast<size_t>(n) * 4);
  } else if (m.custom) {
    n = std::clamp(slice.palette_count, 0, 256);
    // An earlier run's transparent entry sits at the end; it goes before a new one is reserved.
    if (slice.transparent_index != no_transparent_index && n > 0 && slice.transparent_index == n - 1) --n;
    // Keeps the last place free for the transparent entry.
    if (reserve) n = std::min(n, 255);
    std::memcpy(m.palette, slice.palette, static_cast<size_t>(n) * 4);
    for (int32_t i = 0; i < n; ++i) m.palette[i][3] = 0;
  } else {
    n = web_fixed_palette(slice.palette_choice, web_wanted_colours(slice), reserve, m.palette);
  }
  // A palette without colours (an empty Custom one) still maps every pixel to a valid entry.
  if (n == 0) n = 1;
  // Taken before the transparent entry is added, so that entry stays outside the nearest-colour
  // search.
  m.colour_count = n;
  m.transparent = -1;
  if (reserve) {
    m.transparent = n;
    // The transparent entry carries the matte colour.
    web_palettes_set(m.palette, n, matte[0], matte[1], matte[2]);
    ++n;
  }
  m.count = n;
  m.dither_method = slice.dither_method;
  m.transparency_method = slice.transparency_method;
  m.amount = amount;
  std::memcpy(m.matte, matte, 3);
  // The error rows have a fixed length, so the width is held within it.
  m.image_width = std::clamp(image_width, 1, web_error_row_width);
  m.ordered_reference = 0;
  // 0 is a valid palette index, so -1 marks an unused cache slot. Answers cached for another
  // palette would be wrong here.
  std::fill(std::begin(m.palette_cache), std::end(m.palette_cache), static_cast<int16_t>(-1));
  std::memset(m.error_rows, 0, sizeof m.error_rows);
}
