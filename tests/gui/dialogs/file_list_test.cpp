// The file list of the file selector: what a folder reading lists and in which order, the hidden
// and backup rules, the size column, the file-type patterns and image extensions, the rows a press
// hits, and a folder of ten thousand files listed whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gui/dialogs/dialogs_fixture.h"
#include "gui/dialogs/file_list.h"

namespace {

// Checks what a folder reading leaves in the global file_list. The tests make real files and
// folders in the temporary folder that SetUp gave to file_selector_dir, set the globals that
// filter the reading, call read_directory and compare the names in list order. These globals must
// be set before the call, since the list is filled there; the row test then maps presses onto the
// filled list.
class FileList : public DialogDesktop {
 protected:
  // A failed ASSERT leaves just this helper, so the test itself runs on without the folder.
  void make_folder_at(const std::string& name) { ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0); }
  void make_file(const std::string& name, size_t bytes = 0) { write_file_bytes(dir.file(name), std::string(bytes, 'x')); }

  static std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const tfilelistentry& e : file_list) names.push_back(e.name);
    return names;
  }
};

// Folders and files are sorted apart by upper-cased name. An underscore has a higher code than Z,
// so "_b" follows "y~", while a dot sorts before the letters. The backup switch affects the folder
// "x~" here; the file "y~" is listed in all three cases.
TEST_F(FileList, ParentFirstThenFoldersThenFilesEachInUpperCaseOrder) {
  for (const char* f : {"zeta", "Alpha", ".hidden_dir", "x~"}) make_folder_at(f);
  for (const char* f : {"a", "B", "_b", ".dot", "y~", "small"}) make_file(f);
  struct tcase {
    int32_t hidden, backup;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 0, {"..", "Alpha", "zeta", "a", "B", "small", "y~", "_b"}},
      {-1, 0, {"..", ".hidden_dir", "Alpha", "zeta", ".dot", "a", "B", "small", "y~", "_b"}},
      {0, -1, {"..", "Alpha", "x~", "zeta", "a", "B", "small", "y~", "_b"}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << ", backup " << c.backup);
    show_hidden_files = c.hidden;
    show_backup_files = c.backup;
    read_directory();
    EXPECT_EQ(listed(), c.expected);
    EXPECT_EQ(file_list[0].folder, -1);
    EXPECT_EQ(file_list.back().folder, 0);
  }
}

// "abc" is made first but "ABC" is expected first, so ties do not follow the order of creation.
TEST_F(FileList, EqualNamesKeepTheFolderOrderAndLongNamesStayWhole) {
  const std::string long_name = std::string(200, 'n').append(".txt");
  for (const std::string& f : {std::string("abc"), std::string("ABC"), long_name}) make_file(f);
  read_directory();
  ASSERT_EQ(file_list_count(), 4);
  // Names that compare equal in upper case keep the order the search gave them.
  EXPECT_EQ(file_list[1].name, "ABC");
  EXPECT_EQ(file_list[2].name, "abc");
  EXPECT_EQ(file_list[3].name, long_name);
  EXPECT_EQ(file_list[3].display_name, long_name);
}

TEST_F(FileList, SizesAreWholeKilobytesOfSixtyFourBitSizes) {
  make_file("small", 1023);
  make_file("one", 1024);
  const std::string big = dir.file("big");
  write_file_bytes(big, "");
  // Truncating upwards sets the length without writing the data; 3000000000 is above 2147483647,
  // the signed 32-bit limit.
  ASSERT_EQ(::truncate(big.c_str(), 3000000000LL), 0);
  read_directory();
  // entry_named counts from 1 and gives 0 for an absent name, so the file must be listed before 1
  // is taken off.
  EXPECT_EQ(file_size_text(file_list[static_cast<size_t>(entry_named("small") - 1)].size), "0k");
  EXPECT_EQ(file_size_text(file_list[static_cast<size_t>(entry_named("one") - 1)].size), "1k");
  EXPECT_EQ(file_list[static_cast<size_t>(entry_named("big") - 1)].size, 3000000000LL);
  // 3000000000 / 1024 is 2929687.5, and the fraction is dropped.
  EXPECT_EQ(file_size_text(3000000000LL), "2929687k");
}

TEST_F(FileList, FilesMatchAnyPatternOfTheChosenTypeAndFoldersAlwaysShow) {
  make_folder_at("sub.gif");
  for (const char* f : {"a.png", "b.jpg", "c.gif", "d.PNG", "e.jpeg"}) make_file(f);
  // Patterns ignore case and the space after ';', so "*.JPG" takes b.jpg but not e.jpeg. The empty
  // pattern takes all files. The last literal is split because E is a hex digit and would
  // otherwise join the \x50 escape.
  set_file_types({"*.png; *.JPG\t\x50Pictures", "*.gif\t\x50GIF", "\t\x50" "Everything"});
  struct tcase {
    int32_t type;
    std::vector<std::string> expected;
  } cases[] = {
      {1, {"..", "sub.gif", "a.png", "b.jpg", "d.PNG"}},
      {2, {"..", "sub.gif", "c.gif"}},
      {3, {"..", "sub.gif", "a.png", "b.jpg", "c.gif", "d.PNG", "e.jpeg"}},
  };
  for (const tcase& c : cases) {
    chosen_file_type = c.type;
    read_directory();
    EXPECT_EQ(listed(), c.expected) << "type " << c.type;
    EXPECT_EQ(listed_file_type, c.type);
  }
}

TEST_F(FileList, AFolderThatCannotBeReadListsNothing) {
  file_selector_dir = dir.file("missing");
  make_file("x");
  read_directory();
  // Not even ".." is listed.
  EXPECT_EQ(file_list_count(), 0);
}

TEST_F(FileList, ImageFilesAreTheWholeExtensionsOfTheHostsList) {
  struct tcase {
    const char* name;
    bool image;
  } cases[] = {{"x.jpg", true}, {"x.JPEG", true}, {"x.jpe", true}, {"x.jp", false},
               {"x.peg", false}, {"x.pe", false}, {"jpg", false}, {"x.png", false}};
  // Needs the list still empty, which is why the test clears this global at its end.
  EXPECT_FALSE(is_image_file_name("x.jpg")) << "no list: no image files";
  image_extension_list = ".jpg;.jpe;.jpeg;";
  for (const tcase& c : cases) EXPECT_EQ(is_image_file_name(c.name), c.image) << c.name;
  image_extension_list = ".png";
  EXPECT_TRUE(is_image_file_name("a.png")) << "the last entry without its ';'";
  image_extension_list.clear();
}

// Bands are 16 pixels high and 18 apart: row 1 covers y 19 to 34, and 35 and 36 fall in the gap.
// Scrolling adds to y, so 34 scrolled by 54 acts as 88, the bottom of row 4. A fifth band would
// start at 91, but the list has four entries.
TEST_F(FileList, APressHitsARowFromItsBandsTopToItsBottom) {
  for (const char* f : {"a", "b", "c"}) make_file(f);
  read_directory();
  struct tcase {
    int32_t y, scroll, row;
  } cases[] = {{18, 0, 0}, {19, 0, 1}, {34, 0, 1}, {35, 0, 0}, {36, 0, 0},
               {37, 0, 2}, {52, 0, 2}, {19, 18, 2}, {34, 54, 4}, {88, 0, 4}, {91, 0, 0}};
  for (const tcase& c : cases) {
    file_list_scroll = c.scroll;
    EXPECT_EQ(file_row_at(c.y), c.row) << "y " << c.y << " scrolled " << c.scroll;
  }
}

TEST_F(FileList, TenThousandFilesAreAllListed) {
  for (int i = 0; i < 10000; ++i) make_file("f" + std::to_string(i));
  read_directory();
  // The extra entry is "..".
  EXPECT_EQ(file_list_count(), 10001);
  EXPECT_EQ(file_list[1].name, "f0");
  EXPECT_EQ(file_list[2].name, "f1");
  // Digits compare as text, so "f10" comes before "f2".
  EXPECT_EQ(file_list[3].name, "f10");
  EXPECT_EQ(file_list.back().name, "f9999");
}

}  // namespace
