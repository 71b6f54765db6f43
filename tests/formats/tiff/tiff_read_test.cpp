// Reading TIFF files: files ImageMagick writes in every coding, byte order and sample layout the
// reader takes read to the samples ImageMagick reads from them; the layouts it refuses name
// themselves; resolution, palette slice, profile and the thumbnail rule follow the file.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "formats/codec_fixture.h"
#include "formats/tiff/tiff_format.h"

namespace {

// Every test here has ImageMagick write a TIFF with make, reads it with our reader, and checks the
// layer against a second source: the samples magick gets from the same file, the tags exiftool
// prints, or the file's raw bytes. So a misreading shared by our own writer and reader cannot
// hide.
class TiffRead : public CodecCase<tiff_register, true> {
 protected:
  // ImageMagick's file of the gradient picture; its warnings about unknown tags are no failure.
  void make(const std::string& arguments, const std::string& name) {
    // The odd sides matter: 13 pixels of 1 bit fill 2 bytes with 3 bits spare, 13 of 4 bits fill 7
    // bytes with half a byte spare, and 7 rows at 5 rows a strip leave a short last strip of 2.
    // The arguments follow "-depth 8", so a depth given in them takes over.
    run_command("convert -size 13x7 gradient:'#ff2000-#0030f0' -depth 8 " + arguments + " " + quoted(path(name)) +
                " 2>/dev/null");
    // The file's presence is what counts, not the command's result. A failure here ends only this
    // helper; the calling test goes on to its own checks.
    ASSERT_TRUE(file_exists_at(path(name))) << arguments;
  }
  // The raw argument ends in "-", which sends the bare samples to standard output, without a
  // header.
  std::vector<uint8_t> magick(const std::string& name, const std::string& raw) {
    return bytes_of(run_command("convert " + quoted(path(name)) + " " + raw + " 2>/dev/null").out);
  }
  // With -s3 and -n exiftool prints the bare value as a number and ends it with a newline, so
  // expected strings carry the "\n" too.
  std::string tag(const std::string& name, const std::string& which) {
    return run_command("exiftool -s3 -n -" + which + " " + quoted(path(name))).out;
  }
};

TEST_F(TiffRead, EveryCodingAndLayoutReadsAsImageMagickReadsIt) {
  struct tcase {
    const char* name;
    std::string arguments;
    const char* raw;  // ImageMagick's reading to compare with
    // bpp is the bytes of one pixel in our layer, and take how many at its front hold the file's
    // samples; the byte right after them is the transparency. For rgb16, bpp 8 and take 6 make
    // that byte 6, and byte 7 is not compared.
    int32_t model, bpp, take;
  };
  // These strings must outlive the table below, which keeps only their c_str() pointers.
  const std::string rgb8 = "-depth 8 rgb:-", gray8 = "-depth 8 gray:-";
  const tcase cases[] = {
      {"none.tif", "-compress none", rgb8.c_str(), color_model_rgb, 4, 3},
      {"lzw.tif", "-compress LZW", rgb8.c_str(), color_model_rgb, 4, 3},
      {"rle.tif", "-compress RLE", rgb8.c_str(), color_model_rgb, 4, 3},
      {"predictor.tif", "-compress LZW -define tiff:predictor=2", rgb8.c_str(), color_model_rgb, 4, 3},
      {"strips.tif", "-compress LZW -define tiff:rows-per-strip=5", rgb8.c_str(), color_model_rgb, 4, 3},
      {"rle_strips.tif", "-compress RLE -define tiff:rows-per-strip=5", rgb8.c_str(), color_model_rgb, 4, 3},
      {"none_strips.tif", "-compress none -define tiff:rows-per-strip=5", rgb8.c_str(), color_model_rgb, 4, 3},
      {"mm.tif", "-compress none -endian MSB", rgb8.c_str(), color_model_rgb, 4, 3},
      {"mm_lzw.tif", "-compress LZW -endian MSB -define tiff:predictor=2", rgb8.c_str(), color_model_rgb, 4, 3},
      {"grey.tif", "-colorspace Gray -compress none", gray8.c_str(), color_model_gray, 2, 1},
      {"grey_predictor.tif", "-colorspace Gray -compress LZW -define tiff:predictor=2", gray8.c_str(),
       color_model_gray, 2, 1},
      {"one_bit.tif", "-colorspace Gray -monochrome -depth 1 -define tiff:fill-order=msb", gray8.c_str(),
       color_model_gray, 2, 1},
      {"palette4.tif", "-type Palette -colors 12 -depth 4 -compress none", rgb8.c_str(), color_model_rgb, 4, 3},
      {"palette8.tif", "-type Palette -colors 40 -compress LZW", rgb8.c_str(), color_model_rgb, 4, 3},
      {"cmyk.tif", "-colorspace CMYK -compress none", "-depth 8 cmyk:-", color_model_cmyk, 8, 4},
      {"cmyk_predictor.tif", "-colorspace CMYK -compress LZW -define tiff:predictor=2", "-depth 8 cmyk:-",
       color_model_cmyk, 8, 4},
      {"rgba.tif", "-alpha set -channel A -fx 'i/w' +channel -compress LZW -define tiff:predictor=2",
       "-depth 8 rgb:-", color_model_rgb, 4, 3},
      {"grey16.tif", "-colorspace Gray -depth 16 -compress none -endian MSB", "-depth 16 -endian LSB gray:-",
       color_model_gray, 4, 2},
      {"rgb16.tif", "-depth 16 -compress LZW", "-depth 16 -endian LSB rgb:-", color_model_rgb, 8, 6},
      {"rgb16_mm.tif", "-depth 16 -compress LZW -endian MSB -define tiff:predictor=2", "-depth 16 -endian LSB rgb:-",
       color_model_rgb, 8, 6},
      {"cmyk16.tif", "-colorspace CMYK -depth 16 -compress RLE", "-depth 16 -endian LSB cmyk:-", color_model_cmyk,
       16, 8},
      {"rgba16.tif", "-alpha set -channel A -fx 'i/w' +channel -depth 16 -compress none",
       "-depth 16 -endian LSB rgb:-", color_model_rgb, 8, 6},
      {"rgba16_mm.tif", "-alpha set -channel A -fx 'i/w' +channel -depth 16 -compress LZW -endian MSB "
       "-define tiff:predictor=2", "-depth 16 -endian LSB rgb:-", color_model_rgb, 8, 6},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    make(c.arguments, c.name);
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_model, c.model);
    EXPECT_EQ(r.bytes_per_pixel, c.bpp);
    const std::vector<uint8_t> ours = layer_bytes(image);
    EXPECT_EQ(pick(ours, c.bpp, c.take), magick(c.name, c.raw));
    // The single byte at offset take of every pixel: the transparency, checked apart from the
    // colours.
    std::vector<uint8_t> t = channel(ours, c.bpp, c.take);
    const std::string name = c.name;
    if (name == "rgba.tif") {
      // The alpha is i/w, so it rises from 0 in column 0 to 12/13 in column 12; column 0 must come
      // out as transparency 255.
      std::vector<uint8_t> a = magick(c.name, "-depth 8 -channel A -separate gray:-");
      for (uint8_t& v : a) v = uint8_t(255 - v);
      EXPECT_EQ(t, a) << "transparency is 255 minus alpha";
    } else if (name.rfind("rgba16", 0) == 0) {
      const std::vector<uint8_t> words = magick(c.name, "-depth 16 -endian LSB -channel A -separate gray:-");
      std::vector<uint8_t> a;
      // Two bytes, low one first, make a 16-bit alpha, and dividing by 257 takes 65535 to 255
      // exactly. Bytes 00 80 are 32768, which gives 127 and a transparency of 128.
      for (size_t i = 0; i + 1 < words.size(); i += 2) a.push_back(uint8_t(255 - (words[i] | words[i + 1] << 8) / 257));
      EXPECT_EQ(t, a) << "transparency is 255 minus the alpha brought to 8 bits";
      // With one constant alpha the comparison above would say little about which pixel each value
      // came from.
      EXPECT_NE(std::set<uint8_t>(t.begin(), t.end()).size(), 1u) << "the alpha ramps";
    } else {
      EXPECT_EQ(t, std::vector<uint8_t>(t.size(), 0)) << "opaque";
    }
    release_image_slot(image);
  }
}

TEST_F(TiffRead, FloatSamplesAreStoredGammaEncoded) {
  make("-depth 32 -define quantum:format=floating-point -compress none", "float.tif");
  // Makes sure ImageMagick really stored floating-point samples (format 3) in all three channels;
  // integers would not exercise the float path.
  EXPECT_EQ(tag("float.tif", "SampleFormat"), "3 3 3\n");
  const int32_t image = read("float.tif");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.color_model, color_model_hdr);
  EXPECT_EQ(r.bytes_per_pixel, 16);
  const std::vector<uint8_t> theirs = magick("float.tif", "-depth 32 -define quantum:format=floating-point -endian LSB rgb:-");
  const std::vector<uint8_t> ours = layer_bytes(image);
  // 91 pixels of three 4-byte floats; the size is settled first because the loop indexes by it.
  ASSERT_EQ(theirs.size(), size_t(13 * 7 * 12));
  for (size_t p = 0; p < 13 * 7; ++p) {
    for (size_t c = 0; c < 3; ++c) {
      float v, mine;
      std::memcpy(&v, &theirs[p * 12 + c * 4], 4);
      std::memcpy(&mine, &ours[p * 16 + c * 4], 4);
      // Values of zero or less are stored as 0, the rest raised to 1/2.2: 0.25 becomes about
      // 0.5325. The tolerance leaves room for single-precision rounding.
      EXPECT_NEAR(mine, v > 0 ? std::pow(v, 1 / 2.2) : 0.0, 1e-5) << p;
    }
    // The byte after the three floats is the transparency, 0 for opaque.
    EXPECT_EQ(ours[p * 16 + 12], 0);
  }
}

TEST_F(TiffRead, LabSamplesAreCopiedAsTheFileStoresThem) {
  make("-colorspace Lab -compress none", "lab.tif");
  ASSERT_EQ(tag("lab.tif", "PhotometricInterpretation"), "8\n");
  const int32_t image = read("lab.tif");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].color_model, color_model_lab);
  // Uncompressed samples sit in the file as they are, so the 273 bytes from the first strip's
  // offset can be compared directly. stoul stops at the newline exiftool adds.
  const size_t offset = size_t(std::stoul(tag("lab.tif", "StripOffsets")));
  const std::string file = read_file_bytes(path("lab.tif"));
  EXPECT_EQ(pick(layer_bytes(image), 4, 3), bytes_of(file.substr(offset, 13 * 7 * 3)))
      << "a and b stay signed, as stored";
}

// Grey with alpha is refused for its combination of bits and channels, not for its sample count,
// and the text shows which.
TEST_F(TiffRead, RefusedLayoutsNameThemselves) {
  const std::pair<std::string, std::string> cases[] = {
      {"-colorspace Gray -alpha set -compress none", "Unsupported TIFF color format (8bits/2chan.)"},
      {"-define tiff:tile-geometry=16x16", tiff_tiles_text},
      {"-compress Zip", tiff_compression_text},
  };
  for (const auto& [arguments, text] : cases) {
    make(arguments, "refused.tif");
    EXPECT_EQ(read("refused.tif"), 0) << arguments;
    EXPECT_EQ(error(), text);
  }
}

TEST_F(TiffRead, ResolutionPaletteAndProfileComeWithTheImage) {
  make("-density 300 -units PixelsPerInch -compress none", "dpi.tif");
  int32_t image = read("dpi.tif");
  ASSERT_NE(image, 0) << error();
  EXPECT_FLOAT_EQ(image_table[image].horizontal_resolution, 300.0f);
  release_image_slot(image);

  make("-type Palette -colors 40 -compress none", "palette.tif");
  image = read("palette.tif");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.slice_count, 1);
  const tslicerecord& s = r.slices[0];
  EXPECT_EQ(s.palette_choice, 9);
  EXPECT_EQ(s.transparent_index, 65535);
  // The slice's far corner is inclusive, so 12 and 6 cover the whole 13 x 7 picture.
  EXPECT_EQ(s.x2, 12);
  EXPECT_EQ(s.y2, 6);
  const std::vector<uint8_t> px = layer_bytes(image);
  for (size_t p = 0; p < px.size(); p += 4) {
    bool listed = false;
    // Only the three colour bytes are looked up; the fourth, the transparency, is no part of a
    // palette entry.
    for (int32_t i = 0; i < s.palette_count; ++i)
      listed = listed || std::equal(px.begin() + long(p), px.begin() + long(p) + 3, s.palette[i]);
    EXPECT_TRUE(listed) << "every pixel's colour is a palette entry";
  }
  release_image_slot(image);

  const std::string profile = make_icc_profile(700);
  write_file_bytes(path("p.icc"), profile);
  make("-profile " + quoted(path("p.icc")) + " -compress none", "profiled.tif");
  image = read("profiled.tif");
  ASSERT_NE(image, 0) << error();
  // The size must be right before the comparison below reads 700 bytes.
  ASSERT_EQ(image_table[image].embedded_profile_size, 700);
  EXPECT_EQ(0, std::memcmp(image_table[image].embedded_profile, profile.data(), 700));
}

TEST_F(TiffRead, ThumbnailsOfVeryLargePicturesAreNotRead) {
  // 36 million pixels are too many and 24 million are not, so the limit lies between them. One bit
  // a pixel keeps both files small.
  for (const auto& [size, expected] : {std::pair<std::string, bool>{"6000x6000", false}, {"6000x4000", true}}) {
    run_command("convert -size " + size + " xc:white -monochrome -compress LZW " + quoted(path("big.tif")) +
                " 2>/dev/null");
    const int32_t image = read_thumbnail("big.tif", 0, 0);
    EXPECT_EQ(image_table[image].in_use != 0, expected) << size;
    // Passing over a thumbnail is no error: only the unused image slot tells it apart from a
    // picture that was read.
    EXPECT_TRUE(api.ok) << "no message";
    EXPECT_EQ(error(), "");
    release_image_slot(image);
  }
}

}  // namespace
