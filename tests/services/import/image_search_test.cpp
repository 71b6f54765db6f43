// The image search: which files are hits (name, format, size, date), the walk below a folder
// (links back up, Esc, the 5000 limit, files past 4 GB), the dialog's pages and the results window,
// each showing all its controls and columns whole.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>
#include <map>

#include "gui/text/font.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "services/import/image_search.h"
#include "services/import/import_fixture.h"
#include "support/build_files.h"
#include "support/dialog_fit.h"
#include "support/sdl_events.h"
#include "support/window_objects.h"

namespace {

uint32_t image_search_test_date(int y, int m, int d, int h, int min) {
  tdatetime dt{uint16_t(y), uint16_t(m), uint16_t(d), uint16_t(h), uint16_t(min), 0};
  uint32_t packed = 0;
  pack_date_time(dt, packed);
  return packed;
}

}  // namespace

class ImageSearch : public ImportTest {
 protected:
  tpluginformat jpeg{}, tiff{};
  // The number of formats registered by the base fixtures. TearDown removes entries from the end
  // down to this count, so the two added here must stay the last ones.
  int32_t formats_before = 0;
  void SetUp() override {
    ImportTest::SetUp();
    if (HasFatalFailure()) return;
    formats_before = plugin_format_count;
    jpeg.name = "JPEG";
    jpeg.extensions = "*.jpg,jpe,jpeg";
    jpeg.flags = ff_read;
    tiff.name = "TIFF";
    tiff.extensions = "*.tif,tiff";
    tiff.flags = ff_read;
    // Appends pointers to this fixture's own members, with slots counted from 1.
    plugin_formats[++plugin_format_count] = &jpeg;
    plugin_formats[++plugin_format_count] = &tiff;
    // The search settings are globals, so a value left by another test would filter the results
    // here. Zero switches a check off; the tests switch one on with -1.
    search_text = "";
    search_check_date = search_check_size = 0;
    search_supported_only = 0;
    clear_search_results();
  }
  void TearDown() override {
    // The results window goes first, while the formats are still registered. The loop after it
    // clears each slot it gives up, so no pointer to a member outlives the fixture.
    close_search_results();
    while (plugin_format_count > formats_before) plugin_formats[plugin_format_count--] = nullptr;
    ImportTest::TearDown();
  }
  // Runs the walk without the dialog. The flag has to be set by hand each time, because Esc or the
  // result limit leaves it false, and old results are cleared so that the count starts at 0.
  void run(const std::string& start) {
    clear_search_results();
    search_running = true;
    search_images_run(start);
  }
  // Each result as folder relative to the searched one + "/" + name, sorted.
  std::vector<std::string> found() {
    std::vector<std::string> out;
    for (const tsearchresult& r : search_results) {
      std::string f(r.folder.view());
      // For a search in /x, a result folder /x/a/b becomes "a/b/" and /x itself becomes an empty
      // prefix. This relies on stored folders having no trailing slash.
      f = f.size() > folder.path.size() ? f.substr(folder.path.size() + 1) + "/" : "";
      out.push_back(f + std::string(r.name.view()));
    }
    // The order in which a folder returns its files is not defined, so the names are sorted before
    // comparing.
    std::sort(out.begin(), out.end());
    return out;
  }
  void touch(const std::string& relative) { write_file_bytes(folder.file(relative), ""); }
};

TEST_F(ImageSearch, HitsByNameFormatSizeAndDate) {
  // Lies inside the range of 7 to 9 March used below, so rows about other checks cannot fail by
  // their date.
  const uint32_t mid = image_search_test_date(2004, 3, 8, 12, 0);
  struct tcase {
    const char* text;
    int32_t supported;
    int32_t check_size, min_size, max_size;
    int32_t check_date;
    const char* name;
    int64_t size;
    uint32_t date;
    bool hit;
  } cases[] = {
      // A part of the whole name, ASCII case ignored, not only the extension.
      {".jpg", 0, 0, 0, 0, 0, "holiday.JPG", 5, mid, true},
      {".jpg", 0, 0, 0, 0, 0, "holiday.jpg.bak", 5, mid, true},
      {".jpg", 0, 0, 0, 0, 0, "holiday.png", 5, mid, false},
      {"", 0, 0, 0, 0, 0, "notes.txt", 5, mid, true},
      // Supported formats: whole items of a readable format's list.
      {"", -1, 0, 0, 0, 0, "scan.tiff", 5, mid, true},
      {"", -1, 0, 0, 0, 0, "photo.JPEG", 5, mid, true},
      {"", -1, 0, 0, 0, 0, "photo.jp", 5, mid, false},
      {"", -1, 0, 0, 0, 0, "notes.txt", 5, mid, false},
      {"", -1, 0, 0, 0, 0, "holiday.jpg.bak", 5, mid, false},
      // Both size limits inclusive; sizes past 4 GB are not cut to 32 bits.
      {"", 0, -1, 0, 0, 0, "empty.png", 0, mid, true},
      {"", 0, -1, 0, 0, 0, "one.png", 1, mid, false},
      {"", 0, -1, 10, 20, 0, "ten.png", 10, mid, true},
      {"", 0, -1, 10, 20, 0, "twenty.png", 20, mid, true},
      {"", 0, -1, 10, 20, 0, "big.png", 21, mid, false},
      {"", 0, -1, 0, 20, 0, "wraps.png", (int64_t(1) << 32) + 5, mid, false},
      // Dates: the whole first and last day count.
      {"", 0, 0, 0, 0, -1, "first.png", 5, image_search_test_date(2004, 3, 7, 0, 0), true},
      {"", 0, 0, 0, 0, -1, "last.png", 5, image_search_test_date(2004, 3, 9, 23, 59), true},
      {"", 0, 0, 0, 0, -1, "before.png", 5, image_search_test_date(2004, 3, 6, 23, 59), false},
      {"", 0, 0, 0, 0, -1, "after.png", 5, image_search_test_date(2004, 3, 10, 0, 0), false},
      {"", 0, 0, 0, 0, -1, "year.png", 5, image_search_test_date(2003, 3, 8, 12, 0), false},
  };
  // Set for all rows but used only by those with check_date on. "year.png" has a day and month
  // inside the range, so the year must be compared first. "wraps.png" would be 5 bytes if cut to
  // 32 bits and would wrongly fit 0 to 20. A maximum of 0 is a real limit: one byte is already too
  // much.
  search_newer_day = 7, search_newer_month = 3, search_newer_year = 2004;
  search_older_day = 9, search_older_month = 3, search_older_year = 2004;
  for (const tcase& c : cases) {
    search_text = c.text;
    search_supported_only = c.supported;
    search_check_size = c.check_size, search_min_size = c.min_size, search_max_size = c.max_size;
    search_check_date = c.check_date;
    EXPECT_EQ(search_hit(c.name, c.size, c.date), c.hit) << c.name << " text '" << c.text << "'";
  }
}

// "Search only supported formats" takes every format the program reads, also those the browser makes
// no thumbnails of, and TIFF, which also writes HDR.
class ImageSearchFormats : public ImportTest {};

TEST_F(ImageSearchFormats, SupportedFormatsAreEveryReadableOne) {
  add_mixed_readers_and_files();
  // The one file here whose extension no registered format reads; the seven others are all
  // expected.
  write_file_bytes(folder.file("h.txt"), "x");
  search_text = "";
  // This fixture does not derive from ImageSearch, so the settings, the old results and the
  // running flag are prepared here.
  search_check_date = search_check_size = 0;
  search_supported_only = -1;
  clear_search_results();
  search_running = true;
  search_images_run(folder.path);
  std::vector<std::string> names;
  for (const tsearchresult& r : search_results) names.emplace_back(r.name.view());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.tif", "b.tiff", "c.hdr", "d.exe", "e.pfm", "f.jpg", "g.exr"}));
  close_search_results();
}

TEST_F(ImageSearch, WalkFindsEveryFileBelowOnceThroughLinkLoops) {
  ASSERT_EQ(mkdir(folder.file("a").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(folder.file("a/b").c_str(), 0700), 0);
  // The name with a leading dot must not be found, although the search text is empty and no format
  // is asked for.
  for (const char* name : {"top.png", "a/mid.jpg", "a/b/deep.tiff", "a/b/notes.txt", ".hidden.png"}) touch(name);
  // A link back to the top and one across to a folder searched anyway.
  ASSERT_EQ(symlink(folder.path.c_str(), folder.file("a/b/up").c_str()), 0);
  // The same files can be reached as across/deep.tiff and a/b/deep.tiff; they must appear once,
  // under the real folder.
  ASSERT_EQ(symlink(folder.file("a/b").c_str(), folder.file("across").c_str()), 0);
  run(folder.path);
  EXPECT_EQ(found(), (std::vector<std::string>{"a/b/deep.tiff", "a/b/notes.txt", "a/mid.jpg", "top.png"}));
  EXPECT_EQ(search_count, 4);
  search_supported_only = -1;
  // A capital P matches deep.tiff and top.png in the name, and mid.jpg through its extension.
  // notes.txt has no p and no supported format.
  search_text = "P";
  // The added slash must not change the stored folders, or found() would cut them at the wrong
  // place.
  run(folder.path + "/");
  EXPECT_EQ(found(), (std::vector<std::string>{"a/b/deep.tiff", "a/mid.jpg", "top.png"}));
}

TEST_F(ImageSearch, ResultFoldersLoseTheirTrailingSlashExceptTheRoot) {
  // All slashes at the end go, so "/a//" becomes "/a", but the root would be left empty and keeps
  // its one.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/"}, {"/home/pictures/", "/home/pictures"}, {"/home/pictures", "/home/pictures"}, {"/a//", "/a"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(search_result_folder(in), out) << in;
  // Month first, two digits for month, day, hour and minute, and hours up to 23.
  EXPECT_EQ(search_date_text(image_search_test_date(2004, 3, 7, 9, 5)), "03/07/2004 09:05");
  EXPECT_EQ(search_date_text(image_search_test_date(2021, 12, 31, 23, 59)), "12/31/2021 23:59");
}

TEST_F(ImageSearch, TheHitAfterFiveThousandStopsWithTheMessage) {
  // A matching file one level down. The top folder alone holds 5001 hits, so this one turns up
  // only if subfolders are entered before the folder's own files are done, or if the limit fails
  // to end the walk.
  ASSERT_EQ(mkdir(folder.file("later").c_str(), 0700), 0);
  touch("later/never.png");
  for (int i = 0; i < search_max_results + 1; ++i) touch("f" + std::to_string(i) + ".png");
  run(folder.path);
  // The hit that goes over the limit is not stored: the first 5000 stay and the search ends.
  EXPECT_EQ(search_count, 5000);
  EXPECT_EQ(search_results.size(), 5000u);
  EXPECT_FALSE(search_running);
  EXPECT_TRUE(message_shown("More than 5000 matching results, please be more specific."));
  for (const tsearchresult& r : search_results) EXPECT_NE(r.name.view(), "never.png");
}

// Reaching the limit is allowed; only one more hit brings the message.
TEST_F(ImageSearch, ExactlyFiveThousandHitsNeedNoMessage) {
  for (int i = 0; i < search_max_results; ++i) touch("f" + std::to_string(i) + ".png");
  run(folder.path);
  EXPECT_EQ(search_count, 5000);
  EXPECT_FALSE(message_shown("More than 5000"));
}

TEST_F(ImageSearch, ASparseFileOfThreeGigabytesKeepsItsSize) {
  // More than INT32_MAX (2147483647), so a signed 32-bit size would turn negative.
  const int64_t size = 3000000000LL;
  const int fd = open(folder.file("huge.png").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // Sets the length without writing data, so the file takes up almost no disk space where sparse
  // files are supported.
  ASSERT_EQ(ftruncate(fd, off_t(size)), 0);
  close(fd);
  run(folder.path);
  ASSERT_EQ(search_count, 1);
  EXPECT_EQ(search_results[0].size, size);
  EXPECT_EQ(grouped_number(search_results[0].size), "3,000,000,000");
  // The largest limit the 32-bit setting can hold is still below the file's size, so there must be
  // no hit.
  search_check_size = -1, search_min_size = 0, search_max_size = INT32_MAX;
  run(folder.path);
  EXPECT_EQ(search_count, 0);
}

TEST_F(ImageSearch, EscThroughThePumpEndsTheWholeSearchOtherKeysAreTaken) {
  ASSERT_EQ(mkdir(folder.file("sub").c_str(), 0700), 0);
  touch("one.png");
  touch("sub/two.png");
  // The key is queued before the search starts, because run() returns only when the walk has
  // ended; the search meets it when it handles events.
  ASSERT_TRUE(push_key(SDLK_a, 'a'));
  run(folder.path);
  EXPECT_EQ(search_count, 2) << "a key other than Esc stops nothing";
  EXPECT_EQ(key_queue_count, 0) << "keys pressed during a search are taken";
  ASSERT_TRUE(push_key(SDLK_a, 'a'));
  // Queued behind another key, so the search has to read past the first one to find Esc.
  ASSERT_TRUE(push_key(SDLK_ESCAPE));
  run(folder.path);
  // Neither the file at the top nor the one in the subfolder is counted: the key is seen before
  // the first hit.
  EXPECT_EQ(search_count, 0);
  EXPECT_FALSE(search_running);
  EXPECT_EQ(key_queue_count, 0);
}

TEST_F(ImageSearch, TheDialogSetsTodayAndItsPagesDifferBy128Pixels) {
  search_page = 2;
  // An old year, so that the check below proves the dialog replaces it with today's.
  search_newer_year = search_older_year = 1990;
  search_images();
  ASSERT_TRUE(window_in_use(search_window));
  EXPECT_EQ(window_table[search_window].title.view(), "Search...");
  uint16_t y = 0, m = 0, d = 0, weekday = 0;
  get_date(y, m, d, weekday);
  EXPECT_EQ(search_newer_year, y);
  EXPECT_EQ(search_older_month, m);
  EXPECT_EQ(search_older_day, d);
  // A reference, not a copy: w shows the new size after the page changes, while the height and the
  // number of check boxes are saved here for comparison.
  const twinrecord& w = window_table[search_window];
  const int32_t tall = w.y2 - w.y1, checkboxes = int32_t(objects_of_type(search_window, ot_checkbox).size());
  EXPECT_EQ(checkboxes, 3);
  search_more_less();
  EXPECT_EQ(search_page, 1);
  EXPECT_EQ(tall - (w.y2 - w.y1), 128);
  // The three check boxes belong to page 2 alone.
  EXPECT_TRUE(objects_of_type(search_window, ot_checkbox).empty());
  search_more_less();
  EXPECT_EQ(search_page, 2);
  // Going back must restore the exact height, or the window would drift with each change of page.
  EXPECT_EQ(w.y2 - w.y1, tall);
  close_search_window();
  EXPECT_FALSE(window_in_use(search_window));
}

TEST_F(ImageSearch, TheResultsWindowListsOpensAndKeepsTheSelectorsFile) {
  make_png("red.png", 4, 3, 255, 0, 0);
  touch("skip.txt");
  search_folder = folder.path;
  search_supported_only = -1;
  search_images();
  // Runs the search with the dialog's settings; afterwards search_window is the results window and
  // no longer the dialog.
  search_images_apply();
  ASSERT_TRUE(window_in_use(search_window));
  EXPECT_EQ(window_table[search_window].title.view(), "Search results...");
  EXPECT_FALSE(search_running);
  ASSERT_EQ(search_count, 1);
  EXPECT_EQ(search_results[0].folder.view(), folder.path);
  uint16_t open_flags = 0;
  // The greyed bit is added to flags passed by reference, so the variable is cleared before the
  // second call; otherwise the old bit would remain.
  search_open_state(open_flags);
  EXPECT_TRUE(open_flags & of_greyed) << "nothing to open without a selection";
  // No row is selected yet, and rows count from 1.
  search_selected = 1;
  open_flags = 0;
  search_open_state(open_flags);
  EXPECT_FALSE(open_flags & of_greyed);
  // Opening a result must not disturb what the file selector remembers, so both values are marked
  // first and compared afterwards.
  file_selector_dir = "/kept";
  chosen_file = "kept.png";
  // Remembered to show that opening an image leaves the results window as the search window.
  const int32_t results = search_window;
  open_search_result();
  EXPECT_EQ(file_selector_dir.view(), "/kept");
  EXPECT_EQ(chosen_file.view(), "kept.png");
  bool opened = false;
  // The slot of the new image is not known here, so it is recognised by the 4x3 size of red.png.
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use && image_table[i].width == 4 && image_table[i].height == 3) opened = true;
  EXPECT_TRUE(opened);
  EXPECT_EQ(search_window, results);
  // A new search from the results frees the old results first.
  search_images();
  // The results are gone as soon as the dialog opens, before a new search has run.
  EXPECT_EQ(search_count, 0);
  EXPECT_EQ(window_table[search_window].title.view(), "Search...");
}

TEST_F(ImageSearch, TheSelectedRowIsFilledWithTheTitleBarColour) {
  touch("a.png");
  touch("b.png");
  run(folder.path);
  ASSERT_EQ(search_count, 2);
  const int32_t title = pack_color(uint8_t(window_titlebar_color1.r), uint8_t(window_titlebar_color1.g),
                                   uint8_t(window_titlebar_color1.b));
  // A known background, so that a row painted without a fill can be told from a selected one.
  fill_rect(0, 0, 459, 40, pack_color(1, 2, 3));
  search_selected = 2;
  // Each row is 15 pixels high with both ends included: 0 to 14 and 15 to 29. The last argument is
  // the one-based result, and 2 is the selected one.
  paint_search_row(0, 0, 459, 14, 1);
  paint_search_row(0, 15, 459, 29, 2);
  // Near the right end of the unselected row the background shows through.
  EXPECT_EQ(get_pixel(450, 1), pack_color(1, 2, 3));
  EXPECT_EQ(get_pixel(450, 16), title);
  // The bottom pixel row belongs to the fill; one row less would leave a line of background
  // between neighbouring rows.
  EXPECT_EQ(get_pixel(1, 29), title);
}

// Both pages of the dialog show every control whole, the last check box of the longer one too.
TEST_F(ImageSearch, EveryControlOfTheDialogShowsOnBothPages) {
  // Whether a label is cut depends on its width in the real font, so the font is loaded before the
  // window is built.
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  search_page = 2;
  search_images();
  ASSERT_TRUE(window_in_use(search_window));
  // An empty list means that no control is cut; a failure prints the ones that are.
  EXPECT_EQ(cut_controls(search_window), std::vector<std::string>{}) << "the longer page";
  search_more_less();
  EXPECT_EQ(cut_controls(search_window), std::vector<std::string>{}) << "the shorter page";
  close_search_window();
}

// The results' columns show whole: the header's and, with the list's scroll bar shown, a row's date
// and time (the rows end 15 pixels before the list's right edge then, and 2 inside the field).
TEST_F(ImageSearch, TheResultsColumnsShowWhole) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  search_folder = folder.path;
  search_images();
  // The searched folder is empty, so the window shows its header and list without results; the
  // row's width is computed below.
  search_images_apply();
  ASSERT_TRUE(window_in_use(search_window));
  EXPECT_EQ(cut_controls(search_window), std::vector<std::string>{});
  const tobject list = objects_of_type(search_window, ot_listbox).at(0);
  const tpixelrect area = object_area(search_window);
  // The list's coordinates are relative to the window's object area, and a row starts 2 pixels
  // inside the field.
  const int32_t row_x1 = area.x1 + list.x1 + 2;
  // A negative x2 counts from the right edge, so -1 is the area's last pixel. 15 pixels go to the
  // scroll bar and 2 to the inset.
  const int32_t row_x2 = (list.x2 < 0 ? area.x2 + 1 + list.x2 : area.x1 + list.x2) - 15 - 2;
  // text_width measures in the current face, so it is set here and not left to whatever was drawn
  // last.
  current_face = 0;
  const std::string widest = search_date_text(image_search_test_date(2028, 12, 28, 20, 58));
  // The date column starts 331 pixels into the row. A text of n pixels from x ends at x + n - 1,
  // and that last pixel may still lie on the row's end.
  EXPECT_LE(row_x1 + 331 + text_width(widest) - 1, row_x2) << widest << " ends past the row";
  close_search_results();
}
