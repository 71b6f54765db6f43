// Writing TIFF files: the directory and strip layout at their fixed offsets, either byte order,
// every colour form read back as written by ImageMagick, exiftool and our own reader, the 256-colour
// form with its ColorMap, floats with SampleFormat, Lab as CIE L*a*b*, and the options items.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/codec_fixture.h"
#include "formats/tiff/tiff_format.h"
#include "support/ci_requirements.h"

namespace {

// Between them, the tests that write a file judge it from outside: its raw bytes through at16 and
// at32, its tags through exif, and its pixels through ImageMagick's convert and the codec's own
// reader. A test that needs a given byte order writes through write_order, which sets it in the
// options items before the codec sees them; the others take the default order.
class TiffWrite : public CodecCase<tiff_register, true> {
 protected:
  void SetUp() override {
    CodecCase::SetUp();
    // The base set-up may have skipped the test already, in which case the tool is not looked for
    // and no second reason is given.
    if (!IsSkipped() && missing_tool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  }
  int32_t picture(int32_t model, int32_t depth, int32_t width = 9, int32_t height = 20) {
    const int32_t image = create_image_depth(width, height, "out.tif", 72.0f, 2, model, depth);
    // Model and depth both go into the seed, so the 8-bit and 16-bit pictures of one model are
    // painted from different seeds.
    paint_test_picture(image, uint32_t(model * 7 + depth));
    return image;
  }
  std::string exif(const std::string& name, const std::string& tags) {
    // With -s3 exiftool prints bare values, one to a line, and with -n it leaves them as numbers,
    // so RGB comes out as 2 and not as a word. The tags go in unquoted because one string may hold
    // several of them.
    return run_command("exiftool -s3 -n " + tags + " " + quoted(path(name))).out;
  }
  bool write_order(int32_t image, const std::string& name, bool motorola) {
    return write(image, name, [&](toptionitem* items, int32_t count) {
      // A failed ASSERT here leaves just the lambda, with the order not selected, and the test
      // itself runs on. Items 9 and 10 are the two byte orders, so choice 1 is IBM PC (II) and
      // choice 2 is Macintosh (MM).
      ASSERT_EQ(count, 13);
      select(items, 9, motorola ? 2 : 1);
    });
  }
};

uint32_t at32(const std::string& f, size_t at, bool be) {
  // Where char is signed, a byte such as 0x9C would widen to 0xFFFFFF9C and spoil the other bytes
  // of the sum; going through uint8_t keeps it at 0x9C. The caller must see to it that all four
  // bytes lie inside the file.
  const auto b = [&](size_t i) { return uint32_t(uint8_t(f[at + i])); };
  return be ? b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3) : b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0);
}
uint32_t at16(const std::string& f, size_t at, bool be) {
  const auto b = [&](size_t i) { return uint32_t(uint8_t(f[at + i])); };
  return be ? b(0) << 8 | b(1) : b(1) << 8 | b(0);
}

TEST_F(TiffWrite, TheLayoutHasItsFixedOffsets) {
  for (bool motorola : {false, true}) {
    SCOPED_TRACE(motorola ? "MM" : "II");
    const int32_t image = picture(color_model_rgb, 1, 9, 20);
    ASSERT_TRUE(write_order(image, "rgb.tif", motorola)) << error();
    const std::string f = read_file_bytes(path("rgb.tif"));
    EXPECT_EQ(f.substr(0, 2), motorola ? "MM" : "II");
    EXPECT_EQ(at16(f, 2, motorola), 42u);
    EXPECT_EQ(at32(f, 4, motorola), 8u);
    // Ten entries of 12 bytes follow the count at 8, so they run from 10 to 129. The four-byte
    // link to the next directory fills 130 to 133, and the tables start at 134. An entry's value
    // field lies 8 bytes into it, hence the + 8 below.
    EXPECT_EQ(at16(f, 8, motorola), 10u);
    EXPECT_EQ(at32(f, 10 + 2 * 12 + 8, motorola), 134u) << "BitsPerSample at 134";
    EXPECT_EQ(at32(f, 10 + 5 * 12 + 8, motorola), 140u) << "StripOffsets at 140";
    // A row is 27 bytes. Three 16-bit BitsPerSample values take 134 to 139, two offsets 140 to 147
    // and two byte counts 148 to 155. The strips hold 432 and 108 bytes, so the second starts at
    // 588 and the file is 700 bytes long.
    const uint32_t r = 9 * 3;
    EXPECT_EQ(at32(f, 140, motorola), 156u) << "the data after the two tables";
    EXPECT_EQ(at32(f, 144, motorola), 156 + 16 * r);
    EXPECT_EQ(at32(f, 148, motorola), 16 * r) << "20 rows: strips of 16 and 4 rows";
    EXPECT_EQ(at32(f, 152, motorola), 4 * r);
    EXPECT_EQ(f.size(), 156 + 20 * r + 4) << "four zero bytes close the file";
    EXPECT_EQ(exif("rgb.tif", "-ImageWidth -ImageHeight -BitsPerSample -PhotometricInterpretation -RowsPerStrip"
                              " -StripByteCounts -ResolutionUnit"),
              "9\n20\n8 8 8\n2\n16\n432 108\n2\n");
    const std::string theirs = run_command("convert " + quoted(path("rgb.tif")) + " -depth 8 rgb:-").out;
    // The layer keeps four bytes a pixel and the file three, so the fourth is dropped before
    // comparing.
    EXPECT_EQ(bytes_of(theirs), pick(layer_bytes(image), 4, 3));
    release_image_slot(image);
  }
  // A grey file has its strip offsets right after the directory.
  const int32_t grey = picture(color_model_gray, 1, 5, 16);
  ASSERT_TRUE(write_order(grey, "grey.tif", false)) << error();
  const std::string g = read_file_bytes(path("grey.tif"));
  // Reading a 16-bit value with at32 works because the file is little-endian: the value fills the
  // low half of the field and the rest is zero. In an MM file the same field would read as 8 <<
  // 16.
  EXPECT_EQ(at32(g, 10 + 2 * 12 + 8, false), 8u) << "one BitsPerSample value in the entry";
  // With no BitsPerSample table the offset table moves up to 134 and the byte count to 138, which
  // puts the data at 142.
  EXPECT_EQ(at32(g, 10 + 5 * 12 + 8, false), 142u) << "a single strip's offset lies in the entry";
  EXPECT_EQ(at32(g, 134, false), 142u) << "the table still holds it";
}

TEST_F(TiffWrite, EveryFormReadsBackAsWritten) {
  struct tcase {
    int32_t model, depth;
    const char* raw;
    int32_t take;
    const char* tags;
  };
  // The raw column makes convert give the samples as the layer holds them, 16-bit ones low byte
  // first, and take is the number of colour bytes in a pixel. The tags column lists samples per
  // pixel, bits per sample and photometric interpretation.
  const tcase cases[] = {
      {color_model_gray, 1, "-depth 8 gray:-", 1, "1 8 1"},
      {color_model_gray, 2, "-depth 16 -endian LSB gray:-", 2, "1 16 1"},
      {color_model_rgb, 2, "-depth 16 -endian LSB rgb:-", 6, "3 16 16 16 2"},
      {color_model_cmyk, 1, "-depth 8 cmyk:-", 4, "4 8 8 8 8 5"},
      {color_model_cmyk, 2, "-depth 16 -endian LSB cmyk:-", 8, "4 16 16 16 16 5"},
  };
  for (const tcase& c : cases) {
    for (bool motorola : {false, true}) {
      SCOPED_TRACE(std::string(c.tags) + (motorola ? " MM" : " II"));
      // With strips of 16 rows, as in the layout test, 33 rows make two full strips and a last one
      // of a single row.
      const int32_t image = picture(c.model, c.depth, 7, 33);
      ASSERT_TRUE(write_order(image, "form.tif", motorola)) << error();
      // The first and last spaces become line breaks, so "3 16 16 16 2" turns into "3\n16 16
      // 16\n2". This relies on a one-digit sample count, and the position found in a fresh copy
      // still fits because the first replacement keeps the length.
      EXPECT_EQ(exif("form.tif", "-SamplesPerPixel -BitsPerSample -PhotometricInterpretation"),
                std::string(c.tags).replace(1, 1, "\n").replace(std::string(c.tags).rfind(' '), 1, "\n") + "\n");
      // Both readers are held to the same bytes, taken from the source layer, so an error that our
      // writer and reader share would still show against convert.
      const std::vector<uint8_t> ours = pick(layer_bytes(image), image_table[image].bytes_per_pixel, c.take);
      EXPECT_EQ(bytes_of(run_command("convert " + quoted(path("form.tif")) + " " + c.raw).out), ours);
      const int32_t back = read("form.tif");
      ASSERT_NE(back, 0) << error();
      EXPECT_EQ(pick(layer_bytes(back), image_table[back].bytes_per_pixel, c.take), ours);
      release_image_slot(image);
      release_image_slot(back);
    }
  }
}

TEST_F(TiffWrite, FloatsGoLinearWithTheirSampleFormat) {
  const int32_t image = create_image_depth(3, 2, "hdr.tif", 72.0f, 2, color_model_hdr, 4);
  timagerecord& r = image_table[image];
  // The values include a negative one and some above 1, which a linear float file and a clamped
  // reader treat differently.
  const float values[6][3] = {{0.5f, 1.0f, 0.0f}, {-0.5f, 0.25f, 2.0f}, {0.1f, 0.2f, 0.3f},
                              {0.9f, 0.8f, 0.7f}, {1.5f, 0.0f, 0.04f}, {0.33f, 0.66f, 0.99f}};
  for (int32_t p = 0; p < 6; ++p) {
    // A pixel is four floats, 16 bytes; the colour fills the first 12 and the last float stays
    // zero.
    uint8_t px[16] = {};
    std::memcpy(px, values[p], 12);
    vbuffer_write(px, 16, r.layers[0].pixels, p * 16);
  }
  for (bool motorola : {false, true}) {
    ASSERT_TRUE(write_order(image, "hdr.tif", motorola)) << error();
    EXPECT_EQ(exif("hdr.tif", "-BitsPerSample -SampleFormat"), "32 32 32\n3 3 3\n");
    const std::string at = read_file_bytes(path("hdr.tif"));
    EXPECT_EQ(at16(at, 8, motorola), 11u) << "SampleFormat is the eleventh entry";
    const std::string theirs =
        run_command("convert " + quoted(path("hdr.tif")) + " -depth 32 -define quantum:format=floating-point -endian LSB rgb:-")
            .out;
    // The loops below copy from fixed offsets, so a short or failed conversion has to stop the
    // test here.
    ASSERT_EQ(theirs.size(), 6u * 12);
    for (int32_t p = 0; p < 6; ++p)
      for (int32_t c = 0; c < 3; ++c) {
        float v;
        std::memcpy(&v, theirs.data() + p * 12 + c * 4, 4);
        // The file holds the 2.2 power of the layer's value: 0.5 is expected as about 0.218 and
        // 0.04 as about 0.00084. Negative input is expected as 0.
        const float x = values[p][c];
        // ImageMagick's raw output stops at 1.
        EXPECT_NEAR(v, x > 0 ? std::min(1.0, std::pow(x, 2.2)) : 0.0, 1e-5) << p << "," << c;
      }
    const int32_t back = read("hdr.tif");
    ASSERT_NE(back, 0) << error();
    const std::vector<uint8_t> px = layer_bytes(back);
    for (int32_t p = 0; p < 6; ++p)
      for (int32_t c = 0; c < 3; ++c) {
        float v;
        std::memcpy(&v, px.data() + p * 16 + c * 4, 4);
        // The reader takes the power back, so 2.0 must return as 2.0 although convert showed it as
        // 1. The -0.5 was cut to 0 on writing and stays 0.
        EXPECT_NEAR(v, std::max(values[p][c], 0.0f), 1e-4) << "read back gamma-encoded again";
      }
    release_image_slot(back);
  }
}

TEST_F(TiffWrite, TwoHundredFiftySixColoursWriteTheIndicesWithTheirColorMap) {
  const int32_t image = picture(color_model_rgb, 1, 4, 3);
  timagerecord& r = image_table[image];
  // The image has no slice record and no index buffer yet, so choosing 256 Colors must fail with
  // its own message and leave no file behind.
  EXPECT_FALSE(write(image, "none.tif", [](toptionitem* items, int32_t) { select(items, 0, 2); }));
  EXPECT_EQ(error(), tiff_no_indices_text);
  EXPECT_FALSE(file_exists_at(path("none.tif")));

  // The record is reset as a whole after the allocation, before the palette and its count are
  // filled in.
  mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
  *r.slices = tslicerecord{};
  r.slice_count = 1;
  const uint8_t colours[3][3] = {{250, 0, 0}, {0, 100, 0}, {7, 8, 9}};
  for (int i = 0; i < 3; ++i) std::memcpy(r.slices[0].palette[i], colours[i], 3);
  r.slices[0].palette_count = 3;
  ASSERT_TRUE(vbuffer_alloc(r.web_data_buffer, 12, 4));
  // One byte per pixel, four to a row, each below the palette count of 3.
  const uint8_t indices[12] = {0, 1, 2, 0, 2, 2, 1, 1, 0, 0, 0, 2};
  for (int32_t y = 0; y < 3; ++y) vbuffer_write(indices + 4 * y, 4, r.web_data_buffer, 4 * y);
  single(pcmd_options, image);
  EXPECT_EQ(api.options[0].values[2], 2) << "the optimised image makes 256 colours the choice";
  ASSERT_TRUE(write(image, "palette.tif", [](toptionitem* items, int32_t) { select(items, 0, 2); })) << error();
  EXPECT_EQ(exif("palette.tif", "-PhotometricInterpretation -BitsPerSample"), "3\n8\n");
  // No byte order is selected for this file, so reading the count as little-endian also relies on
  // IBM PC being the default.
  EXPECT_EQ(at16(read_file_bytes(path("palette.tif")), 8, false), 11u) << "ColorMap is the eleventh entry";
  std::vector<uint8_t> expected;
  // The expected pixels come from palette and indices, not from the painted layer: the first row
  // 0, 1, 2, 0 becomes 250 0 0, 0 100 0, 7 8 9, 250 0 0.
  for (uint8_t i : indices) expected.insert(expected.end(), colours[i], colours[i] + 3);
  EXPECT_EQ(bytes_of(run_command("convert " + quoted(path("palette.tif")) + " -depth 8 rgb:-").out), expected);
  const int32_t back = read("palette.tif");
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(pick(layer_bytes(back), 4, 3), expected);
}

TEST_F(TiffWrite, LabIsWrittenAsCieLab) {
  const int32_t image = picture(color_model_lab, 1, 6, 4);
  // No options are changed, so this is the form a Lab image gets by default; photometric
  // interpretation 8 is CIE L*a*b*.
  ASSERT_TRUE(write(image, "lab.tif")) << error();
  EXPECT_EQ(exif("lab.tif", "-PhotometricInterpretation"), "8\n");
  const int32_t back = read("lab.tif");
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(image_table[back].color_model, color_model_lab);
  // The comparison is exact, so whatever the writer does to the a and b samples the reader must
  // undo to the last bit.
  EXPECT_EQ(pick(layer_bytes(back), 4, 3), pick(layer_bytes(image), 4, 3));
}

TEST_F(TiffWrite, TheOptionsFollowTheImage) {
  struct tcase {
    int32_t model, depth;
    const char* rgb_label;
    intptr_t selection;
    std::vector<intptr_t> states;
  };
  // In the states 0x8000 marks a choice that is greyed out. 256 Colors stays open for an RGB image
  // even without indices; the refusal comes at the write, as the palette test shows.
  const tcase cases[] = {
      {color_model_rgb, 1, "RGB 8-bit", 3, {0x8000, 0, 0, 0x8000}},
      {color_model_lab, 2, "RGB 16-bit", 3, {0x8000, 0, 0, 0x8000}},
      {color_model_hdr, 4, "RGB 32-bit (HDR)", 3, {0x8000, 0x8000, 0, 0x8000}},
      {color_model_gray, 1, "RGB 8-bit", 1, {0, 0x8000, 0x8000, 0x8000}},
      {color_model_cmyk, 2, "RGB 16-bit", 4, {0x8000, 0x8000, 0x8000, 0}},
  };
  for (const tcase& c : cases) {
    const int32_t image = create_image_depth(4, 4, "o.tif", 72.0f, 2, c.model, c.depth);
    single(pcmd_options, image);
    // The items are read by fixed index up to 12, and write_order relies on the same count.
    ASSERT_EQ(api.option_count, 13);
    const char* labels[] = {"Grayscale", "256 Colors", c.rgb_label, "CMYK"};
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(api.options[i].name.view(), labels[i]);
      // The four values are the item's own number in its group, counted from 1, then 1, the
      // group's selected number and the state. For a CMYK image the fourth item gives 4, 1, 4, 0.
      EXPECT_EQ(std::vector<intptr_t>(api.options[i].values, api.options[i].values + 4),
                (std::vector<intptr_t>{i + 1, 1, c.selection, c.states[size_t(i)]}))
          << labels[i];
    }
    EXPECT_EQ(api.options[5].name.view(), "Uncompressed");
    EXPECT_EQ(api.options[6].values[3], 0x8000) << "PackBits is not written";
    EXPECT_EQ(api.options[7].values[3], 0x8000) << "LZW is not written";
    EXPECT_EQ(api.options[9].name.view(), "IBM PC");
    EXPECT_EQ(api.options[10].name.view(), "Macintosh");
    EXPECT_EQ(api.options[12].name.view(), "Embed ICC color profile");
    release_image_slot(image);
  }
}

}  // namespace
