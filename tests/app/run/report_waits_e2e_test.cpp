// How an end-to-end test waits on the program's readiness reports (support/program_session.h),
// with the reports written by hand into the channel instead of by a running program: a wait for a
// state of the program is answered by the newest report or a later one, never by an older report
// that the program has since left behind (the main loop before a menu opened, say, when the test
// waits for the main loop after the menu's work).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "support/program_session.h"

namespace {

// A run whose channel reads what the test writes into wait_report_pipe_fd.
class ReportWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    run.channel.reset(ends[0]);
    writer = ends[1];
  }
  void TearDown() override {
    if (writer >= 0) close(writer);
  }
  // Writes one report line and reads it in, as settle would have.
  void report(int pass, int mark, const std::string& loop, const std::string& title) {
    const std::string line = "ready pass=" + std::to_string(pass) + " mark=" + std::to_string(mark) +
                             " loop=" + loop + " modal=" + (loop == "main" ? "0" : "1") +
                             " image=1 window=1 title=" + title + "\n";
    ASSERT_EQ(write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ASSERT_TRUE(run.channel.read(program_wait_ms));
    ASSERT_EQ(run.report().pass, pass);
  }
  static bool main_without_window(const treadyreport& r) { return r.loop == "main" && r.title != "Blinds"; }

  tprogramrun run;
  int writer = -1;
};

// The reports an effect run gives: the main loop before the menu, the effect's window, then the
// wait for its worker (a modal loop, the window closed) that took the mark sent behind the OK.
TEST_F(ReportWaits, AStateTheProgramHasLeftDoesNotEndTheWait) {
  ASSERT_NO_FATAL_FAILURE(report(1, 0, "main", "flat.png"));
  ASSERT_NO_FATAL_FAILURE(report(2, 1, "window", "Blinds"));
  ASSERT_NO_FATAL_FAILURE(report(3, 2, "modal", "flat.png"));
  // Nothing more comes: the wait ends on its time with a failure naming the newest report.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(run.wait_for(main_without_window, "the effect's run", 50)),
                          "pass 3, mark 2, loop \"modal\"");
  // The main loop's report after the run ends the wait, and is the one given.
  ASSERT_NO_FATAL_FAILURE(report(4, 2, "main", "flat.png"));
  treadyreport matched;
  ASSERT_TRUE(run.wait_for(main_without_window, "the effect's run", program_wait_ms, &matched));
  EXPECT_EQ(matched.pass, 4);
}

// What holds now, as the newest report says, ends the wait at once; so does a report read later
// than the wait's start; counters and marks past a number are found as before.
TEST_F(ReportWaits, TheNewestReportOrALaterOneEndsTheWait) {
  struct tcase {
    const char* what;
    std::function<bool(const treadyreport&)> done;
    int64_t pass;  // the report that answers
  };
  ASSERT_NO_FATAL_FAILURE(report(1, 0, "main", "flat.png"));
  ASSERT_NO_FATAL_FAILURE(report(2, 1, "window", "Blinds"));
  ASSERT_NO_FATAL_FAILURE(report(3, 1, "main", "flat.png"));
  const tcase cases[] = {
      {"the main loop", main_without_window, 3},
      {"mark 1", [](const treadyreport& r) { return r.mark >= 1; }, 3},
      {"pass 2 or later", [](const treadyreport& r) { return r.pass >= 2; }, 3},
  };
  for (const tcase& c : cases) {
    treadyreport matched;
    EXPECT_TRUE(run.wait_for(c.done, c.what, program_wait_ms, &matched)) << c.what;
    EXPECT_EQ(matched.pass, c.pass) << c.what;
  }
}

}  // namespace
