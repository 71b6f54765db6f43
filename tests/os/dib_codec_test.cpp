// The shared DIB reader over every header the clipboard, the BMP plug-in and the icon reader hand
// it: each depth and row order, the colour table, bit fields, longer headers, and blocks cut short
// or naming what cannot be read, refused with their fault and nothing read past the bytes given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os/bytes.h"
#include "os/dib_codec.h"

namespace {

using tdibbytes = std::vector<uint8_t>;

// Builds device-independent bitmap blocks in memory and compares what the shared reader makes of
// them with known bytes. A tdibblock describes one block, by default a plain 2 x 2 picture of 24
// bits; dib_block lays it out as header, middle and rows, and dib_picture plans and decodes it
// into one buffer. The cases of dib_cases take this whole path, while the blocks to be refused
// stop at the plan. Rows of 1 and 4 bits go straight to dib_decode_row.
struct tdibblock {
  int32_t width = 2, height = 2;
  uint16_t bits = 24, planes = 1;
  uint32_t compression = dib_plain, colors_used = 0, header_size = 40;
  tdibbytes middle = {};  // table or masks
  tdibbytes rows = {};
};

tdibbytes dib_block(const tdibblock& d) {
  // The header starts as zeros, so fields not set below, such as the image size at offset 20,
  // reach the reader as 0. The writes go as far as offset 35, so header_size must be at least 36.
  tdibbytes b(d.header_size, 0);
  put_le32(b.data(), d.header_size);
  put_le32(b.data() + 4, uint32_t(d.width));
  put_le32(b.data() + 8, uint32_t(d.height));
  put_le16(b.data() + 12, d.planes);
  put_le16(b.data() + 14, d.bits);
  put_le32(b.data() + 16, d.compression);
  put_le32(b.data() + 32, d.colors_used);
  // Bit fields of a longer header lie inside it, right after the first 40 bytes.
  if (d.compression == dib_bit_fields && d.header_size > 40)
    for (size_t i = 0; i < d.middle.size() && 40 + i < b.size(); ++i) b[40 + i] = d.middle[i];
  b.insert(b.end(), d.middle.begin(), d.middle.end());
  b.insert(b.end(), d.rows.begin(), d.rows.end());
  return b;
}

// The whole picture as R, G, B, T in picture order (top row first).
tdibbytes dib_picture(const tdibbytes& block, bool opacity) {
  tdibplan plan;
  EXPECT_EQ(dib_plan_packed(block.data(), block.size(), plan), dib_fine);
  tdibbytes out(size_t(plan.width) * size_t(plan.height) * 4);
  // r counts rows as stored, and dib_destination_row gives their place in the picture: in a
  // bottom-up block of two rows, stored row 0 is picture row 1 and lands at byte 1 * 2 * 4 = 8.
  for (int32_t r = 0; r < plan.height; ++r)
    dib_row(plan, block.data(), r, opacity, out.data() + size_t(dib_destination_row(plan, r)) * size_t(plan.width) * 4);
  return out;
}

struct tdibcase {
  const char* name;
  tdibblock block;
  bool opacity;
  // The fourth byte of a pixel is transparency, the opposite of the stored opacity: 128 becomes
  // 255 - 128 = 127. With opacity false it is 0 whatever the block holds.
  tdibbytes picture;  // 2 x 2, top row first
};

// Rows of two pixels padded to four bytes where the depth needs it.
const std::vector<tdibcase>& dib_cases() {
  // Plain colours are stored blue first, so 1, 2, 3 comes out as 3, 2, 1. Narrow channels are
  // spread to the full range: 0x4210 holds 16 in each 5-bit channel, which gives 132, and 0x0020
  // holds 1 in the 6-bit green, which gives 4.
  static const std::vector<tdibcase> cases = {
      {"24 bits bottom-up", {.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}}, false,
       {9, 8, 7, 0, 12, 11, 10, 0, 3, 2, 1, 0, 6, 5, 4, 0}},
      {"24 bits top-down", {.height = -2, .rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}}, false,
       {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 0}},
      {"32 bits with opacity", {.height = -2, .bits = 32, .rows = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 0, 0, 0, 55}},
       true, {3, 2, 1, 0, 6, 5, 4, 255, 9, 8, 7, 127, 0, 0, 0, 200}},
      {"32 bits opaque", {.height = -2, .bits = 32, .rows = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 0, 0, 0, 55}},
       false, {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 0, 0, 0, 0}},
      {"32-bit bit fields",
       {.height = -2, .bits = 32, .compression = dib_bit_fields,
        .middle = {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0},  // red high byte, green, blue
        .rows = {0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 1, 2, 3, 4}},
       false, {10, 0, 0, 0, 0, 20, 0, 0, 0, 0, 30, 0, 4, 3, 2, 0}},
      {"16 bits plain 5-5-5", {.height = -2, .bits = 16, .rows = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42}},
       false, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 132, 132, 132, 0}},
      {"16-bit bit fields 5-6-5",
       {.height = -2, .bits = 16, .compression = dib_bit_fields,
        .middle = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
        .rows = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x20, 0x00}},
       false, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 4, 0, 0}},
      {"8-bit palette, an index past the table black",
       {.height = -2, .bits = 8, .colors_used = 2, .middle = {1, 2, 3, 0, 4, 5, 6, 0}, .rows = {0, 1, 0, 0, 1, 2, 0, 0}},
       false, {3, 2, 1, 0, 6, 5, 4, 0, 6, 5, 4, 0, 0, 0, 0, 0}},
      {"108-byte header, table after it",
       {.height = -2, .bits = 8, .colors_used = 1, .header_size = 108, .middle = {9, 8, 7, 0}, .rows = {0, 0, 0, 0, 0, 0, 0, 0}},
       false, {7, 8, 9, 0, 7, 8, 9, 0, 7, 8, 9, 0, 7, 8, 9, 0}},
  };
  return cases;
}

TEST(DibCodec, EveryHeaderVariantDecodesToItsPixels) {
  for (const tdibcase& c : dib_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dib_picture(dib_block(c.block), c.opacity), c.picture);
  }
}

TEST(DibCodec, RowsOfOneAndFourBitsGoThroughTheTable) {
  // Entries are blue, green, red and a spare byte, so entry 2 has red 3. 0xA0 starts with the bits
  // 1, 0, 1, 0; 0x12, 0x50 are the indices 1, 2, 5, 0, and 5 lies past the three entries and gives
  // 0.
  const uint8_t table[] = {0, 0, 0, 0, 255, 255, 255, 0, 1, 2, 3, 0};
  struct {
    int32_t bits;
    tdibbytes row;
    std::vector<uint8_t> reds;
  } rows[] = {{1, {0xA0}, {255, 0, 255, 0}}, {4, {0x12, 0x50}, {255, 3, 0, 0}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bits);
    tdibpixels pixels;
    pixels.bits = r.bits;
    pixels.table = table;
    pixels.table_entries = 3;
    tdibbytes out(r.reds.size() * 4);
    dib_decode_row(pixels, r.row.data(), int32_t(r.reds.size()), false, out.data());
    for (size_t x = 0; x < r.reds.size(); ++x) EXPECT_EQ(out[4 * x], r.reds[x]) << "pixel " << x;
  }
  // Strides round up to four bytes: 33 pixels of 1 bit need 5 bytes and take 8, 3 pixels of 24
  // bits need 9 and take 12.
  EXPECT_EQ(dib_stride(2, 1), 4u);
  EXPECT_EQ(dib_stride(33, 1), 8u);
  EXPECT_EQ(dib_stride(3, 24), 12u);
}

TEST(DibCodec, BadOrTruncatedBlocksAreRefusedWithTheirFault) {
  const tdibblock good{.rows = tdibbytes(16, 0)};
  // A 40-byte header and two rows of 8 bytes make 56 bytes; losing even the last padding byte
  // counts as cut short.
  const tdibbytes whole = dib_block(good);
  // The good block with another size in its header's first field.
  const auto header_size_field = [&](uint32_t size) {
    tdibbytes b = whole;
    put_le32(b.data(), size);
    return b;
  };
  // The blocks with 16001 rows and 257 colours carry no rows or table, yet expect their own fault
  // and not dib_short: these limits have to be checked before the length.
  struct {
    const char* name;
    tdibbytes block;
    tdibfault fault;
  } cases[] = {
      {"the block the others spoil", whole, dib_fine},
      {"nothing", {}, dib_short},
      {"a header cut at 39 bytes", tdibbytes(whole.begin(), whole.begin() + 39), dib_short},
      {"rows cut short", tdibbytes(whole.begin(), whole.end() - 1), dib_short},
      {"a header longer than the block", header_size_field(1000), dib_short},
      {"a header shorter than 40 bytes", header_size_field(12), dib_short},
      {"width 0", dib_block({.width = 0, .rows = tdibbytes(16, 0)}), dib_bad_size},
      {"16001 rows", dib_block({.height = 16001}), dib_bad_size},
      {"run-length compression", dib_block({.compression = 1, .rows = tdibbytes(16, 0)}), dib_bad_compression},
      {"4 bits", dib_block({.bits = 4, .rows = tdibbytes(16, 0)}), dib_bad_depth},
      {"two planes", dib_block({.planes = 2, .rows = tdibbytes(16, 0)}), dib_bad_depth},
      {"257 colours", dib_block({.bits = 8, .colors_used = 257}), dib_bad_colors},
      {"a table cut short", dib_block({.bits = 8, .colors_used = 4, .middle = tdibbytes(12, 0)}), dib_short},
      {"masks cut short", dib_block({.bits = 32, .compression = dib_bit_fields, .middle = tdibbytes(8, 0)}), dib_short},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tdibplan plan;
    EXPECT_EQ(dib_plan_packed(c.block.empty() ? nullptr : c.block.data(), c.block.size(), plan), c.fault);
  }
  tdibheader h;
  // A null pointer is refused although the length given would hold a header.
  EXPECT_EQ(dib_read_header(nullptr, 40, h), dib_short);
}

}  // namespace
