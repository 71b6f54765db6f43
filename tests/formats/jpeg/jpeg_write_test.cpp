// Writing JPEG files: ImageMagick reads what we write in the image's colour model, with the quality
// and progressive choices it finds in the file; CMYK goes complemented under an Adobe marker and
// comes back as it was; transparent areas keep their colours; rows wider than 12000 CMYK pixels
// are written whole; the web optimiser's memory stream round-trips a rectangle of the web buffer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/codec_fixture.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

// Synthetic pictures are written through the plug-in and judged twice, by what ImageMagick finds
// in the file and by what the plug-in reads back. JPEG is lossy, so samples are compared within a
// small tolerance that depends on the quality used. The fixture's picture method makes a gentle
// gradient to keep that loss low, and the tests set options by their position in the item list,
// which the last test pins down. The web optimiser test goes through the memory stream instead of
// the plug-in's file path, calling prepare and then poll itself.
class JpegWrite : public CodecCase<jpeg_register, true> {
 protected:
  // A smooth picture (JPEG's kind) of the model, every transparency byte set.
  int32_t picture(int32_t model, int32_t width = 48, int32_t height = 32) {
    const int32_t image = create_image_depth(width, height, "out.jpg", 72.0f, 2, model, 1);
    const timagerecord& r = image_table[image];
    std::vector<uint8_t> row(size_t(width) * size_t(r.bytes_per_pixel));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x)
        for (int32_t c = 0; c < r.bytes_per_pixel; ++c)
          row[size_t(x * r.bytes_per_pixel + c)] = uint8_t(20 + (x * 94 / width) + (y * 62 / height) + c * 20);
      // Done after the loop above, which has filled this byte with a gradient value too.
      for (int32_t x = 0; x < width; ++x) row[size_t(x * r.bytes_per_pixel + r.channels - 1)] = 255;
      vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(row.size()) * y);
    }
    return image;
  }
  // The format is put between single quotes for the shell, so it must not contain one itself.
  std::string identify(const std::string& format, const std::string& name) {
    return run_command("identify -format '" + format + "' " + quoted(path(name))).out;
  }
};

// The largest difference between two sample lists of one length.
int max_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // A length mismatch is reported without stopping, and the loop then keeps to the shorter list.
  // Two empty lists give 0.
  EXPECT_EQ(a.size(), b.size());
  int most = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

TEST_F(JpegWrite, EachModelIsReadByImageMagickAsWritten) {
  struct tcase {
    int32_t model;
    const char* colorspace;
    const char* raw;
    int32_t colours;
  };
  for (const tcase& c : {tcase{color_model_rgb, "sRGB", "rgb:-", 3}, tcase{color_model_gray, "Gray", "gray:-", 1},
                         tcase{color_model_cmyk, "CMYK", "cmyk:-", 4}}) {
    SCOPED_TRACE(c.colorspace);
    const int32_t image = picture(c.model);
    // Marks the image as changed, so that the 0 checked after the write shows that saving cleared
    // the mark.
    image_table[image].modified = -1;
    ASSERT_TRUE(write(image, "out.jpg", [](toptionitem* items, int32_t count) {
      // The count is checked before the list is indexed. Item 0 is the quality, and 100 keeps the
      // loss within the tolerance of 4 used below.
      ASSERT_EQ(count, 9);
      items[0].values[0] = 100;
    })) << error();
    EXPECT_EQ(image_table[image].modified, 0);
    EXPECT_EQ(identify("%[colorspace] %wx%h %Q", "out.jpg"), std::string(c.colorspace) + " 48x32 100");
    const std::vector<uint8_t> back =
        bytes_of(run_command("convert " + quoted(path("out.jpg")) + " -depth 8 " + c.raw).out);
    const timagerecord& r = image_table[image];
    // Every transparency byte is 255 here while the file has no such channel. Blending by it would
    // move the colours far beyond the tolerance, so a match shows they were stored untouched.
    EXPECT_LE(max_difference(pick(layer_bytes(image), r.bytes_per_pixel, c.colours), back), 4)
        << "the stored colours, transparency not composited";
    release_image_slot(image);
  }
}

TEST_F(JpegWrite, CmykIsStoredComplementedUnderAnAdobeMarkerAndReadsBack) {
  const int32_t image = picture(color_model_cmyk);
  ASSERT_TRUE(write(image, "cmyk.jpg", [](toptionitem* items, int32_t) { items[0].values[0] = 100; })) << error();
  const std::string file = read_file_bytes(path("cmyk.jpg"));
  EXPECT_NE(file.find("Adobe"), std::string::npos);
  const int32_t back = read("cmyk.jpg");
  ASSERT_NE(back, 0) << error();
  // If only one direction complemented the samples, 20 would come back as about 235, far outside
  // the tolerance.
  EXPECT_LE(max_difference(pick(layer_bytes(back), 8, 4), pick(layer_bytes(image), 8, 4)), 3);
}

TEST_F(JpegWrite, TheOptionsReachTheFile) {
  const int32_t image = picture(color_model_rgb);
  ASSERT_TRUE(write(image, "plain.jpg"));
  EXPECT_EQ(identify("%[interlace] %Q", "plain.jpg"), "None 95") << "quality 95, baseline by default";
  ASSERT_TRUE(write(image, "progressive.jpg", [](toptionitem* items, int32_t) {
    items[0].values[0] = 50;
    // Item 3 is the progressive switch and item 4, used further down, the Huffman one. Entries
    // with an empty name take up a position too.
    items[3].values[0] = 1;
  }));
  EXPECT_EQ(identify("%[interlace] %Q", "progressive.jpg"), "JPEG 50");
  ASSERT_TRUE(write(image, "zero.jpg", [](toptionitem* items, int32_t) { items[0].values[0] = 0; }))
      << "quality 0 is raised by the codec";
  ASSERT_TRUE(write(image, "unoptimised.jpg", [](toptionitem* items, int32_t) { items[4].values[0] = 0; }));
  // Both files hold the same picture at the default quality, so the difference in size comes from
  // the tables alone.
  EXPECT_GT(read_file_bytes(path("unoptimised.jpg")).size(), read_file_bytes(path("plain.jpg")).size())
      << "optimised Huffman tables are smaller";
  // The DCT choices start at item 6, and these are the two that are not the default. Only the
  // success of the write is checked.
  for (intptr_t method : {2, 3}) {
    ASSERT_TRUE(write(image, "dct.jpg", [&](toptionitem* items, int32_t) { select(items, 6, method); })) << method;
  }
}

TEST_F(JpegWrite, CmykRowsWiderThanTwelveThousandPixelsAreWrittenWhole) {
  // A row takes 13000 x 8 = 104000 bytes in the layer and 52000 bytes of colour samples, well past
  // 12000 pixels.
  const int32_t image = picture(color_model_cmyk, 13000, 3);
  ASSERT_TRUE(write(image, "wide.jpg")) << error();
  EXPECT_EQ(identify("%wx%h", "wide.jpg"), "13000x3");
  const int32_t back = read("wide.jpg");
  ASSERT_NE(back, 0) << error();
  // The file was written at the default quality of 95, so the tolerance is wider than in the test
  // at 100.
  EXPECT_LE(max_difference(pick(layer_bytes(back), 8, 4), pick(layer_bytes(image), 8, 4)), 12);
}

TEST_F(JpegWrite, TheWebOptimiserRoundTripsARectangleThroughTheMemoryStream) {
  const int32_t image = picture(color_model_rgb, 12, 9);
  timagerecord& r = image_table[image];
  // The web buffer has four bytes a pixel, so a row takes 48 bytes and the whole buffer 432.
  ASSERT_TRUE(vbuffer_alloc(r.web_view_buffer, 12 * 9 * 4, 12 * 4));
  std::vector<uint8_t> original(12 * 9 * 4);
  // The remainder repeats every row, so all rows hold the same ramp from 100 to 147. No byte is 0,
  // which keeps the original apart from the cleared buffer used later.
  for (size_t i = 0; i < original.size(); ++i) original[i] = uint8_t(100 + (i % 48));
  for (int32_t y = 0; y < 9; ++y) vbuffer_write(original.data() + y * 48, 48, r.web_view_buffer, y * 48);
  memstream_open();
  reset_api(api);
  api.image = image;
  api.operation = pcmd_write_stream;
  // Both corners belong to the rectangle: columns 2 to 9 and rows 1 to 6 make the 8 x 6 pixels
  // expected below.
  api.x1 = 2, api.y1 = 1, api.x2 = 9, api.y2 = 6;
  item->main(pcmd_prepare, 1);
  int32_t done = 0;
  item->poll(&done, 1);
  ASSERT_TRUE(api.ok) << error();
  ASSERT_GT(memstream_size, 100);
  write_file_bytes(path("slice.jpg"),
                   std::string(reinterpret_cast<const char*>(memstream_buffer), size_t(memstream_size)));
  EXPECT_EQ(identify("%wx%h %[colorspace]", "slice.jpg"), "8x6 sRGB");

  // Decoding the stream fills the same rectangle; the rest of the buffer stays.
  std::vector<uint8_t> zeros(48, 0);
  // Clearing the whole buffer first means that any colour found in it later was put there by the
  // decoder.
  for (int32_t y = 0; y < 9; ++y) vbuffer_write(zeros.data(), 48, r.web_view_buffer, y * 48);
  // Writing left the position at the end of the stream, so it goes back to the start before
  // reading.
  memstream_seek(0);
  api.operation = pcmd_read_stream;
  // The record still holds the image and the rectangle from the write, so only the operation
  // changes and a second prepare is not made.
  item->poll(&done, 1);
  ASSERT_TRUE(api.ok) << error();
  std::vector<uint8_t> decoded(original.size());
  for (int32_t y = 0; y < 9; ++y) vbuffer_read(r.web_view_buffer, y * 48, decoded.data() + y * 48, 48);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const size_t p = size_t(y * 48 + x * 4);
      const bool inside = x >= 2 && x <= 9 && y >= 1 && y <= 6;
      if (!inside) {
        EXPECT_EQ(decoded[p], 0) << x << "," << y;
        continue;
      }
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(decoded[p + size_t(c)], original[p + size_t(c)], 12) << x << "," << y;
      // The original had values of 103 and more in this byte. They are not carried through the
      // file, and the decoded pixels are opaque instead.
      EXPECT_EQ(decoded[p + 3], 0) << "opaque";
    }
}

TEST_F(JpegWrite, TheOptionsItems) {
  single(pcmd_options, 0);
  // Each row gives an item's name and its complete value list, so a changed number of values fails
  // as well as a changed default. The order matters, because the other tests address items by
  // position.
  const std::vector<std::pair<std::string, std::vector<intptr_t>>> save = {
      {"JPEG Quality:", {95, 0, 100}}, {"Smooth output:", {0, 0, 100}},   {"", {}},
      {"Progressive JPEG", {0}},       {"Optimize Huffman table", {1}},   {"", {}},
      {"Integer DCT method", {1, 1, 1, 0}}, {"Fast integer DCT method", {2, 1, 1, 0}},
      {"Floating point DCT method", {3, 1, 1, 0}}};
  // Stops here on a wrong count, since the loop below indexes the options by the expected list's
  // length.
  ASSERT_EQ(api.option_count, int32_t(save.size()));
  for (size_t i = 0; i < save.size(); ++i) {
    EXPECT_EQ(api.options[i].name.str(), save[i].first);
    EXPECT_EQ(std::vector<intptr_t>(api.options[i].values, api.options[i].values + api.options[i].value_count),
              save[i].second)
        << save[i].first;
  }
  single(pcmd_web_options, 0);
  // The web list is a shorter one of its own, with different names and positions, so the indices
  // of the save list do not apply to it.
  ASSERT_EQ(api.option_count, 4);
  EXPECT_EQ(api.options[0].name.view(), "Quality:");
  EXPECT_EQ(api.options[1].name.view(), "Smooth:");
  EXPECT_EQ(api.options[3].values[0], 1);
}

}  // namespace
