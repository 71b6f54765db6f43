// Reading PNG files: every colour type and depth that ImageMagick writes reads to the values
// ImageMagick itself reads from the file (transparency 255 minus alpha), interlaced files equal
// their plain twins, palette files read through their tRNS opacities and make a web slice, and an
// embedded profile is kept.
#include <gtest/gtest.h>

#include "formats/codec_fixture.h"
#include "formats/png/png_format.h"
#include "support/png_fixture.h"

namespace {

// Each test puts a file into the fixture's folder, reads it through the plug-in with read and
// compares the bytes from layer_bytes with a reference. That reference is either ImageMagick's raw
// output for the same file, obtained through magick, or bytes worked out by hand. SetUp has to
// make source.png first, since make derives its typed files from it. A result of 0 from read means
// failure, so the tests check the image number before they index image_table with it.
class PngRead : public CodecCase<png_register, true> {
 protected:
  void SetUp() override {
    CodecCase::SetUp();
    // A skip or a fatal failure inside the base SetUp returns from that function alone, so it has
    // to be asked for here before the convert command runs.
    if (IsSkipped() || HasFatalFailure()) return;
    // Smooth colours and a ramp of opacity, so that every sample differs.
    ASSERT_TRUE(run_command("convert -size 13x7 gradient:'#ff2000-#0030f0' -alpha set -channel A -fx 'i/w' +channel " +
                            quoted(path("source.png")) + " 2>/dev/null")
                    .ok);
  }
  // ImageMagick's own reading of a file, as raw samples.
  std::vector<uint8_t> magick(const std::string& name, const std::string& format) {
    const tcommandresult r = run_command("convert " + quoted(path(name)) + " " + format + " 2>/dev/null");
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failure
    // the output is still returned and the caller's comparison goes on with it.
    EXPECT_TRUE(r.ok) << format;
    return bytes_of(r.out);
  }
  // The source written by ImageMagick in a colour type and depth (interlaced when asked).
  void make(const std::string& name, int type, int depth, bool interlaced = false) {
    // Indexed by the PNG colour type, so type must lie in 0 to 6. Types 0 and 2 drop the alpha
    // channel, 4 and 6 keep it, and 0 and 4 turn the picture grey. The empty strings at 1, 3 and 5
    // only keep the positions right.
    const char* prepare[] = {"-alpha off -colorspace Gray", "", "-alpha off", "", "-colorspace Gray", "", ""};
    const std::string command = "convert " + quoted(path("source.png")) + " " + prepare[type] + " -depth " +
                                std::to_string(depth) + " -define png:color-type=" + std::to_string(type) +
                                " -define png:bit-depth=" + std::to_string(depth) +
                                (interlaced ? " -interlace PNG" : " -interlace none") + " PNG:" + quoted(path(name)) +
                                " 2>/dev/null";
    ASSERT_TRUE(run_command(command).ok);
    const tcommandresult id =
        run_command("identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig] %[interlace]' " +
                    quoted(path(name)));
    // ImageMagick may choose another type than the one wanted, which would leave a case untested.
    // Cutting at the last space drops the interlace word: "4 16 None" is compared as "4 16".
    ASSERT_EQ(id.out.substr(0, id.out.rfind(' ')), std::to_string(type) + " " + std::to_string(depth))
        << "ImageMagick wrote the type asked for";
  }
};

// 16-bit samples as ImageMagick gives them (little-endian) against ours.
std::vector<uint8_t> words(const std::vector<uint8_t>& pixels, int32_t stride, int32_t take) {
  // No byte swap is needed: our 16-bit samples lie low byte first, as -endian LSB makes
  // ImageMagick write them.
  return pick(pixels, stride, take);
}

TEST_F(PngRead, EveryTypeAndDepthReadsAsImageMagickReadsIt) {
  struct tcase {
    int type, depth;
    int32_t model, bpp;
  };
  // The pixel size is the colour samples plus one transparency byte, filled up to an even size at
  // 16 bits: RGB takes 3 + 1 = 4 bytes at 8 bits and 6 + 1 + 1 = 8 at 16. Depths below 8 are
  // widened to one byte a sample, so grey takes 2 bytes there.
  const tcase cases[] = {{0, 1, color_model_gray, 2},  {0, 2, color_model_gray, 2}, {0, 4, color_model_gray, 2},
                         {0, 8, color_model_gray, 2},  {0, 16, color_model_gray, 4}, {2, 8, color_model_rgb, 4},
                         {2, 16, color_model_rgb, 8},  {4, 8, color_model_gray, 2}, {4, 16, color_model_gray, 4},
                         {6, 8, color_model_rgb, 4},   {6, 16, color_model_rgb, 8}};
  for (const tcase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.depth) + " bits");
    const std::string name = "t" + std::to_string(c.type) + "_" + std::to_string(c.depth) + ".png";
    make(name, c.type, c.depth);
    const int32_t image = read(name);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.width, 13);
    EXPECT_EQ(r.height, 7);
    EXPECT_EQ(r.color_model, c.model);
    EXPECT_EQ(r.bytes_per_pixel, c.bpp);
    EXPECT_EQ(r.bytes_per_channel, c.depth == 16 ? 2 : 1);
    ASSERT_EQ(r.layer_count, 1);
    const std::vector<uint8_t> ours = layer_bytes(image);
    const bool grey = c.model == color_model_gray, alpha = c.type == 4 || c.type == 6;
    const int32_t colours = grey ? 1 : 3;
    const std::string raw = grey ? "gray:-" : "rgb:-";
    if (c.depth == 16) {
      EXPECT_EQ(words(ours, c.bpp, colours * 2), magick(name, "-depth 16 -endian LSB " + raw));
    } else {
      // Depths 1, 2 and 4 are compared here too. ImageMagick scales them to the full 8-bit range,
      // so a white 1-bit sample has to read as 255 and not as 1.
      EXPECT_EQ(pick(ours, c.bpp, colours), magick(name, "-depth 8 " + raw));
    }
    // The transparency follows the colours: at offset 1 or 3 with 8-bit samples, at 2 or 6 with
    // 16-bit ones.
    std::vector<uint8_t> t = channel(ours, c.bpp, colours * (c.depth == 16 ? 2 : 1));
    std::vector<uint8_t> expected(t.size(), 0);
    if (alpha) {
      const std::vector<uint8_t> a = magick(name, c.depth == 16 ? "-depth 16 -endian LSB -channel A -separate gray:-"
                                                                : "-depth 8 -channel A -separate gray:-");
      // The types with alpha occur only at 8 and 16 bits, so the factor is 1 or 2 bytes a pixel.
      // The loop below indexes a by it and must not run past its end.
      ASSERT_EQ(a.size(), t.size() * (c.depth / 8));
      for (size_t i = 0; i < t.size(); ++i)
        expected[i] = c.depth == 16 ? uint8_t(255 - (a[2 * i] | a[2 * i + 1] << 8) / 257) : uint8_t(255 - a[i]);
    }
    EXPECT_EQ(t, expected) << "transparency is 255 minus the file's alpha";
    release_image_slot(image);
  }
}

TEST_F(PngRead, InterlacedFilesEqualTheirPlainTwins) {
  for (int type : {0, 2, 4, 6}) {
    for (int depth : {8, 16}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(depth) + " bits");
      make("plain.png", type, depth);
      make("adam7.png", type, depth, true);
      // Without this check a file written plain by mistake would equal its twin and the test would
      // prove nothing.
      ASSERT_EQ(run_command("identify -format %[interlace] " + quoted(path("adam7.png"))).out, "PNG");
      const int32_t plain = read("plain.png");
      const int32_t adam7 = read("adam7.png");
      ASSERT_NE(plain, 0) << error();
      ASSERT_NE(adam7, 0) << error();
      EXPECT_EQ(layer_bytes(adam7), layer_bytes(plain));
      release_image_slot(plain);
      release_image_slot(adam7);
    }
  }
  // Narrow pictures have empty passes.
  const std::vector<uint8_t> rgba = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128};
  // At 1 x 3 pixels only three of the seven Adam7 passes hold a pixel: pass 1 has row 0, pass 5
  // row 2 and pass 7 row 1. The others start at a column or row outside the picture and contribute
  // no bytes, not even a filter byte.
  write_file_bytes(path("thin.png"), make_png_rgba(1, 3, rgba, true));
  write_file_bytes(path("thin_plain.png"), make_png_rgba(1, 3, rgba, false));
  const int32_t a = read("thin.png"), b = read("thin_plain.png");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(layer_bytes(a), layer_bytes(b));
  // The fixed values catch an error that both readings share: alpha 255, 0 and 128 become
  // transparency 0, 255 and 127.
  EXPECT_EQ(layer_bytes(a), (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 127}));
}

TEST_F(PngRead, PaletteFilesReadThroughTheirOpacitiesAndMakeAWebSlice) {
  // Entry 0 alpha 0, entry 1 alpha 128, entry 2 without an opacity; index 5 lies past the palette.
  const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  write_file_bytes(path("palette.png"), make_png_raw(4, 1, 3, 8, {{0, 1, 2, 5}}, palette, {0, 128}));
  const int32_t image = read("palette.png");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.color_model, color_model_rgb);
  // Entry 2 has no tRNS value and counts as opaque, so its transparency is 0. Index 5 gives opaque
  // black: four zero bytes.
  EXPECT_EQ(layer_bytes(image),
            (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 127, 70, 80, 90, 0, 0, 0, 0, 0}))
      << "an index past the palette reads black";
  ASSERT_EQ(r.slice_count, 1);
  EXPECT_EQ(r.current_slice, 1);
  // The image counts its slices from 1 while the array starts at 0, so current slice 1 is
  // slices[0]. The corners are inclusive: the 4 x 1 picture ends at 3, 0.
  const tslicerecord& s = r.slices[0];
  EXPECT_EQ(std::vector<int32_t>({s.x1, s.y1, s.x2, s.y2, s.color_count, s.palette_count, s.palette_choice}),
            std::vector<int32_t>({0, 0, 3, 0, 3, 3, 9}));
  EXPECT_EQ(s.transparent_index, 0) << "the entry tRNS makes fully transparent";
  // The half opacity of entry 1 shows in the pixels only; the fourth byte of its slice entry stays
  // 0.
  EXPECT_EQ(std::vector<uint8_t>(s.palette[1], s.palette[1] + 4), (std::vector<uint8_t>{40, 50, 60, 0}));

  // A 1-bit palette unpacks to one index a pixel; without tRNS nothing is transparent.
  write_file_bytes(path("two.png"), make_png_raw(10, 1, 3, 1, {{0xA5, 0x80}}, {255, 0, 0, 0, 0, 255}));
  const int32_t two = read("two.png");
  ASSERT_NE(two, 0) << error();
  const std::vector<uint8_t> px = layer_bytes(two);
  // The most significant bit is the leftmost pixel: 0xA5 is 10100101, and the first two bits of
  // 0x80 give pixels 8 and 9. The other six bits are padding.
  const int bits[] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(px[size_t(x) * 4], bits[x] ? 0 : 255) << x;
    EXPECT_EQ(px[size_t(x) * 4 + 2], bits[x] ? 255 : 0) << x;
    EXPECT_EQ(px[size_t(x) * 4 + 3], 0) << x;
  }
  // 0xFFFF means no transparent entry; it cannot be mistaken for an index, which is at most 255.
  EXPECT_EQ(image_table[two].slices[0].transparent_index, 0xFFFF);
}

TEST_F(PngRead, TheSixteenBitOpacityRoundsDown) {
  // Alpha 32768 of a 16-bit RGBA pixel gives transparency 255 - 127 = 128; grey with alpha alike.
  write_file_bytes(path("rgba16.png"), make_png_raw(1, 1, 6, 16, {{0x12, 0x34, 0, 1, 0xFF, 0xFF, 0x80, 0x00}}));
  write_file_bytes(path("ga16.png"), make_png_raw(1, 1, 4, 16, {{0xAB, 0xCD, 0x80, 0x00}}));
  const int32_t rgba = read("rgba16.png"), ga = read("ga16.png");
  ASSERT_NE(rgba, 0) << error();
  ASSERT_NE(ga, 0) << error();
  // PNG stores the high byte first, so 0x12 0x34 turns into 0x34 0x12. The alpha 32768 / 257 is
  // about 127.5: rounding down gives 127 and transparency 128, where rounding to nearest would
  // give 127. The last byte is padding.
  EXPECT_EQ(layer_bytes(rgba), (std::vector<uint8_t>{0x34, 0x12, 1, 0, 0xFF, 0xFF, 128, 0}));
  EXPECT_EQ(layer_bytes(ga), (std::vector<uint8_t>{0xCD, 0xAB, 128, 0}));
}

TEST_F(PngRead, AnEmbeddedProfileIsKept) {
  // ImageMagick embeds the profile it is given; the image gets the same bytes.
  const std::string profile = make_icc_profile(3000);
  write_file_bytes(path("profile.icc"), profile);
  ASSERT_TRUE(run_command("convert " + quoted(path("source.png")) + " -profile " + quoted(path("profile.icc")) + " " +
                          quoted(path("with_profile.png")) + " 2>/dev/null")
                  .ok);
  const int32_t image = read("with_profile.png");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  // The sizes must agree before the memcmp, which reads profile.size() bytes from the image's
  // copy.
  ASSERT_EQ(r.embedded_profile_size, int32_t(profile.size()));
  EXPECT_EQ(0, std::memcmp(r.embedded_profile, profile.data(), profile.size()));
}

}  // namespace
