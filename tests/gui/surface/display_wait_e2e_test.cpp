// The real program started with no video driver named, as a user starts it: it always comes up in
// a window on the X display. Started again and again beside busy processes (a handful of starts on
// CI, 40 with GAVRO_E2E_STRESS=1 or GAVRO_FULL_CHECKS=1), every start shows its window; and through
// a relay in front of the test display that answers the first connection and turns the next ones
// away, as a server too busy to take a client does, the program asks again and still opens its
// window instead of falling back to a text-mode driver.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/program_session.h"

namespace {

bool display_wait_env_on(const char* name) {
  const char* v = std::getenv(name);
  return v && std::string(v) == "1";
}

// One busy process per processor while the record lives, unless scripts/test.sh runs its own
// (GAVRO_E2E_STRESS=1).
struct tbusyprocesses {
  std::vector<pid_t> pids;
  tbusyprocesses() {
    if (display_wait_env_on("GAVRO_E2E_STRESS")) return;
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids.push_back(pid);
    }
  }
  ~tbusyprocesses() {
    for (pid_t pid : pids) kill(pid, SIGKILL);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  }
};

// A TCP display in front of the test display's socket: connection n (from 0) is closed at once
// when turn_away(n) says so, else relayed both ways. Closing a connection before the server's
// greeting is what the X library meets when a server cannot take a client.
class tdisplayrelay {
 public:
  explicit tdisplayrelay(std::function<bool(int)> turn_away) : turn_away_(std::move(turn_away)) {}
  ~tdisplayrelay() {
    stop_ = true;
    if (wake_[1] >= 0 && write(wake_[1], "x", 1) < 0) stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
      if (fd >= 0) close(fd);
  }

  // Listens on the first free display number from 100 on; false when none is free.
  bool start(const std::string& server_display) {
    const std::string number = server_display.substr(server_display.rfind(':') + 1);
    server_path_ = "/tmp/.X11-unix/X" + number.substr(0, number.find('.'));
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) return false;
    for (int n = 100; n < 200 && display_.empty(); ++n) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(6000 + n));
      if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) display_ = "127.0.0.1:" + std::to_string(n);
    }
    if (display_.empty() || listen(listener_, 64) != 0) return false;
    thread_ = std::thread([this] { run(); });
    return true;
  }
  const std::string& display() const { return display_; }
  int connections() const { return accepted_.load(); }
  int turned_away() const { return turned_away_.load(); }

 private:
  int connect_server() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, server_path_.c_str(), sizeof a.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
  }

  void run() {
    std::vector<std::pair<int, int>> pairs;  // client, server
    while (!stop_) {
      std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const auto& [client, server] : pairs) {
        fds.push_back({client, POLLIN, 0});
        fds.push_back({server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[1].revents & POLLIN) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          const int n = accepted_++;
          const int server = turn_away_(n) ? -1 : connect_server();
          if (server < 0) {
            ++turned_away_;
            close(client);
          } else {
            pairs.emplace_back(client, server);
          }
        }
      }
      std::vector<std::pair<int, int>> open;
      for (size_t i = 0; i < pairs.size(); ++i) {
        bool ended = false;
        // A pair accepted in this pass has no entry in fds yet; it is polled from the next pass on.
        for (int side = 0; side < 2 && !ended && 2 + 2 * i + side < fds.size(); ++side) {
          const pollfd& p = fds[2 + 2 * i + side];
          if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
          char buffer[65536];
          const ssize_t got = read(p.fd, buffer, sizeof buffer);
          const int to = side == 0 ? pairs[i].second : pairs[i].first;
          ended = got <= 0;
          for (ssize_t sent = 0; !ended && sent < got;) {
            const ssize_t put = write(to, buffer + sent, static_cast<size_t>(got - sent));
            ended = put <= 0;
            sent += put > 0 ? put : 0;
          }
        }
        if (ended) {
          close(pairs[i].first);
          close(pairs[i].second);
        } else {
          open.push_back(pairs[i]);
        }
      }
      pairs = std::move(open);
    }
    for (const auto& [client, server] : pairs) {
      close(client);
      close(server);
    }
  }

  std::function<bool(int)> turn_away_;
  std::string server_path_, display_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0}, turned_away_{0};
  std::thread thread_;
};

class DisplayWait : public ProgramTest {};

TEST_F(DisplayWait, EveryStartBesideBusyProcessesShowsItsWindow) {
  const bool many = display_wait_env_on("GAVRO_E2E_STRESS") || display_wait_env_on("GAVRO_FULL_CHECKS");
  const int starts = many ? 40 : 4;
  tbusyprocesses busy;
  int windows = 0;
  for (int i = 0; i < starts; ++i) {
    SCOPED_TRACE("start " + std::to_string(i + 1));
    const std::string fresh = dir.file("home" + std::to_string(i));
    std::filesystem::create_directories(fresh);
    tprogramrun run;
    // No driver named, as a user starts it.
    if (start_program_and_wait(run, session.display, program, fresh, {"SDL_VIDEODRIVER"}) != 0) ++windows;
    run.stop();
  }
  std::printf("starts tried %d, windows seen %d\n", starts, windows);
  RecordProperty("starts_tried", starts);
  RecordProperty("windows_seen", windows);
  EXPECT_EQ(windows, starts);
}

TEST_F(DisplayWait, AServerThatTurnsConnectionsAwayIsAskedAgainUntilItTakesTheProgram) {
  // The first connection (the program's look at the display) is relayed, the next three are turned
  // away, every later one is relayed.
  tdisplayrelay relay([](int n) { return n >= 1 && n <= 3; });
  ASSERT_TRUE(relay.start(test_display()));
  tprogramrun run;
  const Window w = start_program_and_wait(run, session.display, program, home, {"SDL_VIDEODRIVER", "DISPLAY=" + relay.display()});
  EXPECT_NE(w, 0u) << "the program's standard error:\n" << run.errors();
  EXPECT_EQ(relay.turned_away(), 3);
  EXPECT_GT(relay.connections(), 4);
}

}  // namespace
