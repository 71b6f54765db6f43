// Argument-vector process start on Linux: fork/execve for detached programs, posix_spawn for
// programs we wait for. No shell is ever involved.
#include "os/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef CLOSE_RANGE_CLOEXEC
// Fallback for C library headers that lack this kernel flag; close_range in spawn_detached needs
// it.
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

extern char** environ;

namespace {

bool executable_file(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

// The result borrows the strings' own buffers, so argv must stay alive and unchanged until the
// exec. The closing null is what ends the list for execve. spawn_detached builds it before forking
// because allocating memory is not async-signal-safe.
std::vector<char*> arg_pointers(const std::vector<std::string>& argv) {
  std::vector<char*> v;
  v.reserve(argv.size() + 1);
  for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

bool valid_argv(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return false;
  // A string with an embedded zero byte would be cut short by c_str(), and the program would get a
  // different argument.
  for (const std::string& a : argv)
    if (a.find('\0') != std::string::npos) return false;
  return true;
}

void wait_child(pid_t pid, int* status) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
}

}  // namespace

std::string find_program(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t i = 0;
  // For "/a:/b" (size 5) the passes start at 0 and 3; the last sets i to 6, which ends the loop.
  while (i <= list.size()) {
    size_t j = list.find(':', i);
    if (j == std::string::npos) j = list.size();
    std::string dir = list.substr(i, j - i);
    i = j + 1;
    if (dir.empty() || dir[0] != '/') continue;
    std::string cand = dir + "/" + std::string(name);
    if (executable_file(cand)) return cand;
  }
  return {};
}

int spawn_detached(const std::vector<std::string>& argv) {
  if (!valid_argv(argv)) return EINVAL;
  std::vector<char*> args = arg_pointers(argv);
  int fds[2];
  // This pipe reports exec failure. A successful execve closes the write end, so the parent reads
  // end of file; a failed one sends its errno as one int.
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_t pid = fork();
  if (pid < 0) {
    int e = errno;
    close(fds[0]);
    close(fds[1]);
    if (devnull >= 0) close(devnull);
    return e;
  }
  if (pid == 0) {
    // Intermediate child: only async-signal-safe calls from here on.
    close(fds[0]);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    pid_t g = _Fork();  // the async-signal-safe fork
#else
    pid_t g = fork();
#endif
    if (g < 0) {
      int e = errno;
      (void)!write(fds[1], &e, sizeof e);
      _exit(1);
    }
    if (g > 0) _exit(0);
    // A new session has no controlling terminal, so the terminal's hangup or Ctrl-C does not reach
    // the program.
    setsid();
    if (devnull >= 0) dup2(devnull, 0);
    sigset_t none;
    sigemptyset(&none);
    // Blocked and ignored signals survive execve, so both are reset here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, nullptr);
    sigaction(SIGCHLD, &dfl, nullptr);
    sigaction(SIGXFSZ, &dfl, nullptr);
    // Marking rather than closing keeps fds[1] usable for reporting a failed execve.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // nothing of ours leaks into the program
    execve(args[0], args.data(), environ);
    int e = errno;
    (void)!write(fds[1], &e, sizeof e);
    _exit(127);
  }
  // While the parent holds a write end, the read below could never see end of file.
  close(fds[1]);
  if (devnull >= 0) close(devnull);
  int st;
  wait_child(pid, &st);
  int err = 0;
  ssize_t n;
  do {
    n = read(fds[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof err)) return err ? err : EIO;
  // The intermediate child ended badly without sending a complete errno.
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return ECHILD;
  return 0;
}

int run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                size_t max_output) {
  if (exit_status) *exit_status = -1;
  if (!valid_argv(argv)) return EINVAL;
  std::vector<char*> args = arg_pointers(argv);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // File actions run in the order added: the pipe must become descriptor 1 before everything from
  // 3 up is closed. Standard error stays inherited.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
#endif
  posix_spawnattr_t at;
  posix_spawnattr_init(&at);
  sigset_t none, def;
  sigemptyset(&none);
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);
  sigaddset(&def, SIGCHLD);
  sigaddset(&def, SIGXFSZ);
  posix_spawnattr_setsigmask(&at, &none);
  posix_spawnattr_setsigdefault(&at, &def);
  posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &fa, &at, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&at);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return rc;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Reading goes on past the limit so the program never blocks on a full pipe. With max_output
    // 5000, a first read of 4096 bytes leaves room for 904 more.
    if (output && output->size() < max_output)
      output->append(buf, std::min(static_cast<size_t>(n), max_output - output->size()));
  }
  close(fds[0]);
  int st;
  // Waiting comes after draining; the other way round, a program with much output would block and
  // never exit.
  wait_child(pid, &st);
  if (exit_status) *exit_status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return 0;
}
