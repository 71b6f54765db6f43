// RAW and HTML export: raw files equal ImageMagick's raw forms of the same picture (with and
// without the size header, RGB, RGB with transparency, CMYK and grey), "ASCII format" is refused,
// HTML pages hold one cell per pixel in the chosen mode, pass xmllint and escape the title, and
// write failures are reported.
#include <gtest/gtest.h>

#include "formats/misc/misc_fixture.h"
#include "formats/tiff/tiff_format.h"

namespace {

// The helpers pick options by their position in the item's list, so a change to the order or
// number of options in the plug-in must be followed here.
class MiscRawHtml : public MiscCase {
 protected:
  // A 3 x 2 picture with partly transparent pixels, made by ImageMagick and taken as our image.
  int32_t picture() {
    // Four of the six pixels are drawn; (2,0) and (1,1) stay wholly transparent, so the picture
    // mixes opaque, partly transparent and empty pixels.
    shell("convert -size 3x2 xc:none -fill '#ff800040' -draw 'point 0,0' -fill '#10e0a0' -draw 'point 2,1' "
          "-fill '#4060c0c0' -draw 'point 1,0' -fill '#ffffff' -draw 'point 0,1' {}", {"p.png"});
    source = magick_rgba(path("p.png"));
    return image_of(3, 2, source, "p");
  }
  bool write_raw(int32_t image, const std::string& name, intptr_t format, intptr_t layout, bool header) {
    use(misc_item_raw);
    // The ASSERT leaves only this lambda, before an index past a shorter list is used; it does not
    // end the calling test.
    return write(image, name, [&](toptionitem* items, int32_t count) {
      ASSERT_EQ(count, 7);
      select(items, 0, format);
      select(items, 3, layout);
      // A checked box is -1 and an unchecked one 0.
      items[6].values[0] = header ? -1 : 0;
    });
  }
  bool write_html(int32_t image, const std::string& name, intptr_t mode, intptr_t zoom) {
    use(misc_item_html);
    return write(image, name, [&](toptionitem* items, int32_t count) {
      ASSERT_EQ(count, 4);
      select(items, 0, mode);
      // The zoom is the cell's side in pixels: 8 gives cells of width=8 height=8 in mode 3.
      items[3].values[0] = zoom;
    });
  }
  std::vector<uint8_t> source;
};

TEST_F(MiscRawHtml, RawFilesEqualImageMagicksRawForms) {
  const int32_t image = picture();
  ASSERT_EQ(source.size(), 24u);
  const std::string magick_rgb = run_command("convert " + quoted(path("p.png")) + " -depth 8 rgb:-").out;
  std::string magick_t = run_command("convert " + quoted(path("p.png")) + " -depth 8 rgba:-").out;
  // The raw file holds transparency where ImageMagick writes opacity, so every fourth byte is
  // inverted: alpha 64 becomes 191, and a wholly transparent pixel's 0 becomes 255.
  for (size_t i = 3; i < magick_t.size(); i += 4) magick_t[i] = char(255 - uint8_t(magick_t[i]));
  // Width, then height, each as four little-endian bytes: 03 00 00 00 02 00 00 00.
  const std::string header = le32(3) + le32(2);
  struct tcase {
    const char* name;
    intptr_t layout;
    bool header;
    std::string expected;
  };
  const tcase cases[] = {
      {"rgb.raw", 1, false, magick_rgb},
      {"rgb_header.raw", 1, true, header + magick_rgb},
      {"rgba.raw", 2, false, magick_t},
      {"rgba_header.raw", 2, true, header + magick_t},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    // Marked as modified before each write, so the 0 afterwards can only come from that write.
    image_table[image].modified = -1;
    ASSERT_TRUE(write_raw(image, c.name, 1, c.layout, c.header)) << error();
    EXPECT_EQ(bytes(c.name), c.expected);
    EXPECT_EQ(image_table[image].modified, 0);
  }
  // Eight header bytes plus 3 x 2 pixels of three bytes, or of four with transparency.
  EXPECT_EQ(bytes("rgb_header.raw").size(), 8u + 18);
  EXPECT_EQ(bytes("rgba_header.raw").size(), 8u + 24);
}

TEST_F(MiscRawHtml, OtherLayoutsWriteTheirColourChannels) {
  struct tcase {
    const char* colorspace;
    const char* raw;
  };
  // The second text serves both as the file's stem and as ImageMagick's prefix for the raw form.
  const tcase cases[] = {{"CMYK", "cmyk"}, {"Gray", "gray"}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.colorspace);
    const std::string tif = std::string(c.raw) + ".tif";
    shell(std::string("convert -size 5x3 gradient:'#c03010-#20a0f0' -colorspace ") + c.colorspace +
              " -type " + (c.raw == std::string("gray") ? "Grayscale" : "ColorSeparation") +
              " -compress none -depth 8 {}",
          {tif});
    // Reading needs the TIFF item; write_raw switches back to the RAW item before it writes.
    use_item(tiff_register, 1);
    const int32_t image = read(tif);
    ASSERT_NE(image, 0) << error();
    // The same layout 1 that gives RGB elsewhere follows the image's own colour channels here: 5 x
    // 3 pixels make 60 bytes for CMYK and 15 for grey.
    ASSERT_TRUE(write_raw(image, std::string(c.raw) + ".raw", 1, 1, false)) << error();
    const std::string expected =
        run_command("convert " + quoted(path(tif)) + " -depth 8 " + c.raw + ":-").out;
    // If convert failed and the export were empty too, two empty strings would compare equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(bytes(std::string(c.raw) + ".raw"), expected);
  }
}

TEST_F(MiscRawHtml, AsciiFormatIsRefusedAndNothingIsWritten) {
  const int32_t image = picture();
  image_table[image].modified = -1;
  // Format 2 is the ASCII choice. The refusal has to come before the file is created and must
  // leave the modified mark alone.
  EXPECT_FALSE(write_raw(image, "a.raw", 2, 1, true));
  EXPECT_EQ(error(), misc_ascii_text);
  EXPECT_FALSE(file_exists_at(path("a.raw")));
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(MiscRawHtml, HtmlTablesHoldOneCellPerPixel) {
  // The name holds each of the characters <, >, & and ", so one title covers all four escapes.
  const int32_t image = image_of(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}, "a<b>&\"c\".png");
  image_table[image].modified = -1;
  ASSERT_TRUE(write_html(image, "actual.htm", 1, 1)) << error();
  EXPECT_EQ(image_table[image].modified, 0);
  const std::string page = bytes("actual.htm");
  EXPECT_NE(page.find("<title>a&lt;b&gt;&amp;&quot;c&quot;.png</title>\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n<tr>\r\n"
                      "<td width=1 height=1 bgcolor=#FF0000></td>\r\n"
                      "<td width=1 height=1 bgcolor=#0000FF></td>\r\n</tr>\r\n</table>\r\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.substr(0, 8), "<html>\r\n");
  // 18 is the length of the two closing lines, nine bytes each with their CR LF.
  EXPECT_EQ(page.substr(page.size() - 18), "</body>\r\n</html>\r\n");
  struct tcase {
    intptr_t mode, zoom;
    const char* table;
    const char* cell;
  };
  // Mode 2 stretches the table to the window and gives its cells no size, so the zoom of 5 must
  // leave no trace; mode 3 uses its zoom.
  const tcase cases[] = {
      {2, 5, "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" height=\"100%\">",
       "<td bgcolor=#FF0000></td>"},
      {3, 8, "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">", "<td width=8 height=8 bgcolor=#FF0000></td>"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(write_html(image, "mode.htm", c.mode, c.zoom)) << error();
    const std::string p = bytes("mode.htm");
    EXPECT_NE(p.find(std::string(c.table) + "\r\n"), std::string::npos) << p;
    EXPECT_NE(p.find(std::string(c.cell) + "\r\n"), std::string::npos) << p;
  }
}

TEST_F(MiscRawHtml, HtmlPagesPassXmllintWithEveryPixelACell) {
  ASSERT_TRUE(have_tool("xmllint")) << "libxml2-utils is not installed";
  const int32_t image = image_of(5, 4, photo_rgba(5, 4, 3));
  for (intptr_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(write_html(image, "page.htm", mode, 4)) << error();
    const tcommandresult lint = run_command("xmllint --html --noout " + quoted(path("page.htm")) + " 2>&1");
    EXPECT_TRUE(lint.ok && lint.out.empty()) << lint.out;
    const std::string p = bytes("page.htm");
    size_t cells = 0;
    // "<td" matches neither "<table" nor "<tr", so the count is that of the cells alone: 5 x 4 =
    // 20.
    for (size_t at = p.find("<td"); at != std::string::npos; at = p.find("<td", at + 1)) ++cells;
    EXPECT_EQ(cells, 20u);
  }
}

TEST_F(MiscRawHtml, WriteFailuresAreReported) {
  const int32_t image = picture();
  struct tcase {
    int32_t item;
    const char* text;
  };
  for (const tcase& c : {tcase{misc_item_raw, misc_write_text}, tcase{misc_item_html, misc_write_text}}) {
    SCOPED_TRACE(c.item);
    use(c.item);
    image_table[image].modified = -1;
    single(pcmd_options, image);
    const int32_t count = api.option_count;
    toptionitem* options = api.options;
    // The option list is taken out of the record before reset_api and put back after it, so the
    // reset cannot touch the list that the write needs.
    api.options = nullptr, api.option_count = 0;
    reset_api(api);
    api.options = options, api.option_count = count;
    api.image = image;
    // On Linux /dev/full can be opened, but writing to it fails for lack of space, which reaches
    // the write error and not the open error.
    api.folder = "/dev";
    api.file_name = "full";
    api.operation = pcmd_write;
    int32_t done = 0;
    item->poll(&done, item->item);
    EXPECT_FALSE(api.ok);
    EXPECT_EQ(error(), c.text);
    EXPECT_EQ(image_table[image].modified, -1);
  }
}

}  // namespace
