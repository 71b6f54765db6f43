// Page memory from slabs of eight pages on one huge page each (see page_memory.h).
#include "image/memory/page_memory.h"

#include <sys/mman.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <set>

#include "image/memory/vbuffer.h"
#include "os/memory.h"

namespace {

constexpr size_t slab_bytes = size_t{2} << 20;
constexpr int32_t slab_pages = int32_t(slab_bytes / vbuffer_page_size);
static_assert(slab_pages == 8, "a slab's pages fit a byte of free bits");

// Under AddressSanitizer pages stay heap blocks, so that a write past a page's end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool slabs_wanted = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool slabs_wanted = false;
#else
constexpr bool slabs_wanted = true;
#endif
#else
constexpr bool slabs_wanted = true;
#endif

std::mutex slab_lock;
// Every slab mapped, by its address: the pages of it that are free (bit k: page k).
std::map<uintptr_t, uint8_t> slabs;
// The slabs with a free page; a page is taken from the lowest, so that freed slabs empty out.
std::set<uintptr_t> slabs_with_room;

// A new slab on a 2 MB boundary (so the system can back it with one huge page), or 0.
uintptr_t map_slab() {
  void* run = mmap(nullptr, 2 * slab_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (run == MAP_FAILED) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(run);
  const uintptr_t slab = (start + slab_bytes - 1) & ~uintptr_t{slab_bytes - 1};
  if (slab > start) munmap(run, slab - start);
  if (slab + slab_bytes < start + 2 * slab_bytes)
    munmap(reinterpret_cast<void*>(slab + slab_bytes), start + 2 * slab_bytes - slab - slab_bytes);
  madvise(reinterpret_cast<void*>(slab), slab_bytes, MADV_HUGEPAGE);  // a hint: refused, the slab still serves
  return slab;
}

}  // namespace

uint8_t* page_memory_take() {
  if (slabs_wanted) {
    std::lock_guard<std::mutex> g(slab_lock);
    if (slabs_with_room.empty()) {
      if (const uintptr_t slab = map_slab()) {
        slabs[slab] = uint8_t((1u << slab_pages) - 1);
        slabs_with_room.insert(slab);
      }
    }
    if (!slabs_with_room.empty()) {
      const uintptr_t slab = *slabs_with_room.begin();
      uint8_t& free_bits = slabs[slab];
      const int32_t k = __builtin_ctz(free_bits);
      free_bits = uint8_t(free_bits & ~(1u << k));
      if (free_bits == 0) slabs_with_room.erase(slab);
      return reinterpret_cast<uint8_t*>(slab + size_t(k) * vbuffer_page_size);
    }
  }
  uint8_t* p = nullptr;
  mem_alloc(p, vbuffer_page_size);
  return p;
}

void page_memory_give(uint8_t*& memory) {
  if (!memory) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(memory);
  {
    std::lock_guard<std::mutex> g(slab_lock);
    const auto slab = slabs.find(at & ~uintptr_t{slab_bytes - 1});
    if (slab != slabs.end()) {
      slab->second = uint8_t(slab->second | (1u << ((at - slab->first) / vbuffer_page_size)));
      if (slab->second == (1u << slab_pages) - 1) {
        munmap(reinterpret_cast<void*>(slab->first), slab_bytes);
        slabs_with_room.erase(slab->first);
        slabs.erase(slab);
      } else {
        slabs_with_room.insert(slab->first);
      }
      memory = nullptr;
      return;
    }
  }
  mem_free(memory);
}

int64_t page_memory_slabs() {
  std::lock_guard<std::mutex> g(slab_lock);
  return int64_t(slabs.size());
}
