// Background jobs on detached threads (see background_job.h).
#include "os/background_job.h"

#include <pthread.h>

#include <chrono>
#include <system_error>
#include <thread>

bool background_start(tbackgroundjob& job, std::function<void()> work) {
  {
    const std::lock_guard<std::mutex> held(job.lock);
    if (job.running) return false;
    job.running = true;
  }
  try {
    std::thread([&job, work = std::move(work)] {
      pthread_setname_np(pthread_self(), background_job_thread_name);
      work();
      const std::lock_guard<std::mutex> held(job.lock);
      job.running = false;
      job.ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    const std::lock_guard<std::mutex> held(job.lock);
    job.running = false;
    return false;
  }
  return true;
}

void background_wait(tbackgroundjob& job) {
  std::unique_lock<std::mutex> held(job.lock);
  job.ended.wait(held, [&job] { return !job.running; });
}

bool background_wait_ms(tbackgroundjob& job, int32_t ms) {
  std::unique_lock<std::mutex> held(job.lock);
  return job.ended.wait_for(held, std::chrono::milliseconds(ms), [&job] { return !job.running; });
}
