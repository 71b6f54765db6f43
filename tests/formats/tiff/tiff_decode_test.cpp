// TIFF strip decoding and sample conversion: the LZW decoder's codes (a code one above the table,
// Clear, End, a bad code, the end of the data), PackBits runs, the predictor, palette nibbles,
// WhiteIsZero, the float and YCbCr conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/tiff/tiff_format.h"

namespace {

// Codes packed most significant bit first at the widths given.
std::string pack_codes(const std::vector<std::pair<int, int>>& codes) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (auto [code, width] : codes) {
    bits = (bits << width) | uint32_t(code);
    count += width;
    while (count >= 8) {
      out += char(bits >> (count - 8));
      count -= 8;
    }
  }
  if (count) out += char(bits << (8 - count));
  return out;
}

struct tcollected {
  std::vector<std::vector<uint8_t>> rows;
};
void collect(void* context, ttiffrows& rows) {
  static_cast<tcollected*>(context)->rows.emplace_back(rows.strip_row.begin(), rows.strip_row.begin() + rows.row_bytes);
}

ttiffrows rows_of(int64_t row_bytes) {
  ttiffrows r;
  r.row_bytes = row_bytes;
  r.strip_row.assign(size_t(row_bytes) + 1024, 0);
  return r;
}

std::vector<std::vector<uint8_t>> lzw(const std::string& data, int64_t row_bytes) {
  std::string copy = data;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  ttiffrows r = rows_of(row_bytes);
  tcollected out;
  tiff_lzw_strip(f, r, collect, &out);
  std::fclose(f);
  return out.rows;
}

TEST(TiffLzw, CodesDecodeWithTheTableTheyBuild) {
  // Clear, 'a', 'b', 258 ("ab"), 260 (one above the table: "ab" + 'a' = "aba"), End.
  const std::string data = pack_codes({{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {257, 9}});
  EXPECT_EQ(lzw(data, 7), (std::vector<std::vector<uint8_t>>{{'a', 'b', 'a', 'b', 'a', 'b', 'a'}}));
}

TEST(TiffLzw, BadCodesAndTheEndOfTheDataStopTheStrip) {
  // A code two above the table is no code: the rows completed before it stay.
  EXPECT_EQ(lzw(pack_codes({{256, 9}, {'x', 9}, {'y', 9}, {261, 9}, {'z', 9}}), 2),
            (std::vector<std::vector<uint8_t>>{{'x', 'y'}}));
  // No End code: decoding stops with the data.
  EXPECT_EQ(lzw(pack_codes({{256, 9}, {'p', 9}, {'q', 9}, {'r', 9}, {'s', 9}}), 2),
            (std::vector<std::vector<uint8_t>>{{'p', 'q'}, {'r', 's'}}));
  // A first code that is not a byte after Clear.
  EXPECT_TRUE(lzw(pack_codes({{256, 9}, {300, 9}, {'a', 9}}), 1).empty());
}

TEST(TiffLzw, ALongStripWithClearsDecodesCompletely) {
  // 3000 distinct pairs grow the code width to 12 bits; an encoder's Clear before the table fills
  // starts again at 9 bits.
  std::vector<std::pair<int, int>> codes = {{256, 9}};
  std::vector<uint8_t> expected;
  int last = 257, width = 9;
  for (int i = 0; i < 3000; ++i) {
    const int byte = (i * 37) & 255;
    codes.push_back({byte, width});
    expected.push_back(uint8_t(byte));
    if (i > 0) ++last;
    if (last + 1 == 511 || last + 1 == 1023 || last + 1 == 2047) ++width;
  }
  codes.push_back({256, width});
  codes.push_back({'k', 9});
  codes.push_back({257, 9});
  expected.push_back('k');
  const auto rows = lzw(pack_codes(codes), int64_t(expected.size()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], expected);
}

TEST(TiffPackBits, RunsLiteralsAndTheNoOperation) {
  // 2 literals, -128 (nothing), a run of 3, then a literal that crosses the row's end.
  const std::string data = std::string("\x01xy\x80\xFEz\x02" "abc", 11);
  std::string copy = data;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  ttiffrows r = rows_of(6);
  tcollected out;
  EXPECT_EQ(tiff_packbits_strip(f, r, 10, collect, &out), 1);
  std::fclose(f);
  EXPECT_EQ(out.rows, (std::vector<std::vector<uint8_t>>{{'x', 'y', 'z', 'z', 'z', 'a'}}))
      << "bytes past the row's end are dropped";
}

ttiffrows conversion(uint32_t width, uint32_t bits, uint32_t samples, uint32_t photometric, int32_t bpp,
                     const std::vector<uint8_t>& file_row) {
  ttiffrows r = rows_of(tiff_row_bytes(width, bits, samples));
  r.width = width, r.bits = bits, r.samples = samples, r.photometric = photometric, r.bytes_per_pixel = bpp;
  std::copy(file_row.begin(), file_row.end(), r.strip_row.begin());
  r.image_row.assign(size_t(width) * size_t(bpp), 0xEE);
  r.mask_row.assign(width, 0xEE);
  return r;
}

TEST(TiffRows, SampleLayoutsConvert) {
  // A 4-bit palette row: the high nibble first; indices past the map read black.
  ttiffrows p = conversion(3, 4, 1, 3, 4, {0x12, 0x90});
  p.map = {0, 0, 0, 10, 11, 12, 20, 21, 22};
  tiff_convert_row(p);
  EXPECT_EQ(p.image_row, (std::vector<uint8_t>{10, 11, 12, 0, 20, 21, 22, 0, 0, 0, 0, 0}));
  // WhiteIsZero, one bit: set bits are black.
  ttiffrows w = conversion(9, 1, 1, 0, 2, {0xFF, 0x00});
  tiff_convert_row(w);
  EXPECT_EQ(w.image_row, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0}));
  // Predictor on RGB with alpha: constant differences of 1 ramp every sample.
  ttiffrows d = conversion(3, 8, 4, 2, 4, {10, 20, 30, 100, 1, 1, 1, 1, 1, 1, 1, 1});
  d.predictor = true;
  tiff_convert_row(d);
  EXPECT_EQ(d.image_row, (std::vector<uint8_t>{10, 20, 30, 155, 11, 21, 31, 154, 12, 22, 32, 153}));
  // Five samples: RGBA and the mask.
  ttiffrows m = conversion(1, 8, 5, 2, 4, {1, 2, 3, 200, 55});
  tiff_convert_row(m);
  EXPECT_EQ(m.image_row, (std::vector<uint8_t>{1, 2, 3, 55}));
  EXPECT_EQ(m.mask_row, (std::vector<uint8_t>{200}));
  // Sixteen bits big-endian, WhiteIsZero.
  ttiffrows g = conversion(1, 16, 1, 0, 4, {0x12, 0x34});
  g.big_endian = true;
  tiff_convert_row(g);
  EXPECT_EQ(g.image_row, (std::vector<uint8_t>{0xCB, 0xED, 0, 0xEE}));
  // Four sixteen-bit samples, big-endian: RGB with alpha (the transparency 255 minus alpha / 257,
  // the pixel's last byte untouched), and separated ones as CMYK.
  ttiffrows a = conversion(2, 16, 4, 2, 8,
                           {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 1, 0, 2, 0, 3, 0x80, 0x00});
  a.big_endian = true;
  tiff_convert_row(a);
  EXPECT_EQ(a.image_row,
            (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0, 0xEE, 1, 0, 2, 0, 3, 0, 128, 0xEE}));
  ttiffrows k = conversion(1, 16, 4, 5, 16, {0, 1, 0, 2, 0, 3, 0, 4});
  k.big_endian = true;
  tiff_convert_row(k);
  EXPECT_EQ(k.image_row, (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(TiffRows, FloatsAndYCbCr) {
  const float values[] = {-1.0f, 0.0f, 0.25f};
  for (float v : values) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    EXPECT_FLOAT_EQ(tiff_float_sample(b, false), v > 0 ? float(std::pow(double(v), 0.45454545)) : 0.0f);
    const uint8_t be[4] = {b[3], b[2], b[1], b[0]};
    EXPECT_FLOAT_EQ(tiff_float_sample(be, true), tiff_float_sample(b, false));
  }
  uint8_t r, g, b;
  tiff_ycbcr_to_rgb(128, 128, 128, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({128, 128, 128}));
  tiff_ycbcr_to_rgb(76, 85, 255, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({254, 0, 0}));
}

}  // namespace
