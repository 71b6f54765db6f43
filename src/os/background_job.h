// Work done once on a thread of its own (4 MB of stack) while the program goes on, and waited for
// by whoever needs its result first (the scanner list, the colour engine's fixed transforms, the
// font scan); the work and what it holds are gone before a waiter returns. The thread is
// detached: a program that ends while it runs simply ends, where a joinable thread left in a
// global would abort it at exit. It is named background_job_thread_name, so that tools (and
// tests) can tell it apart. Start and wait are safe from any thread.
#pragma once
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

constexpr const char* background_job_thread_name = "gavro-job";

struct tbackgroundjob {
  std::mutex lock;
  std::condition_variable ended;
  bool running = false;
};

// Starts work on a new thread; false (nothing started) while the job runs or when no thread could
// be made, and the caller then does the work itself if it needs it.
bool background_start(tbackgroundjob& job, std::function<void()> work);
// Returns once the job is not running (at once when it never started).
void background_wait(tbackgroundjob& job);
// The same for at most ms milliseconds: true when the job is not running.
bool background_wait_ms(tbackgroundjob& job, int32_t ms);

// A joinable thread with the same 4 MB of stack, named name (at most 15 characters), running
// run(argument), for work its owner cancels and joins itself (before the program ends, so that it
// touches nothing static destruction took away). False when no thread could be made.
bool start_joinable_thread(pthread_t& thread, const char* name, void* (*run)(void*), void* argument);
