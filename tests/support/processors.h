// The processors a test process may run on, held to fewer of them for a while: tests of code that
// sizes its threads by the process's affinity. The affinity it began with comes back when the
// record goes.
#pragma once
#include <sched.h>

#include <cstddef>
#include <vector>

struct theldprocessors {
  cpu_set_t saved;
  std::vector<int> cpus;  // the processors allowed at the start, by number
  bool read = false;

  theldprocessors() {
    CPU_ZERO(&saved);
    read = sched_getaffinity(0, sizeof saved, &saved) == 0;
    for (int k = 0; read && k < CPU_SETSIZE; ++k)
      if (CPU_ISSET(k, &saved)) cpus.push_back(k);
  }
  ~theldprocessors() { restore(); }
  theldprocessors(const theldprocessors&) = delete;
  theldprocessors& operator=(const theldprocessors&) = delete;

  // Holds the process to the first n of them; false when it has fewer or the system refuses.
  bool hold(size_t n) {
    if (cpus.size() < n) return false;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (size_t k = 0; k < n; ++k) CPU_SET(cpus[k], &some);
    return sched_setaffinity(0, sizeof some, &some) == 0;
  }
  bool restore() { return read && sched_setaffinity(0, sizeof saved, &saved) == 0; }
};
