// The readiness report: with GAVRO_READY_FD naming a pipe, each sleep of the event pump with every
// event taken writes one line with the pass, the newest mark, the loop that pumps (named, "held"
// with a button down, else "modal"), and the image and window the higher units give; a pump that
// finds events waiting writes nothing; a mark put on the window through the window system comes
// back in the next reports; without the variable, or with a descriptor that is not open, nothing is
// written.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "support/program_reports.h"
#include "support/sdl_events.h"
#include "support/sdl_video.h"
#include "support/x11_test_session.h"
#include "support/x11_windows.h"

namespace {

// The reading end of the report pipe whose writing end the environment names. The report reads
// the environment once per process, so every test of this program names the same pipe.
int report_pipe() {
  static int read_end = [] {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    setenv("GAVRO_READY_FD", std::to_string(ends[1]).c_str(), 1);
    return ends[0];
  }();
  return read_end;
}

// Named as the process starts: the report reads the environment once, at the first pump of the
// process, which may be another test's.
const int report_pipe_from_the_start = report_pipe();

// The lines written so far, waiting up to timeout_ms for the first.
std::vector<std::string> report_lines(int timeout_ms = 0) {
  static std::string partial;
  std::vector<std::string> lines;
  pollfd p{report_pipe(), POLLIN, 0};
  while (poll(&p, 1, lines.empty() && partial.empty() ? timeout_ms : 0) > 0) {
    char buffer[1024];
    const ssize_t got = read(report_pipe(), buffer, sizeof buffer);
    if (got <= 0) break;
    partial.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
      lines.push_back(partial.substr(0, end));
  }
  return lines;
}

int32_t shown_image() { return 7; }
int32_t shown_window(string255& caption, treadyrect& rect) {
  caption = "New file";
  rect = {10, 20, 300, 400};
  return 3;
}

class ReadyReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(report_pipe_from_the_start, 0);
    report_lines();  // what earlier tests left
    ready_image_hook = shown_image;
    ready_window_hook = shown_window;
  }
  void TearDown() override {
    ready_image_hook = nullptr;
    ready_window_hook = nullptr;
    mouse_left = mouse_right = mouse_middle = 0;
  }
};

// The fields after "pass=<n> mark=<m> " of a line.
std::string after_pass_and_mark(const std::string& line) {
  const size_t loop = line.find(" loop=");
  return loop == std::string::npos ? line : line.substr(loop + 1);
}

}  // namespace

TEST_F(ReadyReport, EachLineNamesTheLoopThatPumpsAndTheFactsOfTheHigherUnits) {
  ASSERT_TRUE(ready_report_on());
  const struct {
    const char* outer;
    const char* inner;
    bool left_held;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, false, "loop=modal modal=1"},
      {nullptr, nullptr, true, "loop=held modal=1"},
      {main_pump_loop, nullptr, false, "loop=main modal=0"},
      {"menu", nullptr, true, "loop=menu modal=1"},
      {"window", "edit", false, "loop=edit modal=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    mouse_left = c.left_held ? -1 : 0;
    {
      std::optional<tpumploop> outer, inner;
      if (c.outer) outer.emplace(c.outer);
      if (c.inner) inner.emplace(c.inner);
      report_ready();
    }
    const std::vector<std::string> lines = report_lines(5000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(after_pass_and_mark(lines[0]), std::string(c.expected) + " image=7 window=3 rect=10,20,300,400 title=New file");
  }
  EXPECT_STREQ(pump_loop_name(), "modal") << "the names end with their loops";
}

TEST_F(ReadyReport, PassesCountFromOneAndTheFactsAreZeroWithoutTheHigherUnits) {
  ready_image_hook = nullptr;
  ready_window_hook = nullptr;
  const tpumploop main(main_pump_loop);
  for (int i = 0; i < 3; ++i) report_ready();
  const std::vector<std::string> lines = report_lines(5000);
  ASSERT_EQ(lines.size(), 3u);
  // Earlier tests of this process may have counted passes already, and left the newest mark they
  // put on a window (no mark is taken without one, so it stays).
  const long first = std::atol(lines[0].substr(lines[0].find("pass=") + 5).c_str());
  EXPECT_GE(first, 1);
  const std::string mark = lines[0].substr(lines[0].find(" mark="), lines[0].find(" loop=") - lines[0].find(" mark="));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lines[i], "ready pass=" + std::to_string(first + i) + mark + " loop=main modal=0 image=0 window=0 rect=0,0,0,0 title=");
}

TEST_F(ReadyReport, TheTestsReaderGetsEveryFieldBackWhateverBlanksTheNamesHold) {
  // The program's own lines, read as the end-to-end tests read them: loop names and captions of
  // several words come back whole.
  const struct {
    const char* loop;
    const char* caption;
  } cases[] = {
      {"file selector", "Open image"},
      {"folder chooser", "Choose a folder"},
      {main_pump_loop, "mark=3 loop=x title=y"},
      {"menu", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop);
    static std::string caption;
    caption = c.caption;
    ready_window_hook = [](string255& shown, treadyrect& rect) {
      shown = caption;
      rect = {-4, 36, 1023, 748};
      return int32_t{3};
    };
    {
      const tpumploop pumping(c.loop);
      report_ready();
    }
    const std::vector<std::string> lines = report_lines(5000);
    ASSERT_EQ(lines.size(), 1u);
    const treadyreport r = parse_report(lines[0]);
    EXPECT_GT(r.pass, 0);
    EXPECT_EQ(r.loop, c.loop);
    EXPECT_EQ(r.modal, std::string(c.loop) != main_pump_loop);
    EXPECT_EQ(r.image, 7);
    EXPECT_EQ(r.window, 3);
    EXPECT_EQ(r.x1, -4);
    EXPECT_EQ(r.y1, 36);
    EXPECT_EQ(r.x2, 1023);
    EXPECT_EQ(r.y2, 748);
    EXPECT_EQ(r.title, c.caption);
  }
}

TEST_F(ReadyReport, ThePumpReportsWhenItSleepsAndNotWhileEventsWait) {
  ASSERT_NO_FATAL_FAILURE(start_sdl_video());
  processmessages();  // starts the timer; its first tick comes a quarter second later
  report_lines();
  // Events waiting: the pump takes them all without sleeping.
  for (int i = 0; i < 3; ++i) expect_pushed(motion_event(10 + i, 10));
  processmessages();
  EXPECT_EQ(mouse_x, 12);
  EXPECT_TRUE(report_lines().empty()) << "no report while events waited";
  // Nothing waiting: the pump sleeps and reports; the event sent after the report wakes it.
  std::thread user([] {
    if (report_lines(10000).empty()) ADD_FAILURE() << "no report while the pump slept";
    expect_pushed(motion_event(20, 20));
  });
  {
    const tpumploop main(main_pump_loop);
    while (mouse_x != 20) processmessages();
  }
  user.join();
  stop_sdl_video();
}

TEST_F(ReadyReport, AMarkPutOnTheWindowComesBackInTheNextReports) {
  if (no_test_display()) GTEST_SKIP() << "no test display (run through scripts/test.sh)";
  std::string error;
  ASSERT_TRUE(open_x11_test_window(error)) << error;
  Display* user = XOpenDisplay(test_display().c_str());
  ASSERT_NE(user, nullptr);
  const Window window = program_window(user, getpid());
  ASSERT_NE(window, 0u);
  auto send = [&](const char* property, long number) {
    XChangeProperty(user, window, XInternAtom(user, property, False), XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&number), 1);
    XSync(user, False);
  };
  // Pumps until a report comes whose mark is the one given.
  auto report_with_mark = [&](long mark) {
    const std::string wanted = " mark=" + std::to_string(mark) + " ";
    for (int pass = 0; pass < 1000; ++pass) {
      processmessages();
      for (const std::string& line : report_lines())
        if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
  };
  send("GAVRO_READY_MARK", 41);
  EXPECT_TRUE(report_with_mark(41));
  // Another property leaves the mark as it was; the next mark replaces it.
  send("SOMEBODY_ELSES_PROPERTY", 99);
  EXPECT_TRUE(report_with_mark(41));
  send("GAVRO_READY_MARK", 42);
  EXPECT_TRUE(report_with_mark(42));
  XCloseDisplay(user);
  close_x11_test_window();
}

// In a process of its own each, since the environment is read once.
TEST(ReadyReportOff, NothingIsWrittenWithoutTheVariableOrWithADescriptorNotOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* value : {"", "none", "9999", "-1"}) {
    SCOPED_TRACE(value);
    EXPECT_EXIT(
        {
          if (*value) setenv("GAVRO_READY_FD", value, 1);
          else unsetenv("GAVRO_READY_FD");
          report_ready();
          std::exit(ready_report_on() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}
