// Wireless Bitmaps: the multi-byte sizes, our files against wbmptopbm (whose PBM is the inverse:
// 1 black) and pbmtowbmp's files read, refusals of the writer's checks, the memory stream giving
// the file's bytes, and files of another type or with long integers.
#include <gtest/gtest.h>

#include "formats/small/small_fixture.h"
#include "plugins/host/memory_stream.h"

namespace {

using WirelessBitmap = SmallCase;

// An image of the size whose optimised result has the palette given and index (x + 2y) % 3 == 0
// as 1, else 0.
int32_t wbmp_image(int32_t width, int32_t height, const std::vector<uint8_t>& palette = {0, 0, 0, 255, 255, 255},
                   int32_t transparent = 0xFFFF) {
  // The layer is plain opaque white; the pattern is only in the indices. A written file that shows
  // the pattern therefore came from the optimised result and not from the layer.
  const int32_t image = image_of(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 255));
  std::vector<uint8_t> indices(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) indices[size_t(y) * size_t(width) + size_t(x)] = (x + 2 * y) % 3 == 0;
  give_optimized(image, palette, indices, transparent);
  return image;
}

// Each byte carries seven bits, the highest group first, and its top bit says that another
// follows. 128 is 1 x 128 + 0, so 81 00; 300 is 2 x 128 + 44, so 82 2c; 127 still fits in one
// byte.
TEST_F(WirelessBitmap, SizesAreMultiByteIntegers) {
  struct tcase {
    int32_t width;
    std::string bytes;
  };
  // The second entry gives its length because its last byte is zero, at which a plain literal
  // would end.
  const tcase cases[] = {{127, "\x7f"}, {128, std::string("\x81\x00", 2)}, {300, "\x82\x2c"}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.width);
    const int32_t image = wbmp_image(c.width, 1);
    const std::string f = written(wbmp_register, image, "a.wbmp");
    EXPECT_EQ(f.substr(0, 2 + c.bytes.size() + 1), std::string("\0\0", 2) + c.bytes + "\x01");
    // Rows round up to whole bytes: 300 pixels take 38, so that file is 2 + 2 + 1 + 38 = 43 bytes.
    EXPECT_EQ(f.size(), 2 + c.bytes.size() + 1 + size_t(c.width + 7) / 8);
    const int32_t back = read_with(wbmp_register, "a.wbmp");
    ASSERT_NE(back, 0) << error();
    EXPECT_EQ(image_table[back].width, c.width);
    release_image_slot(back);
    release_image_slot(image);
  }
}

TEST_F(WirelessBitmap, OurFilesAreTheInverseOfWbmptopbmsBitmap) {
  ASSERT_TRUE(have_tool("wbmptopbm")) << "netpbm is not installed";
  struct tcase {
    const char* name;
    std::vector<uint8_t> palette;
    bool index1_white;
  };
  // The second palette is neither pure white nor pure black and has the lighter colour first. The
  // writer has to choose white by brightness, not by index or by exact value.
  const tcase cases[] = {{"index 1 white", {0, 0, 0, 255, 255, 255}, true},
                         {"index 0 white", {250, 250, 250, 10, 10, 10}, false}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = wbmp_image(10, 3, c.palette);
    const std::string f = written(wbmp_register, image, "b.wbmp");
    // Both sides fit in one byte each, so the header is 4 bytes; a row of 10 pixels takes 2.
    ASSERT_EQ(f.size(), 4u + 3 * 2);
    // Row 0 sets pixels 0, 3, 6, 9 for index 1: bits 7, 4, 1 of byte 0 and bit 6 of byte 1.
    const uint8_t first = c.index1_white ? 0x92 : 0x6d, second = c.index1_white ? 0x40 : 0x80;
    EXPECT_EQ(uint8_t(f[4]), first);
    EXPECT_EQ(uint8_t(f[5]), second);
    const std::string pbm = shell("wbmptopbm {} | pnmtoplainpnm", "b.wbmp");
    std::string bits;
    // Skips the first two lines, the magic number and the size, whose digits would otherwise be
    // taken for pixels. Whitespace and line breaks between the rest are dropped.
    for (char ch : pbm.substr(pbm.find('\n', pbm.find('\n') + 1) + 1))
      if (ch == '0' || ch == '1') bits += ch;
    ASSERT_EQ(bits.size(), 30u);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const bool index1 = (x + 2 * y) % 3 == 0, white = index1 == c.index1_white;
        EXPECT_EQ(bits[size_t(y * 10 + x)], white ? '0' : '1') << x << "," << y;
      }
    release_image_slot(image);
  }
}

TEST_F(WirelessBitmap, PbmtowbmpFilesReadAsTheirBitmap) {
  ASSERT_TRUE(have_tool("pbmtowbmp")) << "netpbm is not installed";
  // 13 pixels leave three unused bits at the end of each two-byte row, which must not appear as
  // pixels or shift the next row.
  shell("convert -size 13x5 pattern:checkerboard -monochrome pbm:- | pbmtowbmp > {}", "c.wbmp");
  const int32_t image = read_with(wbmp_register, "c.wbmp");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].width, 13);
  const std::vector<uint8_t> ours = layer_rgba(image);
  const std::vector<uint8_t> theirs = magick_rgba(path("c.wbmp"));
  EXPECT_EQ(ours, theirs);
  // The conversion to grey gives one sample per pixel, 13 x 5 = 65, with white above 0. This
  // checks the polarity a second time, independently of ImageMagick.
  const tpnm pbm = netpbm("wbmptopbm " + quoted(path("c.wbmp")) + " | pbmtopgm 1 1");
  ASSERT_EQ(pbm.samples.size(), 65u);
  for (size_t i = 0; i < 65; ++i) EXPECT_EQ(ours[i * 4], pbm.samples[i] ? 255 : 0) << i;
}

TEST_F(WirelessBitmap, StreamBytesAreTheFileBytes) {
  const int32_t image = wbmp_image(21, 4);
  const std::string f = written(wbmp_register, image, "d.wbmp");
  memstream_open();
  // The options of the file write are freed before the reset, and image and rectangle are set
  // after it. The rectangle includes its last pixel, so 21 x 4 ends at 20 and 3.
  free_plugin_options(api);
  reset_api(api);
  api.image = image;
  api.x1 = 0, api.y1 = 0, api.x2 = 20, api.y2 = 3;
  item->main(pcmd_write_stream, item->item);
  ASSERT_TRUE(api.ok) << error();
  // Writing leaves the stream's position after the last byte, so it goes back to the start before
  // reading.
  memstream_seek(0);
  // Eight bytes more than the file has, so that surplus output from the stream writer shows as a
  // longer result instead of being cut off unseen.
  std::string streamed(f.size() + 8, '\0');
  int64_t got = 0;
  memstream_read(streamed.data(), int64_t(streamed.size()), &got);
  streamed.resize(size_t(got));
  EXPECT_EQ(streamed, f);
  // And read back from the stream.
  memstream_seek(0);
  // The name is a placeholder, as the data comes from the open memory stream.
  const int32_t back = read("unused", pcmd_read_stream);
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(image_table[back].width, 21);
  memstream_close();
}

TEST_F(WirelessBitmap, WriterRefusals) {
  struct tcase {
    const char* name;
    int32_t image;
    const char* error;
  };
  const int32_t plain = image_of(4, 4, std::vector<uint8_t>(64, 255));
  // Each image breaks one condition: plain has no optimised result, the second has index 1 as its
  // transparent entry, and the third has a palette of nine bytes, which is three colours.
  const tcase cases[] = {
      {"no optimised image", plain, "Optimize your image to Black & White before saving as WBMP."},
      {"a transparent entry", wbmp_image(4, 4, {0, 0, 0, 255, 255, 255}, 1), "WBMP format cannot handle transparency."},
      {"three colours", wbmp_image(4, 4, {0, 0, 0, 255, 255, 255, 9, 9, 9}), "WBMP format can handle only 2 colors, black and white."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    plugin(wbmp_register);
    EXPECT_FALSE(write(c.image, "e.wbmp"));
    EXPECT_EQ(error(), c.error);
  }
}

TEST_F(WirelessBitmap, ReaderHeadersOfOtherTypesAndLongIntegers) {
  struct tcase {
    const char* name;
    std::string bytes;
    const char* error;  // "" for no message and no image; nil for read
  };
  // 81 80 01 is 1 x 16384 + 0 x 128 + 1 = 16385, a width that needs three bytes. A picture of 2 x
  // 3 needs one byte for each row, and the cut file has one of three. In the last file 00 40 sets
  // pixel 9 alone, and ff c0 sets all ten.
  const tcase cases[] = {
      {"type 1", std::string("\x01\x00\x02\x02\xc0\xc0", 6), ""},
      {"a fixed header of 1", std::string("\x00\x01\x02\x02\xc0\xc0", 6), ""},
      {"a three-byte width", std::string("\x00\x00\x81\x80\x01\x02\xc0\xc0", 8),
       "Unsupported Wireless Bitmap format or image too big."},
      {"a height of 0", std::string("\x00\x00\x02\x00", 4), "Unsupported Wireless Bitmap format or image too big."},
      {"rows cut short", std::string("\x00\x00\x02\x03\xc0", 5), "Error while reading image data."},
      {"a header cut short", std::string("\x00", 1), "Error while reading image header."},
      {"two rows of 10 pixels", std::string("\x00\x00\x0a\x02\x00\x40\xff\xc0", 8), nullptr},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("f.wbmp"), c.bytes);
    const int32_t image = read_with(wbmp_register, "f.wbmp");
    // An empty text is not nil, so files of another type also come this way: they must give no
    // image and leave the error text empty.
    if (c.error) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    const std::vector<uint8_t> rgba = layer_rgba(image);
    ASSERT_EQ(rgba.size(), 80u);
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(rgba[size_t(x) * 4], x == 9 ? 255 : 0) << "pixel 9 is bit 6 of the second byte";
      EXPECT_EQ(rgba[size_t(10 + x) * 4], 255);
    }
    release_image_slot(image);
  }
}

// The save options hold three entries with the extension second, while the web panel gets just
// one, a dropdown.
TEST_F(WirelessBitmap, ExtensionChoicesForSavingAndTheWebPanel) {
  plugin(wbmp_register);
  single(pcmd_options, 0);
  ASSERT_EQ(api.option_count, 3);
  EXPECT_EQ(api.options[1].name.view(), "WBMP Extension");
  single(pcmd_web_options, 0);
  ASSERT_EQ(api.option_count, 1);
  EXPECT_EQ(api.options[0].name.view(), "Extension:");
  EXPECT_EQ(api.options[0].kind, opt_dropdown);
  EXPECT_NE(api.options[0].values[1], 0);
  EXPECT_EQ(item->short_name.view(), "WAP Bitmap");
  EXPECT_EQ(item->flags, 0x300283u);
}

}  // namespace
