// For end-to-end tests that need a screen the shared test display does not have (another colour
// depth): an X server of the test's own (Xvfb) at a chosen size and depth, on the first free display
// number from 150, with a connection to it; the server is stopped when the record goes. Nothing
// else runs on it, so such a test needs no display lock.
#pragma once
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

struct tprivatedisplay {
  pid_t pid = -1;
  std::string name;  // ":n"
  Display* display = nullptr;

  tprivatedisplay() = default;
  tprivatedisplay(const tprivatedisplay&) = delete;
  tprivatedisplay& operator=(const tprivatedisplay&) = delete;
  ~tprivatedisplay() { stop(); }

  // Starts the server with one screen of width x height at depth bits and connects to it. False
  // when no server could be started (none installed, or no free number took).
  bool start(int width, int height, int depth) {
    for (int n = 150; n < 250; ++n) {
      const std::string number = std::to_string(n);
      struct stat st {};
      if (::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) == 0 || ::stat(("/tmp/.X" + number + "-lock").c_str(), &st) == 0)
        continue;
      if (launch(":" + number, width, height, depth)) return true;
    }
    return false;
  }

  void stop() {
    if (display) XCloseDisplay(display);
    display = nullptr;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended()) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

 private:
  // True once the server has ended (it is waited for and forgotten).
  bool ended() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
    return pid <= 0;
  }

  // One try on one number: the server may lose that number to another one started meanwhile, and
  // then ends at once.
  bool launch(const std::string& number, int width, int height, int depth) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> words = {"Xvfb", number, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      const int null_fd = ::open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (ended()) return false;
      display = XOpenDisplay(number.c_str());
      if (display) {
        // The server that answered is ours only while ours still runs, and has the depth asked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended() && DefaultDepth(display, DefaultScreen(display)) == depth) {
          name = number;
          return true;
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return false;
  }
};
