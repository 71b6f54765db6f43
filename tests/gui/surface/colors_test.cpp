// Colour tables: the bit-scaling tables, alpha_table and over_table with the values they are known
// to hold, the ordered-dither tables per depth and channel order, and the two blending routines.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"

namespace {

// round(n / d) for non-negative integers without ties (d odd).
int32_t div_round(int64_t n, int64_t d) { return static_cast<int32_t>((2 * n + d) / (2 * d)); }

TEST(ColorTables, BitScalingTables) {
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(scale_8to5[v], div_round(v * 31, 255)) << v;
    EXPECT_EQ(scale_8to6[v], div_round(v * 63, 255)) << v;
  }
  for (int v = 0; v < 32; ++v) EXPECT_EQ(scale_5to8[v], div_round(v * 255, 31)) << v;
  for (int v = 0; v < 64; ++v) EXPECT_EQ(scale_6to8[v], div_round(v * 255, 63)) << v;
  EXPECT_EQ(scale_8to5[255], 31);
  EXPECT_EQ(scale_8to5[128], 16);
  EXPECT_EQ(scale_8to6[128], 32);
  EXPECT_EQ(scale_5to8[31], 255);
  EXPECT_EQ(scale_5to8[1], 8);
  EXPECT_EQ(scale_6to8[1], 4);
  EXPECT_EQ(scale_6to8[63], 255);
}

TEST(ColorTables, AlphaTableKnownEntries) {
  for (int d = -255; d <= 255; ++d) {
    EXPECT_EQ(alpha_entry(0, d), d) << d;
    EXPECT_EQ(alpha_entry(255, d), 0) << d;
  }
  EXPECT_EQ(alpha_entry(128, 255), 127);
  EXPECT_EQ(alpha_entry(128, -255), -127);
  for (int t = 0; t < 256; ++t) EXPECT_EQ(alpha_table[t][0], 0) << "unused d = -256 column, row " << t;
}

TEST(ColorTables, AlphaTableFormulaAndAddressing) {
  const int32_t* origin = alpha_table_origin();
  for (int t = 0; t < 256; ++t)
    for (int d = -255; d <= 255; ++d) {
      const int64_t n = static_cast<int64_t>(255 - t) * d;
      const int32_t expected = n >= 0 ? div_round(n, 255) : -div_round(-n, 255);
      ASSERT_EQ(alpha_entry(t, d), expected) << t << ", " << d;
      ASSERT_EQ(origin[t * 512 + d], expected) << t << ", " << d;
    }
}

TEST(ColorTables, OverTableKnownEntries) {
  for (int u = 0; u < 256; ++u) {
    EXPECT_EQ(over_table[0][u].lower_weight, u) << u;
    EXPECT_EQ(over_table[0][u].upper_weight, 255 - u) << u;
    EXPECT_EQ(over_table[0][u].transparency, 0) << u;
  }
  for (int u = 0; u < 255; ++u) {
    EXPECT_EQ(over_table[255][u].lower_weight, 0) << u;
    EXPECT_EQ(over_table[255][u].upper_weight, 255) << u;
    EXPECT_EQ(over_table[255][u].transparency, u) << u;
    EXPECT_EQ(over_table[u][255].lower_weight, 255) << u;
    EXPECT_EQ(over_table[u][255].upper_weight, 0) << u;
    EXPECT_EQ(over_table[u][255].transparency, u) << u;
  }
  EXPECT_EQ(over_table[255][255].lower_weight, 0);
  EXPECT_EQ(over_table[255][255].upper_weight, 0);
  EXPECT_EQ(over_table[255][255].transparency, 255);
  EXPECT_EQ(over_table[128][128].lower_weight, 85);
  EXPECT_EQ(over_table[128][128].upper_weight, 170);
  EXPECT_EQ(over_table[128][128].transparency, 64);
}

TEST(ColorTables, OverTableFollowsTheOpacityFormula) {
  // Against the exact rational values: single-precision opacities move them by far less than the
  // distance to the next rounding boundary except right at a half.
  for (int l = 0; l < 256; ++l)
    for (int u = 0; u < 256; ++u) {
      const toverentry& o = over_table[l][u];
      ASSERT_EQ(o.unused, 0);
      const double c = (255 - l) / 255.0, d = (255 - u) / 255.0, e = c + d - c * d;
      if (l == 255 && u == 255) continue;
      ASSERT_NEAR(o.lower_weight, c * (1 - d) / e * 255, 0.5001) << l << ", " << u;
      ASSERT_NEAR(o.upper_weight, d / e * 255, 0.5001) << l << ", " << u;
      ASSERT_NEAR(255 - o.transparency, e * 255, 0.5001) << l << ", " << u;
    }
}

// The compiler fills the tables; built again at run time (extended precision, the x87 unit's
// rounding) every byte is the same.
TEST(ColorTables, TablesAreFilledBeforeMainAndRebuildIdentically) {
  EXPECT_EQ(alpha_entry(0, 200), 200);
  EXPECT_EQ(over_table[128][128].transparency, 64);
  auto* compiled = new tcolortables(color_tables);
  std::memset(static_cast<void*>(&color_tables), 0x5A, sizeof color_tables);
  init_color_tables();
  EXPECT_EQ(std::memcmp(compiled, &color_tables, sizeof color_tables), 0);
  delete compiled;
}

TEST(ColorTables, DitherMatricesArePermutations) {
  for (auto* m : {dither_matrix_rb, dither_matrix_g}) {
    bool seen[256] = {};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) seen[m[y][x]] = true;
    for (int v = 0; v < 256; ++v) EXPECT_TRUE(seen[v]) << v;
  }
  EXPECT_EQ(dither_matrix_rb[0][0], 23);
  EXPECT_EQ(dither_matrix_rb[15][15], 90);
  EXPECT_EQ(dither_matrix_g[0][0], 192);
  EXPECT_EQ(dither_matrix_g[15][15], 160);
}

TEST(DitherTables, EightBitRedCells) {
  red_low_order = 0;
  build_dither_tables(8);
  ASSERT_NE(dither_red, nullptr);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(dither_red[0 * 256 + c], 0);
  // v = 255: q = 6, f = 249: the 249 cells whose threshold is below 249 round up to 7.
  int high = 0, low = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint16_t e = dither_red[255 * 256 + y * 16 + x];
      if (dither_matrix_rb[y][x] < 249) {
        EXPECT_EQ(e, 7 << 5);
        ++high;
      } else {
        EXPECT_EQ(e, 6 << 5);
        ++low;
      }
      EXPECT_EQ(dither_red[128 * 256 + y * 16 + x], (dither_matrix_rb[y][x] < 128 ? 4 : 3) << 5);
    }
  EXPECT_EQ(high, 249);
  EXPECT_EQ(low, 7);
  free_dither_tables();
  EXPECT_EQ(dither_red, nullptr);
}

TEST(DitherTables, EightBitCellSumIsAPaletteIndex) {
  build_dither_tables(8);
  // Cell (5, 11): rb threshold 255, g threshold 181. White: red 6 (249 <= 255), green 7 (181 < 249),
  // blue 2 (v x 3 = 765: q = 2, f = 253 <= 255).
  const int c = 11 * 16 + 5;
  EXPECT_EQ(dither_red[255 * 256 + c] + dither_green[255 * 256 + c] + dither_blue[255 * 256 + c],
            (6 << 5) + (7 << 2) + 2);
  // A component exactly on a level never rounds up: 0 and the blue level 0 stay 0 everywhere.
  for (int cell = 0; cell < 256; ++cell) EXPECT_EQ(dither_blue[cell], 0);
  free_dither_tables();
}

TEST(DitherTables, FieldsFollowDepthAndChannelOrder) {
  struct tcase {
    int32_t depth, red_low, red_shift, green_shift, blue_shift, red_levels, green_levels;
  } cases[] = {{15, 0, 10, 5, 0, 31, 31}, {15, -1, 0, 5, 10, 31, 31},
               {16, 0, 11, 5, 0, 31, 63}, {16, -1, 0, 5, 11, 31, 63}};
  for (const tcase& k : cases) {
    red_low_order = k.red_low;
    build_dither_tables(k.depth);
    for (int v : {0, 1, 100, 128, 200, 254, 255})
      for (int cell : {0, 17, 100, 255}) {
        const int y = cell / 16, x = cell % 16;
        auto level = [&](int levels, const uint8_t (*m)[16]) {
          const int q = v * levels / 256, f = v * levels % 256;
          return m[y][x] < f ? q + 1 : q;
        };
        EXPECT_EQ(dither_red[v * 256 + cell], level(k.red_levels, dither_matrix_rb) << k.red_shift)
            << k.depth << " " << k.red_low << " v " << v;
        EXPECT_EQ(dither_green[v * 256 + cell], level(k.green_levels, dither_matrix_g) << k.green_shift)
            << k.depth << " " << k.red_low << " v " << v;
        EXPECT_EQ(dither_blue[v * 256 + cell], level(31, dither_matrix_rb) << k.blue_shift)
            << k.depth << " " << k.red_low << " v " << v;
      }
  }
  red_low_order = 0;
  free_dither_tables();
}

TEST(DitherTables, NoTablesAtTrueColourDepths) {
  build_dither_tables(16);
  ASSERT_NE(dither_green, nullptr);
  build_dither_tables(32);  // a re-opening at another depth drops the old tables
  EXPECT_EQ(dither_red, nullptr);
  EXPECT_EQ(dither_green, nullptr);
  EXPECT_EQ(dither_blue, nullptr);
  build_dither_tables(24);
  EXPECT_EQ(dither_red, nullptr);
  free_dither_tables();  // harmless without tables
}

TEST(Blending, AlphaBlendRgbEnds) {
  for (int base : {0, 17, 128, 255})
    for (int top : {0, 99, 255}) {
      int32_t r, g, b;
      alpha_blend_rgb(base, 255 - base, base / 2, top, top / 3, 255 - top, 0, r, g, b);
      EXPECT_EQ(r, top);
      EXPECT_EQ(g, top / 3);
      EXPECT_EQ(b, 255 - top);
      alpha_blend_rgb(base, 255 - base, base / 2, top, top / 3, 255 - top, 255, r, g, b);
      EXPECT_EQ(r, base);
      EXPECT_EQ(g, 255 - base);
      EXPECT_EQ(b, base / 2);
    }
  int32_t r, g, b;
  alpha_blend_rgb(0, 255, 100, 255, 0, 100, 128, r, g, b);
  EXPECT_EQ(r, 127);  // 0 + round(127 x 255 / 255)
  EXPECT_EQ(g, 128);  // 255 - 127
  EXPECT_EQ(b, 100);
}

TEST(Blending, CompositePixelRules) {
  init_lookup_tables();
  int32_t r, g, b, t;
  // An opaque upper pixel ignores the lower one.
  composite_pixel(1, 2, 3, 77, 200, 100, 50, 0, r, g, b, t);
  EXPECT_EQ(r, 200); EXPECT_EQ(g, 100); EXPECT_EQ(b, 50); EXPECT_EQ(t, 0);
  // An invisible upper pixel leaves the lower one.
  composite_pixel(1, 2, 3, 77, 200, 100, 50, 255, r, g, b, t);
  EXPECT_EQ(r, 1); EXPECT_EQ(g, 2); EXPECT_EQ(b, 3); EXPECT_EQ(t, 77);
  // Over an opaque lower pixel: the alpha table.
  composite_pixel(0, 255, 10, 0, 255, 0, 10, 128, r, g, b, t);
  EXPECT_EQ(r, 127); EXPECT_EQ(g, 128); EXPECT_EQ(b, 10); EXPECT_EQ(t, 0);
  // Over an invisible lower pixel: the upper pixel as it is.
  composite_pixel(9, 9, 9, 255, 200, 100, 50, 40, r, g, b, t);
  EXPECT_EQ(r, 200); EXPECT_EQ(g, 100); EXPECT_EQ(b, 50); EXPECT_EQ(t, 40);
  // Two half-transparent pixels: weights 85 and 170, transparency 64.
  composite_pixel(200, 100, 0, 128, 0, 50, 250, 128, r, g, b, t);
  EXPECT_EQ(r, 67);        // round(200 x 85 / 255) + 0
  EXPECT_EQ(g, 33 + 33);   // round(100 x 85 / 255) + round(50 x 170 / 255)
  EXPECT_EQ(b, 167);       // 0 + round(250 x 170 / 255)
  EXPECT_EQ(t, 64);
}

}  // namespace
