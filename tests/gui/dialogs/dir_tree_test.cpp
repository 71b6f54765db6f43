// The folder tree and the folder chooser: opening a row lists its sub-folders sorted, rows without
// sub-folders lose the expander, closing drops the whole subtree, a deep folder opens every folder
// on its way, a link to a folder above never grows the tree, the row limit, the chooser's OK,
// Cancel and Escape, and its folder history.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gui/dialogs/dialogs_fixture.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/dir_tree.h"

namespace {

class DirTree : public DialogDesktop {
 protected:
  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    // The places come from the test's own home.
    setenv("HOME", dir.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file(".config").c_str(), 1);
  }
  void make(const std::string& name) { ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0); }

  // A tree of one row, the test's folder, as the places and drives give rows.
  void tree_of_dir() {
    dir_tree.clear();
    tdirnode root;
    root.name = "test";
    root.path = dir.path;
    root.level = 1;
    root.has_children = -1;
    root.identity_known = folder_identity(root.path, root.identity);
    dir_tree.push_back(root);
  }

  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const tdirnode& n : dir_tree) out.push_back(n.name);
    return out;
  }
  static const tdirnode& row(int32_t r) { return dir_tree[static_cast<size_t>(r - 1)]; }
};

TEST_F(DirTree, OpeningARowListsItsFoldersSortedAndLeavesLoseTheExpander) {
  for (const char* f : {"b", "A", "_c", "d", "d/inner", ".hidden"}) make(f);
  write_file_bytes(dir.file("file.txt"), "");
  tree_of_dir();
  ASSERT_TRUE(expand_dir_node(dir.path, 1));
  EXPECT_EQ(names(), (std::vector<std::string>{"test", "A", "b", "d", "_c"}));
  EXPECT_NE(row(1).expanded, 0);
  for (int32_t r = 2; r <= 5; ++r) {
    EXPECT_EQ(row(r).level, 2);
    EXPECT_EQ(row(r).has_children != 0, row(r).name == "d") << row(r).name;
  }
  EXPECT_EQ(row(4).path, dir.file("d"));
  // A row whose folder holds no folder loses its expander when opened.
  EXPECT_FALSE(expand_dir_node(row(2).path, 2));
  EXPECT_EQ(row(2).has_children, 0);
  EXPECT_EQ(dir_tree_count(), 5);
}

TEST_F(DirTree, ClosingARowDropsItsWholeSubtreeAndOnlyThat) {
  for (const char* f : {"a", "a/x", "a/x/y", "b"}) make(f);
  tree_of_dir();
  expand_dir_node(dir.path, 1);           // test, a, b
  expand_dir_node(dir.file("a"), 2);      // test, a, x, b
  expand_dir_node(dir.file("a/x"), 3);    // test, a, x, y, b
  ASSERT_EQ(names(), (std::vector<std::string>{"test", "a", "x", "y", "b"}));
  dir_tree_current = 4;  // y
  collapse_dir_node(2);
  EXPECT_EQ(names(), (std::vector<std::string>{"test", "a", "b"}));
  EXPECT_EQ(dir_tree_current, 2) << "the current row was inside: the closed row takes its place";
  dir_tree_current = 3;
  collapse_dir_node(2);  // not open: nothing below it goes
  EXPECT_EQ(names(), (std::vector<std::string>{"test", "a", "b"}));
  EXPECT_EQ(dir_tree_current, 3);
}

TEST_F(DirTree, ADeepFolderOpensEveryFolderOnItsWay) {
  for (const char* f : {"one", "one/two", "one/two/three", "one/other"}) make(f);
  app_adddefaultdirs();
  ASSERT_GE(dir_tree_count(), 2);
  EXPECT_EQ(row(1).name, "My Computer");
  EXPECT_EQ(row(1).path, "");
  const std::string deep = dir.file("one/two/three");
  open_tree_path(deep + "/", false);
  ASSERT_GT(dir_tree_current, 0);
  EXPECT_EQ(row(dir_tree_current).path, deep);
  EXPECT_EQ(tree_path.view(), deep);
  for (const std::string& way : {dir.file("one"), dir.file("one/two")}) {
    bool open = false;
    for (const tdirnode& n : dir_tree) open = open || (n.path == way && n.expanded);
    EXPECT_TRUE(open) << way;
  }
  // A folder that does not exist opens the tree at its deepest existing folder.
  open_tree_path(dir.file("one/two/missing/more"), false);
  EXPECT_EQ(row(dir_tree_current).path, dir.file("one/two"));
}

TEST_F(DirTree, ALinkToAFolderAboveIsShownButNeverOpened) {
  make("loop");
  ASSERT_EQ(::symlink("..", dir.file("loop/up").c_str()), 0);
  tree_of_dir();
  expand_dir_node(dir.path, 1);
  expand_dir_node(dir.file("loop"), 2);
  ASSERT_EQ(names(), (std::vector<std::string>{"test", "loop", "up"}));
  EXPECT_EQ(row(3).has_children, 0) << "no expander on the link back";
  EXPECT_FALSE(expand_dir_node(row(3).path, 3));
  EXPECT_EQ(dir_tree_count(), 3);
  // Opening the tree along a path through the link ends at the link.
  app_adddefaultdirs();
  open_tree_path(dir.file("loop/up/loop/up/loop/up"), false);
  EXPECT_LT(dir_tree_count(), dir_tree_capacity);
  EXPECT_EQ(row(dir_tree_current).path, dir.file("loop/up"));
}

TEST_F(DirTree, TheTreeHoldsAtMost4096Rows) {
  make("many");
  for (int i = 0; i < dir_tree_capacity + 10; ++i) make("many/f" + std::to_string(i));
  tablet_reader_hook = nullptr;  // no script: the opening polls a quiet event queue
  tree_of_dir();
  expand_dir_node(dir.path, 1);
  ASSERT_TRUE(expand_dir_node(dir.file("many"), 2));
  EXPECT_EQ(dir_tree_count(), dir_tree_capacity);
}

// A folder among more sub-folders than the tree has rows for: the tree still opens down to it,
// also below it, though the folders the search met before it fill the tree.
TEST_F(DirTree, AFolderBeyondTheRowLimitIsStillReachedAlongItsWay) {
  make("many");
  for (int i = 0; i < dir_tree_capacity + 10; ++i) make("many/f" + std::to_string(i));
  // The sub-folder the search meets last is the one the limit surely leaves out.
  std::string last;
  DIR* d = opendir(dir.file("many").c_str());
  ASSERT_NE(d, nullptr);
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') last = e->d_name;
  closedir(d);
  make("many/" + last + "/inner");
  tablet_reader_hook = nullptr;  // no script: the opening polls a quiet event queue
  app_adddefaultdirs();
  const std::string deep = dir.file("many/" + last + "/inner");
  open_tree_path(deep, false);
  ASSERT_GT(dir_tree_current, 0);
  EXPECT_EQ(row(dir_tree_current).path, deep);
  EXPECT_EQ(tree_path.view(), deep);
  EXPECT_LE(dir_tree_count(), dir_tree_capacity + 2) << "beyond the limit only the rows of the way";
}

TEST_F(DirTree, TheBrowseHistoryMovesAKnownFolderForwardAndFillsFreePlaces) {
  add_browse_path("/one");
  add_browse_path("/two");
  add_browse_path("/three");
  EXPECT_EQ(browse_paths[0].view(), "/one") << "a new folder takes the first free place";
  EXPECT_EQ(browse_paths[2].view(), "/three");
  add_browse_path("/three");
  EXPECT_EQ(browse_paths[0].view(), "/three");
  EXPECT_EQ(browse_paths[1].view(), "/one");
  EXPECT_EQ(browse_paths[2].view(), "/two");
  for (int i = 4; i <= 10; ++i) add_browse_path("/p" + std::to_string(i));
  add_browse_path("/eleven");  // all ten used: at the front, the tenth dropped
  EXPECT_EQ(browse_paths[0].view(), "/eleven");
  EXPECT_EQ(browse_paths[1].view(), "/three");
  EXPECT_EQ(browse_paths[9].view(), "/p9");
  add_browse_path("/ONE");
  EXPECT_EQ(browse_paths[0].view(), "/ONE") << "compared byte for byte: a new folder";
  add_browse_path("");
  EXPECT_EQ(browse_paths[0].view(), "/ONE");
}

// ---- The chooser ----

using DirChooser = DirTree;

int32_t chooser() { return dir_chooser_window; }

TEST_F(DirChooser, OkGivesTheFolderAndCancelEscapeAndCloseGiveNothing) {
  make("pick");
  const std::string pick = dir.file("pick");
  struct tcase {
    const char* what;
    std::function<void()> script;
    std::string expected;
  } cases[] = {
      {"OK", [] { click_object(chooser, -100, -10); }, pick},
      {"Cancel", [] { click_object(chooser, -30, -10); }, ""},
      {"Escape", [] { key(SDLK_ESCAPE); }, ""},
      {"close button", [] { click([](int& x, int& y) {
         const tpixelrect r = window_rect(dir_chooser_window);
         x = r.x2 - 8, y = r.y1 + 8;
       }); }, ""},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    string255 path(pick);
    c.script();
    app_directorymanager(path, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(path.view(), c.expected);
    EXPECT_FALSE(window_in_use(dir_chooser_window));
    EXPECT_EQ(dir_tree_count(), 0);
  }
  EXPECT_EQ(watchdog_escapes, 0);
}

TEST_F(DirChooser, OkIsGreyedWhileThePathFieldIsEmpty) {
  make("pick");
  string255 path("#");
  click_object(chooser, -100, -10);  // OK: greyed, nothing happens
  bool still_open = false;
  probe([&] { still_open = window_in_use(dir_chooser_window); });
  key(SDLK_ESCAPE);
  app_directorymanager(path, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(path.view(), "");
  EXPECT_EQ(watchdog_escapes, 0);
}

TEST_F(DirChooser, ClickingARowChoosesItsFolderAndRecordsIt) {
  make("pick");
  make("pick/inner");
  string255 path(dir.file("pick"));
  int32_t current = 0;
  // The tree starts at object (2, 23); its rows are 18 pixels apart from y 5 (relative).
  probe([&] { current = dir_tree_current; });
  click_object(chooser, 60, 23 + 5 + 6 + dir_row_pitch * 0);  // the first row: My Computer
  click_object(chooser, -100, -10);                            // OK is greyed: no folder
  std::string path_after_row;
  probe([&] { path_after_row = tree_path.view(); });
  key(SDLK_ESCAPE);
  app_directorymanager(path, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_GT(current, 1) << "the start folder was the current row";
  EXPECT_EQ(path_after_row, "");
  EXPECT_EQ(path.view(), "");
}

}  // namespace
