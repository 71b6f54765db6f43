// Photo CD image packs and ColoRIX images, both made by python3: the levels a file's length
// counts, where each level is read, the colour conversion, and the ColoRIX palette, refusals and
// cut files.
#include <gtest/gtest.h>

#include "formats/small/small_fixture.h"

namespace {

using PhotoCdColorix = SmallCase;

// A Photo CD file of the length, 0x80 everywhere but at the true places of the levels it holds,
// whose row pairs are a black row (Y 0) over a white one (Y 255), C1 156, C2 137.
std::string pcd_script(int64_t length) {
  return "length = " + std::to_string(length) +
         "\ndata = bytearray(b'\\x80' * length)\n"
         "w, h, at = 192, 128, 8192\n"
         "while at + (h // 2) * w * 3 <= length:\n"
         "    pair = b'\\x00' * w + b'\\xff' * w + bytes([156]) * (w // 2) + bytes([137]) * (w // 2)\n"
         "    data[at:at + (h // 2) * w * 3] = pair * (h // 2)\n"
         "    at += (h // 2) * w * 3 + 2048\n"
         "    w, h = w * 2, h * 2\n"
         "out.write(bytes(data))";
}

TEST_F(PhotoCdColorix, PhotoCdLevelsCountedByLengthAndReadAtTheirPlaces) {
  struct tcase {
    int64_t length;
    int32_t width, height;
  };
  const tcase cases[] = {{45055, 96, 64}, {45056, 192, 128}, {786432, 384, 256}, {4000000, 768, 512}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.length);
    python(pcd_script(c.length), "a.pcd");
    const int32_t image = read_with(pcd_register, "a.pcd");
    ASSERT_NE(image, 0) << error();
    EXPECT_TRUE(error().empty());
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    const std::vector<uint8_t> rgba = layer_rgba(image);
    std::vector<uint8_t> expected(rgba.size());
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        uint8_t* p = &expected[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
        // No level: fully transparent; otherwise even rows black, odd rows white.
        const uint8_t v = y % 2 ? 255 : 0;
        p[0] = p[1] = p[2] = c.length < 45056 ? 0 : v;
        p[3] = c.length < 45056 ? 0 : 255;
      }
    EXPECT_EQ(c.length < 45056 ? visible(rgba) : rgba, expected);
    release_image_slot(image);
  }
}

TEST_F(PhotoCdColorix, PhotoCdChromaIsSharedByTwoPixels) {
  // Level 1 only: Y 100 throughout, chroma sample 0 of C1 200 and C2 137, the rest neutral.
  python("w = 192\npair = bytes([100]) * (2 * w) + bytes([200]) + bytes([156]) * (w // 2 - 1) + bytes([137]) * (w // 2)\n"
         "out.write(b'\\0' * 8192 + pair * 64)", "c.pcd");
  const int32_t image = read_with(pcd_register, "c.pcd");
  ASSERT_NE(image, 0) << error();
  const std::vector<uint8_t> rgba = layer_rgba(image);
  // 1.4074879884719849 x 100 = 140.7; blue adds 2.0360448360443115 x 44 = 89.6; green takes 17.4.
  const std::vector<uint8_t> tinted = {141, 123, 230, 255}, neutral = {141, 141, 141, 255};
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 8), (std::vector<uint8_t>{141, 123, 230, 255, 141, 123, 230, 255}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 8, rgba.begin() + 12), neutral);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 192 * 4, rgba.begin() + 192 * 4 + 4), tinted) << "second row";
}

TEST_F(PhotoCdColorix, PhotoCdMissingFileNamesItsPath) {
  plugin(pcd_register);
  EXPECT_EQ(read("none.pcd"), 0);
  EXPECT_EQ(error(), "Error opening image file \"" + path("none.pcd") + "\"");
}

// A ColoRIX file of 3 x 2 pixels with the palette type and storage given; entry i is i, 63 - i, 63
// (entry 5: 63, 63, 63); pixels 0 1 5 / 5 1 0.
std::string scx_script(int32_t palette_type, int32_t storage, int32_t cut = 0) {
  std::string s = "pal = b''.join(bytes([min(i, 63), 63 - min(i, 63), 63]) for i in range(256))\n"
                  "pal = pal[:15] + bytes([63, 63, 63]) + pal[18:]\n"
                  "data = b'RIX3' + struct.pack('<HHBB', 3, 2, " +
                  std::to_string(palette_type) + ", " + std::to_string(storage) + ") + pal + bytes([0, 1, 5, 5, 1, 0])\n";
  return s + "out.write(data[:len(data) - " + std::to_string(cut) + "])";
}

TEST_F(PhotoCdColorix, ColorixPaletteTypesStorageAndValues) {
  struct tcase {
    const char* name;
    int32_t palette_type, storage;
    const char* error;  // nil: read
  };
  const tcase cases[] = {
      {"palette type 0xAF", 0xAF, 0, nullptr},
      {"palette type 7", 7, 0, nullptr},
      {"palette type 0xAE", 0xAE, 0, "ColoRIX format is supported only in 256 colors."},
      {"storage 0x80", 0xAF, 0x80, "ColoRIX format is supported only in 256 colors."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    python(scx_script(c.palette_type, c.storage), "a.scx");
    const int32_t image = read_with(scx_register, "a.scx");
    if (c.error) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), (std::vector<uint8_t>{0, 252, 252, 255, 4, 248, 252, 255, 252, 252, 252, 255,
                                                       252, 252, 252, 255, 4, 248, 252, 255, 0, 252, 252, 255}));
    release_image_slot(image);
  }
  python("out.write(b'RIX4' + bytes(20))", "b.scx");
  EXPECT_EQ(read_with(scx_register, "b.scx"), 0);
  EXPECT_EQ(error(), "File has bad or has no ColoRIX format.");
  python("out.write(b'RIX3' + struct.pack('<HHBB', 1, 1, 0xAF, 0) + bytes(5))", "c.scx");
  EXPECT_EQ(read_with(scx_register, "c.scx"), 0);
  EXPECT_EQ(error(), "Error reading color palette from file.");
}

TEST_F(PhotoCdColorix, ColorixCutFileKeepsItsRowsAndReports) {
  python(scx_script(0xAF, 0, 2), "cut.scx");
  plugin(scx_register);
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  run(pcmd_read, image, "cut.scx");
  EXPECT_FALSE(api.ok);
  EXPECT_EQ(error(), "Error reading data from file.");
  ASSERT_EQ(image_table[image].layer_count, 1);
  const std::vector<uint8_t> rgba = layer_rgba(image);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 12),
            (std::vector<uint8_t>{0, 252, 252, 255, 4, 248, 252, 255, 252, 252, 252, 255}))
      << "the first row is kept";
  release_image_slot(image);
}

}  // namespace
