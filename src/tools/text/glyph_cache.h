// The glyph cache: the coverage bitmaps and metrics of the glyphs the text tool has loaded through
// FreeType, keyed by face and glyph index (a face stands for one font entry at one size), within a
// byte limit past which the least recently used glyph makes room. It lives while a text is edited
// or re-rendered: reset at the start, freed at the end, before the faces close. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/freetype_binding.h"

// One cached glyph. The bitmap is a copy, rows of `pitch` bytes from the top row down, read by its
// own pixel mode: one byte per pixel (255 full coverage) or one bit per pixel, most significant bit
// first (1 full coverage), whatever the antialiasing mode is when it is drawn.
struct tglyphcacheentry {
  FT_Face face;
  int32_t glyph;
  int32_t stamp;  // the use clock at the last use
  int32_t width;
  int32_t rows;
  int32_t pitch;  // bytes per row, never negative
  float bearing_x;
  float bearing_y;
  float advance_x;
  float advance_y;
  uint8_t* bitmap;     // owned (mem_alloc), rows x pitch bytes
  int32_t pixel_mode;  // glyph_mode_gray or glyph_mode_mono
  uint8_t reserved[16];
};

constexpr int32_t glyph_mode_mono = FT_PIXEL_MODE_MONO;
constexpr int32_t glyph_mode_gray = FT_PIXEL_MODE_GRAY;

// Entries 1..count are entries[0..count - 1]; bytes_in_use sums rows x pitch over them.
struct tglyphcache {
  std::vector<tglyphcacheentry> entries;
  int64_t bytes_in_use = 0;
  int64_t limit = 0;
  int32_t clock = 0;
};
extern tglyphcache glyph_cache;

// Frees what the cache holds, empties it (clock 0) and sets the byte limit.
void glyphcache_reset(int64_t limit);
// Frees every bitmap and the entries; the limit stays.
void glyphcache_free();
// The entry of the glyph, loaded with the flags on a miss; 0 when it cannot be had (no face, a
// load error, no bitmap or an empty one, a pixel mode other than 8-bit or 1-bit coverage). The
// entry stays valid until the next glyphcache_get or glyphcache_free.
int32_t glyphcache_get(FT_Face face, int32_t glyph, int32_t load_flags);
// A zeroed entry for a new glyph whose bitmap takes that many bytes: appended while the limit
// allows (or the cache is empty), else the least recently used entry (the first of equal stamps),
// its bitmap freed, is taken.
int32_t glyphcache_alloc(int64_t bytes);
// Entry n (1-based), nil outside 1..count.
tglyphcacheentry* glyphcache_entry(int32_t n);
// FreeType's load flags for an antialiasing mode: 1 monochrome (4164), 3 pedantic (196), any
// other plain 8-bit coverage (68); every mode renders and crops the bitmap.
int32_t glyph_load_flags(int32_t mode);
// The coverage (0..255) of columns 0..count - 1 of bitmap row r of the entry, by its pixel mode.
void glyph_coverage_row(const tglyphcacheentry& entry, int32_t r, int32_t count, uint8_t* coverage);
