// The bug report window: one window however often it is asked for, the tracker only for an https
// site, and the console file of this run and the run before.
#include <gtest/gtest.h>

#include "app/config/console_log.h"
#include "app/config/settings_services.h"
#include "app/dialogs/bug_report.h"
#include "gui/controls/object_fixture.h"
#include "support/tempdir.h"

namespace {

// Runs the window tests on the object desktop and leaves neither an open report window nor a site
// address to the next test.
class BugReport : public ObjectDesktop {
 protected:
  void TearDown() override {
    // The window has to go while the desktop still stands, so this comes before the base class's
    // teardown. A handle of 0 means that it is already closed.
    if (bugreport_window) close_bug_report();
    web_site.clear();
    ObjectDesktop::TearDown();
  }
};

}  // namespace

TEST(BugTracker, OnlyAnHttpsSiteGivesTheAddress) {
  struct tcase {
    const char* site;
    const char* address;
  };
  // The scheme alone is not enough, since a host must follow it. A slash at the end of the site is
  // not doubled: both spellings give the same address.
  for (const tcase& c : {tcase{"", ""}, tcase{"http://example.org", ""}, tcase{"https://", ""},
                         tcase{"https://example.org", "https://example.org/bugs"},
                         tcase{"https://example.org/", "https://example.org/bugs"}, tcase{"javascript:x", ""}}) {
    web_site = c.site;
    EXPECT_EQ(bug_tracker_address(), c.address) << c.site;
  }
  // This test has no fixture to clear the global site for it.
  web_site.clear();
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the word.
  EXPECT_EQ(program_version_text().rfind("Linux ", 0), 0u);
  EXPECT_NE(program_version_text().find(" build "), std::string::npos);
}

TEST_F(BugReport, OpenedTwiceItIsOneWindow) {
  report_bug();
  const int32_t first = bugreport_window;
  ASSERT_NE(first, 0);
  EXPECT_EQ(window_table[first].title, "Bug report...");
  EXPECT_EQ(window_table[first].flags & (wf_close | wf_minimize), wf_close | wf_minimize);
  report_bug();
  EXPECT_EQ(bugreport_window, first);
  int32_t count = 0;
  // Slots count from 1. An unchanged handle alone would not reveal a second window opened beside
  // the first, so the whole table is searched for the title, counting only slots in use.
  for (int32_t i = 1; i <= max_windows; ++i) count += window_in_use(i) && window_table[i].title == "Bug report...";
  EXPECT_EQ(count, 1);
  close_bug_report();
  EXPECT_EQ(bugreport_window, 0);
}

TEST(ErrorConsole, TheStartKeepsTheRunBeforeAsOld) {
  ttempdir dir;
  place_error_console(dir.path);
  EXPECT_EQ(error_console_file.str(), dir.file("console.log"));
  console_append("first run");
  rotate_error_console();
  // Rotation moves the file away and makes no new one.
  EXPECT_FALSE(file_exists_at(dir.file("console.log")));
  EXPECT_NE(read_file_bytes(dir.file("console.log.old")).find("first run\n"), std::string::npos);
  console_append("second run");
  rotate_error_console();
  // The second rotation replaces the old file instead of adding to it, so only one earlier run is
  // kept.
  EXPECT_EQ(read_file_bytes(dir.file("console.log.old")).find("first run"), std::string::npos);
  place_error_console("");
}
