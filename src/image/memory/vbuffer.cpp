// Tiled pixel memory: the handle table, buffer and page records, memory accounting,
// page-in and page-out, the swap file and the store's start and end. The byte, row, span and column
// operations are in vbuffer_rows.cpp, the blocks that pages repeat in vbuffer_blocks.cpp.
//
// Victim choice: the least recently used page is the one with the smallest use stamp. Rather
// than scanning every page of every buffer on each page-in, the pages in memory sit in a use list
// ordered by stamp, handle and page, and pages stamped 0 by vbuffer_mark_oldest sit in an ordered
// set by handle and page; the victim is the first unpinned page of that set, else the first
// unpinned page of the list. Row calls on pages in memory stamp them without the page lock, so a
// page's place follows the stamp it had when it was last placed (listed_stamp) and its use_stamp
// may be newer: the victim search moves such pages to their place before it looks at them. The
// first page whose place is up to date then has the smallest stamp of all, which is the page a
// scan would pick (ties within one request are broken by page order in both).
#include "image/memory/vbuffer.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "image/memory/image_hooks.h"
#include "image/memory/page_memory.h"
#include "image/memory/vbuffer_internal.h"
#include "os/memory.h"
#include "os/run_error.h"
#include "os/tempfolder.h"

int32_t max_memory_use = 64;
std::atomic<int64_t> vbuffer_memory_limit{int64_t(64) * 1048576};
std::atomic<int64_t> vbuffer_memory_used{0};
std::atomic<int32_t> vbuffer_clock{0};
int32_t vbuffer_last_handle = 0;
int vbuffer_swap_file = -1;
std::string vbuffer_swap_name;
tvbufferrecord* vbuffer_table[vbuffer_handle_count + 1] = {};
std::vector<tvbufferswaprecord> vbuffer_swap_slots;
bool vbuffer_victim_by_scan = false;
std::atomic<int64_t> vbuffer_swap_writes{0};
std::atomic<int64_t> vbuffer_swap_reads{0};

namespace {

ssize_t full_pwrite(int fd, const void* data, size_t count, off_t offset) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd, p + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t full_pread(int fd, void* data, size_t count, off_t offset) {
  uint8_t* p = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, p + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t (*vbuffer_swap_pwrite)(int fd, const void* data, size_t count, off_t offset) = full_pwrite;
ssize_t (*vbuffer_swap_pread)(int fd, void* data, size_t count, off_t offset) = full_pread;

namespace {

// The store's lock: taken shared by the byte, row and page calls, exclusive by the calls that make,
// free or copy buffers and by code outside the unit (tvbufferlock). Writers are preferred, so a
// steady stream of row calls from effect workers never keeps the GUI thread out. The lock is not
// recursive by itself: each thread counts its own holds and only its outermost hold of a kind
// reaches the lock. Set up before any constructor runs, so a static object may use the store.
pthread_rwlock_t store_lock = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;
thread_local int exclusive_depth = 0;
thread_local int shared_depth = 0;
// Inside a band hold the thread keeps the lock shared between its calls (kept_shared), so the
// band's row calls touch no word that every thread shares. The kept hold is given up when a writer
// waits (at the thread's next call, which then queues behind the writer), when the thread takes
// the lock exclusive, when it reports progress (vbuffer_hold_pause) and at the hold's end.
thread_local bool hold_keeps_shared = false;
thread_local bool kept_shared = false;
std::atomic<int32_t> writers_waiting{0};

// Failure reports wait here until the reporting thread leaves the store, so that the message
// routine never runs under the store's lock.
std::mutex report_lock;
std::string report_text;
std::atomic<bool> report_pending{false};
bool write_failure_reported = false;
bool read_failure_reported = false;
// The last swap write failed: the pages that came in past the limit then stay (as they did before
// that write) rather than retrying the write at every unpin.
bool last_write_failed = false;

// The use list of pages in memory: circular, oldest after the sentinel, newest before it.
struct tuselist {
  tvbufferpagerecord head{};
  tuselist() { head.lru_prev = head.lru_next = &head; }
};
tuselist use_list;
// Pages in memory stamped 0, by handle and page: the first is the oldest of all.
std::set<std::pair<int32_t, int32_t>> oldest_pages;
// Free swap slots (1-based); the lowest is reused first.
std::set<int32_t> free_slots;
int64_t swap_file_bytes = 0;
int64_t slots_in_use = 0;

void list_unlink(tvbufferpagerecord* page) {
  if (page->lru_where == 1) {
    page->lru_prev->lru_next = page->lru_next;
    page->lru_next->lru_prev = page->lru_prev;
  } else if (page->lru_where == 2) {
    oldest_pages.erase({page->handle, page->page});
  }
  page->lru_where = 0;
  page->lru_prev = page->lru_next = nullptr;
}

// Whether a page listed with stamp a comes after one listed with stamp b: a later stamp (the clock
// wraps), or the same stamp and a later handle or page.
bool listed_after(int32_t a, const tvbufferpagerecord* pa, int32_t b, const tvbufferpagerecord* pb) {
  const int32_t later = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  if (later != 0) return later > 0;
  if (pa->handle != pb->handle) return pa->handle > pb->handle;
  return pa->page > pb->page;
}

// Links the page in after `before` in the use list.
void list_link_after(tvbufferpagerecord* before, tvbufferpagerecord* page) {
  page->lru_prev = before;
  page->lru_next = before->lru_next;
  before->lru_next->lru_prev = page;
  before->lru_next = page;
  page->lru_where = 1;
}

// The newest end of the list, unless a page listed later (a request that took its stamp after this
// one and was placed first) is there: then the place just before the first such page.
void list_insert(tvbufferpagerecord* page, int32_t stamp) {
  page->listed_stamp = stamp;
  tvbufferpagerecord* before = use_list.head.lru_prev;
  while (before != &use_list.head && listed_after(before->listed_stamp, before, stamp, page)) before = before->lru_prev;
  list_link_after(before, page);
}

// Puts a page in memory where its stamp says: among the oldest, or at its place in the list.
void list_place(tvbufferpagerecord* page) {
  const int32_t stamp = page->use_stamp.load(std::memory_order_relaxed);
  if (page->lru_where == 1 && stamp != 0 && page->listed_stamp == stamp) return;
  list_unlink(page);
  if (stamp == 0) {
    oldest_pages.insert({page->handle, page->page});
    page->lru_where = 2;
  } else {
    list_insert(page, stamp);
  }
}

void reset_use_list() {
  use_list.head.lru_prev = use_list.head.lru_next = &use_list.head;
  oldest_pages.clear();
}

// Page memory that pages gave back (page-out, a freed buffer), kept for the next page: a new page
// then costs a copy, not the system's faults on fresh memory, whichever thread's heap the memory
// came from. Pages in memory and spare ones together stay within the memory limit.
std::vector<uint8_t*> spare_pages;

// Out of heap: the run-time's error 203 ends the program (mem_alloc does that).
uint8_t* new_page_memory() {
  if (!spare_pages.empty()) {
    uint8_t* p = spare_pages.back();
    spare_pages.pop_back();
    return p;
  }
  return page_memory_take();
}

// Memory of a page that is still counted in vbuffer_memory_used: kept spare while that fits.
void release_page_memory(uint8_t*& memory) {
  if (!memory) return;
  if (int64_t(spare_pages.size()) * vbuffer_page_size + vbuffer_memory_used.load(std::memory_order_relaxed) <=
      vbuffer_memory_limit.load(std::memory_order_relaxed)) {
    spare_pages.push_back(memory);
    memory = nullptr;
  } else {
    page_memory_give(memory);
  }
}

void free_spare_pages() {
  for (uint8_t* p : spare_pages) page_memory_give(p);
  spare_pages.clear();
}

off_t slot_offset(int32_t slot) { return static_cast<off_t>(slot - 1) * vbuffer_page_size; }

void release_slot(int32_t slot) {
  if (slot < 1 || slot > static_cast<int32_t>(vbuffer_swap_slots.size())) return;
  tvbufferswaprecord& s = vbuffer_swap_slots[slot - 1];
  if (s.handle != 0 && s.page > 0) --slots_in_use;
  s.handle = 0;
  s.page = 0;
  free_slots.insert(slot);
}

// Writes the pattern over count bytes: count div size copies, a remainder left as it was.
void fill_with_pattern(const uint8_t* pattern, int32_t size, uint8_t* destination, int64_t count) {
  if (count <= 0) return;
  if (size != 1 && size != 2 && size != 4 && size != 8 && size != 16) return;
  // A pattern of one repeated byte (the usual white or clear page) is a plain fill.
  if (std::all_of(pattern + 1, pattern + size, [&](uint8_t b) { return b == pattern[0]; })) {
    std::memset(destination, pattern[0], static_cast<size_t>(count / size * size));
    return;
  }
  int64_t n = count / size * size;
  if (n == 0) return;
  std::memcpy(destination, pattern, static_cast<size_t>(size));
  int64_t filled = size;
  while (filled < n) {
    int64_t chunk = std::min(filled, n - filled);
    std::memcpy(destination + filled, destination, static_cast<size_t>(chunk));
    filled += chunk;
  }
}

// Fills the page with the pattern, marks it dirty and stamps it (vbuffer_fill_page).
void fill_page_record(tvbufferrecord* record, tvbufferpagerecord* page) {
  fill_with_pattern(record->fill_pattern, record->pattern_size, page->memory.load(std::memory_order_relaxed),
                    vbuffer_page_size);
  page->pending_lines[0].store(0, std::memory_order_release);
  page->pending_lines[1].store(0, std::memory_order_release);
  page->dirty.store(-1, std::memory_order_relaxed);
  vbuffer_lines_changed(page, 0);
  vbuffer_touch(page, vbuffer_take_stamp());
}

// Claims an unpinned page for page-out: its pin word turns negative, so no row call pins it until
// the page-out ends (end_claim). False when the page is pinned or already claimed.
bool claim_page(tvbufferpagerecord* page) {
  int32_t p = page->pins.load(std::memory_order_relaxed);
  while (p >= 0 && (p & vbuffer_pin_count) == 0)
    if (page->pins.compare_exchange_weak(p, INT32_MIN, std::memory_order_acquire, std::memory_order_relaxed))
      return true;
  return false;
}
// Back to unpinned, keeping the additions of pins tried meanwhile (each given back by its taker).
void end_claim(tvbufferpagerecord* page) { page->pins.fetch_sub(INT32_MIN, std::memory_order_release); }

// Page-ins since the store started (guarded by the page lock): a page pointer is valid until the
// next one (tvbufferpagerecord::pointer_mark), so until then its page leaves memory only to make room
// for a page-in, not for a call that gives back the last pin of a page that came in past the limit,
// nor for the idle page-out or a writer that completes a page of one block.
uint32_t page_ins = 0;
bool pointer_out(const tvbufferpagerecord* page) { return page->pointer_mark == page_ins + 1; }

// Memory for a page about to come in: first makes room while the limit would be passed, so a limit
// lowered at run time holds again from the next page-in on. A failed swap write ends the attempt
// (the limit is then passed until writes work); every page pinned ends it too, and the page then
// comes in past the limit (over), so that the last unpin of it sends a page out again.
bool swapout_oldest_locked(bool force, bool* no_victim = nullptr, bool for_page_in = false);
void make_room(bool* over) {
  *over = false;
  while (vbuffer_memory_used.load(std::memory_order_relaxed) + vbuffer_page_size >
         vbuffer_memory_limit.load(std::memory_order_relaxed))
    if (!swapout_oldest_locked(true, over, true)) break;
}
uint8_t* take_page_memory(bool* over) {
  make_room(over);
  return new_page_memory();
}

// Reads the page's swap slot into fresh memory, which it takes before any page goes out to make
// room: a read that fails has then sent no page out (a page pointer stays valid until a page comes
// in, and its page leaves memory only for one that does). Nil when the read failed, which is noted.
uint8_t* read_slot(int32_t slot) {
  uint8_t* memory = new_page_memory();
  if (vbuffer_swap_file >= 0 &&
      vbuffer_swap_pread(vbuffer_swap_file, memory, vbuffer_page_size, slot_offset(slot)) == vbuffer_page_size) {
    vbuffer_swap_reads.fetch_add(1, std::memory_order_relaxed);
    return memory;
  }
  release_page_memory(memory);
  vbuffer_note_failure(false);
  return nullptr;
}

// Hands the memory to the page as its content (every line pending or none), stamps it, counts it
// and only then lets row calls see it.
void attach_page(tvbufferpagerecord* page, uint8_t* memory, int32_t dirty, bool over, bool pending) {
  ++page_ins;
  const uint64_t lines = pending ? ~uint64_t{0} : 0;
  page->pending_lines[0].store(lines, std::memory_order_relaxed);
  page->pending_lines[1].store(lines, std::memory_order_relaxed);
  page->dirty.store(dirty, std::memory_order_relaxed);
  page->lines_checked.store(0, std::memory_order_relaxed);
  page->use_stamp.store(vbuffer_take_stamp(), std::memory_order_relaxed);
  if (over) page->pins.fetch_or(vbuffer_pin_over, std::memory_order_relaxed);
  vbuffer_memory_used.fetch_add(vbuffer_page_size, std::memory_order_relaxed);
  page->memory.store(memory, std::memory_order_release);
  list_place(page);
}

// The last step of a page-out: the memory goes (a row call that finds no memory then sees where the
// page went) and the claim ends.
void leave_memory(tvbufferpagerecord* page, uint8_t* memory) {
  page->memory.store(nullptr, std::memory_order_release);
  release_page_memory(memory);
  page->dirty.store(0, std::memory_order_relaxed);
  vbuffer_memory_used.fetch_sub(vbuffer_page_size, std::memory_order_relaxed);
  list_unlink(page);
  end_claim(page);
}

// A claimed page in memory whose bytes repeat the block found leaves memory as that block, without
// a write, unless the table of blocks is full; a slot of the swap file it had is free again.
bool leave_for_block(tvbufferpagerecord* page, uint8_t* memory, const uint8_t* found) {
  const uint8_t* block = vbuffer_keep_block(found);
  if (!block) return false;
  page->repeat_block.store(block, std::memory_order_release);
  const int32_t slot = page->swap_slot.load(std::memory_order_relaxed);
  if (slot > 0 && slot <= static_cast<int32_t>(vbuffer_swap_slots.size()) &&
      vbuffer_swap_slots[slot - 1].handle == page->handle && vbuffer_swap_slots[slot - 1].page == page->page)
    release_slot(slot);
  page->swap_slot.store(vbuffer_slot_repeating, std::memory_order_relaxed);
  leave_memory(page, memory);
  return true;
}

// The same, the page compared first.
bool leave_as_block(const tvbufferrecord* record, tvbufferpagerecord* page, uint8_t* memory) {
  alignas(64) uint8_t found[vbuffer_repeat_bytes];
  return vbuffer_page_repeats(record, page, memory, found) && leave_for_block(page, memory, found);
}

// Pages out a page claimed by claim_page (or one nobody else can reach: the lock held exclusive)
// and ends the claim.
bool page_out_claimed(tvbufferpagerecord* page) {
  uint8_t* memory = page->memory.load(std::memory_order_relaxed);
  if (!memory) {
    end_claim(page);
    return false;
  }
  const tvbufferrecord* record = vbuffer_record(page->handle);
  // A page that repeats a block needs no slot: it is kept as that block (and gives back a slot it had).
  if (record && page->dirty.load(std::memory_order_relaxed) && leave_as_block(record, page, memory)) return true;
  if (record) vbuffer_fill_pending(record, page);
  // A slot taken here belongs to the page only once the file holds it: a failed write gives it back.
  const bool new_slot = page->swap_slot.load(std::memory_order_relaxed) < 0;
  if (new_slot) {
    page->swap_slot.store(vbuffer_swap_slot(), std::memory_order_relaxed);
    page->dirty.store(-1, std::memory_order_relaxed);
  }
  const int32_t slot = page->swap_slot.load(std::memory_order_relaxed);
  if (page->dirty.load(std::memory_order_relaxed)) {
    off_t offset = slot_offset(slot);
    bool ok = vbuffer_swap_file >= 0 &&
              vbuffer_swap_pwrite(vbuffer_swap_file, memory, vbuffer_page_size, offset) == vbuffer_page_size;
    last_write_failed = !ok;
    if (!ok) {
      // The pixels stay in memory (still dirty); the page goes to the newest end so the next
      // page-out tries another one. The limit may be passed until writes work again.
      if (new_slot) {
        free_slots.insert(slot);
        page->swap_slot.store(-1, std::memory_order_relaxed);
      }
      vbuffer_note_failure(true);
      page->use_stamp.store(vbuffer_take_stamp(), std::memory_order_relaxed);
      list_place(page);
      end_claim(page);
      return false;
    }
    // Rewriting a slot inside the file works on a full disk too; only a write that grows the file
    // shows that the disk has room again, and only then is a new failure worth a new report.
    if (offset + vbuffer_page_size > swap_file_bytes) write_failure_reported = false;
    vbuffer_swap_writes.fetch_add(1, std::memory_order_relaxed);
    swap_file_bytes = std::max<int64_t>(swap_file_bytes, offset + vbuffer_page_size);
  }
  if (new_slot) {
    vbuffer_swap_slots[slot - 1] = {page->handle, page->page};
    ++slots_in_use;
  }
  leave_memory(page, memory);
  return true;
}

// The same choice by a scan (kept for the benchmark): the first page in memory with the smallest
// stamp over handles 1..4096 and pages 1..count, stopping at a stamp of 0.
tvbufferpagerecord* scan_for_victim(bool for_page_in) {
  tvbufferpagerecord* best = nullptr;
  int32_t best_stamp = 0;
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) {
    tvbufferrecord* r = vbuffer_table[h];
    if (!r || !r->page_table) continue;
    for (int32_t p = 0; p < r->page_count; ++p) {
      tvbufferpagerecord* page = &r->page_table[p];
      if (!page->memory.load(std::memory_order_relaxed) || (page->pins.load(std::memory_order_relaxed) & vbuffer_pin_count) > 0 ||
          (!for_page_in && pointer_out(page)))
        continue;
      const int32_t stamp = page->use_stamp.load(std::memory_order_relaxed);
      if (!best || stamp < best_stamp) {
        best = page;
        best_stamp = stamp;
        if (stamp == 0) return best;
      }
    }
  }
  return best;
}

// The victim, claimed: the first unpinned page among the oldest, else (with force) the first
// unpinned page of the list, after the pages stamped since they were placed have moved to their
// places (a page stamped since it was marked oldest leaves the oldest pages). Only a page-in takes a
// page a pointer is out into.
tvbufferpagerecord* choose_victim(bool force, bool for_page_in) {
  if (vbuffer_victim_by_scan) {
    tvbufferpagerecord* v = scan_for_victim(for_page_in);
    if (!v || (!force && v->use_stamp.load(std::memory_order_relaxed) != 0) || !claim_page(v)) return nullptr;
    return v;
  }
  for (auto it = oldest_pages.begin(); it != oldest_pages.end();) {
    tvbufferpagerecord* page = &vbuffer_table[it->first]->page_table[it->second - 1];
    const int32_t stamp = page->use_stamp.load(std::memory_order_relaxed);
    if (stamp != 0) {
      it = oldest_pages.erase(it);
      page->lru_where = 0;
      list_insert(page, stamp);
      continue;
    }
    if ((for_page_in || !pointer_out(page)) && claim_page(page)) return page;
    ++it;
  }
  if (!force) return nullptr;
  tvbufferpagerecord* before = &use_list.head;
  for (tvbufferpagerecord* page = before->lru_next; page != &use_list.head; page = before->lru_next) {
    if (page->use_stamp.load(std::memory_order_relaxed) != page->listed_stamp) {
      list_place(page);  // later in the list, or among the oldest: the search goes on after `before`
      continue;
    }
    if ((for_page_in || !pointer_out(page)) && claim_page(page)) return page;
    before = page;
  }
  return nullptr;
}

// False when no page went out; no_victim is then set when every page in memory was pinned (not for
// a failed swap write).
bool swapout_oldest_locked(bool force, bool* no_victim, bool for_page_in) {
  tvbufferpagerecord* victim = choose_victim(force, for_page_in);
  if (!victim) {
    if (no_victim) *no_victim = true;
    return false;
  }
  return page_out_claimed(victim);
}

// Frees every record and page (vbuffer_done, and vbuffer_init when the store was not ended).
void release_all() {
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) {
    tvbufferrecord* r = vbuffer_table[h];
    if (!r) continue;
    if (r->page_table) {
      for (int32_t p = 0; p < r->page_count; ++p) {
        uint8_t* memory = r->page_table[p].memory.load(std::memory_order_relaxed);
        page_memory_give(memory);
      }
      std::free(r->page_table);
    }
    std::free(r);
    vbuffer_table[h] = nullptr;
  }
  vbuffer_memory_used = 0;
  reset_use_list();
  free_spare_pages();
  vbuffer_free_blocks();
}

// The swap file's path for a fatal signal's handler, which may not touch the string, and the process
// that made the file: a forked child inherits both and must leave its parent's file alone.
char swap_name_for_signal[PATH_MAX];
std::atomic<pid_t> swap_owner{0};

void close_swap_file() {
  if (vbuffer_swap_file >= 0) {
    ::close(vbuffer_swap_file);
    vbuffer_swap_file = -1;
    if (swap_owner.exchange(0) == getpid() && !vbuffer_swap_name.empty()) ::unlink(vbuffer_swap_name.c_str());
  }
}

// Runs at process exit: a swap file that vbuffer_done did not delete is deleted here.
void remove_swap_at_exit() { close_swap_file(); }

}  // namespace

// ---- Lock ----

namespace {

// After the outermost hold of a thread: a swap failure noted meanwhile is reported now, outside
// the lock.
void deliver_report() {
  if (exclusive_depth != 0 || shared_depth != 0 || !report_pending.load(std::memory_order_acquire)) return;
  std::string text;
  {
    std::lock_guard<std::mutex> g(report_lock);
    if (!report_pending.exchange(false)) return;
    text.swap(report_text);
  }
  image_message(text);
}

}  // namespace

void vbuffer_lock() {
  if (exclusive_depth++ > 0) {
    // Only this thread's own hold can have taken pages since the outermost hold began.
    vbuffer_holds_release_all();
    return;
  }
  // A thread that holds the lock shared gives its hold up while it holds it exclusive (the lock
  // cannot be raised in place) and takes it back afterwards; so does it with a row lock, which
  // another shared holder may be waiting for.
  if (shared_depth > 0) vbuffer_row_lock_suspend();
  if (shared_depth > 0 || kept_shared) pthread_rwlock_unlock(&store_lock);
  kept_shared = false;
  writers_waiting.fetch_add(1, std::memory_order_relaxed);
  pthread_rwlock_wrlock(&store_lock);
  writers_waiting.fetch_sub(1, std::memory_order_relaxed);
  vbuffer_holds_release_all();
}

void vbuffer_unlock() {
  if (--exclusive_depth > 0) return;
  pthread_rwlock_unlock(&store_lock);
  if (shared_depth > 0) {
    pthread_rwlock_rdlock(&store_lock);
    kept_shared = hold_keeps_shared;
    vbuffer_row_lock_resume();
  }
  deliver_report();
}

bool vbuffer_suspend_exclusive() {
  if (exclusive_depth != 1 || shared_depth != 0) return false;
  exclusive_depth = 0;
  pthread_rwlock_unlock(&store_lock);
  return true;
}

void vbuffer_resume_exclusive() {
  vbuffer_hold_pause();
  writers_waiting.fetch_add(1, std::memory_order_relaxed);
  pthread_rwlock_wrlock(&store_lock);
  writers_waiting.fetch_sub(1, std::memory_order_relaxed);
  exclusive_depth = 1;
  vbuffer_holds_release_all();
}

void vbuffer_lock_shared() {
  if (shared_depth++ > 0 || exclusive_depth > 0) return;
  if (kept_shared) {
    if (hold_keeps_shared && writers_waiting.load(std::memory_order_relaxed) == 0) return;
    // A writer waits: the kept hold lets it in, and this call queues behind it.
    kept_shared = false;
    pthread_rwlock_unlock(&store_lock);
  }
  pthread_rwlock_rdlock(&store_lock);
  kept_shared = hold_keeps_shared;
}

void vbuffer_unlock_shared() {
  if (--shared_depth > 0 || exclusive_depth > 0) return;
  if (kept_shared && hold_keeps_shared) return;
  kept_shared = false;
  pthread_rwlock_unlock(&store_lock);
  deliver_report();
}

void vbuffer_hold_share(bool keep) {
  hold_keeps_shared = keep;
  if (!keep) vbuffer_hold_pause();
}

void vbuffer_hold_pause() {
  if (!kept_shared || shared_depth > 0 || exclusive_depth > 0) return;
  kept_shared = false;
  pthread_rwlock_unlock(&store_lock);
  deliver_report();
}

std::mutex vbuffer_pages_lock;

void vbuffer_note_failure(bool write) {
  bool& reported = write ? write_failure_reported : read_failure_reported;
  if (reported) return;
  reported = true;
  std::string text =
      write ? "Error writing to the swap file, the memory limit is exceeded (" + vbuffer_swap_name + ")."
            : "Error reading from the swap file (" + vbuffer_swap_name + ").";
  std::lock_guard<std::mutex> g(report_lock);
  if (!report_text.empty()) report_text += ";";
  report_text += text;
  report_pending.store(true, std::memory_order_release);
}

// ---- Shared internals ----

void vbuffer_touch(tvbufferpagerecord* page, int32_t stamp) {
  page->use_stamp.store(stamp, std::memory_order_relaxed);
  if (page->memory.load(std::memory_order_relaxed)) list_place(page);
}

bool vbuffer_fill_line(const tvbufferrecord* record, tvbufferpagerecord* page, int64_t line, bool overwritten) {
  std::atomic<uint8_t>& lock = page->fill_lock;
  for (int32_t spins = 0; lock.exchange(1, std::memory_order_acquire) != 0; ++spins)
    if (spins < 64)
      __builtin_ia32_pause();
    else
      sched_yield();  // the holder lost its processor: a busy machine
  bool last = false;
  if (vbuffer_line_pending(page, line)) {
    tpatternblock pattern;
    const uint8_t* block = overwritten ? nullptr : vbuffer_pending_block(record, page, pattern);
    if (block)
      vbuffer_line_from_block(page->memory.load(std::memory_order_relaxed) + line * vbuffer_page_width, block, line, 0,
                              vbuffer_page_width);
    const uint64_t bit = uint64_t{1} << (line & 63);
    const uint64_t left = page->pending_lines[line >> 6].fetch_and(~bit, std::memory_order_acq_rel) & ~bit;
    last = left == 0 && page->pending_lines[(line >> 6) ^ 1].load(std::memory_order_acquire) == 0;
  }
  lock.store(0, std::memory_order_release);
  return last;
}

void vbuffer_fill_pending(const tvbufferrecord* record, tvbufferpagerecord* page) {
  if (!page->memory.load(std::memory_order_relaxed) ||
      (page->pending_lines[0].load(std::memory_order_relaxed) | page->pending_lines[1].load(std::memory_order_relaxed)) == 0)
    return;
  for (int64_t line = 0; line < vbuffer_page_height; ++line)
    if (vbuffer_line_pending(page, line)) vbuffer_fill_line(record, page, line);
}

void vbuffer_pointer_given(tvbufferpagerecord* page) {
  page->pointer_mark = page_ins + 1;
  page->lines_checked.store(-1, std::memory_order_relaxed);
}

void vbuffer_settle_page(const tvbufferrecord* record, tvbufferpagerecord* page) {
  uint8_t* memory = nullptr;
  {
    std::lock_guard<std::mutex> g(vbuffer_pages_lock);
    memory = page->memory.load(std::memory_order_relaxed);
    // A pointer given out since the last page-in is still valid: the page stays.
    if (!memory || pointer_out(page) || !claim_page(page)) return;
  }
  // The claim keeps every other call off the page (vbuffer_make_resident_lines waits for it), so
  // the page is compared without the page lock, which the other threads' page-ins need meanwhile.
  alignas(64) uint8_t found[vbuffer_repeat_bytes];
  const bool repeats = vbuffer_page_repeats(record, page, memory, found);
  std::lock_guard<std::mutex> g(vbuffer_pages_lock);
  if (!repeats || !leave_for_block(page, memory, found)) end_claim(page);
}

namespace {

// After the last pin of a page that came in past the limit went: pages go out (this one, when it is
// the oldest) until the limit holds again or every page left is pinned.
void after_last_pin_over(tvbufferpagerecord* page) {
  while (!last_write_failed && vbuffer_memory_used.load(std::memory_order_relaxed) >
                                    vbuffer_memory_limit.load(std::memory_order_relaxed))
    if (!swapout_oldest_locked(true)) break;
  if (vbuffer_memory_used.load(std::memory_order_relaxed) <= vbuffer_memory_limit.load(std::memory_order_relaxed))
    page->pins.fetch_and(~vbuffer_pin_over, std::memory_order_relaxed);
}

bool last_pin_of_over(int32_t before) {
  return before >= 0 && (before & vbuffer_pin_over) && (before & vbuffer_pin_count) == 1;
}

}  // namespace

void vbuffer_unpin(tvbufferpagerecord* page) {
  if (!last_pin_of_over(page->pins.fetch_sub(1, std::memory_order_acq_rel))) return;
  std::lock_guard<std::mutex> g(vbuffer_pages_lock);
  after_last_pin_over(page);
}

void vbuffer_unpin_locked(tvbufferpagerecord* page) {
  if (last_pin_of_over(page->pins.fetch_sub(1, std::memory_order_acq_rel))) after_last_pin_over(page);
}

bool vbuffer_make_resident(tvbufferrecord* record, tvbufferpagerecord* page) {
  if (!vbuffer_make_resident_lines(record, page)) return false;
  vbuffer_fill_pending(record, page);
  return true;
}

bool vbuffer_make_resident_lines(tvbufferrecord*, tvbufferpagerecord* page) {
  // A page in memory that a writer's settle claimed is compared without the page lock: it is
  // waited for, the lock let go meanwhile (the settle needs it to end), and then gone or back.
  while (page->memory.load(std::memory_order_relaxed) && page->pins.load(std::memory_order_relaxed) < 0) {
    vbuffer_pages_lock.unlock();
    sched_yield();
    vbuffer_pages_lock.lock();
  }
  if (page->memory.load(std::memory_order_relaxed)) return true;
  bool over = false;
  const int32_t slot = page->swap_slot.load(std::memory_order_relaxed);
  if (slot != -1 && slot != vbuffer_slot_repeating) {
    uint8_t* memory = read_slot(slot);
    if (!memory) return false;
    read_failure_reported = false;
    make_room(&over);
    attach_page(page, memory, 0, over, false);
    return true;
  }
  // A never-written page and one that repeats a block: each line gets its bytes when first asked
  // for, and a line a writer covers whole never gets them.
  uint8_t* memory = take_page_memory(&over);
  attach_page(page, memory, -1, over, true);
  vbuffer_touch(page, vbuffer_take_stamp());
  return true;
}

// ---- Start and end ----

void vbuffer_defaults() { max_memory_use = 64; }

namespace {

// Page memory that goes back to the heap (pages are heap blocks where no slab can be mapped, see
// page_memory.h) stays there for the next page instead of returning to the system: a new page then
// costs a copy, not the system's faults on fresh memory (an undo step or a clone asks for a whole
// layer of pages at once). Such pages come from the heap rather than from mappings of their own,
// and the heap keeps up to the memory limit free before it shrinks.
void keep_page_memory_for_reuse() {
  mallopt(M_MMAP_THRESHOLD, 2 * vbuffer_page_size);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<int64_t>(vbuffer_memory_limit.load(), INT_MAX)));
}

}  // namespace

bool vbuffer_init() {
  tvbufferlock g;
  release_all();
  close_swap_file();
  remove_stale_temp_folders();

  static bool exit_handler = false;
  if (!exit_handler) {
    exit_handler = true;
    std::atexit(remove_swap_at_exit);
  }

  std::random_device device;
  std::mt19937 generator(device() ^
                         static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> number(0, 65535);
  const std::string& folder = private_temp_folder();
  for (int attempt = 0; attempt < 64; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "g32_%04X.swp", number(generator));
    std::string path;
    int fd = create_private_file(name, &path);
    vbuffer_swap_name = fd >= 0 ? path : (folder.empty() ? std::string(name) : folder + "/" + name);
    if (fd >= 0) {
      vbuffer_swap_file = fd;
      bool fits = path.size() < sizeof swap_name_for_signal;
      std::memcpy(swap_name_for_signal, fits ? path.c_str() : "", fits ? path.size() + 1 : 1);
      swap_owner = getpid();
      break;
    }
    if (folder.empty() || errno != EEXIST) break;
  }
  if (vbuffer_swap_file < 0) return false;

  vbuffer_swap_slots.clear();
  free_slots.clear();
  swap_file_bytes = 0;
  slots_in_use = 0;
  vbuffer_memory_used = 0;
  vbuffer_clock = 0;
  last_write_failed = false;
  vbuffer_memory_limit = int64_t(max_memory_use) * 1048576;
  keep_page_memory_for_reuse();
  vbuffer_swap_writes = 0;
  vbuffer_swap_reads = 0;
  write_failure_reported = false;
  read_failure_reported = false;
  return true;
}

void vbuffer_done() {
  tvbufferlock g;
  release_all();
  close_swap_file();
  vbuffer_swap_slots.clear();
  free_slots.clear();
  swap_file_bytes = 0;
  slots_in_use = 0;
}

void vbuffer_remove_swap_now() {
  if (swap_owner.load() == getpid()) ::unlink(swap_name_for_signal);
}

int64_t vbuffer_swap_size() {
  tvbufferpages g;
  return swap_file_bytes;
}

int64_t vbuffer_swap_used() {
  tvbufferpages g;
  return slots_in_use * vbuffer_page_size;
}

// ---- Buffers ----

tvbufferhandle vbuffer_next_handle() {
  for (int tries = 0; tries < vbuffer_handle_count; ++tries) {
    vbuffer_last_handle = vbuffer_last_handle >= vbuffer_handle_count ? 1 : vbuffer_last_handle + 1;
    if (!vbuffer_table[vbuffer_last_handle]) return vbuffer_last_handle;
  }
  return 0;
}

int32_t vbuffer_swap_slot() {
  if (!free_slots.empty()) {
    int32_t slot = *free_slots.begin();
    free_slots.erase(free_slots.begin());
    return slot;
  }
  vbuffer_swap_slots.push_back({0, 0});
  return static_cast<int32_t>(vbuffer_swap_slots.size());
}

bool vbuffer_alloc(tvbufferhandle& handle, int64_t total_size, int32_t row_width) {
  tvbufferlock g;
  handle = 0;
  if (total_size < 1 || row_width < 1) return false;
  // Rounded up without adding first, and the page count checked before it is multiplied out: a
  // total near the 64-bit limit would otherwise wrap into a small count with no page table.
  int64_t rows = total_size / row_width;
  int64_t page_rows = rows / vbuffer_page_height + (rows % vbuffer_page_height != 0);
  int64_t across = int64_t(row_width) / vbuffer_page_width + (row_width % vbuffer_page_width != 0);
  if (page_rows > INT32_MAX / across) return false;
  int64_t count = page_rows * across;
  tvbufferhandle h = vbuffer_next_handle();
  if (h == 0) return false;

  tvbufferpagerecord* table = nullptr;
  if (count > 0) {
    table =
        static_cast<tvbufferpagerecord*>(std::calloc(static_cast<size_t>(count), sizeof(tvbufferpagerecord)));
    if (!table) return false;  // an absurd size from a plug-in: refused rather than fatal
  }
  auto* record = static_cast<tvbufferrecord*>(std::calloc(1, sizeof(tvbufferrecord)));
  if (!record) run_error(run_error_out_of_memory);
  record->total_size = total_size;
  record->reference_count = 1;
  record->page_count = static_cast<int32_t>(count);
  record->page_rows = static_cast<int32_t>(page_rows);
  record->pages_across = static_cast<int32_t>(across);
  record->row_width = row_width;
  std::memset(record->fill_pattern, 255, sizeof record->fill_pattern);
  record->pattern_size = 4;
  record->page_table = table;
  int32_t stamp = vbuffer_take_stamp();
  for (int32_t p = 0; p < record->page_count; ++p) {
    tvbufferpagerecord& page = table[p];
    page.swap_slot = -1;
    page.use_stamp = stamp;
    page.handle = h;
    page.page = p + 1;
  }
  vbuffer_table[h] = record;
  handle = h;
  return true;
}

void vbuffer_free(tvbufferhandle& handle) {
  tvbufferlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return;
  if (--record->reference_count > 0) return;
  if (record->page_table) {
    for (int32_t p = 0; p < record->page_count; ++p) {
      tvbufferpagerecord& page = record->page_table[p];
      if (uint8_t* memory = page.memory.load(std::memory_order_relaxed)) {
        page.memory.store(nullptr, std::memory_order_relaxed);
        release_page_memory(memory);
        vbuffer_memory_used.fetch_sub(vbuffer_page_size, std::memory_order_relaxed);
        list_unlink(&page);
      }
      const int32_t slot = page.swap_slot.load(std::memory_order_relaxed);
      if (slot > 0 && slot <= static_cast<int32_t>(vbuffer_swap_slots.size()) && vbuffer_swap_slots[slot - 1].handle == handle)
        release_slot(slot);
    }
    std::free(record->page_table);
  }
  std::free(record);
  vbuffer_table[handle] = nullptr;
  handle = 0;
}

namespace {

// A page of the source handed to the same page of a fresh copy: the copy's page takes its memory
// (every line holding its bytes), its swap slot, its dirty mark and its stamp, and the source's
// page is left as a never-written one. No byte moves and the memory in use stays the same. The
// caller holds the lock exclusive and the page is not pinned.
void hand_page_over(const tvbufferrecord* source, tvbufferpagerecord* from, tvbufferpagerecord* to) {
  uint8_t* memory = from->memory.load(std::memory_order_relaxed);
  const int32_t slot = from->swap_slot.load(std::memory_order_relaxed);
  if (memory) vbuffer_fill_pending(source, from);
  const int32_t dirty = from->dirty.load(std::memory_order_relaxed);
  list_unlink(from);
  // The mark of a page that came in past the limit, and that of a pointer still valid, go with the
  // memory.
  const int32_t over = from->pins.load(std::memory_order_relaxed) & vbuffer_pin_over;
  from->pins.store(0, std::memory_order_relaxed);
  from->memory.store(nullptr, std::memory_order_relaxed);
  from->swap_slot.store(-1, std::memory_order_relaxed);
  from->dirty.store(0, std::memory_order_relaxed);
  from->pending_lines[0].store(0, std::memory_order_relaxed);
  from->pending_lines[1].store(0, std::memory_order_relaxed);
  // A slot the file holds for the page now holds the copy's page (vbuffer_free of either buffer
  // releases only the slots registered to it).
  if (slot > 0 && slot <= static_cast<int32_t>(vbuffer_swap_slots.size())) {
    tvbufferswaprecord& s = vbuffer_swap_slots[slot - 1];
    if (s.handle == from->handle && s.page == from->page) s = {to->handle, to->page};
  }
  to->swap_slot.store(slot, std::memory_order_relaxed);
  to->repeat_block.store(from->repeat_block.load(std::memory_order_relaxed), std::memory_order_relaxed);
  to->dirty.store(dirty, std::memory_order_relaxed);
  to->use_stamp.store(from->use_stamp.load(std::memory_order_relaxed), std::memory_order_relaxed);
  if (!memory) return;
  to->pins.store(over, std::memory_order_relaxed);
  to->pointer_mark = from->pointer_mark;
  to->lines_checked.store(from->lines_checked.load(std::memory_order_relaxed), std::memory_order_relaxed);
  to->pending_lines[0].store(0, std::memory_order_relaxed);
  to->pending_lines[1].store(0, std::memory_order_relaxed);
  to->memory.store(memory, std::memory_order_release);
  list_place(to);
}

// Whether page p (0-based) goes to the copy by hand-over: asked for and not pinned (a page that
// came in past the limit and stayed, its pointer still valid, is unpinned all the same).
bool handed_over(const std::vector<uint8_t>* given, int32_t p, const tvbufferpagerecord* page) {
  return given && size_t(p) < given->size() && (*given)[size_t(p)] != 0 &&
         (page->pins.load(std::memory_order_relaxed) & vbuffer_pin_count) == 0;
}

tvbufferhandle clone_pages(tvbufferhandle handle, const std::vector<uint8_t>* given) {
  tvbufferlock g;
  tvbufferrecord* source = vbuffer_record(handle);
  if (!source) return 0;
  tvbufferhandle copy = 0;
  if (!vbuffer_alloc(copy, source->total_size, source->row_width)) return 0;
  tvbufferrecord* target = vbuffer_table[copy];
  std::memcpy(target->fill_pattern, source->fill_pattern, sizeof target->fill_pattern);
  target->pattern_size = source->pattern_size;
  for (int32_t p = 0; p < source->page_count; ++p) {
    tvbufferpagerecord* from = &source->page_table[p];
    tvbufferpagerecord* to = &target->page_table[p];
    const int32_t from_slot = from->swap_slot.load(std::memory_order_relaxed);
    if (!from->memory.load(std::memory_order_relaxed) && from_slot == -1) continue;  // never written: reads alike in the copy
    if (!from->memory.load(std::memory_order_relaxed) && from_slot == vbuffer_slot_repeating) {
      // A repeated block: so is the copy's page, in no memory either.
      to->repeat_block.store(from->repeat_block.load(std::memory_order_relaxed), std::memory_order_relaxed);
      to->swap_slot.store(vbuffer_slot_repeating, std::memory_order_relaxed);
      continue;
    }
    if (handed_over(given, p, from)) continue;  // after every copy has been made
    vbuffer_fill_pending(source, from);
    vbuffer_pin_locked(from);  // the copy's page-in must not send the source page out
    bool over = false;
    uint8_t* memory = nullptr;
    if (const uint8_t* from_memory = from->memory.load(std::memory_order_relaxed)) {
      memory = take_page_memory(&over);
      std::memcpy(memory, from_memory, vbuffer_page_size);
    } else if ((memory = read_slot(from_slot))) {
      make_room(&over);
    }
    vbuffer_unpin_locked(from);
    if (!memory) {
      vbuffer_free(copy);
      return 0;
    }
    // Nobody holds the copy's pages: one past the limit sends another out at once.
    attach_page(to, memory, -1, false, false);
    if (over) swapout_oldest_locked(true);
  }
  // Only now, when nothing can fail any more: a failed copy must leave the source whole.
  for (int32_t p = 0; p < source->page_count; ++p)
    if (handed_over(given, p, &source->page_table[p])) hand_page_over(source, &source->page_table[p], &target->page_table[p]);
  return copy;
}

}  // namespace

tvbufferhandle vbuffer_clone(tvbufferhandle handle) { return clone_pages(handle, nullptr); }

tvbufferhandle vbuffer_clone_handing_over(tvbufferhandle handle, const std::vector<uint8_t>& given) {
  return clone_pages(handle, &given);
}

void vbuffer_mark_oldest(tvbufferhandle handle) {
  tvbufferpages g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !record->page_table) return;
  for (int32_t p = 0; p < record->page_count; ++p) vbuffer_touch(&record->page_table[p], 0);
}

bool vbuffer_swapout_oldest(bool force) {
  tvbufferpages g;
  return swapout_oldest_locked(force);
}

bool vbuffer_page_out(tvbufferhandle handle, int32_t page) {
  tvbufferpages g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !record->page_table || page < 1 || page > record->page_count) return false;
  tvbufferpagerecord* p = &record->page_table[page - 1];
  return claim_page(p) && page_out_claimed(p);
}

bool vbuffer_page_in(tvbufferhandle handle, int32_t page) {
  tvbufferpages g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !record->page_table || page < 1 || page > record->page_count) return false;
  return vbuffer_make_resident(record, &record->page_table[page - 1]);
}

void vbuffer_fill_pattern(tvbufferhandle handle, uint8_t* destination, int64_t count) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return;
  fill_with_pattern(record->fill_pattern, record->pattern_size, destination, count);
}

void vbuffer_fill_page(tvbufferhandle handle, int32_t page) {
  tvbufferpages g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !record->page_table || page < 1 || page > record->page_count) return;
  tvbufferpagerecord* p = &record->page_table[page - 1];
  if (p->memory.load(std::memory_order_relaxed)) fill_page_record(record, p);
}

void vbuffer_memory_held(int64_t& used, int64_t& pinned) {
  tvbufferpages g;
  used = vbuffer_memory_used.load(std::memory_order_relaxed);
  pinned = 0;
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) {
    const tvbufferrecord* r = vbuffer_table[h];
    if (!r || !r->page_table) continue;
    for (int32_t p = 0; p < r->page_count; ++p) {
      const tvbufferpagerecord& page = r->page_table[p];
      // A page that came in past the limit is held until the call that let go of it last has sent
      // a page out again; a page a pointer is out into, until the next page-in.
      const int32_t pins = page.pins.load(std::memory_order_relaxed);
      if ((pins > 0 || pointer_out(&page)) && page.memory.load(std::memory_order_relaxed)) pinned += vbuffer_page_size;
    }
  }
}
