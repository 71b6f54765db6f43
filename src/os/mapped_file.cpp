// File mappings that survive the file being cut short; see mapped_file.h.
#include "os/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

// The ranges mapped now, looked up by the bus-error handler (so only atomics, no locks).
struct tmappedrange {
  std::atomic<uintptr_t> start{0}, end{0};
  std::atomic<int32_t> cut{0};
};
constexpr int32_t mapped_range_count = 64;
tmappedrange mapped_ranges[mapped_range_count];

uintptr_t mapped_page_size = 4096;
struct sigaction bus_error_before;
std::once_flag bus_handler_once;

// A bus error inside one of our ranges is a page beyond the file's new end: an anonymous zero page
// takes its place and the read goes on. Any other goes to whoever handled bus errors before.
void mapped_file_bus_error(int sig, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (tmappedrange& r : mapped_ranges) {
    const uintptr_t start = r.start.load(std::memory_order_acquire);
    if (!start || at < start || at >= r.end.load(std::memory_order_acquire)) continue;
    void* page = reinterpret_cast<void*>(at & ~(mapped_page_size - 1));
    if (mmap(page, mapped_page_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      r.cut.store(1, std::memory_order_relaxed);
      return;
    }
    break;
  }
  if (bus_error_before.sa_flags & SA_SIGINFO) {
    if (bus_error_before.sa_sigaction) {
      bus_error_before.sa_sigaction(sig, info, context);
      return;
    }
  } else if (bus_error_before.sa_handler != SIG_DFL && bus_error_before.sa_handler != SIG_IGN) {
    bus_error_before.sa_handler(sig);
    return;
  }
  // Nobody else: the default action ends the program when the faulting access runs again.
  signal(SIGBUS, SIG_DFL);
}

void install_bus_handler() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page > 0) mapped_page_size = uintptr_t(page);
  struct sigaction action {};
  action.sa_sigaction = mapped_file_bus_error;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &bus_error_before);
}

}  // namespace

bool map_file_private(int fd, int64_t size, tmappedfile& m) {
  m = {};
  if (fd < 0 || size <= 0) return false;
  std::call_once(bus_handler_once, install_bus_handler);
  int32_t slot = -1;
  for (int32_t i = 0; i < mapped_range_count && slot < 0; ++i) {
    uintptr_t free_mark = 0;
    // 1 reserves the slot until the range is known.
    if (mapped_ranges[i].start.compare_exchange_strong(free_mark, 1)) slot = i;
  }
  if (slot < 0) return false;
  void* at = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  tmappedrange& r = mapped_ranges[slot];
  if (at == MAP_FAILED) {
    r.start.store(0, std::memory_order_release);
    return false;
  }
  r.cut.store(0, std::memory_order_relaxed);
  r.end.store(reinterpret_cast<uintptr_t>(at) + uintptr_t(size), std::memory_order_release);
  r.start.store(reinterpret_cast<uintptr_t>(at), std::memory_order_release);
  m.data = static_cast<uint8_t*>(at);
  m.size = size;
  m.slot = slot;
  return true;
}

bool unmap_file(tmappedfile& m) {
  if (!m.data || m.slot < 0) return true;
  tmappedrange& r = mapped_ranges[m.slot];
  const bool whole = r.cut.load(std::memory_order_relaxed) == 0;
  munmap(m.data, size_t(m.size));
  r.end.store(0, std::memory_order_release);
  r.start.store(0, std::memory_order_release);
  m = {};
  return whole;
}
