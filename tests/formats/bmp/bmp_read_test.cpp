// Reading Windows bitmaps: files netpbm and ImageMagick write in every depth and header form the
// reader takes (OS/2 headers too) read to the pixels ImageMagick reads from them; hand-made files
// show the top-down rows, the 5-6-5 masks, the resolution, the short OS/2 headers and the refusals
// with their messages.
#include <gtest/gtest.h>

#include <utility>

#include "formats/bmp/bmp_format.h"
#include "formats/palette_formats_fixture.h"
#include "support/byte_fields.h"

namespace {

class BmpRead : public CodecCase<bmp_register, true> {
 protected:
  static constexpr const char* source = "convert -size 13x7 gradient:'#ff2000-#0030f0' ";
  std::string make(const std::string& name, const std::string& tail) {
    const std::string file = path(name);
    run_command(std::string(source) + tail + " 2>/dev/null");
    return file;
  }
};


// A bitmap with a 40-byte info header: the fields given, then the palette or masks and the rows.
std::string bmp_file(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const std::string& extra,
                     const std::string& rows, uint32_t per_metre = 0) {
  const uint32_t offset = uint32_t(54 + extra.size());
  std::string f = "BM" + le32(uint32_t(offset + rows.size())) + le32(0) + le32(offset) + le32(40);
  f += le32(uint32_t(width)) + le32(uint32_t(height)) + le16(1) + le16(bits) + le32(compression);
  f += le32(uint32_t(rows.size())) + le32(per_metre) + le32(per_metre) + le32(0) + le32(0);
  return f + extra + rows;
}

TEST_F(BmpRead, FilesOfOtherProgramsReadAsImageMagickReadsThem) {
  ASSERT_TRUE(have_tool("ppmtobmp")) << "netpbm is not installed";
  struct tcase {
    const char* name;
    std::string tail;  // after the source picture; {} the file
    uint32_t info_size;
    uint32_t bits;
  };
  const std::string ppm = "-depth 8 ppm:- | ";
  const std::string alpha = "-alpha set -channel A -fx 'i/w' +channel ";
  const tcase cases[] = {
      {"netpbm4.bmp", "-colors 12 " + ppm + "ppmtobmp -bpp 4 > {}", 40, 4},
      {"netpbm8.bmp", "-colors 200 " + ppm + "ppmtobmp -bpp 8 > {}", 40, 8},
      {"netpbm24.bmp", ppm + "ppmtobmp -bpp 24 > {}", 40, 24},
      {"bmp3.bmp", "-depth 8 BMP3:{}", 40, 24},
      {"default.bmp", "-depth 8 {}", 124, 24},
      {"rgb555.bmp", "-define bmp:subtype=RGB555 {}", 124, 16},
      {"rgb565.bmp", "-define bmp:subtype=RGB565 {}", 124, 16},
      {"alpha32.bmp", alpha + "{}", 124, 32},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tail = c.tail;
    tail.replace(tail.find("{}"), 2, quoted(path(c.name)));
    make(c.name, tail);
    const std::string bytes = read_file_bytes(path(c.name));
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(file_le32(bytes, 14), c.info_size);
    EXPECT_EQ(file_le16(bytes, 28), c.bits);
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].width, 13);
    EXPECT_EQ(image_table[image].height, 7);
    // ImageMagick widens 5- and 6-bit fields by repeating their top bits; ours is the field's
    // share of the full range, round(v x 255 / max), from the same field values.
    std::vector<uint8_t> expected = magick_rgba(path(c.name));
    if (c.bits == 16) {
      const bool six = std::string(c.name) == "rgb565.bmp";
      for (size_t i = 0; i < expected.size(); ++i) {
        if (i % 4 == 3) continue;
        const int32_t bits = six && i % 4 == 1 ? 6 : 5, max = (1 << bits) - 1;
        const int32_t v = expected[i] >> (8 - bits);
        expected[i] = uint8_t((v * 510 + max) / (2 * max));
      }
    }
    EXPECT_EQ(layer_rgba(image), expected);
  }
}

// A bitmap with an OS/2 info header of `info` bytes: the core header's 16-bit fields for 12, else
// the 40-byte fields cut at the header's end; then the palette and the rows.
std::string os2_file(uint32_t info, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                     const std::string& palette, const std::string& rows) {
  const uint32_t offset = 14 + info + uint32_t(palette.size());
  std::string header;
  if (info == 12) {
    header = le16(uint32_t(width)) + le16(uint32_t(height)) + le16(1) + le16(bits);
  } else {
    header = le32(uint32_t(width)) + le32(uint32_t(height)) + le16(1) + le16(bits) + le32(compression) +
             le32(uint32_t(rows.size())) + le32(3937) + le32(3937) + std::string(info, '\0');
    header.resize(info - 4);
  }
  return "BM" + le32(uint32_t(offset + rows.size())) + le32(0) + le32(offset) + le32(info) + header + palette + rows;
}

TEST_F(BmpRead, OsTwoHeadersReadAsTheirOwnLayout) {
  // netpbm's and ImageMagick's OS/2 1.x files (12-byte header, 3-byte palette entries).
  ASSERT_TRUE(have_tool("ppmtobmp")) << "netpbm is not installed";
  const std::string ppm = "-depth 8 ppm:- | ";
  const std::pair<const char*, std::string> made[] = {
      {"os2_4.bmp", "-colors 12 " + ppm + "ppmtobmp -os2 -bpp 4 > {}"},
      {"os2_8.bmp", "-colors 200 " + ppm + "ppmtobmp -os2 -bpp 8 > {}"},
      {"os2_24.bmp", ppm + "ppmtobmp -os2 -bpp 24 > {}"},
      {"bmp2.bmp", "-depth 8 BMP2:{}"},
  };
  for (const auto& [name, command] : made) {
    SCOPED_TRACE(name);
    std::string tail = command;
    tail.replace(tail.find("{}"), 2, quoted(path(name)));
    make(name, tail);
    ASSERT_EQ(file_le32(read_file_bytes(path(name)), 14), 12u);
    const int32_t image = read(name);
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].width, 13);
    EXPECT_EQ(image_table[image].height, 7);
    EXPECT_EQ(layer_rgba(image), magick_rgba(path(name)));
  }
  // OS/2 2.x headers of 16 and 24 bytes: the fields they lack read as zero (no compression, no
  // resolution); an 8-bit palette of 4-byte entries follows the header.
  const std::string red_blue = std::string("\0\0\xff\xff\0\0\0\0", 8);  // two 24-bit pixels and padding
  write_file_bytes(path("os2_16.bmp"), os2_file(16, 2, 1, 24, 0, "", red_blue));
  const std::string palette = std::string("\x10\x20\x30\0\x40\x50\x60\0", 8) + std::string(254 * 4, '\0');
  write_file_bytes(path("os2_24h.bmp"), os2_file(24, 3, 1, 8, 0, palette, std::string("\1\0\1\0", 4)));
  const int32_t a = read("os2_16.bmp");
  ASSERT_NE(a, 0) << error();
  EXPECT_EQ(layer_rgba(a), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
  const int32_t b = read("os2_24h.bmp");
  ASSERT_NE(b, 0) << error();
  EXPECT_EQ(layer_rgba(b), (std::vector<uint8_t>{0x60, 0x50, 0x40, 255, 0x30, 0x20, 0x10, 255, 0x60, 0x50, 0x40, 255}));
}

TEST_F(BmpRead, SixteenBitFieldsScaleToTheFullRange) {
  // 5-5-5 without masks and 5-6-5 through compression 3: every level of a channel along a row.
  std::string rows555, rows565;
  for (uint32_t v = 0; v < 32; ++v) rows555 += le16(v << 10 | v << 5 | v);
  for (uint32_t v = 0; v < 32; ++v) rows565 += le16(v << 11 | (2 * v + 1) << 5 | v);
  const std::string masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
  write_file_bytes(path("555.bmp"), bmp_file(32, 1, 16, 0, "", rows555));
  write_file_bytes(path("565.bmp"), bmp_file(32, 1, 16, 3, masks, rows565));
  const int32_t a = read("555.bmp");
  ASSERT_NE(a, 0) << error();
  const int32_t b = read("565.bmp");
  ASSERT_NE(b, 0) << error();
  const std::vector<uint8_t> p555 = layer_rgba(a), p565 = layer_rgba(b);
  for (uint32_t v = 0; v < 32; ++v) {
    const uint8_t five = uint8_t((v * 510 + 31) / 62), six = uint8_t(((2 * v + 1) * 510 + 63) / 126);
    EXPECT_EQ(p555[4 * v], five) << v;
    EXPECT_EQ(p555[4 * v + 1], five) << v;
    EXPECT_EQ(p555[4 * v + 3], 255) << v;
    EXPECT_EQ(p565[4 * v], five) << v;
    EXPECT_EQ(p565[4 * v + 1], six) << v;
    EXPECT_EQ(p565[4 * v + 2], five) << v;
  }
  EXPECT_EQ(p555[4 * 31], 255);
  EXPECT_EQ(p555[4 * 15], 123) << "round(15 x 255 / 31) = round(123.39)";
}

TEST_F(BmpRead, RowsRunUpOrDownByTheHeightsSignAndResolutionFollowsTheFile) {
  // Two rows of two 24-bit pixels (padded to 8 bytes): the first stored row is red, the second blue.
  const std::string rows = std::string("\0\0\xff\0\0\xff\0\0", 8) + std::string("\xff\0\0\xff\0\0\0\0", 8);
  write_file_bytes(path("up.bmp"), bmp_file(2, 2, 24, 0, "", rows, 2835));
  write_file_bytes(path("down.bmp"), bmp_file(2, -2, 24, 0, "", rows, 3937));
  const int32_t up = read("up.bmp");
  ASSERT_NE(up, 0) << error();
  EXPECT_EQ(layer_rgba(up), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
  EXPECT_EQ(image_table[up].horizontal_resolution, 72.0f);
  const int32_t down = read("down.bmp");
  ASSERT_NE(down, 0) << error();
  EXPECT_EQ(layer_rgba(down), (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}));
  EXPECT_EQ(image_table[down].horizontal_resolution, 100.0f);
  // 32 bits: alpha 0 is a wholly transparent pixel.
  write_file_bytes(path("a.bmp"), bmp_file(2, 1, 32, 0, "", std::string("\x01\x02\x03\x00\x04\x05\x06\xff", 8)));
  const int32_t a = read("a.bmp");
  ASSERT_NE(a, 0) << error();
  EXPECT_EQ(layer_bytes(a), (std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 0}));
}

TEST_F(BmpRead, UnsupportedFilesAreRefusedWithTheirMessage) {
  const std::string row = std::string(4, '\0');
  struct tcase {
    std::string bytes;
    std::string text;
  };
  const tcase cases[] = {
      {bmp_file(1, 1, 1, 0, std::string(8, '\0'), row),
       "There are only 4,8,15,16,24,32 bit colors supported in BMP format (1)."},
      {bmp_file(1, 1, 8, 1, std::string(1024, '\0'), row), "Unknown BMP compression type (1), cannot continue."},
      {bmp_file(1, 1, 4, 2, std::string(64, '\0'), row), "Unknown BMP compression type (2), cannot continue."},
      {"XX" + bmp_file(1, 1, 24, 0, "", row).substr(2), bmp_signature_text},
      {bmp_file(1, 1, 24, 0, "", row).substr(0, 30), bmp_open_text},
      {bmp_file(20000, 1, 24, 0, "", row), sdk_size_limit_text},
      {bmp_file(4, 4, 24, 0, "", row), bmp_data_text},
      // OS/2 headers: the depth and compression of their own fields, never bytes of the palette or
      // pixels behind a short header.
      {os2_file(12, 1, 1, 1, 0, std::string(6, '\xff'), row), "There are only 4,8,15,16,24,32 bit colors supported in BMP format (1)."},
      {os2_file(12, 1, 1, 24, 0, "", std::string("\x0f\x0b\x0b\x02", 4)), ""},
      {os2_file(20, 1, 1, 24, 4, "", row), "Unknown BMP compression type (4), cannot continue."},
      {os2_file(64, 1, 1, 16, 3, "", row), "Unknown BMP compression type (3), cannot continue."},
      {"BM" + le32(30) + le32(0) + le32(22) + le32(8) + le16(1) + le16(1) + le16(1) + le16(24) + row,
       "Unsupported BMP header of 8 bytes, cannot continue."},
      {"BM" + le32(40) + le32(0) + le32(28) + le32(14) + std::string(10, '\1') + row,
       "Unsupported BMP header of 14 bytes, cannot continue."},
  };
  for (const tcase& c : cases) {
    write_file_bytes(path("bad.bmp"), c.bytes);
    if (c.text.empty()) {
      EXPECT_NE(read("bad.bmp"), 0) << "a 24-bit pixel of an OS/2 file: " << error();
      continue;
    }
    EXPECT_EQ(read("bad.bmp"), 0) << c.text;
    EXPECT_EQ(error(), c.text);
  }
}

}  // namespace
