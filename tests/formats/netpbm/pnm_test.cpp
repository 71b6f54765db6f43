// Portable pixmaps, graymaps and bitmaps: netpbm's 16-bit files scaled up with the warning, header
// line ends and comments, the "PF" hint, bitmaps from pgmtopbm, compressed copies read like their
// plain forms, and our P6, P5 and P2 files read back by pnmtopnm and ImageMagick.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "formats/netpbm/netpbm_fixture.h"
#include "os/rounding.h"

namespace {

// Checks the portable formats in both directions against independent readers. For reading,
// netpbm's tools or hand-written bytes make a file, the plug-in's item reads it, and the picture
// is compared with the raw samples of that file, with ImageMagick's reading or with known pixels.
// For writing, our file goes through expect_read_back, which asks pnmtopnm and ImageMagick for its
// samples. Files are passed along by name within the test's own folder, and two of the tests
// depend on what that folder holds or on the order of the reads.
class PnmFiles : public NetpbmCase {
 protected:
  // The flattened image as pnmtopnm and ImageMagick read our file: the same samples.
  void expect_read_back(const std::string& name, const std::vector<uint8_t>& samples, int32_t depth) {
    // pnmtopnm's output is parsed for its samples, so an ASCII and a binary file of ours are
    // compared in the same way.
    const tnetpbmpicture netpbm = parse_netpbm(shell("pnmtopnm {}", name));
    EXPECT_EQ(netpbm.depth, depth);
    EXPECT_EQ(netpbm.maxval, 255);
    // The parser gives 32-bit samples because a file may hold 16-bit ones; ours are widened to
    // match.
    EXPECT_EQ(netpbm.samples, std::vector<uint32_t>(samples.begin(), samples.end()));
    // ImageMagick writes bare samples without a header here, one per pixel for gray and three for
    // rgb, so its output can be compared byte for byte.
    const std::string format = depth == 1 ? "gray:-" : "rgb:-";
    EXPECT_EQ(bytes_of(shell("convert {} -depth 8 " + format, name)), samples);
  }
};

// A picture of 13 x 7 with every sample different enough to show a swap of bytes or channels.
const char* const pnm_source = "convert -size 13x7 gradient:'#ff2000-#0030f0' -depth 8 ";

TEST_F(PnmFiles, SixteenBitFilesAreScaledToFullRangeWithTheWarningUnlessAlreadyFull) {
  struct tcase {
    const char* name;
    std::string command;
    int32_t item, model, maxval;
    const char* warning;
  };
  // The factor in the warning is 65535 divided by the maximum value: 65535 / 4095 is 16.004 and
  // 65535 / 1000 is 65.535. At 65535 the factor is 1 and no warning is due.
  const tcase cases[] = {
      {"pamdepth 4095 of P6", std::string(pnm_source) + "ppm:- | pamdepth 4095 > {}", xx_portable_pixmap,
       color_model_rgb, 4095, "This picture is not fully 16-bit, it was multiplied by 16.004"},
      {"pamdepth 65535 of P6", std::string(pnm_source) + "ppm:- | pamdepth 65535 > {}", xx_portable_pixmap,
       color_model_rgb, 65535, ""},
      {"pamdepth 1000 of P5", std::string(pnm_source) + "pgm:- | pamdepth 1000 > {}", xx_portable_graymap,
       color_model_gray, 1000, "This picture is not fully 16-bit, it was multiplied by 65.535"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    shell(c.command, "deep.pnm");
    // The test parses the file on its own, so the expected samples come from the unscaled values
    // and not from the reader under test.
    const tnetpbmpicture file = parse_netpbm(read_file_bytes(path("deep.pnm")));
    // Shows that pamdepth made the depth this case is about before the factor is worked out from
    // it.
    ASSERT_EQ(file.maxval, c.maxval);
    const int32_t image = read_item(c.item, "deep.pnm");
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_model, c.model);
    EXPECT_EQ(r.bytes_per_channel, 2);
    // Two bytes for each channel, transparency included: gray and transparency make 4, three
    // colours and transparency make 8.
    EXPECT_EQ(r.bytes_per_pixel, c.model == color_model_gray ? 4 : 8);
    EXPECT_EQ(api.warning_text.view(), c.warning);
    const float factor = 65535.0f / float(c.maxval);
    std::vector<uint32_t> expected;
    // Rounded to the nearest whole number: with a maximum of 4095, a sample of 100 becomes 1600.37
    // and so 1600, and 4095 itself becomes 65535.
    for (uint32_t v : file.samples) expected.push_back(uint32_t(std::nearbyint(float(v) * factor)));
    EXPECT_EQ(netpbm_layer_samples(image), expected);
    // Transparency, a 16-bit slot of its own, is 0 everywhere.
    const std::vector<uint8_t> bytes = netpbm_layer_bytes(image);
    // Looks at the first byte of that slot, at offset 6 of 8 in colour and 2 of 4 in gray, for
    // each of the 91 pixels.
    EXPECT_EQ(channel(bytes, r.bytes_per_pixel, r.bytes_per_pixel - 2), std::vector<uint8_t>(13 * 7, 0));
  }
}

TEST_F(PnmFiles, HeaderLinesEndAtCrOrCrLfAndCommentsOnlyAfterTheSize) {
  // Two pixels of three samples. The values are small and all different, so a line end taken for a
  // sample, or a header read one byte too far, shifts the result visibly.
  const std::string pixels = "\x01\x02\x03\x04\x05\x06";
  struct tcase {
    const char* name;
    int32_t item;
    std::string bytes;
    const char* error;  // empty: read as the two pixels
  };
  const tcase cases[] = {
      {"LF", xx_portable_pixmap, "P6\n2 1\n255\n" + pixels, ""},
      {"CR alone", xx_portable_pixmap, "P6\r2 1\r255\r" + pixels, ""},
      {"CR LF", xx_portable_pixmap, "P6\r\n2 1\r\n255\r\n" + pixels, ""},
      {"blanks around the size", xx_portable_pixmap, "P6\n \t2  1 \t\n255\n" + pixels, ""},
      {"comments and empty lines after the size", xx_portable_pixmap, "P6\n2 1\n# made by hand\n\n255\n" + pixels,
       ""},
      {"a comment before the size", xx_portable_pixmap, "P6\n# made by hand\n2 1\n255\n" + pixels,
       "Error while trying to open file and read header."},
      {"ASCII pixmap", xx_portable_pixmap, "P3\n2 1\n255\n1 2 3 4 5 6\n",
       "Only binary version of PPM supported at present."},
      {"ASCII graymap", xx_portable_graymap, "P2\n2 1\n255\n1 2\n", "Only binary version of PPM supported at present."},
      {"a maximum value beyond 16 bits", xx_portable_pixmap, "P6\n2 1\n70000\n" + pixels,
       "Only 8/16-bit PPM images supported (70000)."},
      {"a size of 0", xx_portable_pixmap, "P6\n0 1\n255\n", "Error while trying to open file and read header."},
      {"rows cut short", xx_portable_pixmap, "P6\n2 1\n255\n\x01\x02", "Error while reading binary data from file."},
      {"a floating-point bitmap", xx_portable_bitmap, "PF\n2 1\n-1.0\n", pnm_float_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("hand.pnm"), c.bytes);
    const int32_t image = read_item(c.item, "hand.pnm");
    if (*c.error) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].width, 2);
    // With a maximum of 255 the samples are kept as they are, and the format's missing
    // transparency reads as 255, opaque.
    EXPECT_EQ(layer_rgba(image), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
  }
  // The bitmap item says nothing of a file that is not a bitmap, and makes no picture of it.
  write_file_bytes(path("other.pbm"), "P6\n2 1\n255\n" + pixels);
  // The loop's last case left pnm_float_text as its message, so the empty message expected here
  // also shows that nothing carried over.
  EXPECT_EQ(read_item(xx_portable_bitmap, "other.pbm"), 0);
  EXPECT_EQ(error(), "");
}

TEST_F(PnmFiles, BitmapsOfPgmtopbmReadAsImageMagickReadsThem) {
  ASSERT_TRUE(have_tool("pgmtopbm"));
  // 21 pixels are not a multiple of 8, so a raw row takes 3 bytes and its last 3 bits are padding
  // that must not turn into pixels.
  const std::string grey = "convert -size 21x9 gradient:white-black -depth 8 pgm:- | ";
  struct tcase {
    const char* name;
    std::string command;
    char magic;
  };
  const tcase cases[] = {{"raw.pbm", grey + "pgmtopbm > {}", '4'},
                         {"plain.pbm", grey + "pgmtopbm -plain > {}", '1'},
                         {"raw.pbm.gz", grey + "pgmtopbm | gzip -c > {}", '4'}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    shell(c.command, c.name);
    // With -c and -f together gzip copies a file that is not compressed unchanged, so one command
    // serves the plain and the packed cases.
    const std::string bytes = shell("gzip -dcf {}", c.name);
    ASSERT_GT(bytes.size(), 2u);
    // The digit after the P tells raw, 4, from plain, 1, and proves that the intended form was
    // made.
    EXPECT_EQ(bytes[1], c.magic);
    // pgmtopbm dithers afresh each run: each file is compared with ImageMagick's reading of itself.
    write_file_bytes(path("copy.pbm"), bytes);
    const std::vector<uint8_t> expected = magick_rgba(path("copy.pbm"));
    ASSERT_EQ(expected.size(), 21u * 9 * 4);
    const int32_t image = read_item(xx_portable_bitmap, c.name);
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), expected);
  }
}

TEST_F(PnmFiles, CompressedCopiesReadLikeThePlainFilesWithNothingMadeBesideThem) {
  struct tcase {
    const char* name;
    int32_t item;
    std::string command;
  };
  // A maximum of 300 needs two bytes per sample, so the last case takes the 16-bit path through
  // the compressed stream as well.
  const tcase cases[] = {
      {"picture.ppm", xx_portable_pixmap, std::string(pnm_source) + "ppm:- > {}"},
      {"picture.pgm", xx_portable_graymap, std::string(pnm_source) + "pgm:- > {}"},
      {"deep.ppm", xx_portable_pixmap, std::string(pnm_source) + "ppm:- | pamdepth 300 > {}"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gz = std::string(c.name) + ".gz";
    shell(c.command, c.name);
    shell("gzip -c {} > " + quoted(path(gz)), c.name);
    const int32_t plain = read_item(c.item, c.name);
    ASSERT_NE(plain, 0) << error();
    // The plain picture must still be in the image table after this second read, since the two are
    // compared there.
    const int32_t packed = read_item(c.item, gz);
    ASSERT_NE(packed, 0) << error();
    EXPECT_EQ(netpbm_layer_bytes(packed), netpbm_layer_bytes(plain));
    EXPECT_EQ(image_table[packed].bytes_per_pixel, image_table[plain].bytes_per_pixel);
  }
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++files;
  // Three plain files and their three packed copies. The count comes before the damaged copy is
  // written, which would make it seven.
  EXPECT_EQ(files, 6u) << "only the files the test made";
  // A damaged compressed stream is a message, not a picture.
  std::string broken = read_file_bytes(path("picture.ppm.gz"));
  broken.resize(broken.size() / 2);
  write_file_bytes(path("broken.ppm.gz"), broken);
  EXPECT_EQ(read_item(xx_portable_pixmap, "broken.ppm.gz"), 0);
  // Only some message is asked for, since the wording depends on where the damage is noticed.
  EXPECT_FALSE(error().empty());
}

TEST_F(PnmFiles, OurPixmapsAndGraymapsReadBackIdenticallyInPnmtopnmAndImageMagick) {
  const std::vector<uint8_t> rgba = photo_rgba(23, 11, 5);
  const int32_t colour = image_of(23, 11, rgba);
  ASSERT_TRUE(write_item(xx_portable_pixmap, colour, "ours.ppm")) << error();
  // The comment stands after the size, the place where the header test shows our reader accepting
  // one.
  const std::string ppm_header = "P6\n23 11\n# Gavro Image Editor\n255\n";
  EXPECT_EQ(read_file_bytes(path("ours.ppm")).substr(0, ppm_header.size()), ppm_header);
  // A successful save marks the picture as unmodified.
  EXPECT_EQ(image_table[colour].modified, 0);
  expect_read_back("ours.ppm", rgb_of(rgba), 3);
  // Our pixmap reads back through our reader unchanged.
  const int32_t again = read_item(xx_portable_pixmap, "ours.ppm");
  ASSERT_NE(again, 0);
  // The file holds no transparency and the reader fills in 255, so this equality needs photo_rgba
  // to give opaque pixels.
  EXPECT_EQ(layer_rgba(again), rgba);

  std::vector<uint8_t> grey(23 * 11);
  // 37 is odd, so the 253 pixels get 253 different values, and a lost, doubled or moved sample
  // shows up.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 37 % 256);
  const int32_t image = netpbm_image_of(color_model_gray, 23, 11, grey);
  use_item(xx_register, xx_portable_graymap);
  for (intptr_t form : {2, 1}) {
    SCOPED_TRACE(form == 2 ? "binary" : "ASCII");
    const std::string name = form == 2 ? "ours_binary.pgm" : "ours_ascii.pgm";
    ASSERT_TRUE(write(image, name, [&](toptionitem* items, int32_t count) {
      ASSERT_EQ(count, 5);
      // Entry 3 opens the second radio group of the options, where 1 is ASCII and 2 is binary.
      select(items, 3, form);
    })) << error();
    const std::string text = read_file_bytes(path(name));
    const std::string header = std::string(form == 2 ? "P5" : "P2") + "\n# Created with Gavro v1.0/Win32\n23 11\n255\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    expect_read_back(name, grey, 1);
    if (form == 1)
      for (size_t at = header.size(), end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        // Each line, the last included, must end in a line feed. Without this stop, end + 1 would
        // wrap round to 0 and the loop would start over without end.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LT(end - at, 70u) << "an ASCII line of " << end - at << " characters";
      }
  }
}

TEST_F(PnmFiles, TheOptimizedGraymapWritesThePaletteMeansOrAsksForTheOptimiser) {
  const int32_t image = image_of(4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
  use_item(xx_register, xx_portable_graymap);
  // Takes choice 2 in both groups: the optimized image, written as binary.
  auto optimized_binary = [](toptionitem* items, int32_t) {
    select(items, 0, 2);
    select(items, 3, 2);
  };
  EXPECT_FALSE(write(image, "none.pgm", optimized_binary));
  EXPECT_EQ(error(), "You must generate optimized image first.");
  give_optimized(image, {30, 60, 90, 255, 0, 0, 1, 2, 3}, {0, 1, 2, 0, 2, 1, 0, 0});
  ASSERT_TRUE(write(image, "palette.pgm", optimized_binary)) << error();
  const tnetpbmpicture p = parse_netpbm(read_file_bytes(path("palette.pgm")));
  EXPECT_EQ(p.maxval, 255);
  // Each sample is the mean of its palette entry's three colours: (30 + 60 + 90) / 3 is 60, 255 /
  // 3 is 85 and (1 + 2 + 3) / 3 is 2. The layer itself is all 255, so the values cannot have come
  // from there.
  EXPECT_EQ(p.samples, (std::vector<uint32_t>{60, 85, 2, 60, 2, 85, 60, 60}));
}

}  // namespace
