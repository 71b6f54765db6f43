// Layer styles saved from a layer: the file's bytes field by field and read back equal, the first
// free name from style_count + 1 on (a file that exists is never overwritten), a folder that cannot
// take the file (a message, no table entry), and the user folder's styles listed after the program
// folder's at the next start.
#include <gtest/gtest.h>

#include <filesystem>

#include "adjust/styles/style_save.h"
#include "../adjust_fixture.h"
#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/resources/styles.h"
#include "os/bytes.h"
#include "os/memory.h"
#include "os/os_startup.h"
#include "support/tempdir.h"

namespace {

// Saves layer styles with style_save() into temporary folders and checks the files, the style
// table and the messages that result. SetUp points user_folder and program_folder at two empty
// folders and empties the style table, so numbering starts at 1 in each test; TearDown puts the
// folders back. styled_image() and preview_block() supply the two inputs of a save, a layer with
// effects and a preview. style_save() returns the number the style was given, or 0 when nothing
// was saved.
class StyleFiles : public AdjustTest {
 protected:
  ttempdir user, program;
  string255 saved_user, saved_program;
  void SetUp() override {
    AdjustTest::SetUp();
    saved_user = user_folder, saved_program = program_folder;
    user_folder = user.path.c_str();
    program_folder = program.path.c_str();
    style_table.clear();
    style_count = 0;
  }
  void TearDown() override {
    // The real folders come back before the base class cleans up, so its TearDown does not run
    // with the temporary ones.
    user_folder = saved_user, program_folder = saved_program;
    style_table.clear();
    style_count = 0;
    AdjustTest::TearDown();
  }
  // A layer with two effects, the second switched off.
  int32_t styled_image() {
    const int32_t image = image_of(layout_named("rgb8"), 8, 8, {1, 2, 3, 0});
    tlayerrecord& l = image_table[image].layers[0];
    mem_alloc(l.effects, 2 * int64_t(sizeof(teffectrecord)));
    // The two lists differ in length, and one holds a negative number, so the tests cover records
    // of unequal size and the sign of a setting.
    const std::vector<std::vector<int32_t>> values{{1, 0, 0, 0, 50, 75, 0, 0, 5, 225}, {3, -7, 9}};
    for (int32_t i = 0; i < 2; ++i) {
      l.effects[i] = teffectrecord{};
      l.effects[i].kind = i == 0 ? 15 : 9;
      // -1 stands for on and 0 for off; both have to survive the way through the file.
      l.effects[i].enabled = i == 0 ? -1 : 0;
      mem_alloc(l.effects[i].settings, int64_t(values[i].size()) * 4);
      std::copy(values[i].begin(), values[i].end(), l.effects[i].settings);
      l.effects[i].setting_count = int32_t(values[i].size());
    }
    l.effect_count = 2;
    return image;
  }
  static std::vector<uint8_t> preview_block() {
    // Width and height take 8 bytes, then come four bytes a pixel: 8 + 16384 = 16392.
    std::vector<uint8_t> block(8 + 64 * 64 * 4);
    put_le32(block.data(), 64);
    put_le32(block.data() + 4, 64);
    // The pattern wraps at 256 (i = 8 gives 56, i = 37 gives 259 - 256 = 3), and neighbouring
    // bytes differ, so pixels shifted by a byte would not compare equal.
    for (size_t i = 8; i < block.size(); ++i) block[i] = uint8_t(i * 7);
    return block;
  }
  std::string styles_file(const char* name) const { return user.path + "/Styles/" + name; }
};

TEST_F(StyleFiles, ASavedStyleHasItsFieldsInOrderAndReadsBackEqual) {
  const int32_t image = styled_image();
  const std::vector<uint8_t> block = preview_block();
  // Nothing has created the Styles folder at this point; style_save makes it.
  ASSERT_EQ(style_save(image, 1, block), 1);
  const std::string text = read_file_bytes(styles_file("style001.sty"));
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  // 20 bytes of header, 16384 of preview, then for each effect 12 bytes and its settings: 52 for
  // ten settings, 24 for three, 16480 in all.
  ASSERT_EQ(bytes.size(), 20 + 64 * 64 * 4 + (12 + 40) + (12 + 12));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<uint8_t>{'G', 'S', 'T', 'Y', 1, 0, 3, 0, 2, 0, 0, 0}));
  EXPECT_EQ(get_le32(&bytes[12]), 64u);
  EXPECT_EQ(get_le32(&bytes[16]), 64u);
  // The block's own 8 bytes of size are skipped, as the file holds the size at 12 and 16 and the
  // pixels from 20 on.
  EXPECT_TRUE(std::equal(block.begin() + 8, block.end(), bytes.begin() + 20));
  // The first effect starts at 16404: kind, enabled and number of settings, four bytes each, then
  // the settings.
  const size_t effects = 20 + 64 * 64 * 4;
  EXPECT_EQ(get_le32(&bytes[effects]), 15u);
  EXPECT_EQ(get_le32(&bytes[effects + 4]), 0xFFFFFFFFu);
  EXPECT_EQ(get_le32(&bytes[effects + 8]), 10u);
  EXPECT_EQ(get_le32(&bytes[effects + 12 + 40 + 4]), 0u) << "the second effect is off";
  // Past the first record (12 + 40) and the second one's three fields (12), + 4 is its second
  // setting. get_le32 gives an unsigned value, so the cast is needed to see -7.
  EXPECT_EQ(int32_t(get_le32(&bytes[effects + 12 + 40 + 12 + 4])), -7);

  ASSERT_EQ(style_count, 1);
  const tstylerecord& saved = style_table[0];
  EXPECT_EQ(saved.name.view(), "style1");
  tstylerecord back;
  // Read from the disk into a separate record, so the file is compared with the table entry and
  // not the entry with itself.
  ASSERT_TRUE(read_library_file(styles_file("style001.sty"), back, read_style));
  EXPECT_EQ(back.preview_width, 64);
  EXPECT_EQ(back.preview, saved.preview);
  ASSERT_EQ(back.effect_count, 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.effects[i].kind, saved.effects[i].kind);
    EXPECT_EQ(back.effects[i].enabled, saved.effects[i].enabled);
    EXPECT_EQ(back.effects[i].settings, saved.effects[i].settings);
  }
  EXPECT_EQ(back.effects[1].enabled, 0);
}

TEST_F(StyleFiles, TheFirstFreeNameIsTakenAndNoFileIsOverwritten) {
  const int32_t image = styled_image();
  ASSERT_EQ(style_save(image, 1, preview_block()), 1);
  write_file_bytes(styles_file("style002.sty"), "someone else's");
  // With one style in the table the search starts at 2, finds style002.sty taken and goes on to 3;
  // the number returned is that of the file, not the table's new length of 2.
  EXPECT_EQ(style_save(image, 1, preview_block()), 3);
  EXPECT_TRUE(std::filesystem::exists(styles_file("style003.sty")));
  EXPECT_EQ(read_file_bytes(styles_file("style002.sty")).size(), 14u) << "left as it was";
  EXPECT_EQ(style_table.back().name.view(), "style3");
  EXPECT_EQ(style_table.back().path, styles_file("style003.sty"));
  size_t files = 0;
  // Counts every regular file, whatever its name, so a leftover from writing would make it more
  // than the three expected.
  for (const auto& e : std::filesystem::directory_iterator(user.path + "/Styles")) files += e.is_regular_file();
  EXPECT_EQ(files, 3u) << "no temporary file is left";
}

TEST_F(StyleFiles, AFolderThatCannotTakeTheFileGivesTheMessageAndNoEntry) {
  const int32_t image = styled_image();
  // A file where the folder should be: nothing can be written inside it, even by root.
  write_file_bytes(user.path + "/Styles", "not a folder");
  EXPECT_EQ(style_save(image, 1, preview_block()), 0);
  EXPECT_EQ(style_count, 0);
  EXPECT_TRUE(style_table.empty());
  const std::vector<std::string> shown = shown_messages();
  // The message carries the full path of the file that was tried, here number 1, since the table
  // is empty.
  const std::string expected = "Failed to save style to " + styles_file("style001.sty");
  EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << ::testing::PrintToString(shown);
}

TEST_F(StyleFiles, AStyleSavedByTheUserIsListedAfterTheProgramsOnesAtTheNextStart) {
  const int32_t image = styled_image();
  // copy_file does not create folders, so the program's Styles folder has to exist first.
  std::filesystem::create_directories(program.path + "/Styles");
  ASSERT_EQ(style_save(image, 1, preview_block()), 1);
  // The program's own style, copied from the saved one under another name.
  std::filesystem::copy_file(styles_file("style001.sty"), program.path + "/Styles/builtin.sty");
  // Emptying the table stands for a new start: what init_styles lists can then come only from the
  // two folders.
  style_table.clear();
  style_count = 0;
  init_styles();
  ASSERT_EQ(style_count, 2);
  // Both files have the same content, so the order is told by their paths.
  EXPECT_EQ(style_table[0].path, program.path + "/Styles/builtin.sty");
  EXPECT_EQ(style_table[1].path, styles_file("style001.sty"));
  EXPECT_EQ(style_table[1].effect_count, 2);
}

}  // namespace
