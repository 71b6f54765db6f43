// Whether a step of a test loses memory: run a few times over, it must leave the heap as it found
// it. Under AddressSanitizer the answer is LeakSanitizer's check of the whole process (its report,
// with the allocating stacks, goes to standard error); in other builds it is the growth of the
// bytes glibc's heap has in use, which a step that loses even one small block per run shows.
#pragma once
#include <malloc.h>

#include <cstdint>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define GAVRO_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define GAVRO_LEAK_SANITIZER 1
#endif
#endif

// The step runs twice to fill whatever it keeps for good (caches, tables grown once), then runs
// times more; true when memory went missing in those runs.
inline bool leaks_in(const std::function<void()>& step, int32_t runs = 8) {
  step();
  step();
#if defined(GAVRO_LEAK_SANITIZER)
  for (int32_t i = 0; i < runs; ++i) step();
  return __lsan_do_recoverable_leak_check() != 0;
#else
  const size_t before = mallinfo2().uordblks;
  for (int32_t i = 0; i < runs; ++i) step();
  return mallinfo2().uordblks > before;
#endif
}
