// Directory searches of every kind on a temporary tree with hidden files and sub-folders, and the
// file probes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/clock.h"
#include "os/files.h"
#include "support/tempdir.h"

namespace {

struct tfound {
  std::string name;
  int32_t kind;
  int64_t size;
};

// Runs one whole search and returns its matches in the order delivered. The loop is steered by
// find_error, which find_first and find_next set, so it has to be tested before the record is
// read. A search without a match skips the loop and yields an empty list.
std::vector<tfound> scan(const std::string& pattern, int32_t kinds) {
  std::vector<tfound> out;
  tfindrecord r;
  find_first(pattern, kinds, r);
  while (find_error == 0) {
    // The values are copied out here because find_next refills the same record.
    out.push_back({r.name.str(), r.kind, r.size});
    find_next(r);
  }
  // Closing also follows a search that found nothing; the two checks after it hold for that case
  // as well.
  find_close(r);
  EXPECT_EQ(r.search_data, nullptr);
  EXPECT_TRUE(r.name.empty());
  return out;
}

std::vector<std::string> names(const std::vector<tfound>& v) {
  std::vector<std::string> n;
  for (auto& f : v) n.push_back(f.name);
  return n;
}

// Gives each test its own tree with a visible and a hidden entry of both sorts, files and folders.
// The files inside Sub show that a scan of the top folder does not descend, as they are missing
// from its expected lists.
class FileSearch : public ::testing::Test {
 protected:
  ttempdir dir;
  void SetUp() override {
    write_file_bytes(dir.file("photo.PNG"), "12345");
    write_file_bytes(dir.file(".hidden"), "h");
    write_file_bytes(dir.file("notes.txt"), "abc");
    // A fatal failure in SetUp keeps the test body from running on an incomplete tree.
    ASSERT_EQ(mkdir(dir.file("Sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file(".cache").c_str(), 0755), 0);
    write_file_bytes(dir.file("Sub/inner.png"), "x");
    write_file_bytes(dir.file("Sub/.inner_hidden.png"), "x");
  }
};

}  // namespace

TEST_F(FileSearch, PlainFilesOnly) {
  auto found = scan(dir.path + "/*.*", find_files);
  EXPECT_EQ(names(found), (std::vector<std::string>{"notes.txt", "photo.PNG"}));
  for (auto& f : found) {
    EXPECT_EQ(f.kind, find_kind_attribute | find_kind_archive) << f.name;
    EXPECT_EQ(f.kind & find_kind_directory, 0);
  }
  // Index 1 is photo.PNG by the order checked above, and its content "12345" is 5 bytes long.
  EXPECT_EQ(found[1].size, 5);
}

TEST_F(FileSearch, VisibleFoldersAndFiles) {
  // The expected order ignores case: Sub comes after photo.PNG, while a plain byte comparison
  // would put the capital S first. Sub also shows that "*.*" accepts a name without a dot.
  auto found = scan(dir.path + "/*.*", find_visible);
  // "." and ".." are folders and not hidden, as a Windows folder lists them.
  EXPECT_EQ(names(found), (std::vector<std::string>{".", "..", "notes.txt", "photo.PNG", "Sub"}));
  for (auto& f : found) {
    bool folder = f.name == "." || f.name == ".." || f.name == "Sub";
    EXPECT_EQ((f.kind & find_kind_directory) != 0, folder) << f.name;
    if (folder) {
      EXPECT_EQ(f.size, 0);
    }
  }
}

TEST_F(FileSearch, AllEntriesIncludingHidden) {
  auto found = scan(dir.path + "/*", find_all);
  EXPECT_EQ(names(found),
            (std::vector<std::string>{".", "..", ".cache", ".hidden", "notes.txt", "photo.PNG", "Sub"}));
  for (auto& f : found) EXPECT_NE(f.kind & find_kind_attribute, 0) << f.name;
}

TEST_F(FileSearch, SubFolderScanAndNamePatterns) {
  // The same pattern is run with both kinds: find_files leaves out the dot file, find_all brings
  // it in.
  EXPECT_EQ(names(scan(dir.path + "/Sub/*.png", find_files)), (std::vector<std::string>{"inner.png"}));
  EXPECT_EQ(names(scan(dir.path + "/Sub/*.png", find_all)),
            (std::vector<std::string>{".inner_hidden.png", "inner.png"}));
  // Case is ignored, "?" takes one character, the pattern is no regular expression.
  EXPECT_EQ(names(scan(dir.path + "/*.png", find_files)), (std::vector<std::string>{"photo.PNG"}));
  EXPECT_EQ(names(scan(dir.path + "/n?tes.TXT", find_files)), (std::vector<std::string>{"notes.txt"}));
  EXPECT_EQ(names(scan(dir.path + "/notes.txt", find_files)), (std::vector<std::string>{"notes.txt"}));
  write_file_bytes(dir.file("a[1].gif"), "g");
  EXPECT_EQ(names(scan(dir.path + "/a[1].gif", find_files)), (std::vector<std::string>{"a[1].gif"}));
  // A lone bracket would be an unfinished set in a shell pattern; here it has to match as an
  // ordinary character.
  EXPECT_EQ(names(scan(dir.path + "/*[*", find_files)), (std::vector<std::string>{"a[1].gif"}));
}

TEST_F(FileSearch, NothingMatchingSetsTheErrorAndCloseStillClears) {
  tfindrecord r;
  find_first(dir.path + "/*.nothing", find_all, r);
  EXPECT_NE(find_error, 0);
  // An existing folder without a match gives find_no_file, whereas a missing folder, searched
  // below, gives find_no_path.
  EXPECT_EQ(find_error, find_no_file);
  find_close(r);
  EXPECT_EQ(r.search_data, nullptr);
  EXPECT_TRUE(r.name.empty());
  EXPECT_EQ(r.kind, 0);

  find_first(dir.path + "/missing-folder/*.*", find_all, r);
  EXPECT_EQ(find_error, find_no_path);
  find_close(r);
}

TEST_F(FileSearch, NextAfterTheLastMatchReportsNoMoreEntries) {
  tfindrecord r;
  // A pattern without wildcards matches one entry, so the first find_next already runs past the
  // end. The second one checks that the finished state is stable.
  find_first(dir.path + "/notes.txt", find_files, r);
  ASSERT_EQ(find_error, 0);
  find_next(r);
  EXPECT_EQ(find_error, find_no_more);
  find_next(r);
  EXPECT_EQ(find_error, find_no_more);
  find_close(r);
}

TEST_F(FileSearch, ANewSearchOnAnOpenRecordEndsTheOldOne) {
  tfindrecord r;
  find_first(dir.path + "/*", find_all, r);
  ASSERT_EQ(find_error, 0);
  // No find_close comes between the two searches, so find_first has to cope with a record that is
  // still open and return matches of the new pattern.
  find_first(dir.path + "/Sub/*.png", find_files, r);
  ASSERT_EQ(find_error, 0);
  EXPECT_EQ(r.name.view(), "inner.png");
  find_close(r);
}

TEST_F(FileSearch, TimesArePackedLocalDates) {
  // Packed times are local, so the zone is fixed to make the expected hour 13 on any machine.
  // tzset makes the C library take up the changed variable.
  setenv("TZ", "UTC", 1);
  tzset();
  // Access and modification time get the same value.
  struct timespec times[2] = {{1078062359, 0}, {1078062359, 0}};  // 2004-02-29 13:45:59 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("notes.txt").c_str(), times, 0), 0);
  tfindrecord r;
  find_first(dir.path + "/notes.txt", find_files, r);
  ASSERT_EQ(find_error, 0);
  tdatetime dt{};
  unpack_date_time(r.time, dt);
  EXPECT_EQ(dt.year, 2004);
  EXPECT_EQ(dt.month, 2);
  EXPECT_EQ(dt.day, 29);
  EXPECT_EQ(dt.hour, 13);
  EXPECT_EQ(dt.minute, 45);
  // Packed seconds go in steps of two: 59 / 2 = 29, and 29 * 2 = 58.
  EXPECT_EQ(dt.second, 58);
  find_close(r);
}

TEST_F(FileSearch, SpecialEntriesAreSystemEntries) {
  // The target "gone" is not created, so following this link fails. It is therefore missing from
  // the find_files list and still listed by find_all, like the pipe.
  ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink(dir.file("notes.txt").c_str(), dir.file("link.txt").c_str()), 0);
  auto files = names(scan(dir.path + "/*", find_files));
  EXPECT_EQ(files, (std::vector<std::string>{"link.txt", "notes.txt", "photo.PNG"})) << "links are followed";
  auto all = names(scan(dir.path + "/*", find_all));
  EXPECT_NE(std::find(all.begin(), all.end(), "dangling"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "pipe"), all.end());
  // The probe follows the link as well, and there is no file at its end.
  EXPECT_FALSE(file_exists(dir.file("dangling")));
}

TEST_F(FileSearch, Utf8NamesForDisplay) {
  write_file_bytes(dir.file("caf\xC3\xA9.png"), "u");
  // E9 would open a three-byte UTF-8 sequence, but a dot follows. For display that single byte
  // becomes EF BF BD, the replacement character U+FFFD, while the name field keeps the raw byte.
  write_file_bytes(dir.file("bad\xE9.png"), "l");  // a Latin-1 byte: not UTF-8
  tfindrecord r;
  find_first(dir.path + "/caf*.png", find_files, r);
  ASSERT_EQ(find_error, 0);
  EXPECT_EQ(r.utf8_name.view(), "caf\xC3\xA9.png");
  find_first(dir.path + "/bad*.png", find_files, r);
  ASSERT_EQ(find_error, 0);
  EXPECT_EQ(r.name.view(), "bad\xE9.png") << "the name as the file system has it, to open the file";
  EXPECT_EQ(r.utf8_name.view(), "bad\xEF\xBF\xBD.png");
  find_close(r);
}

TEST(FileSearchRoot, RootHasNoDotEntries) {
  // The contents of the root differ between machines, so the test checks only which names are
  // absent.
  auto found = scan("/*", find_visible);
  for (auto& f : found) {
    EXPECT_NE(f.name, ".");
    EXPECT_NE(f.name, "..");
  }
}

TEST(FileProbes, ExistsAndErase) {
  ttempdir dir;
  std::string f = dir.file("a.bin");
  EXPECT_FALSE(file_exists(f));
  write_file_bytes(f, "data");
  EXPECT_TRUE(file_exists(f));
  EXPECT_FALSE(file_exists(dir.path)) << "a folder is not a file";
  EXPECT_FALSE(file_exists(""));
  EXPECT_TRUE(erase_file(f));
  EXPECT_FALSE(file_exists(f));
  EXPECT_FALSE(erase_file(f));
  EXPECT_FALSE(erase_file(dir.path)) << "folders are not erased";
  // An unreadable file does not exist for reading.
  if (geteuid() != 0) {
    // Root can read a file whatever its mode bits say, hence the user check around this part.
    write_file_bytes(f, "x");
    chmod(f.c_str(), 0);
    EXPECT_FALSE(file_exists(f));
  }
}

TEST(Wildcards, WindowsRules) {
  EXPECT_TRUE(wildcard_match("*.*", "README"));
  EXPECT_TRUE(wildcard_match("*", ".hidden"));
  EXPECT_TRUE(wildcard_match("*.gba", "Fire.GBA"));
  // The pattern must cover the whole name; the x left over after ".gba" spoils the match.
  EXPECT_FALSE(wildcard_match("*.gba", "fire.gbax"));
  EXPECT_TRUE(wildcard_match("g32_*.swp", "g32_1a2b.swp"));
  // The first star takes "xx" and the second "yy". Without the closing c, as in the next line, no
  // split of the name works.
  EXPECT_TRUE(wildcard_match("a*b*c", "axxbyyc"));
  EXPECT_FALSE(wildcard_match("a*b*c", "axxbyy"));
  EXPECT_TRUE(wildcard_match("???", "abc"));
  // Each question mark needs a character of its own, so three of them do not fit two letters.
  EXPECT_FALSE(wildcard_match("???", "ab"));
}
