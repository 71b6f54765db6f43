// The image browser's options window: its controls, the sort orders of its drop-down, and the
// rescan on closing that shows the new order and size at once (only while the chooser shows a folder).
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/window_table.h"
#include "services/import/import_fixture.h"
#include "support/window_objects.h"

class BrowserOptions : public ImportTest {
 protected:
  int32_t chooser = 0;
  void TearDown() override {
    close_window(browse_options_window);
    close_window(chooser);
    dir_chooser_window = 0;
    tree_path = "";
    free_menu(sort_menu);
    ImportTest::TearDown();
  }
};

TEST_F(BrowserOptions, TheWindowHoldsSizeSortingAndNames) {
  build_sort_menu();
  ASSERT_NE(sort_menu, nullptr);
  ASSERT_EQ(sort_menu->count, 3);
  const char* captions[] = {"unsorted", "by filename", "by size"};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(sort_menu->items[i].caption.view(), captions[i]);
  browse_images_options();
  ASSERT_TRUE(window_in_use(browse_options_window));
  const twinrecord& w = window_table[browse_options_window];
  EXPECT_EQ(w.title.view(), "Options...");
  EXPECT_TRUE(w.flags & wf_modal);
  EXPECT_EQ(objects_of_type(browse_options_window, ot_int_spin).size(), 1u);
  EXPECT_EQ(objects_of_type(browse_options_window, ot_dropdown).size(), 1u);
  EXPECT_EQ(objects_of_type(browse_options_window, ot_checkbox).size(), 1u);
  const int32_t first = browse_options_window;
  browse_images_options();
  EXPECT_EQ(browse_options_window, first) << "one options window at a time";
  browse_options_close();
  EXPECT_FALSE(window_in_use(first));
  EXPECT_EQ(browse_options_window, 0);
}

TEST_F(BrowserOptions, ClosingRescansTheChoosersFolderInTheNewOrder) {
  make_png("b.png", 2, 2);
  make_png("a.png", 9, 9);
  make_png("c.png", 1, 1);
  chooser = create_window(0, 0, 300, 200, "Choose directory", wf_modal);
  ASSERT_NE(chooser, 0);
  dir_chooser_window = chooser;
  tree_path = folder.path;
  browse_sorting = sort_by_name;
  browse_all();
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  const struct {
    int32_t sorting, size;
    std::vector<std::string> order;
    int32_t kept_size;
  } cases[] = {
      {sort_by_size, 64, {"c.png", "b.png", "a.png"}, 64},
      {sort_by_name, 300, {"a.png", "b.png", "c.png"}, 256},
      {sort_by_size, 4, {"c.png", "b.png", "a.png"}, 16},
  };
  for (const auto& c : cases) {
    browse_images_options();
    browse_sorting = c.sorting;
    thumb_size = c.size;
    browse_options_close();
    EXPECT_EQ(names(), c.order) << c.sorting;
    EXPECT_EQ(thumb_size, c.kept_size);
  }
}

TEST_F(BrowserOptions, WithoutAFolderShownClosingScansNothing) {
  make_png("a.png", 2, 2);
  free_browse_entries();
  browse_images_options();
  browse_options_close();
  EXPECT_EQ(browse_count(), 0);
}
