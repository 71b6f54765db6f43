// Save for web: the dialog, the folder checks, the HTML page, the slices written by their web output
// types into "img" under safe names, and the browser preview through the desktop shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os/memory.h"
#include "os/shell.h"
#include "plugins/files/image_save.h"
#include "plugins/files/files_fixture.h"

namespace {

// These tests run save for web through its global settings: they build a sliced image, set or
// override the web_save_* variables, queue any key answers, and then call apply_save_forweb or
// image_save_forweb. The results are read from the disk, the shown messages and the test plug-in's
// record in tim_script. The shell's spawn hook leads to record_spawn, so the preview's command
// ends up in spawned and no browser starts.
std::vector<std::string> spawned;
int record_spawn(const std::vector<std::string>& argv) {
  spawned = argv;
  return 0;
}

class SaveForWeb : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the lines
    // below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    add_web_format("Test 24-bit", tim_format(), 24, 0, 0);
    // Both boxes start set, which is -1 here; a test that wants one cleared writes 0.
    web_save_html = -1;
    web_save_slices = -1;
    web_save_html_name = std::string_view("index.html");
    spawned.clear();
    shell_spawn_hook = record_spawn;
  }
  void TearDown() override {
    // The hook is a global that outlives the test, so it is taken back before another test can
    // spawn. The dialog is closed before the base fixture takes its own set-up down.
    shell_spawn_hook = nullptr;
    save_forweb_close();
    FilesTest::TearDown();
  }
  // An image with slices named as given, each a 10-pixel-wide column, and two lines of HTML.
  int32_t sliced_image(std::initializer_list<const char*> names) {
    const int32_t image = make_image(40, 20, "page.tim");
    timagerecord& r = image_table[image];
    r.slice_count = int32_t(names.size());
    mem_alloc(r.slices, int64_t(sizeof(tslicerecord)) * r.slice_count);
    // Only some fields are filled below, so the rest, y1 among them, must start at zero. The cast
    // to void* keeps the compiler from objecting to a memset over a class type.
    std::memset(static_cast<void*>(r.slices), 0, sizeof(tslicerecord) * size_t(r.slice_count));
    int32_t i = 0;
    for (const char* n : names) {
      tslicerecord& s = r.slices[i];
      // Both edges belong to the slice: the first covers columns 0 to 9, the second 10 to 19, and
      // y2 = 19 is the last of the 20 rows. A 40-pixel image has room for four such slices.
      s.x1 = i * 10;
      s.x2 = i * 10 + 9;
      s.y2 = 19;
      s.output_format = 1;
      s.file_name = n;
      ++i;
    }
    r.html_view->line_count = 2;
    mem_alloc(r.html_view->lines, int64_t(sizeof(thtmlline)) * 2);
    const char* lines[] = {"<html>", "</html>"};
    for (int32_t l = 0; l < 2; ++l) {
      thtmlline& line = r.html_view->lines[l];
      line = thtmlline{};
      // The length is held in one byte, so a line here may have at most 255 characters; "<html>"
      // gives 6.
      line.length = uint8_t(std::strlen(lines[l]));
      std::memcpy(line.text, lines[l], line.length);
    }
    // apply_save_forweb takes no argument and finds its image here.
    web_save_image = image;
    return image;
  }
};

TEST_F(SaveForWeb, SlicesLandInTheImgFolderUnderSafeNames) {
  sliced_image({"../x", "left.tim"});
  const std::string site = dir.file("site");
  web_save_folder = site + "/";
  // The answer is queued before the call, because the question is asked while apply_save_forweb
  // runs.
  key(SDLK_y);  // create the folder
  apply_save_forweb();
  EXPECT_EQ(read_file_bytes(site + "/index.html"), "<html>\n</html>\n");
  EXPECT_TRUE(std::filesystem::exists(site + "/img/x"));
  EXPECT_TRUE(std::filesystem::exists(site + "/img/left.tim"));
  // The two places "../x" could escape to: one level up from img is site/x, and one level up from
  // site is x in the test's own folder.
  EXPECT_FALSE(std::filesystem::exists(site + "/x"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
  // Slices are numbered from 1 in the record, though they sit from 0 in r.slices.
  EXPECT_EQ(tim_script.slices_written, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(tim_script.write_names, (std::vector<std::string>{"x", "left.tim"}));
  for (const auto& e : std::filesystem::directory_iterator(site + "/img"))
    EXPECT_EQ(e.path().filename().string().find(".gavro-save-"), std::string::npos);
}

TEST_F(SaveForWeb, AFailingSliceIsToldAndTheNextOneWritten) {
  sliced_image({"a.tim", "b.tim"});
  const std::string site = dir.file("site");
  std::filesystem::create_directories(site);
  tim_script.main[1] = [](int32_t code, int32_t item) {
    // Only the prepare call of slice 1 fails. Every other call goes to the default main procedure,
    // so b.tim is written as usual.
    if (code == pcmd_prepare && tim_cells[item]->slice == 1) {
      sdk_set_error(tim_cells[item], "Slice failed.");
      return;
    }
    timplugin::default_main(code, item);
  };
  web_save_folder = site;
  apply_save_forweb();
  EXPECT_FALSE(std::filesystem::exists(site + "/img/a.tim"));
  EXPECT_TRUE(std::filesystem::exists(site + "/img/b.tim"));
  EXPECT_TRUE(message_shown("Slice failed."));
}

TEST_F(SaveForWeb, TheFolderIsCheckedFirst) {
  sliced_image({"a.tim"});
  web_save_folder = "";
  apply_save_forweb();
  EXPECT_TRUE(message_shown("Please choose directory where do you want to save your project."));
  web_save_folder = dir.file("missing");
  key(SDLK_n);
  apply_save_forweb();
  EXPECT_TRUE(message_shown("Cannot continue, please enter new directory."));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  // Checked after both calls, so neither refusal let a slice through.
  EXPECT_TRUE(tim_script.writes.empty());
}

TEST_F(SaveForWeb, BothBoxesClearedWriteNothingButMakeTheFolder) {
  sliced_image({"a.tim"});
  web_save_html = 0;
  web_save_slices = 0;
  web_save_folder = dir.file("made");
  key(SDLK_y);
  apply_save_forweb();
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("made")));
  // An empty folder also shows that no img folder is made when slices are off.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("made")));
}

TEST_F(SaveForWeb, AnHtmlFileThatCannotBeMadeStopsTheSave) {
  sliced_image({"a.tim"});
  // A directory of that name makes opening the page for writing fail whatever rights the user has.
  std::filesystem::create_directories(dir.file("site/index.html"));  // a folder where the page goes
  web_save_folder = dir.file("site");
  apply_save_forweb();
  EXPECT_TRUE(message_shown("Error creating HTML file, access denied or disk full."));
  EXPECT_TRUE(tim_script.writes.empty()) << "no slices after a failed page";
}

TEST_F(SaveForWeb, ThePreviewWritesIntoTheTemporaryFolderAndOpensThePage) {
  sliced_image({"a.tim"});
  image_save_forweb(web_save_image, true);
  const std::string page = private_temp_folder() + "/index.html";
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_TRUE(std::filesystem::exists(private_temp_folder() + "/img/a.tim"));
  // This must be fatal, since the next line reads spawned[1]: the command is a program followed by
  // the page's address as its one argument.
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_EQ(spawned[1], file_uri(page));
}

TEST_F(SaveForWeb, TheDialogHoldsItsFieldsAndCancelCloses) {
  sliced_image({"a.tim"});
  image_save_forweb(web_save_image, false);
  ASSERT_NE(web_save_window, 0);
  const twinrecord& w = window_table[web_save_window];
  EXPECT_EQ(w.title, "Save for web...");
  EXPECT_EQ(w.flags, wf_close | wf_modal);
  const std::vector<std::string> labels = window_labels(web_save_window);
  EXPECT_EQ(labels, (std::vector<std::string>{"Filename:", "Directory:"}));
  // TearDown calls this again, so closing has to work with no dialog open as well.
  save_forweb_close();
  EXPECT_EQ(web_save_window, 0);
}

}  // namespace
