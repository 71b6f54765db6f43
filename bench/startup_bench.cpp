// The program's start-up time: each program named is started again and again on an X display until
// its first readiness report (GAVRO_READY_FD: the first frame drawn, the main loop waiting for
// input), with a settings folder that an earlier run of the same program left behind and with a
// fresh one; 20 starts each, reported as mean and median. The programs' starts are interleaved at
// random, so a machine whose load changes meanwhile weighs on each program alike.
//
//   startup_bench [--program=<path>]... [--display=<name>] [Google Benchmark options]
//
// Without --program it times this build's program; name a build of an earlier version beside it to
// compare (--program=<this build's>/program/gavro --program=<other>/program/gavro). Without
// --display it starts an Xvfb of its own, 1280x1024 at 24 bits, which tells through -displayfd
// when it is ready. The context lines give the machine's load average before and after.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int startup_report_fd = 3;
constexpr int startup_repetitions = 20;

std::string startup_display;
pid_t startup_xvfb = 0;

std::string startup_load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string startup_temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gavro_startup_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// Starts an Xvfb that picks a free display itself and writes its number once it takes clients.
bool startup_start_xvfb() {
  int ready[2];
  if (pipe(ready) != 0) return false;
  startup_xvfb = fork();
  if (startup_xvfb == 0) {
    close(ready[0]);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  char c = 0;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (startup_xvfb < 0 || number.empty()) return false;
  startup_display = ":" + number;
  return true;
}

struct tstartuprun {
  pid_t pid = -1;
  int reports = -1;
};

// Starts the program with home as HOME and its settings under home/.config; its readiness reports
// come through the descriptor in run.reports.
bool startup_launch(const std::string& program, const std::string& home, tstartuprun& run) {
  std::vector<std::string> env = {"DISPLAY=" + startup_display, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                  "SDL_VIDEODRIVER=x11", "GAVRO_READY_FD=" + std::to_string(startup_report_fd)};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (key != "DISPLAY" && key != "HOME" && key != "XDG_CONFIG_HOME" && key != "SDL_VIDEODRIVER" &&
        key != "GAVRO_READY_FD" && key != "GAVRO_STARTUP_TIMING")
      env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int reports[2];
  if (pipe2(reports, O_CLOEXEC) != 0) return false;
  run.pid = fork();
  if (run.pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    // dup2 onto the same number would keep close-on-exec.
    if (reports[1] == startup_report_fd) fcntl(startup_report_fd, F_SETFD, 0);
    else dup2(reports[1], startup_report_fd);
    const char* argv[] = {program.c_str(), nullptr};
    execve(program.c_str(), const_cast<char**>(argv), envp.data());
    _exit(127);
  }
  close(reports[1]);
  run.reports = reports[0];
  return run.pid > 0;
}

// The first report's line; false when the program ended before it.
bool startup_first_report(tstartuprun& run) {
  char c = 0;
  while (read(run.reports, &c, 1) == 1)
    if (c == '\n') return true;
  return false;
}

void startup_end(tstartuprun& run, int signal_number) {
  if (run.pid > 0) {
    kill(run.pid, signal_number);
    waitpid(run.pid, nullptr, 0);
  }
  if (run.reports >= 0) close(run.reports);
  run = {};
}

// A settings folder as a user's first run leaves it: the program started on a fresh home and ended
// as the window system asks it to end (it writes its settings then).
std::string startup_settled_home(const std::string& program) {
  const std::string home = startup_temp_folder();
  tstartuprun run;
  if (home.empty() || !startup_launch(program, home, run) || !startup_first_report(run)) {
    startup_end(run, SIGKILL);
    return {};
  }
  startup_end(run, SIGTERM);
  return home;
}

void startup_time(benchmark::State& state, const std::string& program, const std::string& settled_home) {
  for (auto _ : state) {
    const std::string home = settled_home.empty() ? startup_temp_folder() : settled_home;
    tstartuprun run;
    const auto began = std::chrono::steady_clock::now();
    const bool started = startup_launch(program, home, run) && startup_first_report(run);
    const auto drawn = std::chrono::steady_clock::now();
    // Ended without a word: the settled folder stays as it was for the next start.
    startup_end(run, SIGKILL);
    if (settled_home.empty()) std::filesystem::remove_all(home);
    if (!started) {
      state.SkipWithError(("no first frame from " + program).c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(drawn - began).count());
  }
}

// A short name for the program: the two folders above "program/gavro" (".../startup/build").
std::string startup_label(const std::string& program) {
  std::filesystem::path p = std::filesystem::path(program).parent_path().parent_path();
  return (p.parent_path().filename() / p.filename()).string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> programs;
  std::vector<char*> rest = {argv[0]};
  bool interleaving_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--program=", 0) == 0) programs.push_back(std::filesystem::absolute(a.substr(10)).string());
    else if (a.rfind("--display=", 0) == 0) startup_display = a.substr(10);
    else rest.push_back(argv[i]);
    interleaving_given |= a.rfind("--benchmark_enable_random_interleaving", 0) == 0;
  }
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!interleaving_given) rest.push_back(interleave);
  if (programs.empty()) programs.push_back(GAVRO_BUILD_PROGRAM);
  if (startup_display.empty() && !startup_start_xvfb()) {
    std::fprintf(stderr, "startup_bench: Xvfb did not start; name a display with --display=\n");
    return 1;
  }
  benchmark::AddCustomContext("display", startup_display);
  benchmark::AddCustomContext("load average before", startup_load_average());

  std::vector<std::string> homes;
  for (const std::string& program : programs) {
    const std::string home = startup_settled_home(program);
    if (home.empty()) {
      std::fprintf(stderr, "startup_bench: %s did not start\n", program.c_str());
      return 1;
    }
    homes.push_back(home);
    for (const bool fresh : {false, true}) {
      const std::string settled = fresh ? std::string() : home;
      benchmark::RegisterBenchmark(("Startup/" + startup_label(program) + (fresh ? "/fresh" : "/existing")).c_str(),
                                   [program, settled](benchmark::State& state) { startup_time(state, program, settled); })
          ->UseManualTime()
          ->Iterations(1)
          ->Repetitions(startup_repetitions)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  std::printf("load average after: %s\n", startup_load_average().c_str());
  benchmark::Shutdown();
  for (const std::string& home : homes) std::filesystem::remove_all(home);
  if (startup_xvfb > 0) {
    kill(startup_xvfb, SIGTERM);
    waitpid(startup_xvfb, nullptr, 0);
  }
  return 0;
}
