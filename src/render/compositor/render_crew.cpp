// The program's parked threads (render_crew.h). Each member waits on a semaphore of its own, so a
// run wakes exactly the members it holds and a second run beside it takes other members; the lock
// guards only who holds whom and the crew's growth, never a run's jobs.
#include "render/compositor/render_crew.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <semaphore>
#include <thread>

namespace {

constexpr size_t crew_stack_size = 8 * 1024 * 1024;
// How long a wait spins before it sleeps: a run's next pass, and the members' ends of a pass, mostly
// come within this, while waking a sleeping thread costs tens of microseconds on each side.
constexpr auto crew_spin = std::chrono::microseconds(60);

// One parked thread; its own cache line, so members signalled at once do not pass one line around.
struct alignas(64) tcrewmember {
  std::binary_semaphore go{0}, done{0};
  const std::function<void(int32_t)>* body = nullptr;
  int32_t index = 0;
  bool busy = false;  // held by a run (under crew_lock)
};

// The members, never ended nor freed: they wait on their semaphores until the process ends, also
// while its statics are torn down.
std::mutex crew_lock;
tcrewmember* crew_members[crew_most] = {};
int32_t crew_started = 0;

// Takes the semaphore, spinning a short while before it sleeps on it.
void crew_wait(std::binary_semaphore& s) {
  if (!crew_spin_until([&] { return s.try_acquire(); }, crew_spin)) s.acquire();
}

void* crew_member_main(void* argument) {
  tcrewmember& m = *static_cast<tcrewmember*>(argument);
  for (;;) {
    crew_wait(m.go);
    (*m.body)(m.index);
    m.done.release();
  }
  return nullptr;
}

// A new member in the next place (under crew_lock); false when no thread could be started.
bool crew_start_member() {
  auto* m = new tcrewmember;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    delete m;
    return false;
  }
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, crew_stack_size) == 0 &&
                       pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&thread, &attributes, crew_member_main, m) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    delete m;
    return false;
  }
  crew_members[crew_started++] = m;
  return true;
}

}  // namespace

tcrewhold::tcrewhold(int32_t wanted) {
  wanted = std::min(wanted, crew_hold_most);
  if (wanted < 1) return;
  std::lock_guard<std::mutex> guard(crew_lock);
  for (int32_t i = 0; i < crew_started && members < wanted; ++i)
    if (!crew_members[i]->busy) {
      crew_members[i]->busy = true;
      held[members++] = i;
    }
  while (members < wanted && crew_started < crew_most && crew_start_member()) {
    crew_members[crew_started - 1]->busy = true;
    held[members++] = crew_started - 1;
  }
}

tcrewhold::~tcrewhold() {
  if (members == 0) return;
  std::lock_guard<std::mutex> guard(crew_lock);
  for (int32_t k = 0; k < members; ++k) crew_members[held[k]]->busy = false;
}

void crew_run(const tcrewhold& hold, const std::function<void(int32_t)>& body) {
  for (int32_t k = 0; k < hold.members; ++k) {
    tcrewmember& m = *crew_members[hold.held[k]];
    m.body = &body;
    m.index = k + 1;
    m.go.release();
  }
  body(0);
  for (int32_t k = 0; k < hold.members; ++k) crew_wait(crew_members[hold.held[k]]->done);
}

void run_on_crew(int32_t count, const std::function<void(int32_t)>& job) {
  if (count <= 1) {
    if (count == 1) job(0);
    return;
  }
  const tcrewhold hold(count - 1);
  std::atomic<int32_t> next{0};
  crew_run(hold, [&](int32_t) {
    for (int32_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) job(k);
  });
}

int32_t crew_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}
