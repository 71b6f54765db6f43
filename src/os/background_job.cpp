// Background jobs on detached threads, and joinable threads with the same stack (see background_job.h).
#include "os/background_job.h"

#include <pthread.h>

#include <chrono>
#include <memory>
#include <utility>

namespace {

// Worker threads get 4 MB of stack, as every worker of the program does.
constexpr size_t background_stack_size = 4 * 1024 * 1024;

struct tbackgroundstart {
  tbackgroundjob* job;
  std::function<void()> work;
};

bool background_create_thread(pthread_t& thread, void* (*run)(void*), void* argument, int detach_state) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, background_stack_size);
  pthread_attr_setdetachstate(&attributes, detach_state);
  const bool started = pthread_create(&thread, &attributes, run, argument) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

void* background_run(void* argument) {
  std::unique_ptr<tbackgroundstart> start(static_cast<tbackgroundstart*>(argument));
  pthread_setname_np(pthread_self(), background_job_thread_name);
  start->work();
  // What the work holds goes before a waiter is told of the end.
  start->work = nullptr;
  tbackgroundjob& job = *start->job;
  const std::lock_guard<std::mutex> held(job.lock);
  job.running = false;
  job.ended.notify_all();
  return nullptr;
}

}  // namespace

bool background_start(tbackgroundjob& job, std::function<void()> work) {
  {
    const std::lock_guard<std::mutex> held(job.lock);
    if (job.running) return false;
    job.running = true;
  }
  auto start = std::make_unique<tbackgroundstart>(tbackgroundstart{&job, std::move(work)});
  pthread_t thread;
  if (background_create_thread(thread, background_run, start.get(), PTHREAD_CREATE_DETACHED)) {
    start.release();  // the thread's own now
    return true;
  }
  const std::lock_guard<std::mutex> held(job.lock);
  job.running = false;
  return false;
}

void background_wait(tbackgroundjob& job) {
  std::unique_lock<std::mutex> held(job.lock);
  job.ended.wait(held, [&job] { return !job.running; });
}

bool background_wait_ms(tbackgroundjob& job, int32_t ms) {
  std::unique_lock<std::mutex> held(job.lock);
  return job.ended.wait_for(held, std::chrono::milliseconds(ms), [&job] { return !job.running; });
}

bool start_joinable_thread(pthread_t& thread, const char* name, void* (*run)(void*), void* argument) {
  if (!background_create_thread(thread, run, argument, PTHREAD_CREATE_JOINABLE)) return false;
  pthread_setname_np(thread, name);
  return true;
}
