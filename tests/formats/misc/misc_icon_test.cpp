// Icon and cursor files: icotool's icons of 1, 4, 8 and 32 bits, with a PNG entry of 256 pixels,
// read as icotool extracts them; two sizes make an animation; a cursor's hotspot becomes the
// options' defaults and is written back; our icons and cursors read back in icotool; animated
// cursors and pictures above 256 pixels are refused.
#include <gtest/gtest.h>

#include "formats/misc/misc_fixture.h"

namespace {

// Checks icon, cursor and animated-cursor reading and writing against icotool and against files
// built byte by byte. SetUp leaves a set of small pictures in the test's folder, and the tests
// name them when they have icotool pack a file. Results are compared as RGBA bytes: extracted()
// gives the pictures as icotool sees them, corner() gives the same area of one of our layers, and
// both pass through visible() so that the two sides are treated alike. The icon item is in use
// until a test calls use() with another.
class MiscIcons : public MiscCase {
 protected:
  // A skip or fatal failure inside the base SetUp returns from that function alone, so it has to
  // be tested for again here before the pictures are made.
  void SetUp() override {
    MiscCase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("icotool")) << "icoutils is not installed";
    // Pictures of few colours, so that icotool stores them at the depth asked for.
    shell("convert -size 16x16 xc:'#2040e0' -fill '#f0d020' -draw 'rectangle 3,2 9,12' {}", {"two16.png"});
    shell("convert -size 32x32 xc:none -fill '#c02020' -draw 'circle 16,16 16,3' {}", {"two32.png"});
    shell("convert -size 16x16 xc:none -fill '#10a040' -draw 'rectangle 2,2 13,6' -fill '#8020c0' "
          "-draw 'rectangle 2,8 13,13' -fill '#e0e0e0' -draw 'point 0,0' {}", {"few16.png"});
    // The 200 colours fit an 8-bit palette. The expression runs on the alpha channel alone and
    // clears columns 0 to 3, which gives the icon's mask something to hide, and the fixed seed
    // gives the same plasma on each run.
    shell("convert -seed 7 -size 32x32 plasma:'#ff0000-#0000ff' -colors 200 -alpha set -channel A "
          "-fx 'i<4?0:1' +channel {}", {"many32.png"});
    // Alpha runs from 0x20 to 0xf0, so the picture has partly transparent pixels that a one-bit
    // mask could not hold.
    shell("convert -size 32x32 gradient:'#ff000020-#00ff00f0' -depth 8 {}", {"alpha32.png"});
    shell("convert -size 256x256 gradient:'#203040-#f0e0d0' -depth 8 {}", {"big.png"});
  }
  // The pictures icotool extracts from the file, in order.
  std::vector<std::vector<uint8_t>> extracted(const std::string& name, int32_t count) {
    // The folder is emptied first, so pictures left by an earlier extraction of the same name
    // can't be matched below.
    std::vector<std::vector<uint8_t>> out;
    const std::string folder = path("x_" + name);
    run_command("rm -rf " + quoted(folder) + " && mkdir " + quoted(folder));
    run_command("icotool -x -o " + quoted(folder) + " " + quoted(path(name)) + " 2>/dev/null");
    for (int32_t i = 1; i <= count; ++i) {
      // The entry's number, counted from 1, stands between underscores in the names icotool gives.
      // The pattern stays outside the quotes so that the shell expands it, and the first line of
      // the listing is taken without its newline.
      const std::string file =
          run_command("ls " + quoted(folder) + "/*_" + std::to_string(i) + "_*.png").out;
      out.push_back(visible(magick_rgba(file.substr(0, file.find('\n')))));
    }
    return out;
  }
  // Layer n's pixels of the top-left w x h corner.
  std::vector<uint8_t> corner(int32_t image, int32_t layer, int32_t w, int32_t h) {
    // The layer comes back as wide as the whole image, so a smaller entry is cut out row by row.
    // For a 16 x 16 entry in a 32-pixel wide image, row 1 starts at byte 128 and 64 bytes of it
    // are kept.
    const std::vector<uint8_t> all = layer_rgba(image, layer);
    std::vector<uint8_t> out;
    const int32_t width = image_table[image].width;
    for (int32_t y = 0; y < h; ++y)
      out.insert(out.end(), all.begin() + (size_t(y) * width) * 4, all.begin() + (size_t(y) * width + w) * 4);
    return visible(out);
  }
};

// Each case has icotool pack an icon, reads it here, and compares layer n + 1 with the nth picture
// icotool extracts. The sizes must be listed in the order in which the pictures are packed.
TEST_F(MiscIcons, IcotoolIconsReadAsIcotoolExtractsThem) {
  struct tcase {
    const char* name;
    std::string command;
    int32_t bits;  // of the first entry
    std::vector<std::pair<int32_t, int32_t>> sizes;
  };
  // A depth of 0 skips the check of the stored depth: the first entry of that file is a raw PNG,
  // which has no bitmap header to look in.
  const tcase cases[] = {
      {"b1.ico", "icotool -c -b 1 -o {} {} {}", 1, {{16, 16}, {32, 32}}},
      {"b4.ico", "icotool -c -b 4 -o {} {}", 4, {{16, 16}}},
      {"b8.ico", "icotool -c -b 8 -o {} {}", 8, {{32, 32}}},
      {"b32.ico", "icotool -c -b 32 -o {} {} {}", 32, {{32, 32}, {16, 16}}},
      {"png.ico", "icotool -c -o {} -r {} {}", 0, {{256, 256}, {32, 32}}},
  };
  // Row i belongs to cases[i], so the two tables must keep the same order. The output name comes
  // first because the first {} of each command follows -o.
  const std::vector<std::vector<std::string>> inputs = {
      {"b1.ico", "two16.png", "two32.png"}, {"b4.ico", "few16.png"}, {"b8.ico", "many32.png"},
      {"b32.ico", "alpha32.png", "few16.png"}, {"png.ico", "big.png", "alpha32.png"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const tcase& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string command = c.command;
    for (const std::string& n : inputs[i]) command.replace(command.find("{}"), 2, quoted(path(n)));
    const tcommandresult made = run_command(command + " 2>&1");
    ASSERT_TRUE(made.ok) << made.out;
    if (c.bits) {
      const std::string f = bytes(c.name);
      ASSERT_GT(f.size(), 22u + 16);
      // The first directory entry starts at byte 6 and holds its data's offset 12 bytes in. The
      // bitmap header found there has its bit count at byte 14.
      const uint32_t data = file_le32(f, 6 + 12);
      ASSERT_LT(data + 16, f.size());
      EXPECT_EQ(file_le16(f, data + 14), uint32_t(c.bits)) << "icotool stored the depth asked for";
    }
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    ASSERT_EQ(image_table[image].layer_count, int32_t(c.sizes.size()));
    const auto pictures = extracted(c.name, int32_t(c.sizes.size()));
    for (size_t n = 0; n < c.sizes.size(); ++n)
      EXPECT_EQ(corner(image, int32_t(n + 1), c.sizes[n].first, c.sizes[n].second), pictures[n]) << "entry " << n + 1;
  }
}

// The image takes the larger size, 32 x 32, and the 16 x 16 entry becomes layer 1 because it was
// packed first. Whatever that layer doesn't cover has to be transparent.
TEST_F(MiscIcons, TwoSizesMakeAnAnimationWithTheSmallOneTopLeft) {
  shell("icotool -c -b 32 -o {} {} {}", {"two.ico", "few16.png", "alpha32.png"});
  const int32_t image = read("two.ico");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.width, 32);
  EXPECT_EQ(r.height, 32);
  EXPECT_EQ(r.layer_count, 2);
  EXPECT_NE(r.animation, 0);
  EXPECT_EQ(r.current_layer, 1);
  const std::vector<uint8_t> layer = layer_rgba(image, 1);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 16; x < 32; ++x) ASSERT_EQ(layer[(size_t(y) * 32 + x) * 4 + 3], 0) << x << "," << y;
  // The loop above covers the right half at full height; this one samples column 0 below the small
  // picture.
  for (int32_t y = 16; y < 32; ++y) ASSERT_EQ(layer[(size_t(y) * 32) * 4 + 3], 0) << y;
  // A thumbnail takes only the tallest picture, without the animation flag.
  const int32_t small = read_thumbnail("two.ico", 32, 32);
  EXPECT_EQ(image_table[small].layer_count, 1);
  EXPECT_EQ(image_table[small].animation, 0);
  EXPECT_EQ(corner(small, 1, 32, 32), visible(magick_rgba(path("alpha32.png"))));
}

// Five pixels of 4 bits fill two and a half bytes, and five mask bits fill less than one, yet both
// kinds of row are padded to 4 bytes. A reader that skipped the padding would take the second row
// from the wrong place.
TEST_F(MiscIcons, AFourBitPictureOfWidthFiveHasRowsOfFourBytes) {
  // Palette of 16: index 1 red, 2 green, 15 white; the last pixel of the top row hidden by the mask.
  std::string palette(64, '\0');
  // Palette entries are four bytes in the order blue, green, red, unused, so byte 4 + 2 is the red
  // of index 1 and byte 8 + 1 the green of index 2.
  palette[4 + 2] = '\xff', palette[8 + 1] = '\xff';
  palette.replace(60, 3, "\xff\xff\xff");
  // The high half of a byte is the left pixel: 12 f0 gives indices 1, 2, 15, 0, 0 and 21 0f 10
  // gives 2, 1, 0, 15, 1.
  const std::string xor_rows = std::string("\x12\xf0\x00\x00", 4) + std::string("\x21\x0f\x10\x00", 4);
  // The mask's leftmost pixel is the top bit, so 0x08 marks pixel 4, the last of the five.
  const std::string and_rows = std::string(4, '\0') + std::string("\x08\0\0\0", 4);
  // The header's height of 4 counts the colour rows and the mask rows together, for a picture 2
  // pixels high.
  const std::string data = le32(40) + le32(5) + le32(4) + le16(1) + le16(4) +
                           std::string(24, '\0') + palette + xor_rows + and_rows;
  const std::string file = le16(0) + le16(1) + le16(1) + std::string{5, 2, 16, 0} + le16(1) +
                           le16(4) + le32(uint32_t(data.size())) + le32(22) + data;
  write_file_bytes(path("w5.ico"), file);
  const int32_t image = read("w5.ico");
  ASSERT_NE(image, 0) << error();
  const std::vector<uint8_t> expected = {
      // the top row (stored second): green, red, black, white, and red hidden by the mask
      0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0,
      // the bottom row (stored first): red, green, white, black, black
      255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  EXPECT_EQ(layer_rgba(image), expected);
}

// The hotspot goes from the file into the image record, from there into the options, and from the
// options into the written file. Each stage is checked, the last by icotool as well as by our own
// reader.
TEST_F(MiscIcons, ACursorsHotspotBecomesTheOptionsDefaultsAndIsWrittenBack) {
  ASSERT_TRUE(have_tool("icotool"));
  shell("icotool -c --cursor --hotspot-x=5 --hotspot-y=7 -o {} {}", {"c.cur", "alpha32.png"});
  use(misc_item_cursor);
  const int32_t image = read("c.cur");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].hotspot_x, 5);
  EXPECT_EQ(image_table[image].hotspot_y, 7);
  // This call fills api.options for the image, so it has to come before the checks of the options.
  single(pcmd_options, image);
  ASSERT_EQ(api.option_count, 8);
  EXPECT_EQ(api.options[6].name.str(), "Hotspot X:");
  EXPECT_EQ(api.options[6].values[0], 5);
  // The third value is 31, one less than the picture's width of 32.
  EXPECT_EQ(api.options[6].values[2], 31);
  EXPECT_EQ(api.options[7].name.str(), "Hotspot Y:");
  EXPECT_EQ(api.options[7].values[0], 7);
  ASSERT_TRUE(write(image, "ours.cur")) << error();
  EXPECT_EQ(run_command("icotool -l " + quoted(path("ours.cur"))).out,
            "--cursor --index=1 --width=32 --height=32 --bit-depth=32 --palette-size=0 --hotspot-x=5 --hotspot-y=7\n");
  EXPECT_EQ(extracted("ours.cur", 1)[0], visible(magick_rgba(path("alpha32.png"))));
  const int32_t back = read("ours.cur");
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(image_table[back].hotspot_x, 5);
  EXPECT_EQ(image_table[back].hotspot_y, 7);
  // A hotspot chosen in the options is the one written.
  ASSERT_TRUE(write(image, "moved.cur", [](toptionitem* items, int32_t) {
    // The callback changes the options for this one write. The image record still holds 5 and 7,
    // so finding 30 and 2 in the file shows that the options win.
    items[6].values[0] = 30;
    items[7].values[0] = 2;
  })) << error();
  EXPECT_NE(run_command("icotool -l " + quoted(path("moved.cur"))).out.find("--hotspot-x=30 --hotspot-y=2"),
            std::string::npos);
}

TEST_F(MiscIcons, OurIconsReadBackInIcotool) {
  std::vector<uint8_t> picture = photo_rgba(48, 48, 5);
  // Alpha bytes sit at 3, 7, 11 and so on. Those whose position divides by 7 become 0 and the
  // others take three times the position modulo 256: 3 gives 9, 7 gives 0, 87 gives 5. An odd
  // position below or above 256 never wraps to exactly 0, so the hidden pixels are just the
  // multiples of 7.
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = uint8_t(i % 7 == 0 ? 0 : i * 3);
  const int32_t image = image_of(48, 48, picture);
  // The two halves are needed together: rounding halves up would turn 96.5 into 97, and cutting
  // the fraction off would turn 71.5 into 71.
  image_table[image].horizontal_resolution = 96.5f;
  image_table[image].vertical_resolution = 71.5f;
  single(pcmd_options, image);
  ASSERT_EQ(api.option_count, 12);
  EXPECT_EQ(api.options[2].values[2], 3) << "256 colors is the options' choice";
  ASSERT_TRUE(write(image, "ours.ico")) << error();
  const std::string f = bytes("ours.ico");
  // The size is 22 bytes of directory, 40 of header, 48 * 48 * 4 = 9216 of colour and 48 mask rows
  // of 8 bytes, 384. A mask row needs 6 bytes and is padded to 8.
  EXPECT_EQ(f.size(), 9662u);
  EXPECT_EQ(file_le16(f, 2), 1u);
  EXPECT_EQ(file_le32(f, 22 + 24), 96u) << "resolutions rounded to whole dots, halves to even";
  EXPECT_EQ(file_le32(f, 22 + 28), 72u);
  EXPECT_EQ(run_command("icotool -l " + quoted(path("ours.ico"))).out,
            "--icon --index=1 --width=48 --height=48 --bit-depth=32 --palette-size=0\n");
  EXPECT_EQ(extracted("ours.ico", 1)[0], visible(picture));
}

// A width of 257 is one past the limit while the height is small, so one side is enough for the
// refusal. A refused write must also leave no file behind.
TEST_F(MiscIcons, AnimatedCursorsAndLargePicturesAreRefused) {
  const int32_t image = image_of(257, 2, photo_rgba(257, 2, 1));
  EXPECT_FALSE(write(image, "big.ico"));
  EXPECT_EQ(error(), ico_too_large_text);
  EXPECT_FALSE(file_exists_at(path("big.ico")));
  use(misc_item_ani);
  // This picture is well within the size limit, so the refusal comes from the item in use.
  const int32_t small = image_of(8, 8, photo_rgba(8, 8, 1));
  EXPECT_FALSE(write(small, "a.ani"));
  EXPECT_EQ(error(), ani_text);
  EXPECT_FALSE(file_exists_at(path("a.ani")));
  // The bytes are an ordinary icon under another extension. The read is refused with the same text
  // as the write because the animated-cursor item is still in use.
  shell("icotool -c -o {} {}", {"x.ani", "few16.png"});
  EXPECT_EQ(read("x.ani"), 0);
  EXPECT_EQ(error(), ani_text);
}

// Each case breaks one thing and expects the message of that stage, from the directory through the
// entries and the bitmap header to the maps.
TEST_F(MiscIcons, BrokenDirectoriesAreRefusedWithTheirMessages) {
  // The entry is right for one 16 x 16 picture of 32 bits: 40 bytes of header, 1024 of colour and
  // 64 of mask, starting at 22, straight after a directory of one entry.
  const std::string entry = std::string{16, 16, 0, 0} + le16(1) + le16(32) + le32(40 + 1024 + 64) +
                            le32(22);
  struct tcase {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const std::string header32 = le32(40) + le32(16) + le32(32) + le16(1) + le16(32) +
                               std::string(24, '\0');
  // The two depth cases carry 2000 spare bytes after the header, more than the 1088 the entry
  // promises, so they can't be refused for missing data. The cut maps have 100 bytes.
  const tcase cases[] = {
      {"short directory", std::string("\0\0\1\0", 4), ico_open_text},
      {"reserved not zero", le16(1) + le16(1) + le16(1) + entry, ico_format_text},
      {"type 3", le16(0) + le16(3) + le16(1) + entry, ico_format_text},
      {"no image", le16(0) + le16(1) + le16(0), ico_format_text},
      {"entries cut", le16(0) + le16(1) + le16(2) + entry, ico_entries_text},
      {"65535 entries", le16(0) + le16(1) + le16(65535) + entry, ico_entries_text},
      {"data past the end", le16(0) + le16(1) + le16(1) + entry, ico_definition_text},
      {"maps cut", le16(0) + le16(1) + le16(1) + entry + header32 + std::string(100, '\0'),
       ico_maps_text},
      {"2 planes of 8 bits",
       le16(0) + le16(1) + le16(1) + entry + le32(40) + le32(16) + le32(32) +
           le16(2) + le16(8) + std::string(24 + 2000, '\0'),
       ico_data_format_text},
      {"1 plane of 2 bits",
       le16(0) + le16(1) + le16(1) + entry + le32(40) + le32(16) + le32(32) +
           le16(1) + le16(2) + std::string(24 + 2000, '\0'),
       ico_planar_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("bad.ico"), c.bytes);
    EXPECT_EQ(read("bad.ico"), 0);
    EXPECT_EQ(error(), c.text);
  }
}

}  // namespace
