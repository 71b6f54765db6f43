// For end-to-end tests that need a screen the shared test display does not have (another colour
// depth): an X server of the test's own (Xvfb) at a chosen size and depth, on a display number the
// server picks itself, with a connection to it; the server is stopped when the record goes. Nothing
// else runs on it, so such a test needs no display lock.
#pragma once
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/wait.h"

struct tprivatedisplay {
  pid_t pid = -1;
  std::string name;  // ":n"
  Display* display = nullptr;

  tprivatedisplay() = default;
  tprivatedisplay(const tprivatedisplay&) = delete;
  tprivatedisplay& operator=(const tprivatedisplay&) = delete;
  ~tprivatedisplay() { stop(); }

  // Starts the server with one screen of width x height at depth bits and connects to it. False
  // when no server could be started (none installed) or it did not come up within program_wait_ms.
  // The server writes the number it took to a pipe once it takes connections, so no other server
  // can take that number between a look and the start.
  bool start(int width, int height, int depth) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      const int null_fd = ::open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      fcntl(ready[1], F_SETFD, 0);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    if (pid > 0) {
      // The number and a line end, or the end of the pipe when the server gave up.
      pollfd p{ready[0], POLLIN, 0};
      char c = 0;
      while (number.find('\n') == std::string::npos && poll(&p, 1, program_wait_ms) > 0 && ::read(ready[0], &c, 1) == 1)
        number += c;
    }
    close(ready[0]);
    if (number.empty() || number.back() != '\n') {
      stop();
      return false;
    }
    name = ":" + number.substr(0, number.size() - 1);
    display = XOpenDisplay(name.c_str());
    if (!display || DefaultDepth(display, DefaultScreen(display)) != depth) {
      stop();
      return false;
    }
    return true;
  }

  void stop() {
    if (display) XCloseDisplay(display);
    display = nullptr;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!wait_until([this] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 2000)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};
