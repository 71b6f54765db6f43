// The file selector run with scripted clicks and keys: where it first opens, entering a folder and
// choosing a file, Escape, marking several files, type-ahead, a typed path, renaming and making
// folders with their refusals, deleting, the folder history and the start folder. The working
// folder of the process never changes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gui/controls/object_hooks.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "os/folder_ops.h"

namespace {

std::vector<std::string> messages;
void record_message(std::string_view text) { messages.emplace_back(text); }

class FileSelector : public DialogDesktop {
 protected:
  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    messages.clear();
    gui_message_hook = record_message;
    working = working_folder();
  }
  void TearDown() override {
    gui_message_hook = nullptr;
    EXPECT_EQ(working_folder(), working) << "the working folder never changes";
    EXPECT_EQ(watchdog_escapes, 0) << "the dialog did not end by its script";
    DialogDesktop::TearDown();
  }
  void make_folder_at(const std::string& name) { ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0); }
  void make_file(const std::string& name, const std::string& bytes = "") { write_file_bytes(dir.file(name), bytes); }

  static void type_text(const std::string& text) {
    for (char c : text) key(static_cast<unsigned char>(c), 0, static_cast<unsigned char>(c));
  }

  std::string working;
};

int32_t selector() { return file_selector_window; }

// A question box (the only untitled window besides pop-ups) is open.
bool question_open() {
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && w != file_selector_window && window_table[w].title.empty()) return true;
  return false;
}

TEST_F(FileSelector, FirstOpensAtItsPlaceAndEscapeAfterTypingChoosesNothing) {
  chosen_file = "proposed.png";
  tpixelrect first{}, second{};
  probe([&] { first = window_rect(file_selector_window); });
  key(SDLK_ESCAPE);
  choosefile("Save", 0, 0);
  EXPECT_EQ(first, (tpixelrect{70, 50, 549, 369}));
  EXPECT_EQ(chosen_file.view(), "");
  EXPECT_EQ(multi_chosen, 0);
  EXPECT_FALSE(window_in_use(file_selector_window));

  // The place is kept for the next call, moved or not.
  file_manager_placement.x1 += 10, file_manager_placement.x2 += 10;
  probe([&] { second = window_rect(file_selector_window); });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_EQ(second, (tpixelrect{80, 50, 559, 369}));
}

TEST_F(FileSelector, ClicksEnterAFolderAndChooseAFile) {
  make_folder_at("photos");
  make_file("photos/cat.png");
  make_file("photos/dog.png");
  make_file("readme");
  // Rows: "..", "photos", "readme". A click selects, a second click on the selection opens.
  click_row(2);
  click_row(2);
  // Now "..", "cat.png", "dog.png".
  click_row(3);
  std::string name_field;
  probe([&] { name_field = chosen_file.view(); });
  click_row(3);
  choosefile("Open", 0, -1);
  EXPECT_EQ(name_field, "dog.png");
  EXPECT_EQ(chosen_file.view(), "dog.png");
  EXPECT_EQ(file_selector_dir.view(), dir.file("photos"));
  EXPECT_EQ(used_paths[0].view(), dir.file("photos")) << "the folder goes into the history";
}

TEST_F(FileSelector, ReturnOpensTheSelectedFolderAndChoosesTheSelectedFile) {
  make_folder_at("sub");
  make_file("sub/inner.txt");
  key(SDLK_DOWN);
  key(SDLK_DOWN);  // "sub"
  key(SDLK_RETURN);
  key(SDLK_DOWN);
  key(SDLK_DOWN);  // "inner.txt"
  key(SDLK_RETURN);
  choosefile("Open", 0, -1);
  EXPECT_EQ(file_selector_dir.view(), dir.file("sub"));
  EXPECT_EQ(chosen_file.view(), "inner.txt");
}

TEST_F(FileSelector, CtrlClicksMarkSeveralFilesAndUnmarkThemAgain) {
  for (const char* f : {"f1", "f2", "f3"}) make_file(f);
  auto mark_all = [] {
    key(SDLK_LCTRL);
    for (int32_t row : {2, 3, 4}) click_row(row);
  };
  // Three marks and OK: the caller gets the list with its marks.
  std::string field_after_three;
  mark_all();
  probe([&] { field_after_three = chosen_file.view(); });
  key_up();
  click_selector(-60, 10);  // OK
  choosefile("Open", -1, -1);
  EXPECT_EQ(field_after_three, "");
  EXPECT_NE(multi_chosen, 0);
  EXPECT_EQ(marked_count(), 3);
  ASSERT_EQ(file_list_count(), 4) << "the list is kept for the caller";
  free_file_list();

  // Three marks, two taken back: one stays, selected and in the name field.
  int32_t marks = -1, chosen = -1, selected = -1;
  std::string field;
  mark_all();
  click_row(2);
  click_row(3);
  probe([&] {
    marks = marked_count();
    chosen = multi_chosen;
    selected = file_list_selected;
    field = chosen_file.view();
  });
  key_up();
  key(SDLK_ESCAPE);
  choosefile("Open", -1, -1);
  // The one left is the selection; the painter drops a lone mark, since one file is no longer a
  // multiple choice.
  EXPECT_LE(marks, 1);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(selected, 4);
  EXPECT_EQ(field, "f3");
}

TEST_F(FileSelector, TypeAheadSkipsFoldersAndBringsTheFileToTheTop) {
  make_folder_at("banana");
  for (int i = 0; i < 20; ++i) make_file("a" + std::to_string(100 + i));
  make_file("bread.txt");
  int32_t selected = 0, scroll = -1;
  std::string field;
  key('b', 0, 'b');
  probe([&] {
    selected = file_list_selected;
    scroll = file_list_scroll;
    field = chosen_file.view();
  });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_EQ(selected, 23);
  EXPECT_EQ(field, "bread.txt");
  EXPECT_EQ(scroll, std::min(file_row_pitch * 22, file_list_max_scroll));
}

TEST_F(FileSelector, ATypedPathNeedsAnExistingFolder) {
  make_folder_at("sub");
  bool open_after_refusal = false;
  // The name field edits chosen_file; here it is filled before the call.
  chosen_file = "nosuch/x.png";
  click_selector(-60, 10);  // OK: refused, with a message
  probe([&] {
    open_after_refusal = window_in_use(file_selector_window);
    chosen_file = "sub/x.png";
  });
  click_selector(-60, 10);
  choosefile("Save", 0, 0);
  EXPECT_TRUE(open_after_refusal);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].substr(0, 1), "!");
  EXPECT_NE(messages[0].find("nosuch"), std::string::npos);
  EXPECT_EQ(file_selector_dir.view(), dir.file("sub"));
  EXPECT_EQ(chosen_file.view(), "x.png");
}

// A quick click on OK reaches the pump together with a timer tick or a slow tick: the selector
// takes it.
TEST_F(FileSelector, AQuickClickOnOkWithATickIsTaken) {
  for (uint8_t between : {event_tick, event_slow_tick}) {
    SCOPED_TRACE(int(between));
    chosen_file = "picture.png";
    quick_click_object(selector, -60, 10, user_event(between));
    choosefile("Save", 0, 0);
    EXPECT_EQ(chosen_file.view(), "picture.png");
    EXPECT_FALSE(window_in_use(file_selector_window));
  }
}

// Save as: a name typed into the name field and Return there confirm the dialog as its OK does,
// whether or not the list has a file selected.
TEST_F(FileSelector, ReturnInTheNameFieldConfirmsTheDialog) {
  make_file("old.png");
  struct tcase {
    const char* what;
    bool select_a_file;
  } cases[] = {{"nothing selected", false}, {"a file selected", true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    chosen_file = "proposed.png";
    if (c.select_a_file) click_row(2);  // "..", "old.png"
    click_selector(100, 12);  // the name field
    key('a', KMOD_LCTRL, 1);  // its whole text, replaced by what is typed
    type_text("new.png");
    key(SDLK_RETURN);
    choosefile("Save", 0, 0);
    EXPECT_EQ(chosen_file.view(), "new.png");
    EXPECT_EQ(file_selector_dir.view(), dir.path);
    EXPECT_FALSE(window_in_use(file_selector_window));
    EXPECT_FALSE(key_pending()) << "the Return was the dialog's";
  }
}

TEST_F(FileSelector, RenamingOntoAnExistingNameKeepsBothFiles) {
  make_file("one.txt", "first");
  make_file("two.txt", "second");
  click_row(2);  // one.txt
  key(SDLK_F6);
  bool renaming = false, asked = false;
  probe([&] { renaming = find_window_by_title("Rename file...") != 0; });
  type_text("two.txt");
  key(SDLK_RETURN);
  probe([&] { asked = question_open(); });
  key('n', 0, 'n');  // no other name
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_TRUE(renaming);
  EXPECT_TRUE(asked) << "the refusal asks for another name";
  EXPECT_EQ(read_file_bytes(dir.file("one.txt")), "first");
  EXPECT_EQ(read_file_bytes(dir.file("two.txt")), "second");
}

TEST_F(FileSelector, RenameTakesAPlainName) {
  make_file("one.txt", "first");
  click_row(2);
  key(SDLK_F6);
  type_text("uno.txt");
  key(SDLK_RETURN);
  int32_t selected = -1;
  probe([&] { selected = file_list_selected; });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_EQ(read_file_bytes(dir.file("uno.txt")), "first");
  EXPECT_FALSE(file_exists_at(dir.file("one.txt")));
  EXPECT_EQ(selected, 0) << "the folder is read again with nothing selected";
}

TEST_F(FileSelector, NewFoldersTakeAPlainNameAndAskAgainAfterARefusal) {
  make_folder_at("a");
  int32_t asked = 0;
  key(SDLK_F7);
  // The upward name is unique to this run: a folder of that name beside the test folder must not
  // appear, whatever else the shared temporary folder holds.
  const std::string upward = "../" + dir.path.substr(dir.path.rfind('/') + 1) + "-up";
  for (const std::string& refused : {std::string("a/b"), upward, std::string("a")}) {  // "a" exists already
    type_text(refused);
    key(SDLK_RETURN);
    probe([&] { asked += question_open() ? 1 : 0; });
    key('y', 0, 'y');  // another name
  }
  type_text("fresh");
  key(SDLK_RETURN);
  int32_t listed = 0;
  probe([&] { listed = entry_named("fresh"); });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_FALSE(file_exists_at(dir.file("a/b")));
  EXPECT_FALSE(is_folder(dir.path + "/" + upward));
  EXPECT_TRUE(is_folder(dir.file("fresh")));
  EXPECT_GT(listed, 0);
  EXPECT_EQ(asked, 3);
}

TEST_F(FileSelector, DeleteAsksFirstAndKeepsTheSelectionsPlace) {
  for (const char* f : {"a", "b", "c"}) make_file(f);
  click_row(3);  // b
  key(SDLK_DELETE);
  key('n', 0, 'n');
  key(SDLK_DELETE);
  key('y', 0, 'y');
  int32_t selected = 0;
  std::string field;
  probe([&] {
    selected = file_list_selected;
    field = chosen_file.view();
  });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_TRUE(file_exists_at(dir.file("a")));
  EXPECT_FALSE(file_exists_at(dir.file("b")));
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(field, "c");
}

TEST_F(FileSelector, TheHistoryTakesTheNewestFirstAndDropsTheTenth) {
  for (int i = 1; i <= 10; ++i) add_used_path("/p" + std::to_string(i));
  EXPECT_EQ(used_paths[0].view(), "/p10");
  EXPECT_EQ(used_paths[9].view(), "/p1");
  add_used_path("/p5");  // moves to the front
  EXPECT_EQ(used_paths[0].view(), "/p5");
  EXPECT_EQ(used_paths[1].view(), "/p10");
  EXPECT_EQ(used_paths[5].view(), "/p6");
  EXPECT_EQ(used_paths[6].view(), "/p4");
  add_used_path("/p5");  // already first: unchanged
  EXPECT_EQ(used_paths[1].view(), "/p10");
  add_used_path("/new");  // the tenth (/p1) drops out
  EXPECT_EQ(used_paths[0].view(), "/new");
  EXPECT_EQ(used_paths[9].view(), "/p2");
  // Paths are compared byte for byte.
  for (string255& p : used_paths) p = "";
  add_used_path("/A");
  add_used_path("/a");
  EXPECT_EQ(used_paths[0].view(), "/a");
  EXPECT_EQ(used_paths[1].view(), "/A");
}

TEST_F(FileSelector, StartsInTheLastFolderTheApplicationDataFolderForATildeAndElseAtHome) {
  const std::string config = dir.file("config"), home = dir.file("home");
  make_folder_at("config");
  make_folder_at("home");
  make_folder_at("last");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  struct tcase {
    std::string kept, expected;
  };
  const tcase cases[] = {
      {dir.file("last"), dir.file("last")},  // the folder of the last call
      {"~/", config},
      {"", home},               // the first call: home, not "/"
      {dir.file("gone"), home}, // a last folder that was removed
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.kept);
    file_selector_dir = c.kept;
    std::string seen;
    probe([&] { seen = file_selector_dir.view(); });
    key(SDLK_ESCAPE);
    choosefile("Open", 0, -1);
    EXPECT_EQ(seen, c.expected);
  }

  // Without a home folder the working folder stands in for it.
  setenv("HOME", dir.file("no home").c_str(), 1);
  file_selector_dir = "";
  std::string seen;
  probe([&] { seen = file_selector_dir.view(); });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_EQ(seen, working);
}

TEST_F(FileSelector, TheFirstWindowShowsAnOrdinaryNameWhole) {
  const std::string name = "holiday_photo_2023_august.png";
  make_file(name);
  // The list's rows: "..", the file. The row's name cell as the list painted it, and the colour
  // around the name.
  std::vector<uint32_t> shown;
  int32_t x = 0, y = 0, width = 0;
  uint32_t paper = 0;
  probe([&] {
    current_face = 0;
    width = text_width(name);
    x = file_list_area[0] + 26;
    y = file_list_area[1] + 17 + 4 + file_row_pitch + 3;
    paper = get_pixel(x - 1, y + 5);
    for (int32_t row = y; row < y + 12; ++row)
      for (int32_t column = x; column < x + width; ++column) shown.push_back(get_pixel(column, row));
  });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  ASSERT_FALSE(shown.empty());
  // The same cell with the whole name written in it.
  fill_rect(x, y, x + width - 1, y + 11, paper);
  current_face = 0;
  draw_text_clipped(x, y, name, text_color);
  std::vector<uint32_t> whole;
  for (int32_t row = y; row < y + 12; ++row)
    for (int32_t column = x; column < x + width; ++column) whole.push_back(get_pixel(column, row));
  EXPECT_EQ(shown, whole) << "the name is shortened in a list " << file_list_area[2] - file_list_area[0] + 1
                          << " pixels wide";
}

TEST_F(FileSelector, AFolderTypedIntoTheNameFieldOpensWithReturnOrOk) {
  make_folder_at("photos");
  make_folder_at("photos/2023");
  make_file("photos/2023/cat.png");
  std::string after_return, field_after_return, after_ok;
  // A click on the name field starts its editor; the typed folder and Return go there.
  click_selector(100, 10);
  type_text("photos");
  key(SDLK_RETURN);
  probe([&] {
    after_return = file_selector_dir.view();
    field_after_return = chosen_file.view();
  });
  // A path typed from "/", without a closing "/", and OK.
  probe([&] { chosen_file = dir.file("photos/2023"); });
  click_selector(-60, 10);
  probe([&] { after_ok = file_selector_dir.view(); });
  // A file typed there and Return choose it.
  click_selector(100, 10);
  type_text("cat.png");
  key(SDLK_RETURN);
  choosefile("Open", 0, -1);
  EXPECT_EQ(after_return, dir.file("photos"));
  EXPECT_EQ(field_after_return, "") << "the field is left for the file's name";
  EXPECT_EQ(after_ok, dir.file("photos/2023"));
  EXPECT_EQ(file_selector_dir.view(), dir.file("photos/2023"));
  EXPECT_EQ(chosen_file.view(), "cat.png");
  EXPECT_TRUE(messages.empty());
}

TEST_F(FileSelector, TheAdvancedViewShowsTheTreeBesideTheListAndFollowsTheFolder) {
  make_folder_at("deep");
  make_folder_at("deep/er");
  file_manager_view = 2;
  file_selector_dir = dir.file("deep");
  int32_t width = 0, current = 0;
  std::string tree_folder;
  probe([&] {
    const tpixelrect r = window_rect(file_selector_window);
    width = r.x2 - r.x1 + 1;
    current = dir_tree_current;
    tree_folder = tree_path.view();
  });
  // The advanced list starts 200 pixels right: "..", "er"; a second click on "er" opens it.
  click_object(selector, 245, 25 + 26 + file_row_pitch);
  click_object(selector, 245, 25 + 26 + file_row_pitch);
  std::string after;
  probe([&] { after = tree_path.view(); });
  click_object(selector, 210, 10);  // ">": back to the standard view
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  // The first window (480 wide) narrowed by the tree's 200 pixels no further than the smallest
  // width (425), then widened by them again.
  EXPECT_EQ(width, 425 + 200);
  EXPECT_GT(current, 0);
  EXPECT_EQ(tree_folder, dir.file("deep"));
  EXPECT_EQ(after, dir.file("deep/er"));
  EXPECT_EQ(file_manager_view, 1);
  EXPECT_EQ(dir_tree_count(), 0) << "the tree goes with the advanced view";
}

TEST_F(FileSelector, RecentOpensAFolderOfTheHistoryAndLeavesTheHistoryAsItIs) {
  make_folder_at("first");
  make_folder_at("second");
  used_paths[0] = dir.file("first");
  used_paths[1] = dir.file("second");
  std::string seen;
  click_selector(-40, 120);  // "Recent"
  key(SDLK_DOWN);
  key(SDLK_DOWN);
  key(SDLK_RETURN);
  probe([&] { seen = file_selector_dir.view(); });
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  EXPECT_EQ(seen, dir.file("second"));
  EXPECT_EQ(used_paths[0].view(), dir.file("first"));
  EXPECT_EQ(used_paths[1].view(), dir.file("second"));
}

std::vector<std::string> previewed;
int32_t preview_width = 0, preview_height = 0;
void fake_preview(std::string_view path, int32_t max_width, int32_t max_height, tpreviewinfo& info,
                  timagebuffer*& picture) {
  previewed.emplace_back(path);
  preview_width = max_width;
  preview_height = max_height;
  info.width = 640;
  info.height = 480;
  info.mark = 1;
  picture = new_image_buffer(40, 30);
  for (int32_t i = 0; i < 40 * 30; ++i) reinterpret_cast<uint32_t*>(picture->pixels())[i] = 0xFF0000;
}

TEST_F(FileSelector, TheAdvancedViewPreviewsTheSelectedFileOnce) {
  make_file("a.png");
  make_file("b.png");
  file_manager_view = 2;
  file_manager_preview = -1;
  file_preview_hook = fake_preview;
  previewed.clear();
  bool shown = false;
  // The list of the advanced view starts 200 pixels right; its rows: "..", "a.png", "b.png".
  // The preview waits for a pause after the last click: a moment passes, then the pointer moves.
  auto pause = [] {
    for (int i = 0; i < 2; ++i) {
      probe([] { SDL_Delay(10); });
      step([] { return motion_event(mouse_x, mouse_y); });
    }
  };
  click_object(selector, 245, 25 + 26 + file_row_pitch);
  pause();
  probe([&] {
    const tpixelrect a = object_area(file_selector_window);
    // The preview is centred in the area (6, 27) - (182, -7), over the tree.
    shown = pixel_at(a.x1 + 94, (a.y1 + 27 + a.y2 - 6) / 2) == 0xFF0000;
  });
  click_object(selector, 245, 25 + 26 + 2 * file_row_pitch);
  pause();
  key(SDLK_ESCAPE);
  choosefile("Open", 0, -1);
  file_preview_hook = nullptr;
  ASSERT_EQ(previewed.size(), 2u);
  EXPECT_EQ(previewed[0], dir.file("a.png"));
  EXPECT_EQ(previewed[1], dir.file("b.png"));
  EXPECT_EQ(preview_width, 182 - 6);
  EXPECT_TRUE(shown);
}

TEST_F(FileSelector, TheDesktopsDialogsGetEachTypeAsDescriptionAndPatterns) {
  set_file_types({"*.png;*.jpg\t\x50PNG and JPEG", "*.*\t\x50" "All files", "*.gif"});
  EXPECT_EQ(native_filter_list(), "PNG and JPEG;*.png *.jpg;All files;*.*;*.gif;*.gif;");
}

}  // namespace
