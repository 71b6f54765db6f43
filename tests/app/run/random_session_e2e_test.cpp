// The real program under seeded random input (random_session.h): a short session with a fixed seed
// on every run of the suite, and longer ones by hand through scripts/random_session.sh, which sets
//
//   GAVRO_RANDOM_SEED      the seed (else the fixed one)
//   GAVRO_RANDOM_ACTIONS   how many actions (else the short session's count, or no limit with
//   GAVRO_RANDOM_MINUTES   a time limit instead)
//   GAVRO_RANDOM_REPLAY    a session's log, whose actions are given again instead of drawn ones
//
// A crash, a sanitizer report, an end with an error code or a hang fails the test with the seed,
// the batch of actions and the artefacts (build/artifacts/random_session_*). The session's own
// check shows that a crash and a hang of the program are found.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "random_session.h"
#include "support/program_session.h"

namespace {

// The short session of every run of the suite: a couple of hundred actions, well under a minute.
constexpr uint64_t fixed_seed = 104;
constexpr int64_t short_session_actions = 200;

int64_t environment_number(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

trandomplan plan_from_environment() {
  trandomplan plan;
  plan.seed = static_cast<uint64_t>(environment_number("GAVRO_RANDOM_SEED", fixed_seed));
  plan.seconds = environment_number("GAVRO_RANDOM_MINUTES", 0) * 60;
  plan.actions = environment_number("GAVRO_RANDOM_ACTIONS", plan.seconds > 0 ? 0 : short_session_actions);
  const char* replay = std::getenv("GAVRO_RANDOM_REPLAY");
  plan.replay = replay ? replay : "";
  plan.name = plan.replay.empty() ? "random_session_seed" + std::to_string(plan.seed) : "random_session_replay";
  return plan;
}

// The options of the mount at the mount point given, as a process's mountinfo lists them ("ro,..."),
// "" when none is there: the fields are id, parent, device, root, mount point, options ...
std::string mount_options(const std::string& mountinfo, const std::string& point) {
  std::istringstream lines(mountinfo);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, at, options;
    if (fields >> id >> parent >> device >> root >> at >> options && at == point) return options;
  }
  return "";
}

class RandomSession : public ProgramTest {
 protected:
  trandomresult run_session(const trandomplan& plan) {
    trandomsession s(session.display, program, home, dir.path, plan);
    return s.run();
  }
};

}  // namespace

TEST_F(RandomSession, SeededInputEndsWithoutACrashOrAHang) {
  const trandomplan plan = plan_from_environment();
  const trandomresult r = run_session(plan);
  std::printf("random session seed %llu: %lld actions in %lld batches, %.0f s, %lld restarts; log %s\n",
              static_cast<unsigned long long>(r.seed), static_cast<long long>(r.actions),
              static_cast<long long>(r.batches), r.seconds, static_cast<long long>(r.restarts), r.log.c_str());
  RecordProperty("actions", static_cast<int>(r.actions));
  EXPECT_EQ(r.finding, "") << r.details << "\nThe log (replay it with GAVRO_RANDOM_REPLAY): " << r.log
                           << "\nThe window: " << r.picture << "\nThe program's standard error: " << r.errors;
}

// The session finds what it looks for: a program that dies by a signal in the middle of a session
// (an abort, as of a failed assertion), and one that stops answering (stopped, as a dead-locked
// program would stand still), each after the batch where it happened, the hang with a picture of
// the window. The program it drives sees the file system read-only outside the session's folder.
TEST_F(RandomSession, ACrashAndAHangOfTheProgramAreFindings) {
  struct tcase {
    int signal;
    const char* finding;
  };
  for (const tcase& c : {tcase{SIGABRT, "crash"}, tcase{SIGSTOP, "hang"}}) {
    SCOPED_TRACE(c.finding);
    trandomplan plan;
    plan.seed = fixed_seed;
    plan.actions = 40;
    plan.name = std::string("random_session_check_") + c.finding;
    plan.probe_ms = c.signal == SIGSTOP ? 3000 : program_wait_ms;
    const int signal = c.signal;
    std::string mounts;
    plan.after_batch = [signal, &mounts](pid_t pid, int64_t batch) {
      if (batch == 1) mounts = read_file_bytes("/proc/" + std::to_string(pid) + "/mountinfo");
      if (batch == 3) kill(pid, signal);
    };
    const trandomresult r = run_session(plan);
    EXPECT_EQ(r.finding, c.finding) << r.details;
    EXPECT_EQ(r.batches, 3);
    EXPECT_NE(r.details.find("seed 104"), std::string::npos) << r.details;
    EXPECT_NE(r.details.find("batch 3 (actions "), std::string::npos) << r.details;
    EXPECT_NE(read_file_bytes(r.log).find("# FINDING: " + std::string(c.finding)), std::string::npos);
    EXPECT_EQ(mount_options(mounts, "/").rfind("ro", 0), 0u) << mounts;
    EXPECT_EQ(mount_options(mounts, dir.path).rfind("rw", 0), 0u) << mounts;
    if (c.signal == SIGSTOP) {
      EXPECT_TRUE(file_exists_at(r.picture)) << "the window is kept";
    }
  }
}
