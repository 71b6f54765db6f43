// Background jobs: the work runs on a named thread of its own with at least 4 MB of stack, one at
// a time per job; waiting returns once it ended (at once for a job never started), a bounded wait
// says whether it did, and what the work held is released before a waiter returns.
#include "os/background_job.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Holds the job's work until opened.
struct tjobgate {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  void pass() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [this] { return open; });
  }
  void release() {
    const std::lock_guard<std::mutex> held(lock);
    open = true;
    changed.notify_all();
  }
};

TEST(BackgroundJob, TheWorkRunsOnceOnANamedThreadWithItsOwnStackAndIsWaitedFor) {
  tbackgroundjob job;
  background_wait(job);  // never started: returns at once
  EXPECT_TRUE(background_wait_ms(job, 0));

  tjobgate gate;
  std::thread::id ran_on;
  std::string name;
  size_t stack = 0;
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watched = held;
  ASSERT_TRUE(background_start(job, [&, held = std::move(held)] {
    ran_on = std::this_thread::get_id();
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    pthread_attr_t a;
    if (pthread_getattr_np(pthread_self(), &a) == 0) {
      pthread_attr_getstacksize(&a, &stack);
      pthread_attr_destroy(&a);
    }
    gate.pass();
  }));
  EXPECT_FALSE(background_start(job, [] { ADD_FAILURE() << "a second start while the first runs"; }));
  EXPECT_FALSE(background_wait_ms(job, 20)) << "the work waits at the gate";
  gate.release();
  background_wait(job);
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_EQ(name, background_job_thread_name);
  EXPECT_GE(stack, size_t{4} * 1024 * 1024) << "the C library may hand on a larger stack it keeps";
  EXPECT_TRUE(watched.expired()) << "what the work held is gone once the wait returns";
  EXPECT_TRUE(background_wait_ms(job, 0));

  // Ended, the job takes new work.
  std::atomic<int> second{0};
  ASSERT_TRUE(background_start(job, [&] { second = 1; }));
  background_wait(job);
  EXPECT_EQ(second.load(), 1);
}

}  // namespace
