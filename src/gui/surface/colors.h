// Colour tables of the GUI library: 8 <-> 5/6-bit scaling, the alpha table for laying one colour
// over another by a transparency byte, the over table for laying a translucent pixel over another,
// and the ordered-dither tables for packing colours at 8, 15 and 16 bits per pixel. The rest of the
// program reads these tables directly, so their layouts are fixed. Transparency bytes: 0 opaque,
// 255 invisible. GUI thread only (the tables are read-only after they are built).
#pragma once
#include <cstdint>

// One entry of the over table: the weights (0..255) of the lower and upper colour, applied through
// multiply_table, and the transparency of the result; the fourth field is not used.
struct toverentry {
  int32_t lower_weight;
  int32_t upper_weight;
  int32_t transparency;
  int32_t unused;
};
static_assert(sizeof(toverentry) == 16, "toverentry: four int32");

// The tables below, in one record that the compiler fills: they lie ready in the program file and
// a page of them is read only when something looks it up (building 1.5 MB at every start cost
// more than anything else before main).
struct tcolortables {
  uint8_t scale_8to5[256];
  uint8_t scale_8to6[256];
  uint8_t scale_5to8[32];
  uint8_t scale_6to8[64];
  int32_t alpha[256][512];
  toverentry over[256][256];
};
extern tcolortables color_tables;

// Bit scaling: scale_8to5[v] = round(v x 31 / 255), scale_8to6[v] = round(v x 63 / 255),
// scale_5to8[v] = round(v x 255 / 31), scale_6to8[v] = round(v x 255 / 63).
inline constexpr auto& scale_8to5 = color_tables.scale_8to5;
inline constexpr auto& scale_8to6 = color_tables.scale_8to6;
inline constexpr auto& scale_5to8 = color_tables.scale_5to8;
inline constexpr auto& scale_6to8 = color_tables.scale_6to8;

// 256 rows of 512 int32, row t holding the entries for d = -256..255:
// alpha_table[t][d + 256] = round((255 - t) x d / 255) for d = -255..255 (the d = -256 column stays 0).
// base + alpha_entry(t, top - base) lays top over base with transparency t.
inline constexpr auto& alpha_table = color_tables.alpha;
// The d = 0 entry of row 0: entry (t, d) lies t x 512 + d entries after it.
inline const int32_t* alpha_table_origin() { return &alpha_table[0][256]; }
inline int32_t alpha_entry(int32_t t, int32_t d) { return alpha_table[t][d + 256]; }

// over_table[lower transparency][upper transparency].
inline constexpr auto& over_table = color_tables.over;

// Ordered-dither tables for a screen of 8, 15 or 16 bits: 65536 entries each, index
// v x 256 + (y mod 16) x 16 + (x mod 16); an entry is the component's share of the packed pixel,
// already shifted into place, so red + green + blue entries of one cell give the pixel value.
// nullptr while the screen has another depth.
extern uint16_t* dither_red;
extern uint16_t* dither_green;
extern uint16_t* dither_blue;

// The 16 x 16 threshold matrices [y][x], each a permutation of 0..255: one for red and blue, one
// for green.
extern const uint8_t dither_matrix_rb[16][16];
extern const uint8_t dither_matrix_g[16][16];

// Builds the scaling tables, alpha_table and over_table at run time, the same values the compiler
// gave them (the tests compare the two).
void init_color_tables();

// Builds the three dither tables for a screen depth of 8, 15 or 16 in the channel order that
// red_low_order gives (see screen.h). Tables of an earlier screen mode are freed first, so at any
// other depth the tables are simply gone.
void build_dither_tables(int32_t depth);
// Frees the three dither tables (nothing when there are none).
void free_dither_tables();

// r := base_r + alpha_entry(t, top_r - base_r), likewise g and b. t = 0 gives the top colour, t = 255
// the base colour.
void alpha_blend_rgb(int32_t base_r, int32_t base_g, int32_t base_b, int32_t top_r, int32_t top_g,
                     int32_t top_b, int32_t t, int32_t& r, int32_t& g, int32_t& b);

// Lays the upper pixel over the lower one, both with transparency bytes, and gives the result with
// its transparency. Part of the plug-in host's callbacks, so the argument order is fixed. Reads
// multiply_table (lookup_tables.h), which init_lookup_tables must have built.
void composite_pixel(int32_t lower_r, int32_t lower_g, int32_t lower_b, int32_t lower_t,
                     int32_t upper_r, int32_t upper_g, int32_t upper_b, int32_t upper_t, int32_t& r,
                     int32_t& g, int32_t& b, int32_t& t);
