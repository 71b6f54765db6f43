// Targa files: netpbm's and ImageMagick's uncompressed files read as ImageMagick reads them
// (turned upright: it keeps a file's row order as an orientation);
// hand-made files show 16-bit fields as v x 8, the descriptor's row order, the skipped colour map
// and the refusals; our 16-, 24- and 32-bit files read back in tgatoppm and ImageMagick.
#include <gtest/gtest.h>

#include "formats/palette_formats_fixture.h"
#include "formats/tga/tga_format.h"
#include "support/byte_fields.h"

namespace {

class TgaFiles : public CodecCase<tga_register, true> {
 protected:
  // choice counts from 1 in the order of the option list: 1 writes 16 bits, 2 writes 24 and 3
  // writes 32.
  bool write_bits(int32_t image, const std::string& name, int32_t choice) {
    return write(image, name, [&](toptionitem* items, int32_t count) {
      ASSERT_EQ(count, 3);
      select(items, 0, choice);
    });
  }
};


// Builds the 18-byte header and the identification field; a colour map and the pixels are for the
// caller to append, in that order. The first byte is the length of id, so id may have at most 255
// characters.
std::string tga_header(int32_t width, int32_t height, int32_t bits, int32_t descriptor = 0, int32_t type = 2,
                       const std::string& id = "", int32_t map_type = 0, int32_t map_length = 0, int32_t map_bits = 0) {
  // The first byte is made a string so that each + appends; adding bare chars would sum them as
  // numbers.
  std::string h = std::string(1, char(id.size())) + char(map_type) + char(type) + le16(0) +
                  le16(uint32_t(map_length)) + char(map_bits) + le16(0) + le16(0);
  return h + le16(uint32_t(width)) + le16(uint32_t(height)) + char(bits) + char(descriptor) + id;
}

TEST_F(TgaFiles, FilesOfOtherProgramsReadAsImageMagickReadsThem) {
  ASSERT_TRUE(have_tool("ppmtotga")) << "netpbm is not installed";
  const std::string source = "convert -size 13x7 gradient:'#ff2000-#0030f0' ";
  struct tcase {
    const char* name;
    std::string command;  // {} the file
    uint32_t bits;
  };
  // The switches ask for uncompressed true colour, because the reader refuses run-length coded
  // files. The third file has an alpha ramp from left to right, so a lost or misplaced alpha byte
  // shows in the comparison.
  const tcase cases[] = {
      {"netpbm.tga", source + "-depth 8 ppm:- | ppmtotga -rgb -norle > {}", 24},
      {"magick24.tga", source + "-compress none -depth 8 {}", 24},
      {"magick32.tga", source + "-alpha set -channel A -fx 'i/w' +channel -compress none -depth 8 {}", 32},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string command = c.command;
    // Replaces one "{}" only, and each command has just one.
    command.replace(command.find("{}"), 2, quoted(path(c.name)));
    run_command(command + " 2>/dev/null");
    const std::string f = read_file_bytes(path(c.name));
    ASSERT_GT(f.size(), 18u);
    EXPECT_EQ(int(f[2]), 2) << "uncompressed true colour";
    EXPECT_EQ(uint8_t(f[16]), c.bits);
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), magick_rgba(path(c.name), "-auto-orient"));
  }
}

TEST_F(TgaFiles, HandMadeFilesShowFieldsOrderAndSkippedParts) {
  struct tcase {
    const char* name;
    std::string bytes;
    std::vector<uint8_t> rgba;
  };
  // 16 bits: red 31, green 1, blue 16, with and without the attribute bit; rows bottom-up.
  const std::string hi = tga_header(2, 1, 16) + le16(31 << 10 | 1 << 5 | 16) + le16(0x8000 | 2 << 10 | 3);
  // Two rows of one pixel, each blue, green, red. With descriptor 0 the first three bytes are the
  // bottom row; with 0x20 they are the top one.
  const std::string two_rows = "\x01\x02\x03\x04\x05\x06";
  // The identification and the 256 x 3 = 768 bytes of colour map lie between header and pixels.
  // Skipping a wrong number of bytes would give letters or 0x7f as colours instead of 3, 2, 1.
  const tcase cases[] = {
      {"16-bit fields", hi, {248, 8, 128, 255, 16, 0, 24, 255}},
      {"15 bits as 16", tga_header(1, 1, 15) + le16(1 << 10 | 2 << 5 | 3), {8, 16, 24, 255}},
      {"rows from the bottom", tga_header(1, 2, 24) + two_rows, {6, 5, 4, 255, 3, 2, 1, 255}},
      {"rows from the top", tga_header(1, 2, 24, 0x20) + two_rows, {3, 2, 1, 255, 6, 5, 4, 255}},
      {"an identification field", tga_header(1, 1, 24, 0, 2, "ABCD") + "\x01\x02\x03", {3, 2, 1, 255}},
      {"a colour map of 24-bit entries",
       tga_header(1, 1, 24, 0, 2, "", 1, 256, 24) + std::string(768, '\x7f') + "\x01\x02\x03", {3, 2, 1, 255}},
      {"32 bits with alpha", tga_header(2, 1, 32) + std::string("\x01\x02\x03\xff\x04\x05\x06\x00", 8),
       {3, 2, 1, 255, 6, 5, 4, 0}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("hand.tga"), c.bytes);
    const int32_t image = read("hand.tga");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), c.rgba);
  }
}

TEST_F(TgaFiles, OtherFilesAreRefusedWithTheirMessages) {
  struct tcase {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const std::string pixel = "\x01\x02\x03";
  // A width of -2 is stored as 65534. It gets the read message and not the size limit's, so sides
  // count as signed 16-bit numbers. The last map claims 30000 x 4 = 120000 bytes in a file that
  // has 3 after its header, so the skip itself has to notice the end.
  const tcase cases[] = {
      {"run-length coded", tga_header(1, 1, 24, 0, 10) + pixel, tga_type_text},
      {"colour-mapped", tga_header(1, 1, 8, 0, 1, "", 1, 2, 24) + std::string(7, '\0'), tga_type_text},
      {"8 bits", tga_header(1, 1, 8) + pixel, tga_depth_text},
      {"two bytes only", std::string("\0\0", 2), tga_read_text},
      {"a short header", tga_header(1, 1, 24).substr(0, 12), tga_read_text},
      {"a negative width", tga_header(-2, 1, 24) + pixel, tga_read_text},
      {"a height of 0", tga_header(1, 0, 24) + pixel, tga_read_text},
      {"a side beyond the limit", tga_header(16001, 1, 24) + pixel, sdk_size_limit_text},
      {"rows missing", tga_header(2, 2, 24) + pixel, tga_read_text},
      {"a colour map past the end", tga_header(1, 1, 24, 0, 2, "", 1, 30000, 32) + pixel, tga_read_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("bad.tga"), c.bytes);
    EXPECT_EQ(read("bad.tga"), 0);
    EXPECT_EQ(error(), c.text);
  }
}

TEST_F(TgaFiles, OurFilesReadBackInOtherPrograms) {
  ASSERT_TRUE(have_tool("tgatoppm")) << "netpbm is not installed";
  single(pcmd_options, 0);
  ASSERT_EQ(api.option_count, 3);
  const char* labels[3] = {"HiColor", "RGB 8-bit", "RGB 8-bit+Alpha"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(api.options[i].name.str(), labels[i]);
    EXPECT_EQ(api.options[i].value_count, 4);
    EXPECT_EQ(api.options[i].values[0], i + 1);
    EXPECT_EQ(api.options[i].values[2], 2);
  }
  std::vector<uint8_t> picture = photo_rgba(19, 6, 8);
  // Gives the alpha bytes changing values, 15, 35, 55 and so on, wrapping at 256, so that the
  // 32-bit file cannot match with a constant alpha.
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = uint8_t(i * 5);
  const int32_t image = image_of(19, 6, picture);
  // Marks the image as changed; a successful write must set this back to 0.
  image_table[image].modified = -1;
  ASSERT_TRUE(write_bits(image, "t24.tga", 2)) << error();
  EXPECT_EQ(image_table[image].modified, 0);
  ASSERT_TRUE(write_bits(image, "t32.tga", 3)) << error();
  ASSERT_TRUE(write_bits(image, "t16.tga", 1)) << error();
  // Rows of 19 x 3 = 57 bytes are odd and still get no padding, so the file is 18 + 342 = 360
  // bytes.
  EXPECT_EQ(read_file_bytes(path("t24.tga")).size(), 18u + 19 * 6 * 3);
  EXPECT_EQ(rgb_of(magick_rgba(path("t24.tga"), "-auto-orient")), rgb_of(picture));
  EXPECT_EQ(netpbm("tgatoppm " + quoted(path("t24.tga"))).samples, rgb_of(picture));
  EXPECT_EQ(magick_rgba(path("t32.tga"), "-auto-orient"), picture);
  EXPECT_EQ(netpbm("tgatoppm " + quoted(path("t32.tga"))).samples, rgb_of(picture));
  // 16 bits keep the top five bits of each channel.
  std::vector<uint8_t> five;
  for (uint8_t c : rgb_of(picture)) five.push_back(uint8_t(c >> 3));
  std::vector<uint8_t> from_magick, from_netpbm;
  // Scales 0 to 255 back to 0 to 31 with rounding. ImageMagick spreads five bits over the full
  // range, so 16 becomes about 132, and (132 x 62 + 255) / 510 is 16 again. A plain shift would
  // not suit every way of spreading.
  for (uint8_t v : rgb_of(magick_rgba(path("t16.tga"), "-auto-orient"))) from_magick.push_back(uint8_t((v * 62 + 255) / 510));
  const tpnm p = netpbm("tgatoppm " + quoted(path("t16.tga")));
  // The same rounding for whatever maximum netpbm reports: at a maximum of 31 it leaves the value
  // as it is.
  for (uint8_t v : p.samples) from_netpbm.push_back(uint8_t((v * 62 + p.maxval) / (2 * p.maxval)));
  EXPECT_EQ(from_magick, five);
  EXPECT_EQ(from_netpbm, five);
  const int32_t back = read("t16.tga");
  ASSERT_NE(back, 0) << error();
  std::vector<uint8_t> eight;
  // Our own reader multiplies by 8 and does not stretch the range, so a channel of 255 is stored
  // as 31 and comes back as 248, not 255.
  for (uint8_t c : five) eight.push_back(uint8_t(c * 8));
  EXPECT_EQ(rgb_of(layer_rgba(back)), eight);
}

}  // namespace
