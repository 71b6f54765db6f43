// An idle program costs next to nothing: the main loop runs on a thread of its own with the real
// 250 ms timer for ten seconds without any input, and the processor time of the loop's thread (and
// of the process) over that span stays far below what a loop that polls would use. A resource bound,
// not a speed measurement.
#include <time.h>

#include <chrono>
#include <thread>

#include "main_loop_fixture.h"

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
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first passes settle
  clockid_t loop_clock{};
  ASSERT_EQ(pthread_getcpuclockid(loop.native_handle(), &loop_clock), 0);

  const int32_t passes_before = idle_passes.load();
  const double loop_before = cpu_seconds(loop_clock), process_before = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double loop_used = cpu_seconds(loop_clock) - loop_before;
  const double process_used = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_before;
  const int32_t passes = idle_passes.load() - passes_before;

  push_event(user_event(SDL_QUIT));
  loop.join();
  remove_idle_task(count_pass);

  std::printf("idle for 10 s: the loop's thread %.3f s, the whole process %.3f s of processor time, %d passes\n",
              loop_used, process_used, passes);
  EXPECT_LT(loop_used, 0.5);
  // SDL's own timer thread wakes every millisecond, which costs the process more than the loop does
  // on a busy machine; a process that spun would still use all of the ten seconds.
  EXPECT_LT(process_used, 3.0);
  EXPECT_GE(passes, 1) << "the ticks still woke the loop";
  EXPECT_LT(passes, 1000) << "a pass per tick or so, not a spinning loop";
}
