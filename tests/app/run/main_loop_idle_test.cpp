// An idle program costs next to nothing: the main loop runs on a thread of its own with the real
// 250 ms timer for forty passes (ten seconds) without any input, the passes come about one a tick,
// and the processor time of the loop's thread (and of the process) over that span stays far below
// what a loop that polls would use. A resource bound, not a speed measurement.
#include <time.h>

#include <chrono>
#include <thread>

#include "main_loop_fixture.h"
#include "support/wait.h"

namespace {

std::atomic<int32_t> idle_passes{0};
void count_pass() { idle_passes.fetch_add(1); }

double cpu_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class IdleLoop : public ObjectDesktop {};

}  // namespace

TEST_F(IdleLoop, BlocksForTenSecondsWithoutInput) {
  record_loop_hooks();
  tablet_reader_hook = nullptr;
  timer_id = nullptr;  // the real timer: a tick every 250 ms
  add_idle_task(count_pass, "CountPasses");
  std::thread loop([] { main_loop(); });
  clockid_t loop_clock{};
  ASSERT_EQ(pthread_getcpuclockid(loop.native_handle(), &loop_clock), 0);
  EXPECT_TRUE(wait_until([] { return idle_passes.load() >= 2; })) << "the first passes";

  const int32_t passes_before = idle_passes.load();
  const double loop_before = cpu_seconds(loop_clock), process_before = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  const auto began = std::chrono::steady_clock::now();
  const bool forty = wait_until([&] { return idle_passes.load() >= passes_before + 40; });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const double loop_used = cpu_seconds(loop_clock) - loop_before;
  const double process_used = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_before;

  push_event(user_event(SDL_QUIT));
  loop.join();
  remove_idle_task(count_pass);

  std::printf("40 idle passes in %.1f s: the loop's thread %.3f s, the whole process %.3f s of processor time\n",
              seconds, loop_used, process_used);
  EXPECT_TRUE(forty) << "the ticks still woke the loop";
  EXPECT_GE(seconds, 40 * 0.25 * 0.8) << "a pass per tick or so, not a spinning loop";
  EXPECT_LT(loop_used, 0.5);
  // SDL's own timer thread wakes every millisecond, which costs the process more than the loop does
  // on a busy machine; a process that spun would still use all of the ten seconds.
  EXPECT_LT(process_used, 3.0);
}
