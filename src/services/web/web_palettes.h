// The optimiser's palettes and its per-pixel mapping: the fixed palettes (Black & White, Grayscale,
// Standard VGA, Web safe, System), the Auto palette taken from the quantiser, a slice's Custom
// palette, the cached nearest-colour search and the four dither methods with their transparency
// rules. One tmapstate serves one slice at a time; GUI thread only (Random advances random_seed).
#pragma once
#include <cstdint>

struct tslicerecord;
struct tquantizestate;

// Palette choices, dither methods and transparency methods: the 1-based positions of the Web tools
// drop-down entries, separators counted.
constexpr int32_t palette_auto = 1, palette_black_white = 3, palette_grayscale = 4, palette_vga = 5,
                  palette_web_safe = 6, palette_system = 7, palette_custom = 9;
constexpr int32_t dither_none = 1, dither_random = 3, dither_ordered = 4, dither_diffusion = 5;
constexpr int32_t transparency_none = 1, transparency_matte = 2, transparency_dither = 3;
constexpr int32_t no_transparent_index = 0xFFFF;
constexpr int32_t web_error_row_width = 16000;

struct tmapstate {
  uint8_t palette[256][4];  // R, G, B, and the Auto palette's luminance
  int32_t count;            // entries, the transparent one included
  int32_t colour_count;     // entries the nearest search covers
  int32_t transparent;      // the transparent entry (count - 1) or -1
  bool custom;              // exact matches looked for first
  int32_t dither_method;
  int32_t transparency_method;
  int32_t amount;  // per cent
  uint8_t matte[3];
  int32_t image_width;
  int32_t ordered_reference;
  int16_t palette_cache[32768];
  int32_t error_rows[3][web_error_row_width];
};

// A fixed palette into palette; returns its count. wanted is the Grayscale count (2..256);
// reserve_transparent limits System to 255 colours. 0 for a choice without a fixed palette.
int32_t web_fixed_palette(int32_t choice, int32_t wanted, bool reserve_transparent, uint8_t palette[256][4]);
// The Auto palette from a solved quantiser: at most wanted of its colours, later duplicates
// dropped, sorted darkest first (stable). Returns the count.
int32_t web_auto_palette(const tquantizestate& q, int32_t produced, int32_t wanted, uint8_t palette[256][4]);

// The palette of a slice for one run (slice_colours: the picture's pixels for Auto, as R, G, B, T
// rows are fed by the caller through the quantiser beforehand). Sets count, colour_count,
// transparent and custom, clears the cache and the error rows. A Custom palette that still ends
// in an earlier run's transparent entry loses it first, so the palette stays within 256.
void web_map_begin(tmapstate& m, const tslicerecord& slice, const uint8_t auto_palette[256][4], int32_t auto_count,
                   const uint8_t matte[3], int32_t amount, int32_t image_width);
// The wanted colour count of a slice for a run: 2..256, 255 when a transparent entry is reserved.
int32_t web_wanted_colours(const tslicerecord& slice);

int32_t find_palette_index(tmapstate& m, int32_t red, int32_t green, int32_t blue);

// Maps one slice row: source holds w pixels of R, G, B, T (changed in place: matte and diffusion),
// y is the image row and x1 the slice's left edge (checkerboard). Writes w indices and w shown
// pixels (R, G, B, 0).
void web_map_row(tmapstate& m, uint8_t* source, int32_t w, int32_t y, int32_t x1, uint8_t* indices, uint8_t* shown);

// Lays the pixel over the matte by its transparency: m + round((255 - T) x (c - m) / 255).
void web_over_matte(uint8_t* pixel, const uint8_t matte[3]);
