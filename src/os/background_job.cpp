// Background jobs on detached threads (see background_job.h).
#include "os/background_job.h"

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
