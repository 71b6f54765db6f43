// The render's parked threads (render_crew.h). One run at a time holds the crew; the jobs are handed
// out one by one under the crew's lock, the calling thread taking its share like the others.
#include "render/compositor/render_crew.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct tcrewstate {
  std::mutex run_lock;  // held by the run that owns the crew
  std::mutex lock;      // guards the fields below
  std::condition_variable wake, finished;
  int64_t generation = 0;  // counts runs: a parked thread wakes when it changes
  const std::function<void(int32_t)>* job = nullptr;
  int32_t count = 0, next = 0, left = 0;
  int32_t threads = 0;
};

// Never destroyed: parked threads still wait on it while the program's statics are torn down.
tcrewstate& crew() {
  static tcrewstate* state = new tcrewstate;
  return *state;
}

// Takes jobs of the run while there are any; the lock is held on entry and on return.
void take_jobs(tcrewstate& c, std::unique_lock<std::mutex>& g) {
  while (c.next < c.count) {
    const int32_t k = c.next++;
    const std::function<void(int32_t)>* job = c.job;
    g.unlock();
    (*job)(k);
    g.lock();
    if (--c.left == 0) c.finished.notify_all();
  }
}

void parked_thread(int64_t seen) {
  tcrewstate& c = crew();
  std::unique_lock<std::mutex> g(c.lock);
  for (;;) {
    c.wake.wait(g, [&] { return c.generation != seen; });
    seen = c.generation;
    take_jobs(c, g);
  }
}

void run_on_own_threads(int32_t count, const std::function<void(int32_t)>& job) {
  std::vector<std::thread> workers;
  for (int32_t k = 1; k < count; ++k) {
    try {
      workers.emplace_back(job, k);
    } catch (...) {
      job(k);  // no thread to be had: its rows here
    }
  }
  job(0);
  for (std::thread& t : workers) t.join();
}

}  // namespace

void run_on_crew(int32_t count, const std::function<void(int32_t)>& job) {
  if (count <= 1) {
    if (count == 1) job(0);
    return;
  }
  tcrewstate& c = crew();
  std::unique_lock<std::mutex> owner(c.run_lock, std::try_to_lock);
  if (!owner.owns_lock()) {
    run_on_own_threads(count, job);
    return;
  }
  std::unique_lock<std::mutex> g(c.lock);
  // A thread started now takes part in this run: it starts from the generation before it.
  while (c.threads < count - 1) {
    try {
      std::thread(parked_thread, c.generation).detach();
      ++c.threads;
    } catch (...) {
      break;  // the jobs left go to the threads there are
    }
  }
  c.job = &job;
  c.count = count;
  c.next = 0;
  c.left = count;
  ++c.generation;
  c.wake.notify_all();
  take_jobs(c, g);
  c.finished.wait(g, [&] { return c.left == 0; });
  c.job = nullptr;
  c.count = c.next = 0;
}

int32_t crew_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}
