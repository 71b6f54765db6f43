// A printing server of the test's own: cupsd on loopback with its configuration, spool and
// programs in a private folder, listening on a socket the test binds to a free port and hands over
// (the service manager's way, so the server takes connections the moment it runs, with no wait),
// and raw queues whose backend, in the folder's own programs, copies each job into the queue's
// named pipe for the test to read. CUPS_SERVER names it while it runs.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"

struct tprivatecupsd {
  ttempdir dir;
  pid_t pid = -1;
  int port = 0;

  tprivatecupsd() = default;
  tprivatecupsd(const tprivatecupsd&) = delete;
  tprivatecupsd& operator=(const tprivatecupsd&) = delete;
  ~tprivatecupsd() { stop(); }

  std::string server() const { return "127.0.0.1:" + std::to_string(port); }
  std::string pipe_of(const std::string& queue) const { return dir.file(queue + ".job"); }

  // Writes the configuration with the queues and starts the server; false with a failure when it
  // could not be started.
  bool start(const std::vector<std::string>& queues) {
    for (const char* d : {"bin/backend", "bin/daemon", "spool", "tmp", "state", "cache", "log"})
      std::filesystem::create_directories(dir.file(d));
    write_file_bytes(dir.file("cupsd.conf"),
                     "LogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\nIdleExitTimeout 86400\n"
                     "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
    std::string files = "ServerRoot " + dir.path + "\nServerBin " + dir.file("bin") +
                        "\nDataDir /usr/share/cups\nFatalErrors none\n";
    for (const char* k : {"RequestRoot spool", "TempDir tmp", "StateDir state", "CacheDir cache",
                          "AccessLog log/access_log", "ErrorLog log/error_log", "PageLog log/page_log"}) {
      const std::string entry = k;
      files += entry.substr(0, entry.find(' ')) + " " + dir.file(entry.substr(entry.find(' ') + 1)) + "\n";
    }
    write_file_bytes(dir.file("cups-files.conf"), files);
    std::string printers;
    for (const std::string& q : queues) {
      EXPECT_EQ(mkfifo(pipe_of(q).c_str(), 0600), 0) << q;
      printers += "<Printer " + q + ">\nInfo " + q + "\nDeviceURI copyjob:" + pipe_of(q) +
                  "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
    }
    write_file_bytes(dir.file("printers.conf"), printers);
    // Run by root, the server starts a backend that only its owner may run as root, so it may open
    // the test's pipe.
    const std::string backend = dir.file("bin/backend/copyjob");
    write_file_bytes(backend,
                     "#!/bin/sh\n[ $# -ge 5 ] || exit 0\nout=\"${DEVICE_URI#copyjob:}\"\n"
                     "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n");
    chmod(backend.c_str(), 0700);
    std::error_code e;
    std::filesystem::create_symlink("/usr/lib/cups/daemon/cups-exec", dir.file("bin/daemon/cups-exec"), e);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      ADD_FAILURE() << "no loopback socket for the printing server";
      if (listener >= 0) close(listener);
      return false;
    }
    port = ntohs(a.sin_port);
    const std::string conf = dir.file("cupsd.conf"), files_conf = dir.file("cups-files.conf");
    const std::string log = dir.file("log/cupsd.txt");
    pid = fork();
    if (pid == 0) {
      // The handed-over socket is descriptor 3, named by LISTEN_FDS for this very process.
      dup2(listener, 3);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out >= 0) dup2(out, 1), dup2(out, 2);
      setenv("LISTEN_FDS", "1", 1);
      setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-l", "-c", conf.c_str(), "-s", files_conf.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(listener);
    if (pid < 0) {
      ADD_FAILURE() << "cannot start cupsd";
      return false;
    }
    setenv("CUPS_SERVER", server().c_str(), 1);
    return true;
  }

  // Ends the server at once: a terminate request that arrives while cupsd is still starting can be
  // taken before its main loop waits, which then waits for ever.
  void stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  // The bytes of the queue's next job as its backend copies them; empty (with a failure) when
  // none comes within the wait.
  std::string job(const std::string& queue, int wait_ms = 60000) const {
    const int fd = open(pipe_of(queue).c_str(), O_RDONLY | O_NONBLOCK);
    std::string bytes;
    if (fd < 0) {
      ADD_FAILURE() << "no pipe for " << queue;
      return bytes;
    }
    // Until a backend opens the pipe it reports nothing; then data, and its end once closed.
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, wait_ms) <= 0) {
        ADD_FAILURE() << "no job reached " << queue << "; the server wrote:\n"
                      << read_file_bytes(dir.file("log/error_log")) << read_file_bytes(dir.file("log/cupsd.txt"));
        break;
      }
      char buffer[65536];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
      else if (n == 0) break;
    }
    close(fd);
    return bytes;
  }
};

// A port on loopback where nothing listens: bound, then given up.
inline int closed_loopback_port() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  close(s);
  return ntohs(a.sin_port);
}
