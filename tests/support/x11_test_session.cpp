// Test window on the X11 test display, pumping while waiting, and child programs; see
// x11_test_session.h.
#include "support/x11_test_session.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "os/event_pump.h"
#include "support/ci_requirements.h"
#include "support/kept_globals.h"
#include "support/sdl_video.h"
#include "support/wait.h"

namespace {

int lock_fd = -1;
bool sdl_up = false;
// DISPLAY and the video driver as they were before the window: later tests of the process get them back.
std::optional<tkeptenvironment> kept_video_environment;
Display* probe = nullptr;
// Programs started and not yet waited for, by process id (the records may be gone by the time the
// window closes).
std::vector<pid_t> started;

uint64_t now_ms() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Ends the process (SIGTERM, then SIGKILL after two seconds) and waits for it.
void end_process(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (wait_until([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 2000)) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void forget_child(tchildprogram& child) {
  for (size_t i = 0; i < started.size(); ++i)
    if (started[i] == child.pid) {
      started.erase(started.begin() + static_cast<long>(i));
      break;
    }
  if (child.output_fd >= 0) close(child.output_fd);
  child.output_fd = -1;
  child.pid = -1;
}

void drain_output(tchildprogram& child) {
  if (child.output_fd < 0) return;
  char buf[65536];
  for (;;) {
    ssize_t n = read(child.output_fd, buf, sizeof buf);
    if (n > 0) {
      child.output.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) {  // end of output
      close(child.output_fd);
      child.output_fd = -1;
    }
    return;
  }
}

}  // namespace

std::string test_display() {
  const char* d = std::getenv("GAVRO_TEST_DISPLAY");
  return d && *d ? std::string(d) : std::string();
}

bool no_test_display() {
  return missing_requirement(test_display().empty(), "the test display (scripts/test.sh starts one with Xvfb)");
}

bool open_x11_test_window(std::string& error) {
  std::string display = test_display();
  std::string name = "/tmp/gavro-x11-selections";
  for (char c : display) name += (c == ':' || c == '/' || c == '.') ? '_' : c;
  lock_fd = open((name + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (lock_fd < 0 || flock(lock_fd, LOCK_EX) != 0) {
    error = "cannot take the selection lock";
    return false;
  }
  if (!kept_video_environment) kept_video_environment.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
  setenv("DISPLAY", display.c_str(), 1);
  // Name the driver: left to choose, SDL falls back to a terminal driver when the display refuses
  // one connection, and that driver has no X11 window. The test display refuses an occasional
  // connection, so opening is retried.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // SDL_Init leaves a video that is already up as it is: the dummy one an earlier test of the
  // process left would have no X11 window.
  if (SDL_WasInit(SDL_INIT_VIDEO)) stop_sdl_video();
  if (!wait_until([] { return SDL_Init(SDL_INIT_VIDEO) == 0; })) {
    error = std::string("SDL_Init: ") + SDL_GetError();
    return false;
  }
  sdl_up = true;
  if (!SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) {
    error = std::string("SDL_SetVideoMode: ") + SDL_GetError();
    return false;
  }
  enable_window_system_events();
  return true;
}

void close_x11_test_window() {
  while (!started.empty()) {
    end_process(started.back());
    started.pop_back();
  }
  if (sdl_up) {
    stop_sdl_video();
    sdl_up = false;
  }
  if (probe) XCloseDisplay(probe);
  probe = nullptr;
  if (lock_fd >= 0) close(lock_fd);  // drops the lock
  lock_fd = -1;
  kept_video_environment.reset();
}

unsigned long clipboard_owner() {
  if (!probe) probe = XOpenDisplay(test_display().c_str());
  if (!probe) return 0;
  return XGetSelectionOwner(probe, XInternAtom(probe, "CLIPBOARD", False));
}

bool pump_until(const std::function<bool()>& done, uint32_t timeout_ms) {
  uint64_t end = now_ms() + timeout_ms;
  for (;;) {
    poll_messages();
    if (done()) return true;
    if (now_ms() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool start_program(const std::vector<std::string>& argv, bool capture, tchildprogram& child) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  if (capture && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(capture ? pipe_fds[1] : null_fd, 1);
    dup2(null_fd, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  child = tchildprogram{};
  child.pid = pid;
  if (capture) {
    close(pipe_fds[1]);
    child.output_fd = pipe_fds[0];
    fcntl(child.output_fd, F_SETFL, O_NONBLOCK);
  }
  started.push_back(pid);
  return true;
}

bool finish_program(tchildprogram& child, uint32_t timeout_ms) {
  if (child.pid <= 0) return false;
  int status = -1;
  bool ended = false;
  pump_until(
      [&] {
        drain_output(child);
        if (!ended && waitpid(child.pid, &status, WNOHANG) == child.pid) ended = true;
        return ended && child.output_fd < 0;
      },
      timeout_ms);
  if (!ended) {
    stop_program(child);
    return false;
  }
  drain_output(child);
  forget_child(child);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void stop_program(tchildprogram& child) {
  end_process(child.pid);
  forget_child(child);
}

std::string program_output(const std::vector<std::string>& argv, bool& failed, uint32_t timeout_ms) {
  tchildprogram child;
  failed = !start_program(argv, true, child) || !finish_program(child, timeout_ms);
  return failed ? std::string() : child.output;
}
