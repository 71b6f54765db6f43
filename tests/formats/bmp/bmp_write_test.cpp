// Writing Windows bitmaps: the header and options items, the seven forms read back by bmptopnm
// and ImageMagick (exactly, or at the five bits a channel the form keeps), the dithered forms'
// levels, and the optimized image's checks, which leave no file behind.
#include <gtest/gtest.h>

#include "formats/bmp/bmp_format.h"
#include "formats/palette_formats_fixture.h"

namespace {

class BmpWrite : public CodecCase<bmp_register, true> {
 protected:
  // Saves through the fixture's write, whose callback edits the option items before the file is
  // made. The options 1 to 7 are the key values of the radio group that starts at item 0. The
  // ASSERT leaves only the lambda, so a wrong count is recorded as a failure but write still goes
  // on.
  bool write_option(int32_t image, const std::string& name, int32_t option) {
    return write(image, name, [&](toptionitem* items, int32_t count) {
      ASSERT_EQ(count, 9);
      select(items, 0, option);
    });
  }
};

TEST_F(BmpWrite, OptionsItemsCarryTheEstimatedSizes) {
  const int32_t image = image_of(100, 40, photo_rgba(100, 40, 1));
  single(pcmd_options, image);
  ASSERT_EQ(api.option_count, 9);
  const char* labels[7] = {"16 colors", "256 colors", "HiColor 16bit", "HiColor Dithered", "RGB 8-bit",
                           "RGB 8-bit Dithered", "RGB 8-bit+Alpha"};
  // Each sum is pixel bytes plus everything ahead of them. For 100 x 40 = 4000 pixels, 4 bits take
  // 2000 bytes after 118 (54 of headers and 16 palette entries of 4 bytes), and 8 bits take 4000
  // after 1078 (54 + 256 x 4). The forms without a palette add just 54.
  const int64_t sizes[7] = {2000 + 118, 4000 + 1078, 8054, 8054, 12054, 12054, 16054};
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(api.options[i].kind, opt_radio);
    // The division drops the fraction, so 8054 bytes show as 7 kB and 2118 as 2 kB.
    EXPECT_EQ(api.options[i].name.str(),
              std::string(labels[i]) + "\x07\x09_" + std::to_string(sizes[i] / 1024) + " kB\x06");
    EXPECT_EQ(api.options[i].values[0], i + 1);
    EXPECT_EQ(api.options[i].values[1], 1);
  }
  // The group's selection sits in values[2] of its first item, as the key of the chosen form.
  EXPECT_EQ(api.options[0].values[2], 5) << "without an optimized image";
  EXPECT_EQ(api.options[7].kind, opt_separator);
  EXPECT_EQ(api.options[8].kind, opt_checkbox);
  EXPECT_EQ(api.options[8].name.str(), "RLE Compressed");
  // Two palette colours and one index for each of the 4000 pixels. The options have to be asked
  // for again, since the default form is settled when the items are built.
  give_optimized(image, {0, 0, 0, 255, 255, 255}, std::vector<uint8_t>(4000, 1));
  single(pcmd_options, image);
  EXPECT_EQ(api.options[0].values[2], 2) << "with one";
}

TEST_F(BmpWrite, TheHeaderNamesTheLayoutAndTheResolution) {
  const int32_t image = image_of(3, 2, photo_rgba(3, 2, 2));
  // Marked as changed beforehand, so that the 0 after the write shows that saving cleared it.
  image_table[image].modified = -1;
  ASSERT_TRUE(write_option(image, "w3.bmp", 5)) << error();
  EXPECT_EQ(image_table[image].modified, 0);
  const std::string f = read_file_bytes(path("w3.bmp"));
  ASSERT_EQ(f.size(), 54u + 2 * 12) << "rows of 9 bytes padded to 12";
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(file_le32(f, 2), 78u);
  EXPECT_EQ(file_le32(f, 10), 54u);
  EXPECT_EQ(file_le32(f, 14), 40u);
  EXPECT_EQ(file_le32(f, 22), 2u);
  EXPECT_EQ(file_le16(f, 28), 24u);
  EXPECT_EQ(file_le32(f, 34), 24u);
  EXPECT_EQ(file_le32(f, 38), 2835u) << "72 dpi";
  EXPECT_EQ(file_le32(f, 42), 2835u);
}

TEST_F(BmpWrite, TheFullColourFormsReadBackInOtherPrograms) {
  ASSERT_TRUE(have_tool("bmptopnm")) << "netpbm is not installed";
  std::vector<uint8_t> picture = photo_rgba(37, 11, 3);
  // Alpha runs 15, 35, 55 and so on, wrapping at 256, so a form that drops or inverts it can't
  // pass for one that keeps it.
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = uint8_t(i * 5);
  const int32_t image = image_of(37, 11, picture);
  ASSERT_TRUE(write_option(image, "o5.bmp", 5)) << error();
  ASSERT_TRUE(write_option(image, "o7.bmp", 7)) << error();
  ASSERT_TRUE(write_option(image, "o3.bmp", 3)) << error();
  EXPECT_EQ(rgb_of(magick_rgba(path("o5.bmp"))), rgb_of(picture));
  EXPECT_EQ(netpbm("bmptopnm " + quoted(path("o5.bmp"))).samples, rgb_of(picture));
  EXPECT_EQ(magick_rgba(path("o7.bmp")), picture) << "alpha = 255 - transparency";
  EXPECT_EQ(netpbm("bmptopnm " + quoted(path("o7.bmp"))).samples, rgb_of(picture));
  // HiColor: the five bits of round(c x 31 / 255) survive, in both readers.
  std::vector<uint8_t> five;
  // Integer form of round(c x 31 / 255), both sides doubled to add the half: 21 gives (1302 + 255)
  // / 510 = 3, where the exact value is 2.55.
  for (uint8_t c : rgb_of(picture)) five.push_back(uint8_t((c * 62 + 255) / 510));
  const tpnm p = netpbm("bmptopnm " + quoted(path("o3.bmp")));
  ASSERT_EQ(p.samples.size(), five.size());
  std::vector<uint8_t> from_netpbm, from_magick;
  // The samples are scaled by the maxval netpbm reports, so the level comes out the same whichever
  // range it chose; with maxval 31 the formula returns v itself.
  for (uint8_t v : p.samples) from_netpbm.push_back(uint8_t((v * 62 + p.maxval) / (2 * p.maxval)));
  for (uint8_t v : rgb_of(magick_rgba(path("o3.bmp")))) from_magick.push_back(uint8_t((v * 62 + 255) / 510));
  EXPECT_EQ(from_netpbm, five);
  EXPECT_EQ(from_magick, five);
}

TEST_F(BmpWrite, DitheredFormsKeepFiveBitLevelsNearTheColour) {
  ASSERT_TRUE(have_tool("bmptopnm")) << "netpbm is not installed";
  // White: 31 of the 256 places of each 16 x 16 tile take level 30, in every channel.
  const int32_t white = image_of(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
  ASSERT_TRUE(write_option(white, "white4.bmp", 4)) << error();
  ASSERT_TRUE(write_option(white, "white6.bmp", 6)) << error();
  const std::string f4 = read_file_bytes(path("white4.bmp")), f6 = read_file_bytes(path("white6.bmp"));
  // Rows are taken in file order. A bottom-up file still splits into whole tiles, because the
  // height of 32 is a multiple of 16.
  for (int32_t ty = 0; ty < 2; ++ty)
    for (int32_t tx = 0; tx < 2; ++tx) {
      int32_t thirty[3] = {}, thirty6[3] = {};
      for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
          const size_t row = size_t(ty * 16 + y), col = size_t(tx * 16 + x);
          // 54 bytes of headers, then rows of 32 x 2 = 64 bytes, which need no padding; the 24-bit
          // file's rows are 32 x 3 = 96.
          const uint32_t v = file_le16(f4, 54 + row * 64 + col * 2);
          thirty[0] += ((v >> 10) & 31) == 30, thirty[1] += ((v >> 5) & 31) == 30, thirty[2] += (v & 31) == 30;
          // The 24-bit form stores a level times 8, so level 30 is byte 240. All channels expect
          // the same count, so their order in the file doesn't matter here.
          for (int c = 0; c < 3; ++c) thirty6[c] += uint8_t(f6[54 + row * 96 + col * 3 + size_t(c)]) == 240;
        }
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(thirty[c], 31) << "tile " << tx << "," << ty << " channel " << c;
        EXPECT_EQ(thirty6[c], 31) << "tile " << tx << "," << ty << " channel " << c;
      }
    }
  // A picture: each dithered level is the colour's level or the one above, and other programs read
  // the 24-bit form's bytes exactly.
  const std::vector<uint8_t> picture = photo_rgba(40, 20, 4);
  const int32_t image = image_of(40, 20, picture);
  ASSERT_TRUE(write_option(image, "o6.bmp", 6)) << error();
  const std::vector<uint8_t> read_back = rgb_of(magick_rgba(path("o6.bmp")));
  EXPECT_EQ(netpbm("bmptopnm " + quoted(path("o6.bmp"))).samples, read_back);
  const std::vector<uint8_t> rgb = rgb_of(picture);
  ASSERT_EQ(read_back.size(), rgb.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    ASSERT_EQ(read_back[i] % 8, 0) << i;
    // The scale is 31 / 256, not 31 / 255, so even 255 has low level 30 (7905 / 256 = 30.88) and
    // can still reach 31. A colour of 100 has low level 12 and may read back as 96 or 104.
    const int32_t level = read_back[i] / 8, low = rgb[i] * 31 / 256;
    ASSERT_TRUE(level == low || level == low + 1) << i << ": " << int(rgb[i]) << " gave level " << level;
  }
}

TEST_F(BmpWrite, PaletteFormsWriteTheOptimizedImageOrRefuseWithoutAFile) {
  const std::vector<uint8_t> palette = {250, 0, 0, 0, 128, 0, 1, 2, 250};
  std::vector<uint8_t> indices(7 * 3);
  // The indices cycle through three colours while a row has seven pixels, so each row starts at a
  // different colour and swapped rows would show. Seven is also odd, which leaves half a byte over
  // in the 4-bit rows.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i % 3);
  for (int32_t option : {1, 2}) {
    SCOPED_TRACE(option);
    const int32_t image = image_of(7, 3, photo_rgba(7, 3, 5));
    give_optimized(image, palette, indices);
    const std::string name = "p" + std::to_string(option) + ".bmp";
    ASSERT_TRUE(write_option(image, name, option)) << error();
    const std::string f = read_file_bytes(path(name));
    // The pixel offset counts a full palette of 16 or 256 entries, although the image uses three
    // colours.
    EXPECT_EQ(file_le32(f, 10), option == 1 ? 118u : 1078u);
    EXPECT_EQ(file_le16(f, 28), option == 1 ? 4u : 8u);
    std::vector<uint8_t> expected;
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 7; ++x)
        for (int c = 0; c < 3; ++c) expected.push_back(palette[size_t(indices[size_t(y * 7 + x)] * 3 + c)]);
    EXPECT_EQ(rgb_of(magick_rgba(path(name))), expected);
  }
  struct tcase {
    int32_t option;
    int32_t colours;  // palette entries; 0 none
    int32_t transparent;
    bool slice;
    const char* text;
  };
  // Each row breaks one condition: no optimized image, an empty palette, 17 colours for the
  // 16-colour form, and a transparent index of 1.
  const tcase cases[] = {
      {2, 3, 0xFFFF, false, bmp_slices_text},
      {2, 0, 0xFFFF, true, bmp_colormap_text},
      {1, 17, 0xFFFF, true, bmp_16_colors_text},
      {2, 3, 1, true, bmp_transparency_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.text);
    // A new image for each case, so the optimized image given in one can't satisfy the next.
    const int32_t image = image_of(7, 3, photo_rgba(7, 3, 6));
    if (c.slice) give_optimized(image, std::vector<uint8_t>(size_t(c.colours) * 3, 9), indices, c.transparent);
    EXPECT_FALSE(write_option(image, "refused.bmp", c.option));
    EXPECT_EQ(error(), c.text);
    EXPECT_FALSE(file_exists_at(path("refused.bmp")));
  }
}

TEST_F(BmpWrite, OurFilesReadBackThroughOurReader) {
  const std::vector<uint8_t> picture = photo_rgba(21, 9, 7);
  const int32_t image = image_of(21, 9, picture);
  // Only forms that keep all eight bits of a colour can match exactly. Form 5 stores no alpha, so
  // comparing all four channels relies on the picture being opaque. Its rows of 63 bytes also take
  // the padding through both writer and reader.
  for (int32_t option : {5, 7}) {
    const std::string name = "back" + std::to_string(option) + ".bmp";
    ASSERT_TRUE(write_option(image, name, option)) << error();
    const int32_t back = read(name);
    ASSERT_NE(back, 0) << error();
    EXPECT_EQ(layer_rgba(back), picture) << option;
  }
}

}  // namespace
