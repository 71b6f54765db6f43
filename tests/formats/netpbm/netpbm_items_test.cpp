// The netpbm/X plug-in's nine items as the host sees them, the About title of each, and the items
// whose reading or writing is not built saying so.
#include <gtest/gtest.h>

#include "formats/netpbm/netpbm_fixture.h"

namespace {

// Registers the plug-in and holds each item against its row of a table, then sends it the about,
// prepare, start and options commands through the shared api record. Row k - 1 describes item k,
// so the table has to keep the order of registration. Separate tests look at the graymap's options
// and at the refusal of X bitmaps.
struct tnetpbmitemcase {
  const char* name;
  const char* extensions;
  uint32_t flags;
};
const tnetpbmitemcase netpbm_item_cases[xx_item_count] = {
    {"Portable Bitmap", "*.pbm,pbm.gz", 0x1},    {"Portable Pixmap", "*.ppm,ppm.gz", 0x803},
    {"X Bitmap", "*.xbm,xbm.gz", 0x1},           {"X Pixmap", "*.xpm,xpm.gz", 0xa03},
    {"Portable Graymap", "*.pgm,pgm.gz", 0x200b}, {"X Window Dump", "*.xwd", 0x1},
    {"SDL Cursor", "*.sdl", 0x1802},              {"X Cursor", "*.xcr,xcur", 0x803},
    {"PostScript", "*.ps", 0x6802}};

// The about handler is a lambda without captures, so it leaves the title here for the test to
// read.
std::string netpbm_about_title;

using NetpbmItems = CodecTest;

TEST_F(NetpbmItems, NineFormatItemsWithTheirExtensionsFlagsAndAboutTitles) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  xx_register(&count, &items);
  // The loop indexes the table up to this count, so a mismatch has to stop the test.
  ASSERT_EQ(count, xx_item_count);
  for (int32_t k = 1; k <= count; ++k) {
    const tnetpbmitemcase& c = netpbm_item_cases[k - 1];
    SCOPED_TRACE(c.name);
    const tpluginitem& i = items[k - 1];
    EXPECT_EQ(i.kind, pk_format);
    EXPECT_EQ(i.name.view(), c.name);
    EXPECT_EQ(i.extensions.view(), c.extensions);
    EXPECT_EQ(i.flags, c.flags);
    EXPECT_EQ(i.item, k);
    EXPECT_EQ(i.short_name.view(), "");
    use_item(xx_register, k);
    reset_api(api);
    // Set after reset_api, so that the reset cannot undo it.
    api.about = [](const char* title, const char*, const char*, const char*, const char*) { netpbm_about_title = title; };
    api.operation = pcmd_about;
    // Emptied so that the title of the item before cannot pass for this one's.
    netpbm_about_title.clear();
    int32_t done = 0;
    item->poll(&done, k);
    EXPECT_EQ(done, -1);
    EXPECT_EQ(netpbm_about_title, std::string(c.name) + " (" + c.extensions + ")");
    // Prepare and start do nothing; options only for the graymap.
    item->main(pcmd_prepare, k);
    item->main(pcmd_start, k);
    EXPECT_TRUE(api.ok);
    item->main(pcmd_options, k);
    EXPECT_EQ(api.option_count, k == xx_portable_graymap ? 5 : 0);
    free_plugin_options(api);
  }
}

TEST_F(NetpbmItems, TheGraymapOptionsAreTwoRadioGroupsWithTheirFirstChoices) {
  use_item(xx_register, xx_portable_graymap);
  single(pcmd_options, 0);
  ASSERT_EQ(api.option_count, 5);
  const char* labels[] = {"Original image", "Optimized image", "", "ASCII format", "Binary format"};
  const int32_t kinds[] = {opt_radio, opt_radio, opt_separator, opt_radio, opt_radio};
  // Each row holds the choice's number, its group and the number now chosen: {2, 1, 1} is choice 2
  // of group 1 while choice 1 is set.
  const intptr_t values[][3] = {{1, 1, 1}, {2, 1, 1}, {0, 0, 0}, {1, 2, 1}, {2, 2, 1}};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(api.options[i].name.view(), labels[i]);
    EXPECT_EQ(api.options[i].kind, kinds[i]);
    for (int32_t v = 0; v < 3 && kinds[i] == opt_radio; ++v) EXPECT_EQ(api.options[i].values[v], values[i][v]);
  }
}

TEST_F(NetpbmItems, AnXBitmapIsRefusedWithItsMessage) {
  // A well-formed bitmap of 1 x 1, so the refusal is owed to the format and not to damage.
  write_file_bytes(path("a.xbm"), "#define a_width 1\n#define a_height 1\nstatic char a_bits[] = {0x01};\n");
  use_item(xx_register, xx_x_bitmap);
  EXPECT_EQ(read("a.xbm"), 0);
  EXPECT_EQ(error(), "X Bitmap files are not supported.");
}

}  // namespace
