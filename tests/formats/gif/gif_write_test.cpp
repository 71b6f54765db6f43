// Writing GIF files from the optimized image: the header, table and descriptor at their places for
// tables of 2, 3 and 256 colours, a 1024 x 1024 plane of random indices (the encoder clears its
// table many times) read back by giftopnm, ImageMagick and our reader, the memory stream holding
// the file's bytes, and the refusals.
#include <gtest/gtest.h>

#include "formats/gif/gif_fixture.h"
#include "formats/palette_formats_fixture.h"
#include "plugins/host/memory_stream.h"

namespace {

// Drives the GIF writer with images whose optimized version, a palette and one index per pixel, is
// set by hand, then checks the bytes written and the pixels read back. One helper builds such an
// image and the other turns the same palette and indices into the R, G, B bytes a reader should
// return, so both sides of a comparison start from the same data. The stream test swaps the file
// for the memory stream, and the last test changes the image's slice array directly to reach the
// refusals.
class GifWrite : public CodecCase<gif_register, true> {
 protected:
  // An image of the indices with the palette as its optimized version.
  int32_t optimized(int32_t width, int32_t height, const std::vector<uint8_t>& palette,
                    const std::vector<uint8_t>& indices) {
    // The full-colour pixels are all zero, so palette colours read back from a file must have come
    // from the optimized version.
    const int32_t image = image_of(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0));
    give_optimized(image, palette, indices);
    return image;
  }
  // The pixels the indices stand for, as R, G, B.
  static std::vector<uint8_t> colours(const std::vector<uint8_t>& palette, const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> out;
    // An index i covers palette bytes 3i to 3i + 2, so the palette must hold three bytes for the
    // highest index used: index 255 needs bytes 765 to 767.
    for (uint8_t i : indices) out.insert(out.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
    return out;
  }
};

TEST_F(GifWrite, SmallTablesTakeTheFewestBits) {
  struct tcase {
    int32_t colours;
    uint8_t packed;
    size_t table_bytes;
  };
  // The low three bits n of the packed byte give a table of 2^(n+1) entries of three bytes. Five
  // colours don't fit in 4 entries, so n is 2 (0xA2), which makes 8 entries and 24 bytes.
  const tcase cases[] = {{2, 0x80, 6}, {3, 0x91, 12}, {5, 0xA2, 24}, {256, 0xF7, 768}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.colours);
    std::vector<uint8_t> palette(size_t(c.colours) * 3);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7 + 1);
    std::vector<uint8_t> indices(5 * 4);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 3 % size_t(c.colours));
    const int32_t image = optimized(5, 4, palette, indices);
    ASSERT_TRUE(write(image, "small.gif")) << error();
    const std::string f = read_file_bytes(path("small.gif"));
    EXPECT_EQ(f.substr(0, 6), "GIF89a");
    EXPECT_EQ(file_le16(f, 6), 5u);
    EXPECT_EQ(file_le16(f, 8), 4u);
    EXPECT_EQ(uint8_t(f[10]), c.packed);
    EXPECT_EQ(f.substr(13, palette.size()), std::string(palette.begin(), palette.end()));
    // Three colours leave 12 - 9 = 3 bytes to check and five leave 24 - 15 = 9; with 2 and 256
    // colours the table is full and two empty strings are compared.
    EXPECT_EQ(f.substr(13 + palette.size(), c.table_bytes - palette.size()),
              std::string(c.table_bytes - palette.size(), '\0'))
        << "entries beyond the palette are black";
    // The table starts after the 6-byte signature and the 7-byte screen descriptor, and the image
    // descriptor follows it directly: at 13 + 12 = 25 for three colours.
    const size_t d = 13 + c.table_bytes;
    EXPECT_EQ(f[d], ',');
    EXPECT_EQ(uint8_t(f[d + 9]), 0) << "no local table, not interlaced";
    // GIF allows no minimum code size below 2, so two colours share the value of three, although
    // one bit would tell them apart.
    EXPECT_EQ(uint8_t(f[d + 10]), c.colours <= 4 ? 2 : c.packed == 0xA2 ? 3 : 8) << "the minimum code size";
    EXPECT_EQ(f.back(), ';');
    EXPECT_EQ(rgb_of(magick_rgba(path("small.gif"))), colours(palette, indices));
  }
}

TEST_F(GifWrite, ALargeNoisyPlaneReadsBackInEveryReader) {
  ASSERT_TRUE(have_tool("giftopnm")) << "netpbm is not installed";
  std::vector<uint8_t> palette(768), indices(1024 * 1024);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 37 / 3);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(test_byte(9, int64_t(i / 1024), int64_t(i % 1024)));
  const int32_t image = optimized(1024, 1024, palette, indices);
  ASSERT_TRUE(write(image, "noise.gif")) << error();
  const std::vector<uint8_t> expected = colours(palette, indices);
  EXPECT_TRUE(netpbm("giftopnm " + quoted(path("noise.gif"))).samples == expected);
  EXPECT_TRUE(rgb_of(magick_rgba(path("noise.gif"))) == expected);
  const int32_t back = read("noise.gif");
  ASSERT_NE(back, 0) << error();
  EXPECT_TRUE(rgb_of(layer_rgba(back)) == expected);
}

TEST_F(GifWrite, TheMemoryStreamHoldsTheFilesBytesAndReadsBack) {
  const std::vector<uint8_t> palette = {9, 8, 7, 200, 100, 50, 0, 0, 0};
  std::vector<uint8_t> indices(31 * 17);
  // Runs of five equal indices, 0 0 0 0 0 1 1 1 1 1 2 and so on; as 31 is not a multiple of five,
  // the runs cross row ends.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i / 5 % 3);
  const int32_t image = optimized(31, 17, palette, indices);
  ASSERT_TRUE(write(image, "file.gif")) << error();
  memstream_open();
  reset_api(api);
  api.image = image;
  // The corners are inclusive: 0 to 30 and 0 to 16 cover the 31 x 17 pixels.
  api.x1 = 0, api.y1 = 0, api.x2 = 30, api.y2 = 16;
  api.operation = pcmd_write_stream;
  item->main(pcmd_prepare, 1);
  int32_t done = 0;
  item->poll(&done, 1);
  ASSERT_TRUE(api.ok) << error();
  const std::string file = read_file_bytes(path("file.gif"));
  ASSERT_EQ(memstream_size, int64_t(file.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memstream_buffer), size_t(memstream_size)), file);
  // Back to the first byte, so that the read starts at the signature.
  memstream_position = 0;
  const int32_t back = read("", pcmd_read_stream);
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(rgb_of(layer_rgba(back)), colours(palette, indices));
  // Three colours were given, but a GIF table's size is a power of two, so the reader finds four
  // entries.
  EXPECT_EQ(image_table[back].slices[0].palette_count, 4) << "the table the file holds";
}

TEST_F(GifWrite, WithoutOneSliceNothingIsWritten) {
  const int32_t image = image_of(4, 4, std::vector<uint8_t>(64, 0));
  EXPECT_FALSE(write(image, "none.gif"));
  EXPECT_EQ(error(), gif_one_slice_text);
  EXPECT_FALSE(file_exists_at(path("none.gif")));
  give_optimized(image, {1, 2, 3}, std::vector<uint8_t>(16, 0));
  timagerecord& r = image_table[image];
  tslicerecord* two = nullptr;
  mem_alloc(two, int64_t(2 * sizeof(tslicerecord)));
  // Both records are copied out before the old array is freed; pointer and count then change
  // together, so the image now has two slices.
  two[0] = r.slices[0], two[1] = r.slices[0];
  mem_free(r.slices);
  r.slices = two;
  r.slice_count = 2;
  EXPECT_FALSE(write(image, "two.gif"));
  EXPECT_EQ(error(), gif_one_slice_text);
  EXPECT_FALSE(file_exists_at(path("two.gif")));
}

}  // namespace
