// Sun raster files against netpbm (pnmtorast, rasttopnm) and ImageMagick, and hand-made headers
// for the refusals and alpha; SGI files against sgitopnm and ImageMagick, byte by byte for a small
// picture and its name field.
#include <gtest/gtest.h>

#include "formats/small/small_fixture.h"
#include "os/bytes.h"

namespace {

using SunSgi = SmallCase;

// A P6 file of the picture's colours.
std::string ppm_of(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
  // P6 has three samples per pixel, so the alpha of the picture is dropped here.
  const std::vector<uint8_t> rgb = rgb_of(rgba);
  return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + std::string(rgb.begin(), rgb.end());
}

// A Sun header of the fields given, then the data.
std::string ras_file(std::initializer_list<uint32_t> fields, const std::string& data) {
  // Room for eight 4-byte fields. Fields left out stay 0, and a ninth would be written past the
  // header's end.
  std::string h(32, '\0');
  int32_t i = 0;
  // Field i lands at byte 4 x i, high byte first, so the depth, the fourth value, is at byte 12.
  for (uint32_t v : fields) put_be32(reinterpret_cast<uint8_t*>(&h[size_t(4 * i++)]), v);
  return h + data;
}

TEST_F(SunSgi, NetpbmRasterFilesReadAsRasttopnmReadsThem) {
  ASSERT_TRUE(have_tool("pnmtorast")) << "netpbm is not installed";
  // Rows of 40 pixels are 120 bytes, already even; rows of 41 are 123 and carry a padding byte.
  // The second width fails if the reader does not skip it.
  for (int32_t width : {40, 41}) {
    SCOPED_TRACE(width);
    write_file_bytes(path("a.ppm"), ppm_of(width, 30, photo_rgba(width, 30, 3)));
    shell("pnmtorast -standard " + quoted(path("a.ppm")) + " > {}", "a.ras");
    const std::string f = read_file_bytes(path("a.ras"));
    ASSERT_GT(f.size(), 32u);
    // Checked before reading, because the reader refuses a depth such as 8 and the failure would
    // then look like the reader's fault.
    ASSERT_EQ(get_be32(reinterpret_cast<const uint8_t*>(f.data()) + 12), 24u) << "a true-colour file";
    const int32_t image = read_with(ras_register, "a.ras");
    ASSERT_NE(image, 0) << error();
    const tpnm theirs = netpbm("rasttopnm " + quoted(path("a.ras")));
    EXPECT_EQ(rgb_of(layer_rgba(image)), theirs.samples);
    release_image_slot(image);
  }
}

TEST_F(SunSgi, OurRasterFilesPadRowsAndKeepAlpha) {
  std::vector<uint8_t> rgba = photo_rgba(3, 2, 4);
  // Bytes 3 and 7 are the alpha of the first two pixels. They do not matter in the 24-bit file but
  // must survive in the 32-bit one.
  rgba[3] = 0, rgba[7] = 128;
  const int32_t image = image_of(3, 2, rgba);
  const std::string f = written(ras_register, image, "a.ras");
  // Three pixels are 9 bytes, padded to 10, so the file is 32 + 20 = 52 bytes. The length field at
  // byte 16 counts the padding too, and byte 32 + 9 is the first row's padding.
  ASSERT_EQ(f.size(), 32u + 2 * 10);
  const uint8_t* h = reinterpret_cast<const uint8_t*>(f.data());
  EXPECT_EQ(get_be32(h), 0x59A66A95u);
  EXPECT_EQ(get_be32(h + 12), 24u);
  EXPECT_EQ(get_be32(h + 16), 20u);
  EXPECT_EQ(get_be32(h + 20), 1u);
  EXPECT_EQ(f[32 + 9], '\0');
  EXPECT_EQ(bytes_of(f.substr(32, 3)), (std::vector<uint8_t>{rgba[2], rgba[1], rgba[0]}));
  EXPECT_EQ(netpbm("rasttopnm " + quoted(path("a.ras"))).samples, rgb_of(rgba));

  // 32 bits: alpha, blue, green, red; ImageMagick reads the alpha, and so do we.
  plugin(ras_register);
  // The choice passed to select counts from 1, so 2 is items[1], the entry with alpha.
  ASSERT_TRUE(write(image, "b.ras", [](toptionitem* items, int32_t count) {
    ASSERT_EQ(count, 2);
    EXPECT_EQ(items[1].name.view(), "RGB 8-bit+Alpha");
    select(items, 0, 2);
  })) << error();
  const std::string g = read_file_bytes(path("b.ras"));
  // Rows of 3 x 4 = 12 bytes are even and get no padding. Alpha leads each pixel, so the first two
  // alphas are at bytes 32 and 36.
  ASSERT_EQ(g.size(), 32u + 2 * 12);
  EXPECT_EQ(uint8_t(g[32]), 0);
  EXPECT_EQ(uint8_t(g[36]), 128);
  EXPECT_EQ(magick_rgba(path("b.ras")), rgba);
  const int32_t back = read_with(ras_register, "b.ras");
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(layer_rgba(back), rgba);
}

TEST_F(SunSgi, RasterHeadersRefusedOrReadAsTheySay) {
  // Each pixel is alpha, blue, green, red: 00 01 02 03 is red 3, green 2, blue 1 with alpha 0.
  const std::string pixel32 = std::string("\x00\x01\x02\x03\xff\x01\x02\x03", 8);
  struct tcase {
    const char* name;
    std::string bytes;
    const char* error;               // nil: read
    std::vector<uint8_t> rgba = {};  // when read
  };
  // Each refused header differs from a readable one in the point its name gives. In "rows beyond
  // the end" a row is 3 bytes and one of padding, so three rows need 12 bytes and only 8 are
  // there.
  const tcase cases[] = {
      {"alpha 0 and 255", ras_file({0x59A66A95, 2, 1, 32, 8, 0, 0, 0}, pixel32), nullptr, {3, 2, 1, 0, 3, 2, 1, 255}},
      {"a wrong magic", ras_file({0x59A66A96, 1, 1, 24, 4, 1, 0, 0}, "abcd"), "This is not a Sun Rasterfile Format image."},
      {"depth 8", ras_file({0x59A66A95, 1, 1, 8, 2, 1, 0, 0}, "ab"), "Unsupported pixel depth."},
      {"type 2", ras_file({0x59A66A95, 1, 1, 24, 4, 2, 0, 0}, "abcd"),
       "Compressed and experimental RAS files not supported yet."},
      {"a colour map at depth 24", ras_file({0x59A66A95, 1, 1, 24, 4, 1, 1, 6}, "abcdefabcd"),
       "Unexpected colormap, cannot determine image data position in file."},
      {"rows beyond the end", ras_file({0x59A66A95, 1, 3, 24, 12, 1, 0, 0}, "abcdabcd"),
       "Error reading image data, file is corrupted."},
      {"a short header", std::string("\x59\xa6\x6a\x95", 4), "Error while reading image header."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("c.ras"), c.bytes);
    const int32_t image = read_with(ras_register, "c.ras");
    if (c.error) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), c.rgba);
    release_image_slot(image);
  }
}

TEST_F(SunSgi, SgiFilesHoldPlanesBottomUpAsSgitopnmAndImageMagickRead) {
  ASSERT_TRUE(have_tool("sgitopnm")) << "netpbm is not installed";
  // The top row is 1 to 9 and the bottom row 11 to 19, so a byte's value tells its row and
  // channel. The fourth pixel has alpha 0, to show that transparency leaves the colours 11, 12, 13
  // as they are.
  const std::vector<uint8_t> small = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 11, 12, 13, 0, 14, 15, 16, 255, 17, 18, 19, 255};
  const std::string f = written(sgi_register, image_of(3, 2, small), "s.sgi");
  // 512 bytes of header and 3 planes of 3 x 2 bytes. A fourth plane for alpha would make it 536.
  ASSERT_EQ(f.size(), 530u);
  const uint8_t* h = reinterpret_cast<const uint8_t*>(f.data());
  // After the magic number, byte 4 holds the number of dimensions, then come width, height and
  // channels as 16-bit numbers; byte 16 is the largest sample value.
  EXPECT_EQ(get_be16(h), 474);
  EXPECT_EQ(get_be16(h + 4), 3);
  EXPECT_EQ(get_be16(h + 6), 3);
  EXPECT_EQ(get_be16(h + 8), 2);
  EXPECT_EQ(get_be16(h + 10), 3);
  EXPECT_EQ(get_be32(h + 16), 255u);
  EXPECT_EQ(f.substr(24, 6), std::string("s.sgi\0", 6));
  EXPECT_EQ(bytes_of(f.substr(512)),
            (std::vector<uint8_t>{11, 14, 17, 1, 4, 7, 12, 15, 18, 2, 5, 8, 13, 16, 19, 3, 6, 9}))
      << "red, green, blue planes, bottom row first, no transparency";

  const std::vector<uint8_t> photo = photo_rgba(37, 21, 6);
  written(sgi_register, image_of(37, 21, photo), "p.sgi");
  EXPECT_EQ(netpbm("sgitopnm " + quoted(path("p.sgi"))).samples, rgb_of(photo));
  EXPECT_EQ(rgb_of(magick_rgba(path("p.sgi"))), rgb_of(photo));

  // A name of 100 characters against a field of 80 that starts at byte 24. The field is filled to
  // its last byte, and the four bytes from 104 must stay zero: a longer copy would run into the
  // header fields there.
  const std::string long_name = std::string(96, 'n') + ".sgi";
  const std::string g = written(sgi_register, image_of(3, 2, small), long_name);
  EXPECT_EQ(g.substr(24, 80), long_name.substr(0, 80));
  EXPECT_EQ(g.substr(104, 4), std::string(4, '\0'));
}

// The item does not set the flag for save options, yet it still answers the options command with
// seven entries.
TEST_F(SunSgi, SgiOptionsAreOfferedButNotShown) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  sgi_register(&count, &items);
  EXPECT_EQ(items->flags & ff_save_options, 0u);
  plugin(sgi_register);
  single(pcmd_options, 0);
  ASSERT_EQ(api.option_count, 7);
  EXPECT_EQ(api.options[2].name.view(), "RGB 8-bit");
  EXPECT_EQ(api.options[0].values[2], 3);
  EXPECT_EQ(api.options[5].values[2], 2);
}

}  // namespace
