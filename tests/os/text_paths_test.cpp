// Path helpers of the text toolkit: collapsing separators and creating folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "os/text.h"
#include "support/tempdir.h"

namespace {
bool is_folder(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

TEST(CollapseBackslashes, RunsOfSeparatorsBecomeOne) {
  // The documented case with '/' for '\' (runs of four).
  EXPECT_EQ(collapse_backslashes("/home////dir////file"), "/home/dir/file");
  EXPECT_EQ(collapse_backslashes("//a//b/"), "/a/b/");
  EXPECT_EQ(collapse_backslashes("a/b"), "a/b");
  EXPECT_EQ(collapse_backslashes(""), "");
  EXPECT_EQ(collapse_backslashes("a\\\\b"), "a\\\\b");  // a backslash is a name character here
}

TEST(ForceDirectories, CreatesEveryMissingFolder) {
  ttempdir t;
  std::string a = t.file("a"), ab = t.file("a/b");
  EXPECT_EQ(force_directories(ab), -1);
  EXPECT_TRUE(is_folder(a));
  EXPECT_TRUE(is_folder(ab));
  // Called again: the last folder exists already.
  EXPECT_EQ(force_directories(ab), 0);
  // A trailing separator and doubled separators make no difference.
  EXPECT_EQ(force_directories(t.file("a//c/d/")), -1);
  EXPECT_TRUE(is_folder(t.file("a/c/d")));
  EXPECT_EQ(force_directories(t.file("a/c/d//")), 0);
}

TEST(ForceDirectories, FailuresAndNothingToCreate) {
  ttempdir t;
  write_file_bytes(t.file("file"), "x");
  EXPECT_EQ(force_directories(t.file("file/sub")), 0);  // a file is in the way
  EXPECT_EQ(force_directories("/"), -1);                // nothing to create
  EXPECT_EQ(force_directories(""), 0);
  EXPECT_EQ(force_directories(std::string(t.file("x")) + std::string(1, '\0') + "y"), 0);
  EXPECT_FALSE(is_folder(t.file("x")));
}
