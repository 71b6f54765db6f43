// The private temporary folder: permissions, exclusive creation, containment, removal at an
// ordinary exit and clean-up of dead runs' leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "os/tempfolder.h"
#include "support/tempdir.h"

// Checks the life of the private temporary folder, from creation under a throwaway base directory
// to removal by call, by process exit or as a dead run's leftover. SetUp points XDG_RUNTIME_DIR at
// that base before a test first asks for the folder. TearDown removes the folder while base still
// exists, since members are destroyed only after TearDown. The exit tests fork, because exit
// handling can be observed only from a process that outlives the one ending.
class TempFolder : public ::testing::Test {
 protected:
  ttempdir base;
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
  }
  void TearDown() override { remove_private_temp_folder(); }
};

TEST_F(TempFolder, FolderIsPrivateAndFilesAreExclusive) {
  const std::string& dir = private_temp_folder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.compare(0, base.path.size(), base.path), 0);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string path;
  int fd = create_private_file("g32_1a2b.swp", &path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  close(fd);
  // Closing the descriptor left the file in place, so the name is still taken.
  EXPECT_EQ(create_private_file("g32_1a2b.swp"), -1) << "second creation must fail";
  EXPECT_TRUE(inside_private_folder(path));

  // A link planted under the name is never followed.
  std::string target = base.file("victim");
  write_file_bytes(target, "x");
  ASSERT_EQ(symlink(target.c_str(), (dir + "/planted").c_str()), 0);
  EXPECT_EQ(create_private_file("planted"), -1);
}

TEST_F(TempFolder, NamesThatEscapeAreRefused) {
  for (const char* bad : {"", ".", "..", "../x", "a/b"}) EXPECT_EQ(create_private_file(bad), -1) << bad;
  const std::string& dir = private_temp_folder();
  // This path begins with the folder's own path, so a plain prefix comparison would accept it.
  EXPECT_FALSE(inside_private_folder(dir + "/../etc"));
  EXPECT_FALSE(inside_private_folder(dir + "/sub/file"));
  EXPECT_FALSE(inside_private_folder("/etc/passwd"));
}

TEST_F(TempFolder, StaleFoldersOfDeadRunsAreRemovedLiveOnesKept) {
  // A pid far above pid_max cannot be running.
  std::string dead = base.file("gavro-999999999-abcdef");
  // The parent process is still running during the test, so its pid stands for a live run.
  std::string live = base.file("gavro-" + std::to_string(getppid()) + "-abcdef");
  std::string other = base.file("unrelated-1");
  for (auto& d : {dead, live, other}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  // A file inside means that removing the directory entry alone would fail.
  write_file_bytes(dead + "/g32_0001.swp", "data");
  EXPECT_EQ(remove_stale_temp_folders(), 1);
  EXPECT_FALSE(file_exists_at(dead));
  EXPECT_TRUE(file_exists_at(live));
  EXPECT_TRUE(file_exists_at(other));
}

TEST_F(TempFolder, RemovalAtExitTakesEverything) {
  std::string dir = private_temp_folder();
  int fd = create_private_file("a.tmp");
  ASSERT_GE(fd, 0);
  close(fd);
  remove_private_temp_folder();
  EXPECT_FALSE(file_exists_at(dir));
}

namespace {

// Runs body in a child process that then ends through exit(0), as an ordinary end does.
void in_child_that_exits(const std::function<void()>& body) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    // std::exit runs the exit handlers, which _exit would skip, and keeps the child from returning
    // into the remaining tests.
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST_F(TempFolder, AnOrdinaryExitRemovesTheFolderOfItsOwnProcess) {
  in_child_that_exits([] { (void)private_temp_folder(); });
  EXPECT_TRUE(std::filesystem::is_empty(base.path)) << "an empty folder";
  in_child_that_exits([] {
    int fd = create_private_file("hand-over.tmp");
    if (fd >= 0) close(fd);
  });
  EXPECT_TRUE(std::filesystem::is_empty(base.path)) << "a folder with a file left in it";
  // A forked child's exit leaves its parent's folder alone.
  std::string mine = private_temp_folder();
  ASSERT_FALSE(mine.empty());
  // The child inherits its parent's memory, folder name included, so the exit clean-up has to tell
  // whose folder it is.
  in_child_that_exits([] {});
  EXPECT_TRUE(file_exists_at(mine));
}
