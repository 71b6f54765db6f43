// For tests that talk to other X11 programs through the program's clipboard and drag and drop:
// an SDL window on the test display, the event pump run while waiting, other programs (xclip)
// started and always stopped again, and a lock that keeps such tests of parallel test processes
// apart, since the display's selections are shared by all of them.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The test display of scripts/test.sh, or empty when there is none (the test then skips).
std::string test_display();
// True when there is no test display: the caller skips. On a CI machine (CI=true) the missing
// display is a failure besides, so that a CI run without Xvfb cannot pass with every test of the
// window system skipped.
bool no_test_display();

// Takes the display's selection lock (waits for other test processes), points DISPLAY at the
// test display, lets SDL use X11 and opens a small SDL window with window-system events enabled.
// False, with the reason in error, when any of it failed.
bool open_x11_test_window(std::string& error);
// Closes SDL, stops every program started through start_program and drops the lock.
void close_x11_test_window();

// The window that owns the CLIPBOARD selection now (None = 0), asked on a connection of the test's
// own, so that a test can tell when another program has taken or left the clipboard.
unsigned long clipboard_owner();

// Runs the event pump (without blocking) until done() holds or timeout_ms have passed.
bool pump_until(const std::function<bool()>& done, uint32_t timeout_ms);

// A program started by a test.
struct tchildprogram {
  pid_t pid = -1;
  int output_fd = -1;  // its standard output when captured
  std::string output;
};

// Starts argv[0] (looked up in PATH) with standard input from /dev/null and standard error to
// /dev/null; standard output is captured when capture is set, else dropped. False when it could
// not be started.
bool start_program(const std::vector<std::string>& argv, bool capture, tchildprogram& child);
// Runs the event pump while collecting the program's output until it ends (at most timeout_ms).
// True when it ended with exit status 0.
bool finish_program(tchildprogram& child, uint32_t timeout_ms);
// Ends a program that is still running (SIGTERM, then SIGKILL) and waits for it.
void stop_program(tchildprogram& child);

// Runs argv with the event pump going and returns its standard output ("" and failed set when
// it did not end well within timeout_ms).
std::string program_output(const std::vector<std::string>& argv, bool& failed, uint32_t timeout_ms = 20000);
