// Heap blocks, movable "global" memory blocks and the machine's memory figures.
// The heap routines are safe to call from any thread; a request that cannot be satisfied ends the
// program with run-time error 203 ("Not enough main memory for this program.").
#pragma once
#include <cstdint>
#include <string>

// ---- Heap ----

// size > 0: allocates a block of size bytes (contents not cleared) into p; size <= 0: p := nil.
void mem_alloc(void*& p, int64_t size);
// Frees the block (nil allowed) and sets p to nil.
void mem_free(void*& p);
// new_size <= 0: frees the block (whatever keep says), p := nil. Otherwise with keep != 0 the block is resized keeping
// its first min(old, new) bytes (passes the old size here; any non-zero value keeps);
// with keep == 0 a fresh block is allocated and the old value of p is ignored (not freed).
void mem_resize(void*& p, int64_t keep, int64_t new_size);

// The bytes the heap block can hold: at least the size it was allocated or last resized to, by
// whichever unit did it (0 for nil). An array that grows one element at a time asks for a bigger
// block only when this is used up.
int64_t mem_capacity(const void* p);

// Typed conveniences: mem_alloc(row, n) for any T* row.
template <class T>
inline void mem_alloc(T*& p, int64_t size) {
  void* v = nullptr;
  mem_alloc(v, size);
  p = static_cast<T*>(v);
}
template <class T>
inline void mem_free(T*& p) {
  void* v = const_cast<void*>(static_cast<const void*>(p));
  mem_free(v);
  p = nullptr;
}
template <class T>
inline void mem_resize(T*& p, int64_t keep, int64_t new_size) {
  void* v = const_cast<void*>(static_cast<const void*>(p));
  mem_resize(v, keep, new_size);
  p = static_cast<T*>(v);
}

// ---- Global memory (hand-over blocks for the system clipboard, ) ----

// A movable, shareable block of bytes (cleared); handle 0 when it cannot be had (bytes < 0 or no
// memory). A block of 0 bytes is allowed.
uintptr_t global_alloc(int64_t bytes);
// Address of the block's bytes (nil for handle 0); counts one lock.
void* global_lock(uintptr_t handle);
// Takes back one lock; returns the locks still held (0 = unlocked, as GlobalUnlock's result).
int32_t global_unlock(uintptr_t handle);
// Size of the block in bytes; 0 for handle 0.
int64_t global_size(uintptr_t handle);
// Frees the block; returns 0 on success, the handle itself when it was not a block (GlobalFree).
uintptr_t global_free(uintptr_t handle);

// ---- Memory status ----

// The platform's memory status record (MEMORYSTATUS), with 64-bit counts of bytes.
struct tmemorystatus {
  uint32_t length;            // size of this record in bytes
  uint32_t memory_load;       // percent of the physical memory in use
  uint64_t total_phys;        // physical memory
  uint64_t avail_phys;        // physical memory available (MemAvailable)
  uint64_t total_page_file;   // commit limit: physical memory plus swap
  uint64_t avail_page_file;   // what of it is available
  uint64_t total_virtual;     // the process's address space (RLIMIT_AS or the 47-bit user space)
  uint64_t avail_virtual;     // what of it the process has not mapped yet
};
static_assert(sizeof(tmemorystatus) == 56, "tmemorystatus has no pointers; keep its layout");

// Fills the record from /proc/meminfo (sysinfo when that cannot be read) and the process's own
// address-space figures; length := sizeof(tmemorystatus).
void memory_status(tmemorystatus& status);

// The part of memory_status that reads /proc/meminfo text (for tests): fills the physical and page
// file figures and the load; false when MemTotal is missing.
bool memory_status_from_meminfo(const std::string& meminfo_text, tmemorystatus& status);
