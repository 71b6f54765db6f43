// Whether a step of a test loses memory: run over and over, it must leave nothing unreachable.
// The judge is LeakSanitizer's check of the whole process (its report, with the allocating stacks,
// goes to standard error), there in the sanitizer build and wherever its run-time is preloaded
// (LD_PRELOAD=liblsan.so.0); without it a leak test skips: the heap's own counts take the blocks
// glibc's per-thread caches hold for used ones and cannot tell a leak from them.
#pragma once
#include <cstdint>
#include <functional>

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

inline bool leak_checker_present() { return __lsan_do_recoverable_leak_check != nullptr; }

// The step runs twice to fill whatever it keeps for good (caches, tables grown once), then runs
// times more; true when LeakSanitizer finds memory no one can reach any more (also memory lost
// before the step, which a test program must not lose either).
inline bool leaks_in(const std::function<void()>& step, int32_t runs = 4) {
  step();
  step();
  for (int32_t i = 0; i < runs; ++i) step();
  return leak_checker_present() && __lsan_do_recoverable_leak_check() != 0;
}
