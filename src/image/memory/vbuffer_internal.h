// What the two files of the tiled memory unit share; not for other units.
// Every routine here expects the caller to hold the store's lock exclusive, or shared together with
// the page lock, unless it says otherwise.
#pragma once
#include <algorithm>
#include <mutex>

#include "image/memory/vbuffer.h"

// Guards the page records' lists and slots, the use list and the swap slots among threads that
// hold the store's lock shared; taken for a page-in, a page-out or an allocation, never while the
// bytes of a page in memory are copied, and never while the store's lock is taken.
extern std::mutex vbuffer_pages_lock;
struct tvbufferpages {
  tvbuffersharedlock shared;
  std::lock_guard<std::mutex> pages{vbuffer_pages_lock};
};

// The parts of a page's pin word (tvbufferpagerecord::pins).
constexpr int32_t vbuffer_pin_count = (1 << 30) - 1;
constexpr int32_t vbuffer_pin_over = 1 << 30;

// The record of a handle, or nil for a handle outside 1..4096 or a free one.
inline tvbufferrecord* vbuffer_record(tvbufferhandle handle) {
  if (handle < 1 || handle > vbuffer_handle_count) return nullptr;
  return vbuffer_table[handle];
}

// Takes the clock's value and advances the clock by one (any thread, no lock); inside a band hold,
// the next stamp of the thread's batch (vbuffer_hold.cpp).
int32_t vbuffer_take_stamp();
// Writes the stamp into the page and, when it is in memory, moves it to its place in the use list
// (or among the oldest pages for a stamp of 0).
void vbuffer_touch(tvbufferpagerecord* page, int32_t stamp);
// Brings the page of the record in when it is not in memory, every line holding its bytes. False
// when it could not be read back.
bool vbuffer_make_resident(tvbufferrecord* record, tvbufferpagerecord* page);
// The same for the row routines: a never-written page, or one that repeats a block, comes in with
// every line pending (still to be filled with the pattern or the block), and lines already pending
// stay so. A page read from the swap file takes its memory before any page goes out to make room,
// so a failed read sends no page out.
bool vbuffer_make_resident_lines(tvbufferrecord* record, tvbufferpagerecord* page);
// Whether line (0..127) of a page in memory is pending; filling one pending line or all of them.
inline bool vbuffer_line_pending(const tvbufferpagerecord* page, int64_t line) {
  return (page->pending_lines[line >> 6].load(std::memory_order_acquire) >> (line & 63)) & 1;
}
// A line still pending gets its block's line (vbuffer_pending_block; for a writer about to cover it
// whole it only stops being pending); a line that holds its bytes is left alone. Any thread
// holding a pin on the page or the page lock may call it: the page's fill lock keeps the two from
// crossing.
// True when the line was the page's last pending one (every line of the page has then been
// written or filled once).
bool vbuffer_fill_line(const tvbufferrecord* record, tvbufferpagerecord* page, int64_t line,
                       bool overwritten = false);
void vbuffer_fill_pending(const tvbufferrecord* record, tvbufferpagerecord* page);
// Records that a swap write or read failed (reported once, after the lock is released).
void vbuffer_note_failure(bool write);

// ---- Pages that repeat a block (any thread holding the store's lock shared) ----

constexpr int32_t vbuffer_repeat_bytes = vbuffer_repeat_width * vbuffer_repeat_height;
// The buffer's fill pattern made into a block (each line the pattern repeated from its start, as a
// never-written page reads), made once for a request when it first needs it.
struct tpatternblock {
  alignas(64) uint8_t bytes[vbuffer_repeat_bytes];
  bool made = false;
};
// The block a page out of memory reads as: the page's own block for a page whose slot is
// vbuffer_slot_repeating, the fill pattern's for a never-written page (nil when the pattern's size
// is not 1, 2, 4, 8 or 16: such a page reads as nothing); nil for a page in memory or in the swap
// file. The caller holds the lock of a row of the page: that row's bytes stay as the block says
// while the call runs, whatever other threads do to the rest of it.
const uint8_t* vbuffer_repeat_out(const tvbufferrecord* record, const tvbufferpagerecord* page, tpatternblock& pattern);
// The block the pending lines of a page in memory read as: the block it came in from (slot
// vbuffer_slot_repeating), else the fill pattern's; nil as above. The caller holds a pin on the
// page or the page lock.
const uint8_t* vbuffer_pending_block(const tvbufferrecord* record, const tvbufferpagerecord* page,
                                     tpatternblock& pattern);
// The store's copy of a block (vbuffer_repeat_bytes), kept for its life; nil when it keeps the most
// it may (4096). The caller holds the page lock. vbuffer_free_blocks frees them all (the store's end).
const uint8_t* vbuffer_keep_block(const uint8_t* block);
void vbuffer_free_blocks();
// Whether the buffer's bytes of a page in memory repeat a block (each line repeats its first 64
// bytes, which are line l % 16's), those first bytes copied into block (vbuffer_repeat_bytes). A
// pending line reads as its block's line, which repeats by itself; lines below the page's
// lines_checked have only their first bytes compared. The bytes of a partial last row count as far
// as the total size reaches; bytes past the buffer's row width and its total size, which hold none
// of its pixels, do not. The caller has claimed the page (or holds the lock exclusive).
bool vbuffer_page_repeats(const tvbufferrecord* record, const tvbufferpagerecord* page, const uint8_t* memory,
                          uint8_t* block);
// Bytes [from, from + n) of line `line` of a page that repeats the block, written to destination.
void vbuffer_line_from_block(uint8_t* destination, const uint8_t* block, int64_t line, int64_t from, int64_t n);
// Lines of page (page_row, column) of a buffer of `rows` whole rows and `part` bytes more that hold
// bytes of the buffer: its rows there (the last page row may hold fewer) and, when the total size
// is not a whole number of rows, the last, partial row where it reaches the page column. What a
// page that repeats a block must keep.
inline int64_t vbuffer_lines_held(int64_t rows, int64_t part, int64_t page_row, int64_t column) {
  return std::min<int64_t>(vbuffer_page_height,
                           rows + (part > column * vbuffer_page_width) - page_row * vbuffer_page_height);
}
int64_t vbuffer_page_lines(const tvbufferrecord* record, const tvbufferpagerecord* page);
// Bytes of the buffer in line `line` (below vbuffer_page_lines) of the page: the page column's
// share of the row width (the last page column holds fewer), fewer still in a partial last row.
int64_t vbuffer_line_bytes(const tvbufferrecord* record, const tvbufferpagerecord* page, int64_t line);
// Lowers the page's lines_checked to line (a writer that checks nothing changed it), so the lines
// from it on are compared in full again. The caller pins the page or holds the page lock.
inline void vbuffer_lines_changed(tvbufferpagerecord* page, int64_t line) {
  int32_t checked = page->lines_checked.load(std::memory_order_relaxed);
  while (checked > line &&
         !page->lines_checked.compare_exchange_weak(checked, int32_t(line), std::memory_order_relaxed)) {
  }
}
// Called by a writer that has just written the last line of a page and given its pin back: when no
// call pins the page, no pointer into it is out (vbuffer_pointer_given) and its bytes repeat a
// block, it leaves memory without a write. Takes the page lock to claim the page and to let it go,
// and compares it in between without it.
void vbuffer_settle_page(const tvbufferrecord* record, tvbufferpagerecord* page);
// Records that a pointer into the page, which is in memory, goes out: it is valid until the next
// page-in, so until then the page leaves memory only to make room for a page-in; and none of its
// lines counts as checked while it stays in memory. The caller holds the page lock.
void vbuffer_pointer_given(tvbufferpagerecord* page);

// ---- Pins (any thread holding the store's lock shared) ----

// Gives a pin back. The last pin of a page that came in past the memory limit sends the least
// recently used unpinned page out (under the page lock), so memory returns to the limit as soon as
// the calls that held it are done.
void vbuffer_unpin(tvbufferpagerecord* page);
// Pins the page when it is in memory and returns its memory; nil (and no pin) when it is not in
// memory or is being paged out. Takes no lock: one atomic addition, given back at once when the
// page turned out to be claimed by a page-out (whose end keeps such passing additions).
inline uint8_t* vbuffer_try_pin(tvbufferpagerecord* page) {
  if (page->pins.fetch_add(1, std::memory_order_acquire) < 0) {
    page->pins.fetch_sub(1, std::memory_order_relaxed);
    return nullptr;
  }
  if (uint8_t* memory = page->memory.load(std::memory_order_acquire)) return memory;
  vbuffer_unpin(page);
  return nullptr;
}
// Pins a page under the page lock (in memory or not).
inline void vbuffer_pin_locked(tvbufferpagerecord* page) { page->pins.fetch_add(1, std::memory_order_relaxed); }
// vbuffer_unpin with the page lock held.
void vbuffer_unpin_locked(tvbufferpagerecord* page);

// ---- Row locks (any thread holding the store's lock shared) ----

// While a call reads or writes row y of a buffer it holds that row's lock, shared for a reader and
// exclusive for a writer, so a row is whole against other calls on it. Row locks are shared by
// rows of equal (record, y) hash. A thread holds at most one: calls made while it holds one (from a
// span procedure) take none. A thread that takes the store's lock exclusive gives its row lock up
// meanwhile and takes it back afterwards, so a thread waiting for a row never blocks the store.
class trowlock {
 public:
  trowlock(const tvbufferrecord* record, int64_t y, bool write);
  ~trowlock();
  trowlock(const trowlock&) = delete;
  trowlock& operator=(const trowlock&) = delete;

 private:
  void* stripe_ = nullptr;
};
// Called by vbuffer_lock / vbuffer_unlock of a thread that holds the store's lock shared.
void vbuffer_row_lock_suspend();
void vbuffer_row_lock_resume();

// ---- Band holds (vbuffer_hold.cpp) ----

// A page a thread's hold keeps pinned, with what stays true of it while it is pinned: a page in
// memory gets no new pending line and stays dirty once marked so until it goes out.
struct tvbufferheld {
  tvbufferpagerecord* page;
  uint8_t* memory;
  uint32_t used;  // the hold's tick at the page's last call: the lowest goes back first
  bool whole;     // no line of the page is pending any more
  bool dirty;     // the page is marked dirty
};
// The calling thread's hold of a page; nil when its hold keeps none of it.
tvbufferheld* vbuffer_held(const tvbufferpagerecord* page);
// Hands the caller's pin of a page in memory (its memory given) to the calling thread's hold:
// false when the thread holds nothing or its hold has no room, and the caller keeps the pin then.
bool vbuffer_hold_keep(tvbufferpagerecord* page, uint8_t* memory);
// Gives back the pages every thread's hold keeps; called by a thread that has just taken the store's
// lock exclusive, so no thread is inside a call that uses them.
void vbuffer_holds_release_all();
// Whether the calling thread keeps the store's lock shared between its calls (a hold begins and
// ends; vbuffer.cpp).
void vbuffer_hold_share(bool keep);
