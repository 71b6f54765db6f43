// TIFF rows that span several of the blocks the reader and writer move at once: pictures whose
// rows fill more than a block's worth of a strip written by us, read back by ImageMagick and by our
// reader; the same pixels in one strip of every row (ImageMagick's file), read by ours; a file
// cut inside a strip, which gives the data message and no image; and rows longer than a page of the
// layer holds across, which the reader decodes straight into the pages and the writer encodes
// straight from them, piece by piece, in every layout they take so; and LZW strips that decode to
// more bytes than the decoder's window first holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "formats/codec_fixture.h"
#include "formats/tiff/tiff_format.h"

namespace {

class TiffBlocks : public CodecCase<tiff_register, true> {};

TEST_F(TiffBlocks, RowsOfSeveralBlocksGoBothWaysWholeAndACutFileGivesNoImage) {
  struct tcase {
    int32_t model, depth, width, height;
    const char* raw;  // ImageMagick's samples of the file
    int32_t take;     // bytes of each of our pixels the file holds
  };
  const tcase cases[] = {
      // Written in blocks of 69, 69 and 12 rows; the one strip read 17 rows a block.
      {color_model_rgb, 1, 5000, 150, "-depth 8 rgb:-", 3},
      // Written in blocks of 58, 58 and 14 rows; the one strip read 14 rows a block.
      {color_model_gray, 2, 9000, 130, "-depth 16 -endian LSB gray:-", 2},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.raw);
    const int32_t image = create_image_depth(c.width, c.height, "ours.tif", 72.0f, 2, c.model, c.depth);
    paint_test_picture(image, uint32_t(c.width + c.depth));
    const std::vector<uint8_t> ours = pick(layer_bytes(image), image_table[image].bytes_per_pixel, c.take);
    ASSERT_TRUE(write(image, "ours.tif")) << error();
    EXPECT_EQ(bytes_of(run_command("convert " + quoted(path("ours.tif")) + " " + c.raw).out), ours);
    const int32_t back = read("ours.tif");
    ASSERT_NE(back, 0) << error();
    EXPECT_EQ(pick(layer_bytes(back), image_table[back].bytes_per_pixel, c.take), ours);
    release_image_slot(back);

    run_command("convert " + quoted(path("ours.tif")) + " -compress none -define tiff:rows-per-strip=" +
                std::to_string(c.height) + " " + quoted(path("one_strip.tif")) + " 2>/dev/null");
    ASSERT_EQ(run_command("exiftool -s3 -n -RowsPerStrip -Compression " + quoted(path("one_strip.tif"))).out,
              std::to_string(c.height) + "\n1\n");
    const int32_t whole = read("one_strip.tif");
    ASSERT_NE(whole, 0) << error();
    EXPECT_EQ(pick(layer_bytes(whole), image_table[whole].bytes_per_pixel, c.take), ours);
    release_image_slot(whole);

    // Our file keeps its directory before the data: cut it a row and a half into its third strip.
    const std::string bytes = read_file_bytes(path("ours.tif"));
    const size_t row = ours.size() / size_t(c.height);
    std::ofstream(path("cut.tif"), std::ios::binary) << bytes.substr(0, bytes.size() - 4 - ours.size() + 33 * row + row / 2);
    EXPECT_EQ(read("cut.tif"), 0);
    EXPECT_EQ(error(), tiff_data_text);
    release_image_slot(image);
  }
}

// Every byte of each pixel: the file's samples as ImageMagick reads them, then zeros (opaque, and
// the spare bytes clear), whichever pixels of a 1100-pixel row land in which page; and the same
// samples in the file written back.
TEST_F(TiffBlocks, RowsWiderThanAPageLineReadWholeInEveryLayout) {
  struct tcase {
    const char* name;
    const char* arguments;
    const char* raw;  // ImageMagick's samples of the file
    int32_t bpp, take;
  };
  const tcase cases[] = {
      {"grey8.tif", "-colorspace Gray -depth 8 -compress none", "-depth 8 gray:-", 2, 1},
      {"grey16.tif", "-colorspace Gray -depth 16 -compress none -endian MSB", "-depth 16 -endian LSB gray:-", 4, 2},
      {"rgb8.tif", "-depth 8 -compress none", "-depth 8 rgb:-", 4, 3},
      {"rgb8_lzw.tif", "-depth 8 -compress LZW", "-depth 8 rgb:-", 4, 3},
      {"rgb16.tif", "-depth 16 -compress none", "-depth 16 -endian LSB rgb:-", 8, 6},
      {"cmyk8.tif", "-colorspace CMYK -depth 8 -compress RLE", "-depth 8 cmyk:-", 8, 4},
      {"cmyk16.tif", "-colorspace CMYK -depth 16 -compress none", "-depth 16 -endian LSB cmyk:-", 16, 8},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    // Colours that change along the row, so a piece decoded from the wrong place shows.
    run_command(std::string("convert -size 5x1100 gradient:'#ff2000-#0030f0' -rotate 90 ") + c.arguments + " " +
                quoted(path(c.name)) + " 2>/dev/null");
    const std::vector<uint8_t> samples =
        bytes_of(run_command("convert " + quoted(path(c.name)) + " " + c.raw + " 2>/dev/null").out);
    ASSERT_EQ(samples.size(), size_t(1100) * 5 * size_t(c.take));
    std::vector<uint8_t> expected(size_t(1100) * 5 * size_t(c.bpp), 0);
    for (size_t i = 0; i < size_t(1100) * 5; ++i)
      std::copy_n(&samples[i * size_t(c.take)], c.take, &expected[i * size_t(c.bpp)]);
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    ASSERT_EQ(image_table[image].bytes_per_pixel, c.bpp);
    EXPECT_EQ(layer_bytes(image), expected);
    // Written back, the rows are encoded from the pages piece by piece too.
    ASSERT_TRUE(write(image, "back.tif")) << error();
    EXPECT_EQ(bytes_of(run_command("convert " + quoted(path("back.tif")) + " " + c.raw + " 2>/dev/null").out), samples);
    release_image_slot(image);
  }
}

// One LZW strip each, read as ImageMagick reads it: one colour, whose strings grow to thousands of
// bytes, so the window of decoded bytes grows several times before the table fills up and is
// cleared; and noise with the predictor, whose table is cleared every few thousand bytes, so the
// unfinished row moves back to the window's front many times. Rows of an odd length end inside
// strings.
TEST_F(TiffBlocks, LzwStripsLongerThanTheDecodersWindowReadWhole) {
  struct tcase {
    const char* picture;
    const char* arguments;
    int32_t width, height;
  };
  const tcase cases[] = {
      {"xc:'#336699'", "", 1999, 1300},
      {"xc: -seed 5 +noise Random", "-define tiff:predictor=2", 1001, 700},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    run_command(std::string("convert -size ") + size + " " + c.picture + " -depth 8 -compress LZW " + c.arguments +
                " -define tiff:rows-per-strip=" + std::to_string(c.height) + " " + quoted(path("long.tif")) +
                " 2>/dev/null");
    ASSERT_EQ(run_command("exiftool -s3 -n -RowsPerStrip -Compression " + quoted(path("long.tif"))).out,
              std::to_string(c.height) + "\n5\n");
    const std::vector<uint8_t> samples =
        bytes_of(run_command("convert " + quoted(path("long.tif")) + " -depth 8 rgb:- 2>/dev/null").out);
    ASSERT_EQ(samples.size(), size_t(c.width) * size_t(c.height) * 3);
    std::vector<uint8_t> expected(samples.size() / 3 * 4, 0);
    for (size_t i = 0; i < samples.size() / 3; ++i) std::copy_n(&samples[i * 3], 3, &expected[i * 4]);
    const int32_t image = read("long.tif");
    ASSERT_NE(image, 0) << error();
    EXPECT_TRUE(layer_bytes(image) == expected) << "the layer differs from ImageMagick's samples";
    release_image_slot(image);
  }
}

}  // namespace
