// The miscellaneous formats plug-in as the host sees it: its eight items in order with their
// extensions and flags, About titles naming the item asked about, and the commands an item has no
// entry for doing nothing and reporting nothing.
#include <gtest/gtest.h>

#include "formats/misc/misc_fixture.h"

namespace {

// The about callback gets no context pointer, so the title it receives is kept in this global for
// the test body to read.
std::string misc_about_title;
void misc_about(const char* title, const char*, const char*, const char*, const char*) { misc_about_title = title; }

class MiscItems : public MiscCase {};

TEST_F(MiscItems, EightItemsWithTheirExtensionsAndFlags) {
  struct tcase {
    const char* name;
    const char* extensions;
    uint32_t flags;
  };
  const tcase cases[] = {{"RAW Image", "*.raw", 0x4f80a},
                         {"HTML Image", "*.htm", 0x80a},
                         {"Icon", "*.ico", 0x1e0b},
                         {"Cursor", "*.cur", 0x1e0b},
                         {"Animated cursor", "*.ani", 0x1e0b},
                         {"Gavro32 Color mixer", "*.mix", 0x80a},
                         {"IFF Interleaved Bitmap", "*.iff,ilbm", 0x1},
                         {"Icon library", "*.exe,dll,cpl,icl", 0x20001}};
  int32_t count = 0;
  tpluginitem* items = nullptr;
  misc_register(&count, &items);
  ASSERT_EQ(count, 8);
  // Item numbers start at 1 while both arrays start at 0, so item 8 is checked against cases[7]
  // and items[7]. The ASSERT on count stops the test before a shorter list could be indexed.
  for (int32_t k = 1; k <= 8; ++k) {
    const tcase& c = cases[k - 1];
    SCOPED_TRACE(c.name);
    const tpluginitem& i = items[k - 1];
    EXPECT_EQ(i.kind, pk_format);
    EXPECT_EQ(i.name.str(), c.name);
    EXPECT_EQ(i.extensions.str(), c.extensions);
    EXPECT_EQ(i.flags, c.flags);
    EXPECT_EQ(i.item, k);
    EXPECT_EQ(i.finish, nullptr);
    EXPECT_TRUE(i.short_name.empty());
    use(k);
    reset_api(api);
    // Installed after reset_api, so that the reset cannot undo it.
    api.about = misc_about;
    // Emptied each round, so an item that does not call about shows an empty title instead of the
    // previous item's. For k = 1 the expected title is "RAW Image (*.raw)".
    misc_about_title.clear();
    item->main(pcmd_about, k);
    EXPECT_EQ(misc_about_title, std::string(c.name) + " (" + c.extensions + ")");
  }
}

TEST_F(MiscItems, CommandsWithoutAnEntryDoNothingAndSayNothing) {
  write_file_bytes(path("x.raw"), "raw bytes");
  write_file_bytes(path("x.mix"), "MIX");
  struct tcase {
    int32_t item, operation;
    const char* file;
  };
  const int32_t image = image_of(2, 2, photo_rgba(2, 2, 1));
  // The read rows name files that exist, so a missing file cannot be why nothing is read. The
  // write rows name files that do not exist yet, so the checks after the loops can tell that none
  // was made.
  const tcase cases[] = {{misc_item_raw, pcmd_read, "x.raw"},     {misc_item_mixer, pcmd_read, "x.mix"},
                         {misc_item_iff, pcmd_write, "w.iff"},     {misc_item_library, pcmd_write, "w.dll"},
                         {misc_item_html, pcmd_read_stream, "x.raw"}, {misc_item_icon, pcmd_start, "x.raw"}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + "/" + std::to_string(c.operation));
    use(c.item);
    run(c.operation, image, c.file);
    EXPECT_TRUE(api.ok);
    EXPECT_TRUE(api.error_text.empty());
    // The image starts with one layer, so a count of 1 shows that the command neither added a
    // layer nor removed it.
    EXPECT_EQ(image_table[image].layer_count, 1);
  }
  for (int32_t k : {misc_item_mixer, misc_item_iff, misc_item_library}) {
    use(k);
    single(pcmd_options, image);
    EXPECT_EQ(api.option_count, 0) << k;
  }
  EXPECT_FALSE(file_exists_at(path("w.iff")));
  EXPECT_FALSE(file_exists_at(path("w.dll")));
}

}  // namespace
