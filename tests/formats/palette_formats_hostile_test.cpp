// Hostile BMP, GIF, PCX and Targa files: every file cut at every byte, sides and counts far beyond
// what the file holds, and LZW data that refers to itself give the format's message or a sound
// image, leave no buffer behind, and never take more memory than the file warrants.
#include <gtest/gtest.h>

#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/hostile_fixture.h"
#include "formats/pcx/pcx_format.h"
#include "formats/tga/tga_format.h"
#include "support/byte_fields.h"

namespace {


// The data offset at byte 10 counts the 14-byte file header, the 40-byte info header and the
// colour table. At 4 bits the table takes 4 << 4 = 64 bytes, so the offset is 118. The height goes
// in as raw bits, which lets 0x80000000 stand for -2^31 rows.
std::string hostile_bmp(uint32_t width, uint32_t height, uint16_t bits, const std::string& tail) {
  const uint32_t table = bits <= 8 ? 4u << bits : 0;
  std::string f = "BM" + le32(0) + le32(0) + le32(54 + table) + le32(40);
  f += le32(width) + le32(height) + le16(1) + le16(bits) + le32(0);
  f += le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
  return f + std::string(table, '\x40') + tail;
}

// The data must bring its own code size byte, sub-blocks and closing zero block; only the trailer
// is added here. The two-colour table makes 0 and 1 the valid pixels, and the control extension
// marks index 1 transparent. Strings with zero bytes inside need their explicit length, or they
// would end at the first zero.
std::string hostile_gif(uint32_t width, uint32_t height, const std::string& data) {
  std::string f = "GIF89a" + le16(width) + le16(height) + "\x80" + std::string("\0\0", 2);
  f += std::string("\x10\x20\x30\x40\x50\x60", 6);
  f += std::string("!\xF9\x04\x01\0\0\x01\0", 8);
  f += "," + le16(0) + le16(0) + le16(width) + le16(height) + std::string(1, '\0');
  return f + data + ";";
}

// The window starts at 0, so its far corner is each side less one. Bytes per line are rounded up
// to even: a width of 3 gives 4.
std::string hostile_pcx(int32_t width, int32_t height, int32_t planes, const std::string& data) {
  std::string h(128, '\0');
  h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
  h.replace(8, 4, le16(uint32_t(width - 1)) + le16(uint32_t(height - 1)));
  h[65] = char(planes);
  h.replace(66, 2, le16(uint32_t(width + (width & 1))));
  return h + data;
}

// The first byte announces a two-byte identifier, the "ID" after the 18-byte header, so a reader
// must skip it to reach the pixels.
std::string hostile_tga(uint32_t width, uint32_t height, int32_t bits, const std::string& data) {
  std::string h = std::string("\x02\0\x02", 3) + std::string(9, '\0');
  h += le16(width) + le16(height) + char(bits) + '\0' + "ID";
  return h + data;
}

struct thostilefile {
  const char* name;
  tplugin_registerproc registration;
  std::string bytes;
};

class PaletteHostile : public CodecTest {
 protected:
  int32_t read_as(const thostilefile& f, const std::string& bytes) {
    use(f.registration);
    write_file_bytes(path("hostile"), bytes);
    const int32_t image = read("hostile");
    *item->cell = nullptr;
    return image;
  }
  static bool check(const thostilefile& f, const std::string& bytes) {
    return check_codec_reader(f.registration, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

std::vector<thostilefile> sound_files() {
  // A 2 x 2 GIF of codes 2 bits wide: clear, 0, 1, 1, 0, end.
  std::vector<uint8_t> codes;
  const uint8_t pixels[4] = {0, 1, 1, 0};
  gif_lzw_encode(pixels, 4, 1, codes);
  // In the three-plane PCX a scan line holds 4 x 3 = 12 bytes: a run of 8, three singles, then a
  // run of 4 of which one byte fits. The second line has only two bytes of data.
  return {
      {"bmp 4-bit", bmp_register, hostile_bmp(3, 2, 4, std::string("\x12\x30\0\0\x21\x00\0\0", 8))},
      {"bmp 24-bit", bmp_register, hostile_bmp(2, 2, 24, std::string(16, '\x33'))},
      {"bmp 32-bit", bmp_register, hostile_bmp(1, 2, 32, std::string(8, '\x77'))},
      {"gif", gif_register, hostile_gif(2, 2, std::string(codes.begin(), codes.end()))},
      {"pcx 3 planes", pcx_register, hostile_pcx(3, 2, 3, std::string("\xc8\x11\x01\x02\x03\xc4\x05\x06\x07", 9))},
      {"pcx palette", pcx_register, hostile_pcx(2, 1, 1, "\x01\x02\x0c" + std::string(768, '\x09'))},
      {"tga 16-bit", tga_register, hostile_tga(2, 2, 16, std::string(8, '\x55'))},
      {"tga 32-bit", tga_register, hostile_tga(1, 2, 32, std::string(8, '\x66'))},
  };
}

TEST_F(PaletteHostile, FilesCutAtEveryByteGiveAMessageOrASoundImage) {
  for (const thostilefile& f : sound_files()) {
    SCOPED_TRACE(f.name);
    // The whole file has to read first, otherwise every cut could be refused for a reason that has
    // nothing to do with the cut.
    ASSERT_NE(read_as(f, f.bytes), 0) << "the whole file reads: " << error();
    ASSERT_TRUE(check(f, f.bytes));
    for (size_t cut = 0; cut < f.bytes.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      const std::string part = f.bytes.substr(0, cut);
      // A cut may still leave enough for an image, so a message is demanded only when none comes
      // back.
      if (read_as(f, part) == 0) {
        EXPECT_FALSE(error().empty());
      }
      EXPECT_TRUE(check(f, part));
    }
  }
}

TEST_F(PaletteHostile, SidesAndCountsBeyondTheFileAreRefusedBeforeAnythingIsMade) {
  const int64_t before = peak_kilobytes();
  struct tcase {
    thostilefile file;
    const char* text;
  };
  // Sides of 16000 pass the size limit, so those cases must fail on the file's length instead. The
  // two replace calls overwrite the BMP's data offset at byte 10 and its info header size at byte
  // 14.
  const tcase cases[] = {
      {{"bmp of 16000 x 16000 in a few bytes", bmp_register, hostile_bmp(16000, 16000, 24, "abc")}, bmp_data_text},
      {{"bmp of 2^31 - 1 rows", bmp_register, hostile_bmp(1, 0x7FFFFFFF, 24, "abc")}, sdk_size_limit_text},
      {{"bmp of -2^31 rows", bmp_register, hostile_bmp(1, 0x80000000, 24, "abc")}, sdk_size_limit_text},
      {{"bmp with its data past 4 GiB", bmp_register,
        hostile_bmp(4, 4, 24, "").replace(10, 4, le32(0xFFFFFFF0)) + std::string(48, 'x')},
       bmp_data_text},
      {{"bmp with an info header of 4 GiB", bmp_register,
        hostile_bmp(4, 4, 24, std::string(48, 'x')).replace(14, 4, le32(0xFFFFFFFF))},
       bmp_format_text},
      {{"gif screen of 65535 x 65535", gif_register, hostile_gif(65535, 65535, "\x02\x01\x44\0")}, sdk_size_limit_text},
      {{"pcx of 16000 x 16000 in a few bytes", pcx_register, hostile_pcx(16000, 16000, 3, "abc")}, pcx_open_text},
      {{"pcx of 32767 x 2", pcx_register, hostile_pcx(32767, 2, 3, "")}, sdk_size_limit_text},
      {{"tga of 16000 x 16000 in a few bytes", tga_register, hostile_tga(16000, 16000, 32, "abc")}, tga_read_text},
      {{"tga of 32767 x 32767", tga_register, hostile_tga(32767, 32767, 24, "abc")}, sdk_size_limit_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.file.name);
    EXPECT_EQ(read_as(c.file, c.file.bytes), 0);
    EXPECT_EQ(error(), c.text);
    EXPECT_TRUE(check(c.file, c.file.bytes));
  }
  // One 16000 x 16000 picture at 4 bytes a pixel would take about 1 GB, far over this 16 MB bound.
  EXPECT_LT(peak_kilobytes() - before, 16 * 1024) << "kilobytes";
}

TEST_F(PaletteHostile, LzwDataThatRefersToItselfEndsWithItsCode) {
  // Codes of 3 bits: clear, then the next free code itself (no string yet), or a code far ahead.
  struct tcase {
    const char* name;
    std::string data;
    const char* text;
  };
  // Codes are packed from the low bit. 0x34 gives 4 (clear), then 6, the first free code after end
  // code 5. 0xCC 0x01 gives 4, 1, 7, while only 6 could be defined next. A code size of 12 would
  // start with 13-bit codes, beyond GIF's 12-bit maximum.
  const tcase cases[] = {
      {"the next free code first", std::string("\x02\x01\x34\0", 4), "Bad First Code"},
      {"a code beyond the table", std::string("\x02\x02\xcc\x01\0", 5), "Bad LZW Code"},
      {"a code size of 12", std::string("\x0c\x01\x00\0", 4), "Bad Symbol Size"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const thostilefile f{c.name, gif_register, hostile_gif(2, 2, c.data)};
    EXPECT_EQ(read_as(f, f.bytes), 0);
    EXPECT_EQ(error(), c.text);
    EXPECT_TRUE(check(f, f.bytes));
  }
}

}  // namespace
