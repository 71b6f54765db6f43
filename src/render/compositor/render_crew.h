// The program's thread crew: threads that share a run's rows (a render step's, an effect's bands, a
// fill's) stay parked between runs instead of being started and joined for each (a whole render is
// a dozen steps, a small effect's pass costs about what starting seven threads does), so a run pays
// a wake-up, not a thread start, on each of them. Several runs may hold members at once (an effect's
// bands beside a render's step, a run started from inside a job): a run holds idle members and
// starts more while the crew is smaller than crew_most, never waiting for members another run holds.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include <immintrin.h>

// Members the crew keeps at most, and members one hold may have.
constexpr int32_t crew_most = 64;
constexpr int32_t crew_hold_most = 31;

// Members held by one run, by their places in the crew (0 .. members - 1 used): made, it holds up to
// wanted members (none below 1), idle ones first, then new ones while the crew has fewer than
// crew_most and threads can be started, so it may have fewer than it asked for; it gives them back
// to the crew when it goes.
struct tcrewhold {
  explicit tcrewhold(int32_t wanted);
  ~tcrewhold();
  tcrewhold(const tcrewhold&) = delete;
  tcrewhold& operator=(const tcrewhold&) = delete;
  int32_t members = 0;
  int32_t held[crew_hold_most] = {};
};

// body(k) on the hold's member k - 1 for k = 1 .. members and body(0) on the calling thread, all at
// once (a body may wait for the others); returns once every call returned. A hold may run again.
void crew_run(const tcrewhold& hold, const std::function<void(int32_t)>& body);

// Runs job(k) for k = 0 .. count - 1, each once, on the calling thread and on up to count - 1 held
// members (the jobs handed out one by one, so fewer members only take longer); returns once every
// job has ended. Jobs must not wait for each other: with fewer members two may run one after the
// other on one thread.
void run_on_crew(int32_t count, const std::function<void(int32_t)>& job);
// The processors the program may run on (its affinity; the machine's count when that cannot be
// read): more threads than these only take turns on them, paying their switches.
int32_t crew_processors();

// Spins until done() is true, for at most about spin; false when it was not by then, and the caller
// sleeps until it is. Waking a sleeping thread costs tens of microseconds on each side, and on a busy
// machine a woken thread may wait long for a processor, so the ends of a pass are waited for awake.
template <class F>
bool crew_spin_until(F done, std::chrono::microseconds spin) {
  const auto until = std::chrono::steady_clock::now() + spin;
  for (int32_t i = 1; !done(); ++i) {
    if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    _mm_pause();
  }
  return true;
}
