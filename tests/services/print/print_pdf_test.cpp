// The print job's document read back by poppler and ImageMagick: the page size of every paper and
// orientation, the picture pixel for pixel at 72 ppi, 16-bit and CMYK pictures as their 8-bit RGB
// rows, grey by luminance, transparency on white paper, the picture placed at the offsets and
// scale, and never more pixels than the quality's resolution.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "services/print/print_fixture.h"
#include "services/print/print_pdf.h"

namespace {

// Sets the print_* globals, turns an image into a PDF string with print_pdf, and compares what
// outside tools read from that string with values worked out by hand. The image and the output
// string are print_pdf's only arguments, so settings have to be assigned before document() runs. A
// test assigns the settings it is about and leaves the others as print_setup() put them in the
// fixture's SetUp. Size, resolution and pixels are read by pdfinfo, pdfimages and compare from a
// saved copy, while the placing is searched for in the PDF's own text.
class PrintPdf : public PrintTest {
 protected:
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; after a
  // failure the caller still gets whatever print_pdf left in the string.
  std::string document(int32_t image) {
    std::string pdf;
    EXPECT_TRUE(print_pdf(image, pdf));
    return pdf;
  }
  // The fourth byte of a pixel is its transparency, and 0 is opaque, so the paper does not mix
  // into the colours. A given seed yields the same bytes in every run.
  static std::vector<uint8_t> random_rgbt(int32_t w, int32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); ++i) p[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(rng());
    return p;
  }
  // Drops the transparency byte to get the three-byte pixels a PPM holds. The input's length must
  // be a multiple of 4, or the last step reads past its end.
  static std::vector<uint8_t> rgb_of(const std::vector<uint8_t>& rgbt) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rgbt.size(); i += 4) out.insert(out.end(), {rgbt[i], rgbt[i + 1], rgbt[i + 2]});
    return out;
  }
};

}  // namespace

TEST_F(PrintPdf, ThePageHasThePapersSizeTurnedByTheOrientation) {
  // Custom sizes are in millimetres: 100 mm x 72 / 25.4 = 283.46 points. Orientation 2 swaps the
  // sides, for a custom size too. The last case has a custom width of 0, for which the page is A4.
  struct tcase {
    int32_t paper, orientation, custom_w, custom_h;
    const char* size;
  } cases[] = {
      {1, 1, 0, 0, "595.28 x 841.89 pts"},   {1, 2, 0, 0, "841.89 x 595.28 pts"},
      {2, 1, 0, 0, "419.53 x 595.28 pts"},   {2, 2, 0, 0, "595.28 x 419.53 pts"},
      {3, 1, 0, 0, "311.81 x 623.62 pts"},   {4, 1, 100, 50, "283.46 x 141.73 pts"},
      {4, 2, 100, 50, "141.73 x 283.46 pts"}, {4, 1, 0, 50, "595.28 x 841.89 pts"},
  };
  open(20, 10);
  for (const tcase& c : cases) {
    print_paper = c.paper;
    print_orientation = c.orientation;
    print_custom_width = c.custom_w;
    print_custom_height = c.custom_h;
    EXPECT_EQ(page_size(document(image)), c.size) << c.paper << " " << c.orientation;
  }
}

TEST_F(PrintPdf, ThePictureComesBackPixelForPixelAt72Ppi) {
  // At 72 ppi and the default scale one pixel covers one point, so no resampling is due. A row is
  // 41 x 3 = 123 bytes, not a multiple of four, so row padding left in the data would show as
  // differing pixels.
  const std::vector<uint8_t> pixels = random_rgbt(41, 29, 7);
  const int32_t n = picture(test_layouts[0], 41, 29, pixels);
  const std::string pdf = document(n);
  EXPECT_EQ(image_row(pdf), (std::vector<std::string>{"41", "29", "rgb", "72", "72"}));
  EXPECT_EQ(differing_pixels(pdf, ppm(41, 29, rgb_of(pixels))), "0");
}

TEST_F(PrintPdf, SixteenBitAndCmykPicturesPrintTheirEightBitRgbRows) {
  // Values whose 8-bit form is plain: 16-bit channels k x 257, CMYK without black (RGB 255 - ink).
  std::vector<uint8_t> rgb16, cmyk8, expected16, expected_cmyk;
  // The factors keep the values inside a byte up to i = 11: 21 x 11 = 231, 255 - 19 x 11 = 46, and
  // the largest ink is 20 x 11 = 220.
  for (int32_t i = 0; i < 12; ++i) {
    const uint16_t c[3] = {uint16_t(21 * i * 257), uint16_t((255 - 19 * i) * 257), uint16_t((7 * i + 3) * 257)};
    // Stored low byte first. The two bytes added after the three channels are the transparency, 0
    // for opaque, and a filler that makes the pixel 8 bytes long.
    for (uint16_t v : c) rgb16.insert(rgb16.end(), {uint8_t(v), uint8_t(v >> 8)});
    rgb16.insert(rgb16.end(), {0, 0});
    expected16.insert(expected16.end(), {uint8_t(21 * i), uint8_t(255 - 19 * i), uint8_t(7 * i + 3)});
    const uint8_t ink[3] = {uint8_t(20 * i), uint8_t(200 - 9 * i), uint8_t(13 * i + 1)};
    // Three inks, black 0, then transparency 0 at byte 4 and three filler bytes.
    cmyk8.insert(cmyk8.end(), {ink[0], ink[1], ink[2], 0, 0, 0, 0, 0});
    expected_cmyk.insert(expected_cmyk.end(), {uint8_t(255 - ink[0]), uint8_t(255 - ink[1]), uint8_t(255 - ink[2])});
  }
  const std::string pdf16 = document(picture(test_layouts[4], 4, 3, rgb16));
  EXPECT_EQ(image_row(pdf16), (std::vector<std::string>{"4", "3", "rgb", "72", "72"}));
  EXPECT_EQ(differing_pixels(pdf16, ppm(4, 3, expected16)), "0") << "16-bit RGB";
  const std::string pdf_cmyk = document(picture(test_layouts[2], 4, 3, cmyk8));
  EXPECT_EQ(differing_pixels(pdf_cmyk, ppm(4, 3, expected_cmyk)), "0") << "CMYK";
}

TEST_F(PrintPdf, BlackAndWhitePrintsTheLuminanceAndTransparencyPrintsAsPaper) {
  // Red, green, blue, white, and red half and wholly transparent over the white paper.
  const std::vector<uint8_t> pixels = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0,
                                       255, 0, 0, 128, 255, 0, 0, 255};
  const int32_t n = picture(test_layouts[0], 6, 1, pixels);
  // Mode 1 writes a single grey channel. Pure red gives 0.299 x 255 = 76, and the half transparent
  // red, already mixed with the paper, gives 76.2 + 0.701 x 128 = 166.
  print_color_mode = 1;
  const std::string grey = document(n);
  EXPECT_EQ(image_row(grey)[2], "gray");
  // 0.299 R + 0.587 G + 0.114 B; the half transparent red is (255, 128, 128) on paper.
  EXPECT_EQ(differing_pixels(grey, pgm(6, 1, {76, 150, 29, 255, 166, 255})), "0");
  // In colour the same image shows the mixing itself: at transparency 128, green and blue rise
  // from 0 to 128, and at 255 nothing of the red is left.
  print_color_mode = 2;
  EXPECT_EQ(differing_pixels(document(n), ppm(6, 1, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 128, 128,
                                                     255, 255, 255})),
            "0");
}

TEST_F(PrintPdf, ThePictureStandsAtTheOffsetsFromTheTopLeftAtItsScale) {
  // PDF counts y from the bottom of the page, so the last number is page height - top - picture
  // height: 841.89 - 12 - 30 = 799.89. Width in points is pixels x 72 / dpi x scale / 100, so 40
  // pixels at 144 dpi and 200 % are again 40. The last case lies wholly off the page and keeps its
  // negative y, as offsets are not clamped.
  struct tcase {
    int32_t orientation, left, top;
    float scale, dpi;
    const char* placing;
  } cases[] = {
      {1, 12, 12, 100, 72, "40 0 0 30 12 799.89"},   {2, 12, 12, 100, 72, "40 0 0 30 12 553.28"},
      {1, 100, 200, 50, 72, "20 0 0 15 100 626.89"}, {1, 0, 0, 200, 144, "40 0 0 30 0 811.89"},
      {1, 600, 900, 100, 72, "40 0 0 30 600 -88.11"},
  };
  for (const tcase& c : cases) {
    const int32_t n = picture(test_layouts[0], 40, 30, random_rgbt(40, 30, 3), c.dpi);
    print_orientation = c.orientation;
    print_left = c.left;
    print_top = c.top;
    print_scale = c.scale;
    EXPECT_EQ(placing(document(n)), c.placing) << c.left << " " << c.top << " " << c.scale;
  }
}

TEST_F(PrintPdf, ThePictureHasAtMostTheQualitysResolution) {
  // One inch by half an inch at 600 dpi, of one colour, so any averaging keeps it.
  std::vector<uint8_t> pixels;
  for (int32_t i = 0; i < 600 * 300; ++i) pixels.insert(pixels.end(), {10, 200, 30, 0});
  const int32_t n = picture(test_layouts[0], 600, 300, pixels, 600);
  // The picture is one inch wide, so the expected width is also its ppi. Qualities 1 to 4 ignore
  // print_dpi, which is 300 in those cases while the widths run from 75 to 600; quality 5 takes
  // it. Half an inch at 75 ppi is 37.5 rows, rounded up to 38. Asking for 2400 leaves the 600 x
  // 300 pixels as they are, since the picture is never enlarged.
  struct tcase {
    int32_t quality, dpi;
    const char *wide, *high;
  } cases[] = {{1, 300, "75", "38"},  {2, 300, "150", "75"}, {3, 300, "300", "150"},
               {4, 300, "600", "300"}, {5, 72, "72", "36"},   {5, 2400, "600", "300"}};
  for (const tcase& c : cases) {
    print_quality = c.quality;
    print_dpi = c.dpi;
    const std::string pdf = document(n);
    const std::vector<std::string> row = image_row(pdf);
    EXPECT_EQ(row[0], c.wide) << c.quality << " " << c.dpi;
    EXPECT_EQ(row[1], c.high) << c.quality << " " << c.dpi;
    const int32_t w = std::stoi(c.wide), h = std::stoi(c.high);
    std::vector<uint8_t> expected;
    for (int32_t i = 0; i < w * h; ++i) expected.insert(expected.end(), {10, 200, 30});
    EXPECT_EQ(differing_pixels(pdf, ppm(w, h, expected)), "0") << c.quality;
  }
}

TEST_F(PrintPdf, AnImageNotInUseMakesNoDocument) {
  // Starts non-empty so that the last check proves a refused call clears the string instead of
  // leaving an older document in it.
  std::string pdf = "old";
  EXPECT_FALSE(print_pdf(0, pdf));
  EXPECT_FALSE(print_pdf(image_slot_count + 1, pdf));
  EXPECT_TRUE(pdf.empty());
}
