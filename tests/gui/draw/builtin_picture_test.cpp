// The built-in pictures read from their stored form: colour codes to screen pixels, the key
// colour, other kinds left unconverted and stored data that is cut short refused; and the header
// band of the question boxes.
#include <gtest/gtest.h>

#include <string>

#include "gui/draw/builtin_picture.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/dialog_header.h"
#include "gui/windows/window_fixture.h"

namespace {

using BuiltinPicture = WindowDesktop;

// Builds the stored form the loader reads: three fixed bytes, width and height as two bytes each
// with the low byte first, one byte of kind and four bytes of key, so the codes start at byte 12.
// A width of 2 is stored as 02 00.
std::string stored_picture(int width, int height, int kind, int key, const std::string& codes) {
  std::string s = "\x58\x49\x1A";
  s += char(width & 0xFF), s += char(width >> 8), s += char(height & 0xFF), s += char(height >> 8);
  s += char(kind);
  for (int i = 0; i < 4; ++i) s += char((key >> (8 * i)) & 0xFF);
  return s + codes;
}

uint32_t pixel_of(const timagebuffer* b, int x, int y) {
  // memcpy reads the pixel without needing the address to be aligned; the mask then drops the top
  // byte, so a comparison sees the colour only. b->width serves as the row length, so rows are
  // taken to follow one another without padding.
  uint32_t v;
  std::memcpy(&v, b->pixels() + (size_t(y) * b->width + x) * 4, 4);
  return v & 0xFFFFFF;
}

TEST_F(BuiltinPicture, CodesBecomeScreenPixelsAndTheKeyColourIsSet) {
  // Codes 0 (63, 63, 63), 63 (white), 1 (red one step up), 0x30 (blue at full level).
  const std::string data = stored_picture(2, 2, 8, 0x30, std::string("\x00\x3F\x01\x30", 4));
  timagebuffer* b = nullptr;
  // Cleared first, so that the value found after the load must have come from it: the key is
  // stored as code 0x30 and has to arrive as that code's screen colour.
  picture_key_color = 0;
  EXPECT_EQ(load_builtin_picture(reinterpret_cast<const uint8_t*>(data.data()), data.size(), b), 8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 2);
  EXPECT_EQ(b->height, 2);
  EXPECT_EQ(pixel_of(b, 0, 0), 0x3F3F3Fu);
  EXPECT_EQ(pixel_of(b, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel_of(b, 0, 1), 0x7F3F3Fu);
  EXPECT_EQ(pixel_of(b, 1, 1), 0x3F3FFFu);
  EXPECT_EQ(uint32_t(picture_key_color), 0x3F3FFFu);
  free_image_buffer(b);
  for (int code = 0; code < 64; ++code) EXPECT_NE(builtin_code_color(code), 0) << "never pure black";
}

TEST_F(BuiltinPicture, OtherKindsAndShortDataGiveNoPicture) {
  struct tcase {
    const char* what;
    std::string data;
    int32_t kind;
  };
  const tcase cases[] = {
      {"kind 7 is not converted", stored_picture(2, 2, 7, 0, "abcd"), 7},
      {"pixels missing", stored_picture(2, 2, 8, 0, "abc"), 0},
      {"header cut short", std::string("\x58\x49\x1A\x02\x00", 5), 0},
      {"no pixels at all", stored_picture(0, 5, 8, 0, ""), 0},
  };
  for (const tcase& c : cases) {
    // A junk pointer shows that the loader overwrites b on these paths as well, even for kind 7,
    // where it returns a non-zero kind but no buffer.
    timagebuffer* b = reinterpret_cast<timagebuffer*>(1);
    EXPECT_EQ(load_builtin_picture(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), b), c.kind) << c.what;
    EXPECT_EQ(b, nullptr) << c.what;
  }
}

TEST_F(BuiltinPicture, DialogHeaderLightensItsBandAndDotsItsBottomRow) {
  fill_rect(0, 0, 639, 479, pack_color(100, 100, 100));
  draw_dialog_header(10, 10, 40, 20);
  // 100 + 16 = 116 = 0x74. Row 20 still belongs to the band, while row 21 keeps 100 = 0x64.
  EXPECT_EQ(pixel_at(15, 12), 0x747474u) << "lightened by 16";
  EXPECT_EQ(pixel_at(10, 20), 0xA0A0A0u) << "a grey point every third pixel on the bottom row";
  EXPECT_EQ(pixel_at(13, 20), 0xA0A0A0u);
  EXPECT_EQ(pixel_at(11, 20), 0x747474u);
  EXPECT_EQ(pixel_at(15, 21), 0x646464u) << "nothing below the band";
}

}  // namespace
