// Helper threads kept between the effects' banded runs (see band_crew.h).
#include "effects/frame/band_crew.h"

#include <pthread.h>

#include <mutex>
#include <semaphore>

namespace {

constexpr size_t band_crew_stack_size = 4 * 1024 * 1024;

// One kept thread: it waits for go, runs its task and signals done.
struct tcrewhelper {
  std::binary_semaphore go{0}, done{0};
  void (*body)(void*, int32_t) = nullptr;
  void* argument = nullptr;
  int32_t index = 0;
  bool busy = false;  // held by a crew (under band_crew_lock)
};

// The kept threads, never ended nor freed: they wait on their own semaphores until the process ends.
std::mutex band_crew_lock;
tcrewhelper* band_crew_helpers[band_crew_most] = {};
int32_t band_crew_started = 0;

void* band_crew_main(void* argument) {
  tcrewhelper& h = *static_cast<tcrewhelper*>(argument);
  for (;;) {
    h.go.acquire();
    h.body(h.argument, h.index);
    h.done.release();
  }
  return nullptr;
}

// A new kept thread in the next slot; false when none could be started.
bool band_crew_start() {
  auto* h = new tcrewhelper;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    delete h;
    return false;
  }
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, band_crew_stack_size) == 0 &&
                       pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&thread, &attributes, band_crew_main, h) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    delete h;
    return false;
  }
  band_crew_helpers[band_crew_started++] = h;
  return true;
}

}  // namespace

tbandcrew::tbandcrew(int32_t wanted) {
  if (wanted > band_crew_most) wanted = band_crew_most;
  if (wanted < 1) return;
  std::lock_guard<std::mutex> guard(band_crew_lock);
  for (int32_t i = 0; i < band_crew_started && count_ < wanted; ++i)
    if (!band_crew_helpers[i]->busy) {
      band_crew_helpers[i]->busy = true;
      held_[count_++] = i;
    }
  while (count_ < wanted && band_crew_started < band_crew_most && band_crew_start()) {
    band_crew_helpers[band_crew_started - 1]->busy = true;
    held_[count_++] = band_crew_started - 1;
  }
}

tbandcrew::~tbandcrew() {
  std::lock_guard<std::mutex> guard(band_crew_lock);
  for (int32_t k = 0; k < count_; ++k) band_crew_helpers[held_[k]]->busy = false;
}

void tbandcrew::run(void (*body)(void* argument, int32_t index), void* argument) {
  for (int32_t k = 0; k < count_; ++k) {
    tcrewhelper& h = *band_crew_helpers[held_[k]];
    h.body = body;
    h.argument = argument;
    h.index = k + 1;
    h.go.release();
  }
  body(argument, 0);
  for (int32_t k = 0; k < count_; ++k) band_crew_helpers[held_[k]]->done.acquire();
}
