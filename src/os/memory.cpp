// Heap, global memory blocks and memory figures on Linux: malloc/realloc/free; the clipboard's
// "global" blocks are heap blocks with a small header; the memory figures come from /proc/meminfo
// (or sysinfo) and the process's resource limit and /proc/self/status.
#include "os/memory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "os/run_error.h"

namespace {

// Provides heap calls that end the program when memory runs out, handle-based blocks that report
// failure with 0, and a snapshot of memory figures. The handle calls share one table, guarded by
// one mutex, that leads from a handle to its block's header, so an unknown handle is found out by
// lookup and never dereferenced. The figures come from parsing kernel text, with a system call as
// fallback, and use neither the heap calls nor the table.
bool size_ok(int64_t size) { return static_cast<uint64_t>(size) <= static_cast<uint64_t>(PTRDIFF_MAX); }

// Callers would go on to store a null pointer if this returned, so run_error has to end the
// program.
[[noreturn]] void out_of_memory() { run_error(run_error_out_of_memory); }

}  // namespace

void mem_alloc(void*& p, int64_t size) {
  if (size <= 0) {
    p = nullptr;
    return;
  }
  void* b = size_ok(size) ? std::malloc(static_cast<size_t>(size)) : nullptr;
  if (!b) out_of_memory();
  p = b;
}

void mem_free(void*& p) {
  std::free(p);
  p = nullptr;
}

void mem_resize(void*& p, int64_t keep, int64_t new_size) {
  if (new_size <= 0) {
    std::free(p);
    p = nullptr;
    return;
  }
  // The old p is overwritten here, so a caller that still owns a block there must free it
  // beforehand.
  if (!keep) {
    mem_alloc(p, new_size);
    return;
  }
  // The block may move, which leaves other pointers into it stale. A null p works as a fresh
  // allocation.
  void* b = size_ok(new_size) ? std::realloc(p, static_cast<size_t>(new_size)) : nullptr;
  if (!b) out_of_memory();
  p = b;
}

// Asks the allocator, so p must be the start of a live malloc block; the answer can exceed the
// size requested.
int64_t mem_capacity(const void* p) { return p ? int64_t(malloc_usable_size(const_cast<void*>(p))) : 0; }

// ---- Global memory ----

namespace {

struct tglobalblock {
  int64_t size;
  int32_t locks;
};

// Guards the table and the lock counts, not the bytes inside the blocks.
std::mutex global_lock_mutex;
std::unordered_map<uintptr_t, tglobalblock*>& global_blocks() {
  static std::unordered_map<uintptr_t, tglobalblock*> blocks;
  return blocks;
}

tglobalblock* find_block(uintptr_t h) {
  auto& m = global_blocks();
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second;
}

constexpr size_t header_bytes = 16;  // keeps the data 16-byte aligned
static_assert(sizeof(tglobalblock) <= header_bytes);

}  // namespace

uintptr_t global_alloc(int64_t bytes) {
  // The last test keeps the sum of header and data within the largest size an object may have.
  if (bytes < 0 || !size_ok(bytes) || static_cast<uint64_t>(bytes) > PTRDIFF_MAX - header_bytes) return 0;
  void* mem = std::calloc(1, header_bytes + static_cast<size_t>(bytes));
  if (!mem) return 0;
  auto* b = static_cast<tglobalblock*>(mem);
  b->size = bytes;
  b->locks = 0;
  // The handle is the header's address and the data starts 16 bytes later, so the pointer from
  // global_lock is not a handle and global_free would not find it.
  uintptr_t h = reinterpret_cast<uintptr_t>(mem);
  std::lock_guard<std::mutex> g(global_lock_mutex);
  global_blocks()[h] = b;
  return h;
}

void* global_lock(uintptr_t handle) {
  std::lock_guard<std::mutex> g(global_lock_mutex);
  tglobalblock* b = find_block(handle);
  if (!b) return nullptr;
  ++b->locks;
  return reinterpret_cast<unsigned char*>(b) + header_bytes;
}

int32_t global_unlock(uintptr_t handle) {
  std::lock_guard<std::mutex> g(global_lock_mutex);
  tglobalblock* b = find_block(handle);
  if (!b) return 0;
  // A surplus unlock leaves the count at 0 instead of making it negative.
  if (b->locks > 0) --b->locks;
  return b->locks;
}

int64_t global_size(uintptr_t handle) {
  std::lock_guard<std::mutex> g(global_lock_mutex);
  tglobalblock* b = find_block(handle);
  return b ? b->size : 0;
}

uintptr_t global_free(uintptr_t handle) {
  std::lock_guard<std::mutex> g(global_lock_mutex);
  auto& m = global_blocks();
  auto it = m.find(handle);
  // Handle 0 is never in the table, so freeing it returns 0, the same as success.
  if (it == m.end()) return handle;
  std::free(it->second);
  m.erase(it);
  return 0;
}

// ---- Memory status ----

namespace {

// Value of a "Key:   123 kB" line in kilobytes; false when absent.
bool meminfo_value(const std::string& text, const char* key, uint64_t& bytes) {
  std::istringstream in(text);
  std::string line;
  size_t klen = std::strlen(key);
  while (std::getline(in, line)) {
    // The colon straight after the key stops a short key from matching a longer name, and the size
    // test keeps line[klen] inside the line.
    if (line.size() > klen && line.compare(0, klen, key) == 0 && line[klen] == ':') {
      const char* s = line.c_str() + klen + 1;
      char* end = nullptr;
      unsigned long long v = std::strtoull(s, &end, 10);
      if (end == s) return false;
      while (*end == ' ' || *end == '\t') ++end;
      // The result is in bytes: "2048 kB" gives 2097152, and a number without the unit is taken as
      // it stands.
      uint64_t unit = (std::strncmp(end, "kB", 2) == 0) ? 1024 : 1;
      bytes = v * unit;
      return true;
    }
  }
  return false;
}

std::string read_small_file(const char* path) {
  std::ifstream f(path);
  if (!f) return {};
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

uint64_t percent_used(uint64_t total, uint64_t avail) {
  if (total == 0) return 0;
  // Without this cap the unsigned subtraction below would wrap round to a huge number.
  if (avail > total) avail = total;
  return (total - avail) * 100 / total;
}

}  // namespace

bool memory_status_from_meminfo(const std::string& text, tmemorystatus& st) {
  uint64_t total = 0, avail = 0, freeb = 0, buffers = 0, cached = 0, swap_total = 0, swap_free = 0;
  // Leaves before any field of st is written, so memory_status can start its fallback from a
  // cleared record.
  if (!meminfo_value(text, "MemTotal", total)) return false;
  if (!meminfo_value(text, "MemAvailable", avail)) {
    // Older kernels: free + buffers + page cache is the usual estimate.
    meminfo_value(text, "MemFree", freeb);
    meminfo_value(text, "Buffers", buffers);
    meminfo_value(text, "Cached", cached);
    avail = freeb + buffers + cached;
  }
  if (avail > total) avail = total;
  meminfo_value(text, "SwapTotal", swap_total);
  meminfo_value(text, "SwapFree", swap_free);
  if (swap_free > swap_total) swap_free = swap_total;
  st.total_phys = total;
  st.avail_phys = avail;
  st.total_page_file = total + swap_total;
  st.avail_page_file = avail + swap_free;
  st.memory_load = static_cast<uint32_t>(percent_used(total, avail));
  return true;
}

void memory_status(tmemorystatus& st) {
  std::memset(&st, 0, sizeof st);
  st.length = sizeof(tmemorystatus);
  if (!memory_status_from_meminfo(read_small_file("/proc/meminfo"), st)) {
    struct sysinfo si;
    if (sysinfo(&si) == 0) {
      // sysinfo counts in units of mem_unit bytes; a unit of 0 is taken as single bytes.
      uint64_t unit = si.mem_unit ? si.mem_unit : 1;
      st.total_phys = uint64_t(si.totalram) * unit;
      st.avail_phys = uint64_t(si.freeram + si.bufferram) * unit;
      if (st.avail_phys > st.total_phys) st.avail_phys = st.total_phys;
      st.total_page_file = st.total_phys + uint64_t(si.totalswap) * unit;
      st.avail_page_file = st.avail_phys + uint64_t(si.freeswap) * unit;
      st.memory_load = static_cast<uint32_t>(percent_used(st.total_phys, st.avail_phys));
    }
  }
  // Address space: the resource limit when there is one, else the 47-bit user space of x86-64.
  uint64_t space = uint64_t(1) << 47;
  struct rlimit rl;
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < space) space = rl.rlim_cur;
  uint64_t used = 0;
  // When the line cannot be read, used stays 0 and the whole address space counts as available.
  meminfo_value(read_small_file("/proc/self/status"), "VmSize", used);
  st.total_virtual = space;
  st.avail_virtual = used < space ? space - used : 0;
}
