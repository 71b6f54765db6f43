// The glyph cache (see glyph_cache.h).
#include "tools/text/glyph_cache.h"

#include <cstdlib>
#include <cstring>

#include "os/memory.h"

// Keeps copies of rendered glyph bitmaps so that a repeated glyph needs no new FreeType load.
// glyphcache_get searches the entries, and on a miss loads the glyph, checks its bitmap, has
// glyphcache_alloc append or recycle an entry, and copies metrics and pixels into it. Callers hold
// 1-based numbers, with 0 for failure. Both hits and new entries advance the shared clock, and the
// lowest stamp decides which entry is recycled.
tglyphcache glyph_cache;

namespace {

void free_entry_bitmap(tglyphcacheentry& e) { mem_free(e.bitmap); }

// Bytes one row of a bitmap needs in its pixel mode.
int64_t row_bytes(int32_t mode, int32_t width) {
  // Mono rows round up to whole bytes: 9 pixels need (9 + 7) / 8 = 2.
  return mode == glyph_mode_mono ? (int64_t{width} + 7) / 8 : width;
}

// Copies the slot's rows top row first: with a negative pitch FreeType's buffer starts at the
// bottom row.
void copy_rows(const FT_Bitmap& b, uint8_t* to, int32_t pitch) {
  const int32_t rows = static_cast<int32_t>(b.rows);
  for (int32_t r = 0; r < rows; ++r) {
    // With 3 rows and pitch -4, target row 0 reads from offset (3 - 1 - 0) * 4 = 8, the last row
    // in the buffer.
    const int64_t from = b.pitch >= 0 ? int64_t{r} * b.pitch : int64_t{rows - 1 - r} * -int64_t{b.pitch};
    std::memcpy(to + int64_t{r} * pitch, b.buffer + from, static_cast<size_t>(pitch));
  }
}

}  // namespace

void glyphcache_free() {
  for (tglyphcacheentry& e : glyph_cache.entries) free_entry_bitmap(e);
  glyph_cache.entries.clear();
  glyph_cache.entries.shrink_to_fit();
  glyph_cache.bytes_in_use = 0;
}

void glyphcache_reset(int64_t limit) {
  glyphcache_free();
  glyph_cache.clock = 0;
  glyph_cache.limit = limit;
}

tglyphcacheentry* glyphcache_entry(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(glyph_cache.entries.size())) return nullptr;
  return &glyph_cache.entries[static_cast<size_t>(n - 1)];
}

int32_t glyphcache_alloc(int64_t bytes) {
  tglyphcache& c = glyph_cache;
  // An empty cache takes a glyph of any size, as there is nothing to recycle.
  if (c.bytes_in_use + bytes <= c.limit || c.entries.empty()) {
    c.entries.push_back(tglyphcacheentry{});
    c.entries.back().stamp = ++c.clock;
    // The bytes are counted before the bitmap exists, so the caller must set rows and pitch whose
    // product equals them; recycling later subtracts that product.
    c.bytes_in_use += bytes;
    return static_cast<int32_t>(c.entries.size());
  }
  size_t oldest = 0;
  for (size_t i = 1; i < c.entries.size(); ++i)
    if (c.entries[i].stamp < c.entries[oldest].stamp) oldest = i;
  tglyphcacheentry& e = c.entries[oldest];
  // Must come before the entry is zeroed, because it reads the old rows and pitch.
  c.bytes_in_use -= int64_t{e.rows} * e.pitch;
  free_entry_bitmap(e);
  e = tglyphcacheentry{};
  e.stamp = ++c.clock;
  c.bytes_in_use += bytes;
  return static_cast<int32_t>(oldest + 1);
}

int32_t glyphcache_get(FT_Face face, int32_t glyph, int32_t load_flags) {
  if (!face) return 0;
  tglyphcache& c = glyph_cache;
  // The load flags are not part of the key: a cached glyph keeps the pixel mode of its first load.
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i].face == face && c.entries[i].glyph == glyph) {
      c.entries[i].stamp = ++c.clock;
      return static_cast<int32_t>(i + 1);
    }
  if (!freetype_table.FT_Load_Glyph || freetype_table.FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), load_flags) != 0)
    return 0;
  // The slot belongs to the face and the next load overwrites it, hence the copy below. Every
  // rejection happens before glyphcache_alloc, so a failed load recycles nothing.
  const FT_GlyphSlot slot = face->glyph;
  if (!slot || !slot->bitmap.buffer) return 0;
  const FT_Bitmap& b = slot->bitmap;
  const int32_t mode = b.pixel_mode;
  if (mode != glyph_mode_gray && mode != glyph_mode_mono) return 0;
  const int32_t width = static_cast<int32_t>(b.width), rows = static_cast<int32_t>(b.rows);
  const int32_t pitch = std::abs(b.pitch);
  if (width <= 0 || rows <= 0 || pitch < row_bytes(mode, width)) return 0;
  const int64_t bytes = int64_t{rows} * pitch;
  const int32_t n = glyphcache_alloc(bytes);
  // Taken only after the allocation, since push_back may move the entries.
  tglyphcacheentry& e = c.entries[static_cast<size_t>(n - 1)];
  e.face = face;
  e.glyph = glyph;
  e.width = width;
  e.rows = rows;
  e.pitch = pitch;
  e.pixel_mode = mode;
  e.bearing_x = ft26_to_float(slot->metrics.horiBearingX);
  e.bearing_y = ft26_to_float(slot->metrics.horiBearingY);
  e.advance_x = ft26_to_float(slot->advance.x);
  e.advance_y = ft26_to_float(slot->advance.y);
  mem_alloc(e.bitmap, bytes);
  copy_rows(b, e.bitmap, pitch);
  return n;
}

int32_t glyph_load_flags(int32_t mode) {
  switch (mode) {
    case 1: return FT_LOAD_RENDER | FT_LOAD_CROP_BITMAP | FT_LOAD_MONOCHROME;
    case 3: return FT_LOAD_RENDER | FT_LOAD_CROP_BITMAP | FT_LOAD_PEDANTIC;
    default: return FT_LOAD_RENDER | FT_LOAD_CROP_BITMAP;
  }
}

void glyph_coverage_row(const tglyphcacheentry& entry, int32_t r, int32_t count, uint8_t* coverage) {
  const uint8_t* row = entry.bitmap + int64_t{r} * entry.pitch;
  if (entry.pixel_mode == glyph_mode_mono) {
    // Column 10 reads byte 10 >> 3 = 1, bit 7 - (10 & 7) = 5.
    for (int32_t x = 0; x < count; ++x) coverage[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
  } else {
    std::memcpy(coverage, row, static_cast<size_t>(count));
  }
}
