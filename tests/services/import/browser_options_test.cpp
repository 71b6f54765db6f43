// The image browser's options window: its controls, the sort orders of its drop-down, the rescan on
// closing that shows the new order and size at once (only while the chooser shows a folder), and,
// over the running browser, the keys and clicks that reach it before the browser.
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "gui/windows/window_table.h"
#include "services/import/import_fixture.h"
#include "support/build_files.h"
#include "support/dialog_fit.h"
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

// The Options window lies over the running browser: Esc closes it first, and a click on its OK
// reaches it; the browser stays open until the next Esc.
TEST_F(BrowserOptions, OverTheBrowserEscAndClicksReachTheOptionsWindowFirst) {
  struct tcase {
    const char* what;
    bool by_click;
  } cases[] = {{"Esc", false}, {"a click on its OK", true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    browser_last_folder = "";
    dialog_script.clear();
    watchdog_escapes = 0;
    static bool options_open, options_after, chooser_after;
    options_open = false, options_after = chooser_after = true;
    click_object([] { return dir_chooser_window; }, 10, -12);  // "Options"
    probe([] { options_open = window_in_use(browse_options_window); });
    if (c.by_click)
      click_object([] { return browse_options_window; }, -30, -12);  // "OK"
    else
      key(SDLK_ESCAPE);
    probe([] {
      options_after = window_in_use(browse_options_window);
      chooser_after = window_in_use(dir_chooser_window);
    });
    key(SDLK_ESCAPE);
    browse_images(0);
    EXPECT_TRUE(options_open);
    EXPECT_FALSE(options_after) << "the Options window closed first";
    EXPECT_TRUE(chooser_after) << "the browser stayed";
    EXPECT_FALSE(window_in_use(browse_options_window)) << "no Options window left alone on the desktop";
    EXPECT_FALSE(window_in_use(dir_chooser_window));
    EXPECT_EQ(watchdog_escapes, 0) << "the script's second Esc closed the browser";
  }
}

// Every control shows whole, and every sort order whole in its list ("by filename" was cut).
TEST_F(BrowserOptions, EveryControlAndSortOrderShowsWhole) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  build_sort_menu();
  browse_images_options();
  ASSERT_TRUE(window_in_use(browse_options_window));
  EXPECT_EQ(cut_controls(browse_options_window), std::vector<std::string>{});
}
