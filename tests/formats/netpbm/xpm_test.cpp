// X pixmaps: files of ppmtoxpm and ImageMagick, a 100-colour file of two characters per pixel and
// their gzip'd copies read as xpmtoppm reads them; the colour texts; our files of one and two
// characters per pixel read back by xpmtoppm; the refusals of broken files.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/netpbm/netpbm_fixture.h"

namespace {

// Compares the X pixmap item with netpbm in both directions. Files made by other programs are read
// by the item and by xpmtoppm, and the colours must agree; files of ours are written from an
// optimiser's palette and indices, then read back by xpmtoppm and by our own reader. Hand-written
// files cover what the tools do not make: the ways to name a colour, and damage with its exact
// message. Writing depends on give_optimized having been called for the image, and the last test
// shows the refusal without it.
class XpmFiles : public NetpbmCase {
 protected:
  void SetUp() override {
    NetpbmCase::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that method, so the failure has to be
    // asked for here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("xpmtoppm") && have_tool("ppmtoxpm")) << "netpbm is not installed";
  }
  // xpmtoppm's reading of the file (a compressed one through gzip) as R, G, B bytes. xpmtoppm
  // takes only "static char" declarations, and ImageMagick writes "static const char".
  std::vector<uint8_t> xpmtoppm_rgb(const std::string& name) {
    const tnetpbmpicture p =
        parse_netpbm(shell("gzip -dcf {} | sed 's/^static const char/static char/' | xpmtoppm", name));
    // The samples are narrowed to bytes next, which keeps their values only if the maximum is 255.
    EXPECT_EQ(p.maxval, 255);
    return std::vector<uint8_t>(p.samples.begin(), p.samples.end());
  }
};

TEST_F(XpmFiles, FilesOfOtherProgramsAndTheirCompressedCopiesReadAsXpmtoppmReadsThem) {
  const std::string photo = "convert -size 40x30 gradient:'#ff2000-#0030f0' -swirl 90 -depth 8 ";
  struct tcase {
    const char* name;
    std::string command;
    const char* values;  // the start of the values line
  };
  // The third picture is 3 x 100 turned on its side, so its 100 columns have 100 different
  // colours, more than ppmtoxpm gives one character each; its values line must end in 2.
  const tcase cases[] = {
      {"hexonly.xpm", photo + "ppm:- | ppmtoxpm -hexonly > {}", "\"40 30 "},
      {"magick64.xpm", photo + "-colors 64 {}", "\"40 30 "},
      {"hundred.xpm", "convert -size 3x100 gradient:red-blue -rotate 90 -depth 8 ppm:- | ppmtoxpm -hexonly > {}",
       "\"100 3 100 2\""},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    shell(c.command, c.name);
    // Proves that the tool made the size, and for the third file the colour count and code length,
    // that the case is meant to cover.
    ASSERT_NE(read_file_bytes(path(c.name)).find(c.values), std::string::npos);
    const std::string gz = std::string(c.name) + ".gz";
    shell("gzip -c {} > " + quoted(path(gz)), c.name);
    // Worked out once from the plain file and used for the packed copy too, so both must give the
    // same picture.
    const std::vector<uint8_t> expected = xpmtoppm_rgb(c.name);
    ASSERT_FALSE(expected.empty());
    for (const std::string& name : {std::string(c.name), gz}) {
      const int32_t image = read_item(xx_x_pixmap, name);
      ASSERT_NE(image, 0) << name << ": " << error();
      EXPECT_EQ(rgb_of(layer_rgba(image)), expected) << name;
      // None of these pictures has a transparent colour, so each pixel must be opaque; expected
      // holds three bytes per pixel.
      EXPECT_EQ(channel(layer_rgba(image), 4, 3), std::vector<uint8_t>(expected.size() / 3, 255)) << name;
    }
  }
  // The compressed files were read from their stream: nothing was made beside them.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++files;
  // Three files and their three packed copies.
  EXPECT_EQ(files, 6u);
}

TEST_F(XpmFiles, ColourTextsBecomeTheirColours) {
  // Each colour line tries another spelling. gray50 is 50 percent of 255, 127.5, rounded to 128,
  // and GRAY200 stops at 255. None becomes white with transparency 0. Twelve hex digits are four
  // per channel, brought down to 8 bits. Tabs separate as blanks do, names ignore case, and in the
  // last line the s key with its name is passed over to reach the c key.
  const std::string file =
      "/* XPM */\nstatic char *t[] = {\n\"7 1 7 1\",\n"
      "\"a c gray50\",\n\"b c Magenta\",\n\"c c None\",\n\"d c #ffff00000000\",\n\"e c #0A0b0c\",\n"
      "\"f\tc\tGRAY200\",\n\"g s name c RED\",\n\"abcdefg\"\n};\n";
  write_file_bytes(path("colours.xpm"), file);
  const int32_t image = read_item(xx_x_pixmap, "colours.xpm");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(layer_rgba(image), (std::vector<uint8_t>{128, 128, 128, 255, 255, 0, 255, 255, 255, 255, 255, 0,
                                                    255, 0,   0,   255, 10,  11, 12,  255, 255, 255, 255, 255,
                                                    255, 0,   0,   255}));
}

TEST_F(XpmFiles, BrokenFilesAreRefusedWithTheirMessages) {
  const std::string head = "/* XPM */\nstatic char *t[] = {\n";
  struct tcase {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // A pixel that cannot be matched is named as column x row and the code found there. In the short
  // row the third pixel falls on the closing quote, so the quote is reported as its code. A code
  // of three characters is refused at the first pixel although the table defines it. The values
  // line with x for its colour count reports that count as 0.
  const tcase cases[] = {
      {"three characters per pixel", head + "\"2 1 1 3\",\n\"abc c red\",\n\"abcabc\"\n};\n",
       "Wrong pixel, cannot find entry in color map (0x0,abc)."},
      {"a code missing from the table", head + "\"2 1 1 1\",\n\"a c red\",\n\"ab\"\n};\n",
       "Wrong pixel, cannot find entry in color map (1x0,b)."},
      {"a short row", head + "\"3 1 1 1\",\n\"a c red\",\n\"aa\"\n};\n",
       "Wrong pixel, cannot find entry in color map (2x0,\")."},
      {"rows that stop early", head + "\"1 3 1 1\",\n\"a c red\",\n\"a\",\n\"a\"\n};\n",
       "File probably truncated, not all rows decoded."},
      {"an HSV colour", head + "\"1 1 1 1\",\n\"a c %120 50 50\",\n\"a\"\n};\n",
       "Cannot load pixmap, HSV color model not implemented yet."},
      {"a values line without a colour count", head + "\"1 1 x 1\",\n\"a c red\",\n\"a\"\n};\n",
       "Error while parsing, cannot determine pixmap format (1,1,0,1)."},
      {"colours that never end", head + "\"1 1 3 1\",\n\"a c red\",\n\"a\"\n};\n",
       "Error while parsing file format (stage 2)."},
      {"no XPM mark", "static char *t[] = {\n\"1 1 1 1\",\n\"a c red\",\n\"a\"\n};\n",
       "Error while parsing file format (stage 0)."},
      {"a line longer than the values allow", head + "\"1 1 1 1\",\n\"a c red\",\n\"" + std::string(9000, 'a') + "\"\n",
       "Error while parsing file format (stage 3)."},
      {"a side beyond the limit", head + "\"16001 1 1 1\",\n", "Image size is limited to 16000x16000 pixels."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("broken.xpm"), c.bytes);
    EXPECT_EQ(read_item(xx_x_pixmap, "broken.xpm"), 0);
    EXPECT_EQ(error(), c.error);
  }
}

TEST_F(XpmFiles, OurFilesTakeOneCharacterUpTo92ColoursAndReadBackInXpmtoppm) {
  // 92 is the last count with one character per pixel, 93 the first with two, and 256 the most
  // that an index of one byte can reach.
  for (int32_t colours : {92, 93, 256}) {
    SCOPED_TRACE(colours);
    // 288 pixels are enough to use each entry of the largest palette.
    const int32_t width = 32, height = 9;
    std::vector<uint8_t> palette, indices(size_t(width * height)), rgb;
    // The first channel counts up, so no two entries share a colour and a mixed-up index cannot go
    // unnoticed.
    for (int32_t i = 0; i < colours; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    for (size_t i = 0; i < indices.size(); ++i) {
      // 5 has no common factor with 92, 93 or 256, so the steps visit all entries before they
      // repeat.
      indices[i] = uint8_t((i * 5) % size_t(colours));
      rgb.insert(rgb.end(), palette.begin() + long(indices[i]) * 3, palette.begin() + long(indices[i]) * 3 + 3);
    }
    // The layer is all zeros while the palette carries the colours, so the file can only match if
    // it was written from the optimiser's result. The name must come out as a C identifier: lower
    // case, with the blank, the dot and the tab turned into underscores.
    const int32_t image = image_of(width, height, std::vector<uint8_t>(size_t(width * height * 4), 0), "My pic.1\t");
    give_optimized(image, palette, indices);
    ASSERT_TRUE(write_item(xx_x_pixmap, image, "ours.xpm")) << error();
    const std::string text = read_file_bytes(path("ours.xpm"));
    const std::string cpp = colours <= 92 ? "1" : "2";
    // rfind with position 0 matches only at the start of the text, so a result of 0 means that the
    // file begins this way.
    EXPECT_EQ(text.rfind("/* XPM */\r\nstatic char * my_pic_1_[] = {\r\n/* Created with Gavro v1.0/Win32 */\r\n\"32 9 " +
                             std::to_string(colours) + " " + cpp + "\",\r\n",
                         0),
              0u)
        << text.substr(0, 120);
    // The closing brace follows the last row's quote directly, without a comma or a line end
    // between them.
    EXPECT_EQ(text.substr(text.size() - 5), "\"};\r\n");
    EXPECT_EQ(xpmtoppm_rgb("ours.xpm"), rgb);
    const int32_t again = read_item(xx_x_pixmap, "ours.xpm");
    ASSERT_NE(again, 0) << error();
    EXPECT_EQ(rgb_of(layer_rgba(again)), rgb);
  }
}

TEST_F(XpmFiles, TheTransparentEntryIsNoneAndAnImageWithoutOptimiserResultIsRefused) {
  const int32_t image = image_of(3, 1, std::vector<uint8_t>(12, 0));
  EXPECT_FALSE(write_item(xx_x_pixmap, image, "none.xpm"));
  EXPECT_EQ(error(), "You must generate optimized image before saving.");
  // The last argument makes entry 1 the transparent one.
  give_optimized(image, {10, 20, 30, 40, 50, 60}, {0, 1, 0}, 1);
  ASSERT_TRUE(write_item(xx_x_pixmap, image, "clear.xpm")) << error();
  const std::string text = read_file_bytes(path("clear.xpm"));
  // The codes begin with the blank for entry 0 and the dot for entry 1, so the indices 0, 1, 0
  // become a blank, a dot and a blank. 10, 20, 30 are 0a, 14, 1e in hex.
  EXPECT_NE(text.find("\"  c #0a141e\",\r\n\". c None\",\r\n\" . \"};\r\n"), std::string::npos) << text;
  const int32_t again = read_item(xx_x_pixmap, "clear.xpm");
  ASSERT_NE(again, 0) << error();
  // The transparent entry's own colour 40, 50, 60 is not kept in the file: None reads back as
  // white with transparency 0.
  EXPECT_EQ(layer_rgba(again), (std::vector<uint8_t>{10, 20, 30, 255, 255, 255, 255, 0, 10, 20, 30, 255}));
}

}  // namespace
