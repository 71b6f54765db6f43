// Photoshop files ImageMagick writes (its first picture the flattened layers, as the file's merged
// image): the layers we read, composited by the program's compositor, give that merged image within
// one level, in every depth, model and coding; and documents without layers open from their merged
// image (script-made Lab, indexed, alpha and ZIP variants besides ImageMagick's own).
#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/psd/psd_fixture.h"

namespace {

using PsdMagick = PsdCase<true>;

// Three layers in the colour space given: an opaque canvas-sized gradient, a half-transparent 50 x 40
// one at 10, 20 and a 230 x 105 one at -10, -5 reaching out of the canvas, written after their
// flattening (in that space, so that the merged image is the layers' blend there). The circle is
// drawn without antialiasing: ImageMagick writes the 16-bit transparency of some partly covered
// pixels other than it flattens them (and flattens 16-bit grey layers as if the upper ones were
// not there), so the layers keep a few plain transparencies and 16 bits are shown in RGB.
std::string psd_layers(const std::string& space) {
  return "\\( -size 200x100 gradient:'#204080-#e0c020' -alpha set " + space + " \\) "
         "\\( -size 50x40 gradient:red-blue -alpha set -channel A -evaluate set 70% +channel -repage +10+20 " +
         space + " \\) "
         "\\( -size 230x105 xc:none +antialias -fill '#30c080' -draw 'circle 115,52 115,10' -fill '#a02060a0' "
         "-draw 'rectangle 0,0 40,104' -repage -10-5 " + space + " \\) "
         "\\( -clone 0--1 -background none -flatten \\) -insert 0 ";
}

TEST_F(PsdMagick, LayersCompositeToTheMergedImage) {
  struct tcase {
    const char* name;
    const char* space;
    const char* arguments;
    const char* raw;
    int32_t model, bytes_per_channel, colours;
  } const cases[] = {
      {"rgb_rle", "", "-depth 8 -compress RLE", "-depth 8 rgb:-", color_model_rgb, 1, 3},
      {"rgb_raw", "", "-depth 8 -compress None", "-depth 8 rgb:-", color_model_rgb, 1, 3},
      {"rgb16", "", "-depth 16 -compress RLE", "-depth 16 -endian LSB rgb:-", color_model_rgb, 2, 3},
      {"grey", "-colorspace Gray", "-depth 8 -compress RLE", "-depth 8 gray:-", color_model_gray, 1, 1},
      {"cmyk", "-colorspace CMYK", "-depth 8 -compress RLE", "-depth 8 cmyk:-", color_model_cmyk, 1, 4},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".psd";
    ASSERT_TRUE(run_command("convert " + psd_layers(c.space) + c.arguments + " " + quoted(path(file)) + " 2>&1").ok);
    const int32_t image = read(file);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_model, c.model);
    EXPECT_EQ(r.bytes_per_channel, c.bytes_per_channel);
    ASSERT_EQ(r.layer_count, 3);
    // A layer inside the canvas covers it with its pixels at their place; one reaching out grows.
    const int32_t geometry[3][4] = {{0, 0, 200, 100}, {0, 0, 200, 100}, {-10, -5, 230, 105}};
    for (int32_t n = 1; n <= 3; ++n)
      EXPECT_EQ((std::vector<int32_t>{layer(image, n).x, layer(image, n).y, layer(image, n).width, layer(image, n).height}),
                std::vector<int32_t>(geometry[n - 1], geometry[n - 1] + 4)) << n;
    const std::vector<uint8_t> merged = bytes_of(run_command("convert " + quoted(path(file) + "[0]") + " " + c.raw).out);
    const std::vector<uint8_t> ours = composite(image);
    const size_t pixels = size_t(r.width) * size_t(r.height);
    ASSERT_EQ(merged.size(), pixels * size_t(c.colours * c.bytes_per_channel));
    int32_t worst = 0;
    for (size_t p = 0; p < pixels; ++p)
      for (int32_t k = 0; k < c.colours; ++k) {
        const size_t at = p * size_t(r.bytes_per_pixel) + size_t(k * c.bytes_per_channel);
        const size_t theirs_at = (p * size_t(c.colours) + size_t(k)) * size_t(c.bytes_per_channel);
        // Compared at 8 bits: the high byte of a 16-bit sample.
        const int32_t a = c.bytes_per_channel == 2 ? ours[at + 1] : ours[at];
        const int32_t b = c.bytes_per_channel == 2 ? merged[theirs_at + 1] : merged[theirs_at];
        worst = std::max(worst, std::abs(a - b));
      }
    EXPECT_LE(worst, 1);
  }
}

TEST_F(PsdMagick, DocumentsWithoutLayersOpenFromTheMergedImage) {
  struct tcase {
    const char* name;
    bool magick;  // made by ImageMagick (else by the script)
    const char* raw;
    int32_t model, colours;
  } const cases[] = {
      {"merged_rgb", false, "-depth 8 rgb:-", color_model_rgb, 3},
      {"flat_cmyk", true, "-depth 8 cmyk:-", color_model_cmyk, 4},
      {"flat_grey", true, "-depth 8 gray:-", color_model_gray, 1},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = std::string(c.name) + ".psd";
    if (c.magick) {
      const std::string space = c.model == color_model_cmyk ? "CMYK" : "Gray";
      ASSERT_TRUE(run_command("convert -size 23x17 gradient:'#ff2000-#0030f0' -colorspace " + space +
                              " -depth 8 " + quoted(path(file))).ok);
    } else {
      file = made(c.name);
    }
    const int32_t image = read(file);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_model, c.model);
    ASSERT_EQ(r.layer_count, 1);
    const std::vector<uint8_t> theirs = bytes_of(run_command("convert " + quoted(path(file) + "[0]") + " " + c.raw).out);
    const std::vector<uint8_t> ours = layer_bytes(image);
    EXPECT_EQ(pick(ours, r.bytes_per_pixel, c.colours), theirs);
    EXPECT_EQ(channel(ours, r.bytes_per_pixel, c.colours), std::vector<uint8_t>(size_t(r.width) * r.height, 0))
        << "opaque";
  }
}

TEST_F(PsdMagick, MergedLabIndexedAlphaAndZipVariants) {
  const int32_t lab = read(made("merged_lab"));
  ASSERT_NE(lab, 0) << error();
  EXPECT_EQ(image_table[lab].color_model, color_model_lab);
  const std::vector<uint8_t> bytes = layer_bytes(lab);
  int32_t wrong = 0;
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const uint8_t* p = &bytes[size_t(y * 9 + x) * 4];
      // The file's a and b are offset by 128; ours are signed.
      wrong += int8_t(p[1]) != x - 4 || int8_t(p[2]) != -y || p[0] != (x * 37 + y * 11) % 256 || p[3] != 0;
    }
  EXPECT_EQ(wrong, 0);
  // The script's palette: red i, green 255 - i, blue 3 i.
  const int32_t indexed = read(made("merged_indexed"));
  ASSERT_NE(indexed, 0) << error();
  EXPECT_EQ(image_table[indexed].color_model, color_model_rgb);
  const std::vector<uint8_t> colours = layer_bytes(indexed);
  wrong = 0;
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const uint8_t* p = &colours[size_t(y * 9 + x) * 4];
      const int32_t i = (x * 37 + y * 11) % 256;
      wrong += p[0] != i || p[1] != 255 - i || p[2] != (3 * i) % 256 || p[3] != 0;
    }
  EXPECT_EQ(wrong, 0);
  const int32_t rgba = read(made("merged_rgba"));
  ASSERT_NE(rgba, 0) << error();
  const std::vector<uint8_t> alpha = channel(layer_bytes(rgba), 4, 3);
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x)
      EXPECT_EQ(alpha[size_t(y * 9 + x)], 255 - (x * 37 + y * 11 + 150) % 256) << "the alpha channel, inverted";
  const int32_t zip = read(made("merged_zip"));
  ASSERT_NE(zip, 0) << error();
  EXPECT_EQ(channel(layer_bytes(zip), 4, 3), std::vector<uint8_t>(63, 255)) << "transparent";
  EXPECT_EQ(api.warning_text.str(), "Unsupported type of compression used (2).");
}

}  // namespace
