// The glyph cache: entries keyed by face and glyph, the least recently used one giving way past the
// limit, glyphs without ink never cached, bitmaps kept in their own pixel mode and row order, and a
// reset that lets go of everything.
#include <cstring>
#include <vector>

#include "text_fixture.h"

namespace {

using GlyphCache = TextTest;

// The values are sums of FreeType load flags: 68 is render (4) plus crop bitmap (64), 196 adds
// pedantic (128) and 4164 adds monochrome (4096).
TEST(GlyphLoadFlags, MonochromePedanticOrPlain) {
  EXPECT_EQ(glyph_load_flags(1), 4164);
  EXPECT_EQ(glyph_load_flags(3), 196);
  EXPECT_EQ(glyph_load_flags(0), 68);
  EXPECT_EQ(glyph_load_flags(2), 68);
}

// Both sizes come from one font file but have a face each, and the face is part of the key, so the
// same glyph number gives two entries.
TEST_F(GlyphCache, OneGlyphAtTwoSizesIsTwoEntriesAndASpaceIsNone) {
  const int32_t image = text_image(test_layouts[0], 40, 20);
  // The returned entry number counts from 1, while text_fonts is indexed from 0.
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 12), 1);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 24), 2);
  count_face_calls();
  const FT_Face small = static_cast<FT_Face>(text_fonts[0].face), large = static_cast<FT_Face>(text_fonts[1].face);
  const int32_t a = static_cast<int32_t>(freetype_table.FT_Get_Char_Index(small, 'A'));
  const int32_t first = glyphcache_get(small, a, 68), second = glyphcache_get(large, a, 68);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(glyphcache_get(small, a, 68), 1);
  // Three lookups but two loads: the third was answered from the cache.
  EXPECT_EQ(glyph_loads, 2);
  EXPECT_LT(glyphcache_entry(1)->rows, glyphcache_entry(2)->rows);
  EXPECT_EQ(glyphcache_entry(2)->advance_x, 16.0f);  // DejaVu Sans "A" at 24 pixels, hinted
  EXPECT_EQ(glyph_cache.bytes_in_use, int64_t{glyphcache_entry(1)->rows} * glyphcache_entry(1)->pitch +
                                          int64_t{glyphcache_entry(2)->rows} * glyphcache_entry(2)->pitch);
  // 0 means no entry, which is why entry numbers start at 1. Neither the inkless space nor the
  // null face adds anything to the list.
  EXPECT_EQ(glyphcache_get(small, static_cast<int32_t>(freetype_table.FT_Get_Char_Index(small, ' ')), 68), 0);
  EXPECT_EQ(glyphcache_get(nullptr, a, 68), 0);
  EXPECT_EQ(glyph_cache.entries.size(), 2u);
}

// Even with no room allowed, the newest glyph stays, so there is one entry and its number is 1
// each time. The second A was pushed out by B and has to come in again.
TEST_F(GlyphCache, WithLimit0EveryNewGlyphReplacesTheLeastRecentlyUsed) {
  const int32_t image = text_image(test_layouts[0], 40, 20);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 12), 1);
  const FT_Face face = static_cast<FT_Face>(text_fonts[0].face);
  glyphcache_reset(0);
  for (char c : std::string("ABCA")) {
    const int32_t glyph = static_cast<int32_t>(freetype_table.FT_Get_Char_Index(face, static_cast<FT_ULong>(c)));
    EXPECT_EQ(glyphcache_get(face, glyph, 68), 1);
    ASSERT_EQ(glyph_cache.entries.size(), 1u);
    EXPECT_EQ(glyphcache_entry(1)->glyph, glyph);
    // The bytes of the replaced bitmap must have been taken off, or the sum would grow with each
    // letter.
    EXPECT_EQ(glyph_cache.bytes_in_use, int64_t{glyphcache_entry(1)->rows} * glyphcache_entry(1)->pitch);
  }
}

TEST_F(GlyphCache, PastTheLimitTheOldestStampGivesWay) {
  glyphcache_reset(300);
  // Three times 100 fills the limit of 300 exactly, which does not yet push anything out.
  EXPECT_EQ(glyphcache_alloc(100), 1);
  EXPECT_EQ(glyphcache_alloc(100), 2);
  EXPECT_EQ(glyphcache_alloc(100), 3);
  // Entry 1 was made first and would go first; the later stamp leaves entry 2 as the oldest.
  glyphcache_entry(1)->stamp = 10;  // entry 1 used last
  // Rows times pitch gives entry 2 the 100 bytes that its removal takes off the total: 300 - 100 +
  // 50 = 250.
  glyphcache_entry(2)->rows = 1;
  glyphcache_entry(2)->pitch = 100;
  // The new bitmap takes over number 2, so the numbers of the other entries stay valid.
  EXPECT_EQ(glyphcache_alloc(50), 2);
  EXPECT_EQ(glyph_cache.entries.size(), 3u);
  EXPECT_EQ(glyph_cache.bytes_in_use, 250);
  EXPECT_EQ(glyphcache_entry(2)->stamp, glyph_cache.clock);
  // 250 + 50 only reaches the limit, so a fourth entry is added and none is replaced.
  EXPECT_EQ(glyphcache_alloc(50), 4);  // fits again
  glyphcache_reset(1000);
  EXPECT_TRUE(glyph_cache.entries.empty());
  EXPECT_EQ(glyph_cache.bytes_in_use, 0);
  EXPECT_EQ(glyph_cache.clock, 0);
  EXPECT_EQ(glyph_cache.limit, 1000);
}

// A face whose glyph slot FreeType's stand-in fills: a bitmap of two rows, three columns.
FT_GlyphSlotRec fake_slot{};
FT_FaceRec fake_face{};
// Two rows of four bytes: three columns and one byte of padding.
uint8_t fake_buffer[8];
unsigned char fake_mode;
int fake_pitch;
// Glyph number and flags are ignored. Each load describes the globals as they are at that moment,
// so a test can change the mode between two lookups.
FT_Error fake_load(FT_Face face, FT_UInt, FT_Int32) {
  face->glyph = &fake_slot;
  fake_slot.bitmap.rows = 2;
  fake_slot.bitmap.width = 3;
  fake_slot.bitmap.pitch = fake_pitch;
  fake_slot.bitmap.buffer = fake_buffer;
  fake_slot.bitmap.pixel_mode = fake_mode;
  // FreeType measures in 1/64 pixel: -32 becomes -0.5, 128 becomes 2 and 320 becomes 5.
  fake_slot.metrics.horiBearingX = -32;
  fake_slot.metrics.horiBearingY = 128;
  fake_slot.advance.x = 320;
  return 0;
}

// Puts the stand-in in place with its bitmap as every test begins from, whatever a test before changed.
void fake_glyph(unsigned char mode, int pitch) {
  const uint8_t rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  std::memcpy(fake_buffer, rows, sizeof rows);
  fake_mode = mode;
  fake_pitch = pitch;
  freetype_table.FT_Load_Glyph = fake_load;
}

// With a negative pitch the bottom row comes first in memory. The cache turns the rows round and
// stores a positive pitch, so readers need not know about the direction.
TEST_F(GlyphCache, ANegativePitchKeepsTheTopRowFirst) {
  fake_glyph(FT_PIXEL_MODE_GRAY, -4);
  const int32_t n = glyphcache_get(&fake_face, 7, 68);
  ASSERT_EQ(n, 1);
  const tglyphcacheentry& e = *glyphcache_entry(n);
  EXPECT_EQ(e.pitch, 4);
  EXPECT_EQ(e.pixel_mode, glyph_mode_gray);
  EXPECT_EQ(std::vector<uint8_t>(e.bitmap, e.bitmap + 8), (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
  EXPECT_EQ(e.bearing_x, -0.5f);
  EXPECT_EQ(e.bearing_y, 2.0f);
  EXPECT_EQ(e.advance_x, 5.0f);
  uint8_t coverage[3];
  glyph_coverage_row(e, 0, 3, coverage);
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 3), (std::vector<uint8_t>{4, 5, 6}));
}

// A refused mode leaves no entry behind, so the same face and glyph can be looked up again and
// succeed once the mode is one-bit.
TEST_F(GlyphCache, OnlyEightBitAndOneBitCoverageIsCached) {
  fake_glyph(FT_PIXEL_MODE_GRAY, 4);
  for (unsigned char mode : {FT_PIXEL_MODE_GRAY2, FT_PIXEL_MODE_GRAY4, FT_PIXEL_MODE_LCD, FT_PIXEL_MODE_BGRA}) {
    fake_mode = mode;
    EXPECT_EQ(glyphcache_get(&fake_face, 7, 68), 0) << int{mode};
  }
  fake_mode = FT_PIXEL_MODE_MONO;
  const int32_t n = glyphcache_get(&fake_face, 7, 68);
  ASSERT_EQ(n, 1);
  uint8_t coverage[3];
  glyph_coverage_row(*glyphcache_entry(n), 1, 3, coverage);  // 0x04: bit 5 only
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 3), (std::vector<uint8_t>{0, 0, 0}));
  glyph_coverage_row(*glyphcache_entry(n), 0, 3, coverage);  // 0x01: bit 7 only
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 3), (std::vector<uint8_t>{0, 0, 0}));
  fake_buffer[0] = 0xA0;
  // The entry holds its own copy of the bitmap under the same key; without emptying the cache the
  // lookup would return the old bits.
  glyphcache_free();
  ASSERT_EQ(glyphcache_get(&fake_face, 7, 68), 1);
  // 0xA0 is 10100000 in binary. The leftmost pixel is the highest bit, and a set bit becomes full
  // coverage, 255.
  glyph_coverage_row(*glyphcache_entry(1), 0, 3, coverage);
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + 3), (std::vector<uint8_t>{255, 0, 255}));
}

}  // namespace
