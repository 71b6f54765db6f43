// Preferences: controls write their settings at once (Cancel keeps them), Apply sets the memory
// limit and the spelling language, the background preview follows the choice, and Reset replaces
// the configuration by "config.def" or leaves it whole and says why.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>

#include "app/config/config.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/dialogs/preferences.h"
#include "app/run/shutdown.h"
#include "gui/controls/object_fixture.h"
#include "gui/dialogs/lists.h"
#include "gui/text/font.h"
#include "gui/surface/gui_settings.h"
#include "image/memory/vbuffer.h"
#include "os/os_startup.h"
#include "support/build_files.h"
#include "support/tempdir.h"
#include "support/window_objects.h"

namespace {

// Works on the settings globals that the Preferences window edits: a test sets some of them, opens
// the window with gavro32_configuration, clicks or changes a choice, then ends with cancel or
// apply and checks what the globals hold. The reset tests need no window; they point
// program_folder at the source of "config.def" and configuration_path at a file in a temporary
// folder, and compare file contents. Tear-down closes a window still open and restores the paths
// and hooks, which other tests share.
class Preferences : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    kept_program = program_folder;
    kept_configuration = configuration_path;
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave the window open, so it is closed while the
    // base fixture's desktop still exists.
    if (preferences_window) preferences_cancel();
    program_folder = kept_program;
    configuration_path = kept_configuration;
    dictionary_count_hook = nullptr;
    dictionary_entry_hook = nullptr;
    program_end_hook = nullptr;
    ObjectDesktop::TearDown();
  }

  ttempdir dir;
  string255 kept_program, kept_configuration;
};

// Kept at namespace scope so that a lambda without captures can write it; -1 means the end hook
// has not run.
int32_t end_code = -1;

}  // namespace

TEST_F(Preferences, CancelKeepsATickedBox) {
  smooth_movement = 0;
  gavro32_configuration();
  ASSERT_NE(preferences_window, 0);
  // The mask picks out the three flags that must be set together; other flags of the window do not
  // matter here.
  EXPECT_EQ(window_table[preferences_window].flags & (wf_close | wf_modal | wf_title_tabs_a),
            wf_close | wf_modal | wf_title_tabs_a);
  preferences_page = 3;
  show_window(preferences_window);
  // The box rows are 17 pixels apart and the first starts 92 below the window's top, so the fourth
  // is at 92 + 3 x 17 = 143, and the click lands 5 pixels into it.
  const tpixelrect area = object_area(preferences_window);
  // "Smooth movement of windows" is the fourth box of the page.
  click_in(preferences_window, area.x1 + 128 + 4, area.y1 + 92 + 3 * 17 + 5);
  EXPECT_NE(smooth_movement, 0);
  preferences_cancel();
  EXPECT_EQ(preferences_window, 0);
  EXPECT_EQ(background_menu, nullptr);
  EXPECT_NE(smooth_movement, 0) << "the change stays";
  // The window was closed on page 3, so finding page 1 now shows that opening sets the page again.
  gavro32_configuration();
  EXPECT_EQ(preferences_page, 1) << "every opening starts on the first page";
}

// The Introduction page's three paragraphs, wrapped in the interface font, follow one another:
// none starts before the line above it ends.
TEST_F(Preferences, TheIntroductionsParagraphsDoNotOverlap) {
  // The number of lines depends on the widths of the font's characters, so the font is loaded
  // before the paragraphs are measured.
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  gavro32_configuration();
  ASSERT_NE(preferences_window, 0);
  const tpixelrect area = object_area(preferences_window);
  std::vector<tobject> blocks = objects_of_type(preferences_window, ot_text_block);
  ASSERT_GE(blocks.size(), 3u);
  blocks.resize(3);  // the first page's: its heading's text and the two paragraphs under it
  // The first row below the paragraphs seen so far; each one must start at or after it and then
  // moves it down by its own height.
  int32_t free_row = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    int32_t x1 = blocks[i].x1, y1 = blocks[i].y1, x2 = blocks[i].x2, y2 = blocks[i].y2;
    // Object positions are stored relative to the window. Each call turns one corner into screen
    // pixels in place, so both corners are converted before the width is taken.
    decode_object_rect(preferences_window, area.x1, area.y1, area.x2, area.y2, x1, y1);
    decode_object_rect(preferences_window, area.x1, area.y1, area.x2, area.y2, x2, y2);
    const char* text = nullptr;
    // The payload of a text block begins with the pointer to its text; copying the bytes out
    // avoids reading them through a pointer of another type.
    std::memcpy(&text, blocks[i].payload, sizeof text);
    ASSERT_NE(text, nullptr);
    current_face = 0;
    // Both edges belong to the block, hence the + 1 in the width to wrap at.
    const int32_t lines = static_cast<int32_t>(text_block_lines(text, x2 - x1 + 1).size());
    EXPECT_GE(y1, free_row) << "the paragraph starts under the one above";
    free_row = y1 + lines * text_line_pitch;
    EXPECT_LE(free_row, area.y2 - 48) << "and ends above the buttons";
  }
}

TEST_F(Preferences, ApplySetsTheMemoryLimitAndTheSpellingLanguage) {
  dictionary_count_hook = [] { return 2; };
  // Entries count from 1, so "de_DE" is entry 2, and a choice of 0 is left to mean no dictionary.
  dictionary_entry_hook = [](int32_t n, string255& code, string255& name) {
    code = n == 1 ? "en_US" : "de_DE";
    name = n == 1 ? "English (United States)" : "German (Germany)";
  };
  spellcheck_language = "de_DE";
  gavro32_configuration();
  EXPECT_EQ(dictionary_choice, 2) << "the language in use is chosen";
  max_memory_use = 300;
  dictionary_choice = 1;
  preferences_apply();
  // The setting is in megabytes and the limit in bytes: 300 x 1024 x 1024 = 314,572,800.
  EXPECT_EQ(vbuffer_memory_limit.load(), 314572800);
  EXPECT_EQ(spellcheck_language, "en_US");
  EXPECT_EQ(preferences_window, 0);
}

TEST_F(Preferences, WithoutDictionariesApplyKeepsTheLanguage) {
  // With no dictionary hooks set there is nothing to choose from, so the choice is 0 and apply
  // must not overwrite the language with an empty entry.
  spellcheck_language = "fr_FR";
  gavro32_configuration();
  EXPECT_EQ(dictionary_choice, 0);
  preferences_apply();
  EXPECT_EQ(spellcheck_language, "fr_FR");
}

TEST_F(Preferences, CustomColoursShowInThePreviewAtOnce) {
  image_background = 4;
  image_background_color1 = {200, 10, 20};
  image_background_color2 = {5, 6, 7};
  // The samples lie 2 and 10 pixels from the corner, so a step of 8 crosses into the next square.
  preview_background(100, 100, 140, 140);
  EXPECT_EQ(static_cast<int32_t>(pixel_at(102, 102)), pack_color(200, 10, 20));
  EXPECT_EQ(static_cast<int32_t>(pixel_at(110, 102)), pack_color(5, 6, 7));
  EXPECT_EQ(static_cast<int32_t>(pixel_at(110, 110)), pack_color(200, 10, 20)) << "swapped down as well as across";
  // The other background ignores the two custom colours and has three tones: white, 192 one step
  // down, and 128 one step down and across.
  image_background = 3;
  preview_background(100, 100, 140, 140);
  EXPECT_EQ(static_cast<int32_t>(pixel_at(102, 102)), pack_color(255, 255, 255));
  EXPECT_EQ(static_cast<int32_t>(pixel_at(102, 110)), pack_color(192, 192, 192)) << "the second band";
  EXPECT_EQ(static_cast<int32_t>(pixel_at(110, 110)), pack_color(128, 128, 128));
}

TEST_F(Preferences, ResetWithoutTheDefaultsNamesTheirPathAndKeepsTheFile) {
  // The temporary folder serves as the program folder and holds no "config.def", so the reset has
  // nothing to copy from.
  program_folder = dir.path;
  configuration_path = dir.file("win32.ini");
  write_file_bytes(dir.file("win32.ini"), "Usage=10\r\n");
  EXPECT_EQ(reset_configuration_file(), reset_no_defaults);
  EXPECT_EQ(reset_message(reset_no_defaults), "Cannot find default configuration at: " + dir.file("config.def"));
  EXPECT_EQ(read_file_bytes(dir.file("win32.ini")), "Usage=10\r\n");
}

TEST_F(Preferences, ResetReplacesTheConfigurationByTheDefaults) {
  program_folder = program_file("").c_str();
  configuration_path = dir.file("win32.ini");
  write_file_bytes(dir.file("win32.ini"), "Usage=10\r\n");
  ASSERT_EQ(reset_configuration_file(), reset_copied);
  EXPECT_EQ(read_file_bytes(dir.file("win32.ini")), read_file_bytes(program_file("config.def")));
}

TEST_F(Preferences, AFailedResetKeepsTheOldFile) {
  program_folder = program_file("").c_str();
  // The folder "gone" is never made, so no file can be opened for writing in it.
  configuration_path = dir.file("gone/win32.ini");
  EXPECT_EQ(reset_configuration_file(), reset_not_writable);
  EXPECT_EQ(reset_message(reset_not_writable), "Failed to open configuration for writing:;" + dir.file("gone/win32.ini"));

  // A copy cut short (here the file may not grow past 400 bytes; as root a read-only folder would
  // not stop the write) leaves the old file and no temporary file.
  configuration_path = dir.file("win32.ini");
  write_file_bytes(dir.file("win32.ini"), "Usage=10\r\n");
  // By default this signal ends the process when a file would pass the limit. Ignored, it lets the
  // write fail with an error that the reset can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Just the soft limit is lowered. With the hard limit kept, the old value can be set again
  // without special rights.
  rlimit limit{400, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The outcome is stored and checked later, since a failing check would print while the limit
  // still holds.
  const tresetresult outcome = reset_configuration_file();
  // The limit holds for the whole process: the tests after this one (and the test log) write more.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_EQ(outcome, reset_io_error);
  EXPECT_EQ(read_file_bytes(dir.file("win32.ini")), "Usage=10\r\n");
  EXPECT_EQ(reset_message(reset_io_error), "I/O error while resetting configuration.");
}

TEST_F(Preferences, ResetAnsweredYesEndsTheProgramWithoutWritingTheSettings) {
  program_folder = program_file("").c_str();
  configuration_path = dir.file("win32.ini");
  write_file_bytes(dir.file("win32.ini"), "Usage=10\r\n");
  end_code = -1;
  // The hook stands in for the end of the program and records the code, so the test can go on and
  // look at the file.
  program_end_hook = [](int32_t code) { end_code = code; };
  // The key is queued first, because resetconfig asks its question and takes the answer before it
  // returns.
  script_key('y');  // Yes
  resetconfig();
  EXPECT_EQ(end_code, 0);
  // Had the settings in memory been saved on the way out, the file would no longer equal the
  // defaults.
  EXPECT_EQ(read_file_bytes(dir.file("win32.ini")), read_file_bytes(program_file("config.def")));
}
