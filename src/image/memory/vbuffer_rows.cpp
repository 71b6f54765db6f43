// Tiled pixel memory: byte ranges, rows, span procedures, the page pointer and the
// column family. A request is cut into pieces that never cross a page; each page is brought in or
// read as the fill pattern as the operation's kind requires, stamped (except by the column family)
// and marked dirty by writers. Every operation holds the store's lock shared for its whole run and
// the lock of its row while it copies. A piece of a page already in memory is pinned, copied and
// unpinned without the page lock, so workers copy rows side by side; the page lock is taken only
// to bring a page in (or to fill a line that still reads as the pattern before a write). Inside a
// band hold (vbuffer_hold.cpp) a plain copy's pages stay pinned for the thread's next calls.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_internal.h"
#include "image/memory/vbuffer_produce.h"

namespace {

// ---- Row locks ----

// A reader/writer lock of the rows that hash to it: the count of readers, or -1 for a writer.
// Threads that give up spinning sleep on the word until the holder lets go.
struct alignas(64) trowstripe {
  std::atomic<int32_t> state{0};
  std::atomic<int32_t> sleepers{0};
};
constexpr uint32_t row_stripe_count = 1024;
trowstripe row_stripes[row_stripe_count];

// The row lock the calling thread holds (nil: none), and whether it gave it up for an exclusive
// hold of the store's lock.
struct theldrow {
  trowstripe* stripe = nullptr;
  bool write = false;
  bool suspended = false;
};
thread_local theldrow held_row;

// Rows next to each other of one buffer get stripes next to each other, so workers that take
// rows in turn never share one.
trowstripe* stripe_of(const tvbufferrecord* record, int64_t y) {
  const uint64_t key = (reinterpret_cast<uintptr_t>(record) >> 4) * 0x9E3779B97F4A7C15ull;
  return &row_stripes[(static_cast<uint32_t>(key >> 40) + static_cast<uint32_t>(y)) & (row_stripe_count - 1)];
}

void stripe_lock(trowstripe* s, bool write) {
  for (int32_t spins = 0;; ++spins) {
    int32_t v = s->state.load(std::memory_order_relaxed);
    if (write ? v == 0 : v >= 0) {
      if (s->state.compare_exchange_weak(v, write ? -1 : v + 1, std::memory_order_acquire, std::memory_order_relaxed))
        return;
      continue;
    }
    if (spins < 100) {
      _mm_pause();
      continue;
    }
    s->sleepers.fetch_add(1, std::memory_order_seq_cst);
    v = s->state.load(std::memory_order_seq_cst);
    if (write ? v != 0 : v < 0) s->state.wait(v, std::memory_order_relaxed);
    s->sleepers.fetch_sub(1, std::memory_order_relaxed);
  }
}

void stripe_unlock(trowstripe* s, bool write) {
  if (write)
    s->state.store(0, std::memory_order_seq_cst);
  else
    s->state.fetch_sub(1, std::memory_order_seq_cst);
  if (s->sleepers.load(std::memory_order_seq_cst) > 0) s->state.notify_all();
}

}  // namespace

trowlock::trowlock(const tvbufferrecord* record, int64_t y, bool write) {
  if (held_row.stripe) return;  // a call made from a span procedure of a call that holds one
  trowstripe* s = stripe_of(record, y);
  stripe_lock(s, write);
  held_row = {s, write, false};
  stripe_ = s;
}

trowlock::~trowlock() {
  if (!stripe_) return;
  if (!held_row.suspended) stripe_unlock(static_cast<trowstripe*>(stripe_), held_row.write);
  held_row = {};
}

void vbuffer_row_lock_suspend() {
  if (!held_row.stripe || held_row.suspended) return;
  stripe_unlock(held_row.stripe, held_row.write);
  held_row.suspended = true;
}

void vbuffer_row_lock_resume() {
  if (!held_row.stripe || !held_row.suspended) return;
  stripe_lock(held_row.stripe, held_row.write);
  held_row.suspended = false;
}

namespace {

// How a row request uses the pages it passes: reads them, overwrites every byte of its pieces, or
// hands them to a procedure that may read what it changes.
enum class trowuse { read, overwrite, modify };

// Where a piece of a row is: the page's line (memory, and pinned, the page to unpin after the
// copy), or, for a reader of a line that reads as a block (a pending line), that block (nil for a
// never-written page whose pattern writes nothing, which reads as nothing).
struct tpiece {
  uint8_t* memory = nullptr;
  tvbufferpagerecord* pinned = nullptr;
  const uint8_t* block = nullptr;
  bool completed = false;  // the piece's line was the page's last pending one
};

// Prepares the piece of line `line` of a page for a request with the request's stamp. A writer's
// page is brought in and marked dirty; a line that still reads as its block gets it before a
// writer touches it, unless an overwrite covers the whole line. A page in memory whose line holds
// its bytes is pinned without the page lock. False when the page could not be read back.
bool prepare_piece(tvbufferrecord* record, tvbufferpagerecord* page, int64_t line, int64_t n, trowuse use,
                   int32_t stamp, tpatternblock& pattern, tpiece& p) {
  const bool write = use != trowuse::read;
  if (uint8_t* m = vbuffer_try_pin(page)) {
    const bool pending = vbuffer_line_pending(page, line);
    if (!pending || write) {
      // A writer's pending line gets its block under the page's own fill lock, not the page lock
      // that every thread's page-ins share: workers writing fresh rows of one buffer side by side
      // then never queue there.
      if (pending) p.completed = vbuffer_fill_line(record, page, line, use == trowuse::overwrite && n == vbuffer_page_width);
      p.memory = m + line * vbuffer_page_width;
      p.pinned = page;
      if (write && page->dirty.load(std::memory_order_relaxed) != -1) page->dirty.store(-1, std::memory_order_relaxed);
      page->use_stamp.store(stamp, std::memory_order_relaxed);
      return true;
    }
    p.block = vbuffer_pending_block(record, page, pattern);  // while the pin keeps the page's slot
    vbuffer_unpin(page);
    page->use_stamp.store(stamp, std::memory_order_relaxed);
    return true;
  }
  std::lock_guard<std::mutex> g(vbuffer_pages_lock);
  // A reader of a page that went out of memory as a block meanwhile, or of a never-written one,
  // reads it as it is.
  if (!write && (p.block = vbuffer_repeat_out(record, page, pattern))) {
    vbuffer_touch(page, stamp);
    return true;
  }
  if (write || page->memory.load(std::memory_order_relaxed) || page->swap_slot.load(std::memory_order_relaxed) != -1) {
    if (!vbuffer_make_resident_lines(record, page)) return false;
    const bool pending = vbuffer_line_pending(page, line);
    if (pending && write) p.completed = vbuffer_fill_line(record, page, line, use == trowuse::overwrite && n == vbuffer_page_width);
    if (write || !pending) {
      p.memory = page->memory.load(std::memory_order_relaxed) + line * vbuffer_page_width;
      p.pinned = page;
      vbuffer_pin_locked(page);
    } else {
      p.block = vbuffer_pending_block(record, page, pattern);
    }
    if (write) page->dirty.store(-1, std::memory_order_relaxed);
  }
  vbuffer_touch(page, stamp);
  return true;
}

// The piece of line `line` of a page the thread's hold keeps: as prepare_piece does with a page it
// could pin, without the pin, and without reading the page's pending lines and dirty mark once the
// hold knows them to stay as they are.
void held_piece(const tvbufferrecord* record, tvbufferheld& held, int64_t line, int64_t n, trowuse use,
                int32_t stamp, tpatternblock& pattern, tpiece& p) {
  tvbufferpagerecord* page = held.page;
  const bool write = use != trowuse::read;
  bool pending = false;
  if (!held.whole) {
    pending = vbuffer_line_pending(page, line);
    if (pending && write) vbuffer_fill_line(record, page, line, use == trowuse::overwrite && n == vbuffer_page_width);
    held.whole = (page->pending_lines[0].load(std::memory_order_acquire) |
                  page->pending_lines[1].load(std::memory_order_acquire)) == 0;
  }
  if (!pending || write)
    p.memory = held.memory + line * vbuffer_page_width;
  else
    p.block = vbuffer_pending_block(record, page, pattern);
  if (write && !held.dirty) {
    page->dirty.store(-1, std::memory_order_relaxed);
    held.dirty = true;
  }
  page->use_stamp.store(stamp, std::memory_order_relaxed);
}

// Whether a request's pages may stay pinned in the thread's hold: plain copies only, whose pieces
// run no procedure of the caller's (one that took the lock exclusive would give the hold's pins
// back while its piece is in use).
enum class trowkeep { per_call, hold };

// The caller's memory of a plain copy (a write's source, a read's destination), for the whole
// request: the walk copies straight between it and a block where a page line is not at hand.
struct tplain {
  const uint8_t* source = nullptr;
  uint8_t* destination = nullptr;
};

// A piece copied by the C library's copy: inlined, the compiler turns a copy it knows to be at most
// a page line long into a string move, several times slower on lines that are not in the cache.
// Ordinary stores even for whole page lines of a large band: streaming stores (SSE2 or AVX-512,
// with the sfence they would need before the unpin) skip the read of each line but send it past the
// last-level cache to memory; measured, whole-row copies took 1.5-2 times as long, renders 20-40%
// longer (with or without the next line's prefetch above) and the fill can 60% longer. Zeroing the
// lines first (clzero) was slower still, and pinning all of a row's pages before its copies, so
// that no locked instruction waits for stores between them, gained nothing.
__attribute__((noinline)) void copy_piece(uint8_t* to, const uint8_t* from, int64_t n) {
  std::memcpy(to, from, static_cast<size_t>(n));
}

// After a writer's piece of line `line` (memory: the line, width: the buffer's bytes in it; the
// writer still pins or holds the page), while the line is at hand: the page's lines_checked passes
// the line when it was the next one and the line repeats its first 64 bytes, and goes back to it
// when it had passed it and the line no longer does. last: the line is the last the page holds, or
// was its last pending one. True when the page may now be one block: last, and the line repeats.
bool line_written(tvbufferpagerecord* page, int64_t line, const uint8_t* memory, int64_t width, bool last) {
  int32_t checked = page->lines_checked.load(std::memory_order_relaxed);
  if (!last && checked < line) return false;
  const bool repeats =
      width <= vbuffer_repeat_width ||
      std::memcmp(memory, memory + vbuffer_repeat_width, static_cast<size_t>(width - vbuffer_repeat_width)) == 0;
  if (checked == line && repeats)
    page->lines_checked.compare_exchange_strong(checked, int32_t(line + 1), std::memory_order_relaxed);
  else if (checked > line && !repeats)
    vbuffer_lines_changed(page, line);
  return last && repeats;
}

// Walks a request of length bytes along row y from byte x, holding the row's lock, and calls
// piece(memory, at, n, exists) for every piece of n bytes, at bytes into the request, existing or
// not (memory is nil for a piece past the last page column and for a reader's piece of a page whose
// pattern writes nothing). A plain copy's pieces of a page out of memory (and a reader's of a line
// that reads as a block) go between the block and the caller's memory without piece. False for a
// row beyond the page rows or a page that could not be read back. The caller holds the store's lock
// shared.
template <class F>
bool along_row(tvbufferrecord* record, int64_t y, int64_t x, int64_t length, trowuse use, trowkeep keep, tplain plain,
               F&& piece) {
  if (y < 0 || y / vbuffer_page_height >= record->page_rows) return false;
  const int64_t line = y % vbuffer_page_height;
  const int64_t first_page = (y / vbuffer_page_height) * record->pages_across;
  int64_t column = x / vbuffer_page_width;
  int64_t inside = x % vbuffer_page_width;
  if (x < 0) length = 0;  // a negative x addresses no page column: nothing is done
  trowlock row(record, y, use != trowuse::read);
  const int32_t stamp = vbuffer_take_stamp();
  const bool write = use != trowuse::read;
  // A writer of the last line of a page in memory (the last that holds bytes of the buffer, a
  // partial last row included), or of the last line the page still lacked, asks the page to leave
  // memory when it turned out to repeat a block (a composite of an empty picture, written row by
  // row).
  const int64_t page_row = y / vbuffer_page_height;
  const int64_t rows = record->total_size / record->row_width, part = record->total_size % record->row_width;
  const auto last_line = [&](int64_t at_column) {
    return line == vbuffer_page_height - 1 || line == vbuffer_lines_held(rows, part, page_row, at_column) - 1;
  };
  // The buffer's bytes of the row in a page column (as vbuffer_line_bytes has them).
  const int64_t row_bytes = y < rows ? record->row_width : part;
  const auto line_width = [&](int64_t at_column) {
    return std::clamp<int64_t>(row_bytes - at_column * vbuffer_page_width, 0, vbuffer_page_width);
  };
  // A piece of a block's line (read from, or worked out on) and the same piece as the block has it.
  alignas(64) uint8_t block_line[vbuffer_page_width];
  alignas(64) uint8_t reference[vbuffer_page_width];
  tpatternblock pattern;
  for (int64_t at = 0; length > 0; ++column, inside = 0) {
    const int64_t n = std::min<int64_t>(vbuffer_page_width - inside, length), piece_at = at;
    length -= n;
    at += n;
    if (column >= record->pages_across) {
      piece(nullptr, piece_at, n, false);
      continue;
    }
    // A reader's piece of a line that reads as a block.
    const auto read_block = [&](const uint8_t* block) {
      if (plain.destination) {
        vbuffer_line_from_block(plain.destination + piece_at, block, line, inside, n);
        return;
      }
      vbuffer_line_from_block(block_line + inside, block, line, inside, n);
      piece(block_line + inside, piece_at, n, true);
    };
    tpiece p;
    tvbufferpagerecord* page = &record->page_table[first_page + column];
    tvbufferheld* held = keep == trowkeep::hold ? vbuffer_held(page) : nullptr;
    const uint8_t* block = held ? nullptr : vbuffer_repeat_out(record, page, pattern);
    if (held) {
      held_piece(record, *held, line, n, use, stamp, pattern, p);
    } else if (block && !write) {
      page->use_stamp.store(stamp, std::memory_order_relaxed);
      read_block(block);
      continue;
    } else if (block) {
      // The piece is worked out against the page's block first: one that leaves the line as it was
      // brings nothing in (a background written again, an empty composite rendered again). A
      // plain copy is compared as it is; a procedure works on a line of the block.
      vbuffer_line_from_block(reference + inside, block, line, inside, n);
      const uint8_t* bytes = plain.source ? plain.source + piece_at : block_line + inside;
      if (!plain.source) {
        std::memcpy(block_line + inside, reference + inside, static_cast<size_t>(n));
        piece(block_line + inside, piece_at, n, true);
      }
      if (std::memcmp(bytes, reference + inside, static_cast<size_t>(n)) == 0) {
        page->use_stamp.store(stamp, std::memory_order_relaxed);
        continue;
      }
      if (!prepare_piece(record, page, line, n, trowuse::overwrite, stamp, pattern, p)) return false;
      copy_piece(p.memory + inside, bytes, n);
      const bool settle = line_written(page, line, p.memory, line_width(column), last_line(column) || p.completed);
      vbuffer_unpin(p.pinned);
      if (settle) vbuffer_settle_page(record, page);
      continue;
    } else {
      if (!prepare_piece(record, page, line, n, use, stamp, pattern, p)) return false;
      // The page stays pinned, the hold's now, for the band's next rows.
      if (p.pinned && keep == trowkeep::hold && vbuffer_hold_keep(p.pinned, p.pinned->memory.load(std::memory_order_relaxed)))
        p.pinned = nullptr;
    }
    if (!p.memory && p.block) {
      read_block(p.block);
      continue;
    }
    piece(p.memory ? p.memory + inside : nullptr, piece_at, n, true);
    if (p.memory && line + 1 < vbuffer_page_height) {
      // The same bytes of the row below, the page's next line, are on their way by the time a walk
      // down the image comes to them; and the unpin below, a lock instruction that waits for this
      // piece's stores, no longer waits for lines still coming from memory.
      const uint8_t* next = p.memory + inside + vbuffer_page_width;
      for (int64_t k = 0; k < n; k += 64) {
        if (use == trowuse::read) __builtin_prefetch(next + k, 0);
        else __builtin_prefetch(next + k, 1);
      }
    }
    // A held page stays pinned: it cannot leave memory until the hold gives it back.
    const bool settle =
        write && line_written(page, line, p.memory, line_width(column), last_line(column) || p.completed) && p.pinned;
    if (p.pinned) vbuffer_unpin(p.pinned);
    if (settle) vbuffer_settle_page(record, page);
  }
  return true;
}

// Splits a linear offset into row and byte, truncating toward zero (div and mod).
inline void split_offset(const tvbufferrecord* record, int64_t offset, int64_t& y, int64_t& x) {
  y = offset / record->row_width;
  x = offset % record->row_width;
}

bool write_bytes(tvbufferrecord* record, int64_t y, int64_t x, const uint8_t* source, int64_t count) {
  return along_row(record, y, x, count, trowuse::overwrite, trowkeep::hold, tplain{source, nullptr},
                   [&](uint8_t* memory, int64_t at, int64_t n, bool exists) {
                     if (exists) copy_piece(memory, source + at, n);
                   });
}

bool read_bytes(tvbufferrecord* record, int64_t y, int64_t x, uint8_t* destination, int64_t count) {
  return along_row(record, y, x, count, trowuse::read, trowkeep::hold, tplain{nullptr, destination},
                   [&](uint8_t* memory, int64_t at, int64_t n, bool) {
                     if (memory) copy_piece(destination + at, memory, n);
                   });
}

// Handed to a conversion procedure, as it is, for a piece of a never-written page whose pattern
// writes nothing (a size other than 1, 2, 4, 8 or 16).
thread_local uint8_t pattern_piece[vbuffer_page_width];

uint8_t* page_pointer(tvbufferhandle handle, int64_t offset, int32_t* bytes_left, bool pin) {
  if (bytes_left) *bytes_left = 0;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return nullptr;
  int64_t y, x;
  split_offset(record, offset, y, x);
  if (y < 0 || y / vbuffer_page_height >= record->page_rows) return nullptr;
  if (x < 0 || x / vbuffer_page_width >= record->pages_across) return nullptr;
  int32_t stamp = vbuffer_take_stamp();
  tvbufferpagerecord* page =
      &record->page_table[(y / vbuffer_page_height) * record->pages_across + x / vbuffer_page_width];
  if (!vbuffer_make_resident(record, page)) return nullptr;
  vbuffer_touch(page, stamp);
  page->dirty.store(-1, std::memory_order_relaxed);
  vbuffer_pointer_given(page);
  if (pin) vbuffer_pin_locked(page);
  if (bytes_left) *bytes_left = static_cast<int32_t>(vbuffer_page_width - x % vbuffer_page_width);
  return page->memory.load(std::memory_order_relaxed) + (y % vbuffer_page_height) * vbuffer_page_width +
         x % vbuffer_page_width;
}

// The column family: count elements of E bytes down the column from the offset, one per row. Each
// page is brought in whole and pinned for its run of elements, each element copied under its row's
// lock.
template <int E>
bool column(bool write, tvbufferhandle handle, int64_t offset, uint8_t* memory, int32_t count) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return false;
  int64_t y, x;
  split_offset(record, offset, y, x);
  if (y < 0 || y / vbuffer_page_height >= record->page_rows) return false;
  if (count <= 0 || x < 0) return true;
  int64_t column_index = x / vbuffer_page_width;
  int64_t inside = x % vbuffer_page_width;
  if (column_index >= record->pages_across) return true;
  if (inside + E > vbuffer_page_width) {
    // An element that straddles two page columns (possible only with an odd row width): moved
    // as a short row piece, which takes a stamp.
    for (int32_t i = 0; i < count; ++i, ++y) {
      if (y / vbuffer_page_height >= record->page_rows) break;
      bool ok = write ? write_bytes(record, y, x, memory + int64_t(i) * E, E)
                      : read_bytes(record, y, x, memory + int64_t(i) * E, E);
      if (!ok) return false;
    }
    return true;
  }
  int64_t page_row = y / vbuffer_page_height;
  int64_t line = y % vbuffer_page_height;
  for (int32_t i = 0; i < count && page_row < record->page_rows; ++page_row, line = 0) {
    tvbufferpagerecord* page = &record->page_table[page_row * record->pages_across + column_index];
    uint8_t* base;
    {
      std::lock_guard<std::mutex> pages(vbuffer_pages_lock);
      if (!vbuffer_make_resident(record, page)) return false;
      if (write) page->dirty.store(-1, std::memory_order_relaxed);
      vbuffer_pin_locked(page);
      base = page->memory.load(std::memory_order_relaxed) + inside;
    }
    const int64_t first_line = line;
    for (; i < count && line < vbuffer_page_height; ++i, ++line) {
      trowlock row(record, page_row * vbuffer_page_height + line, write);
      uint8_t* p = base + line * vbuffer_page_width;
      if (write)
        std::memcpy(p, memory + int64_t(i) * E, E);
      else
        std::memcpy(memory + int64_t(i) * E, p, E);
    }
    // Its elements are nobody's to check: lowered once they are written, while the pin keeps the
    // page from a writer's settle, so no line counts as checked past them.
    if (write) vbuffer_lines_changed(page, first_line);
    vbuffer_unpin(page);
  }
  return true;
}

}  // namespace

bool vbuffer_write(const void* source, int64_t count, tvbufferhandle handle, int64_t offset) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return false;
  int64_t y, x;
  split_offset(record, offset, y, x);
  return write_bytes(record, y, x, static_cast<const uint8_t*>(source), count);
}

bool vbuffer_read(tvbufferhandle handle, int64_t offset, void* destination, int64_t count) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return false;
  int64_t y, x;
  split_offset(record, offset, y, x);
  return read_bytes(record, y, x, static_cast<uint8_t*>(destination), count);
}

bool vbuffer_write_row(int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle, const void* source) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return false;
  return write_bytes(record, y, x1, static_cast<const uint8_t*>(source), int64_t(x2) - x1 + 1);
}

bool vbuffer_read_row(int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle, void* destination) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return false;
  return read_bytes(record, y, x1, static_cast<uint8_t*>(destination), int64_t(x2) - x1 + 1);
}

namespace {

// The procedure over each piece of the row in the pages, as the use says (a modifier reads what it
// changes; a producer writes every byte of its pieces).
bool span_row(trowuse use, intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
              const void* buffer, tvbufferspanproc procedure, intptr_t extra) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !procedure) return false;
  const uint8_t* source = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  return along_row(record, y, x1, int64_t(x2) - x1 + 1, use, trowkeep::per_call, tplain{},
                   [&](uint8_t* memory, int64_t, int64_t n, bool exists) {
                     if (exists) procedure(argument, &done, static_cast<int32_t>(n), extra, source + done, memory);
                   });
}

}  // namespace

bool vbuffer_modify_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                        const void* buffer, tvbufferspanproc procedure, intptr_t extra) {
  return span_row(trowuse::modify, argument, x1, y, x2, handle, buffer, procedure, extra);
}

bool vbuffer_produce_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                         const void* buffer, tvbufferspanproc procedure, intptr_t extra) {
  return span_row(trowuse::overwrite, argument, x1, y, x2, handle, buffer, procedure, extra);
}

bool vbuffer_convert_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                         void* destination, tvbufferspanproc procedure, intptr_t extra) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !procedure) return false;
  uint8_t* target = static_cast<uint8_t*>(destination);
  int32_t done = 0;
  return along_row(record, y, x1, int64_t(x2) - x1 + 1, trowuse::read, trowkeep::per_call, tplain{},
                   [&](uint8_t* memory, int64_t, int64_t n, bool exists) {
                     if (exists) procedure(argument, &done, static_cast<int32_t>(n), extra, memory ? memory : pattern_piece, target + done);
                   });
}

uint8_t* vbuffer_pointer(tvbufferhandle handle, int64_t offset, int32_t* bytes_left) {
  tvbufferpages g;
  return page_pointer(handle, offset, bytes_left, false);
}

uint8_t* vbuffer_pin_pointer(tvbufferhandle handle, int64_t offset, int32_t* bytes_left) {
  tvbufferpages g;
  return page_pointer(handle, offset, bytes_left, true);
}

void vbuffer_unpin_pointer(tvbufferhandle handle, int64_t offset) {
  tvbufferpages g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record) return;
  int64_t y, x;
  split_offset(record, offset, y, x);
  if (y < 0 || y / vbuffer_page_height >= record->page_rows) return;
  if (x < 0 || x / vbuffer_page_width >= record->pages_across) return;
  tvbufferpagerecord* page =
      &record->page_table[(y / vbuffer_page_height) * record->pages_across + x / vbuffer_page_width];
  const int32_t pins = page->pins.load(std::memory_order_relaxed);
  if (pins >= 0 && (pins & vbuffer_pin_count) > 0) vbuffer_unpin_locked(page);
}

bool vbuffer_write_column8(const void* s, int32_t n, tvbufferhandle h, int64_t o) {
  return column<1>(true, h, o, static_cast<uint8_t*>(const_cast<void*>(s)), n);
}
bool vbuffer_write_column16(const void* s, int32_t n, tvbufferhandle h, int64_t o) {
  return column<2>(true, h, o, static_cast<uint8_t*>(const_cast<void*>(s)), n);
}
bool vbuffer_write_column32(const void* s, int32_t n, tvbufferhandle h, int64_t o) {
  return column<4>(true, h, o, static_cast<uint8_t*>(const_cast<void*>(s)), n);
}
bool vbuffer_write_column64(const void* s, int32_t n, tvbufferhandle h, int64_t o) {
  return column<8>(true, h, o, static_cast<uint8_t*>(const_cast<void*>(s)), n);
}
bool vbuffer_write_column128(const void* s, int32_t n, tvbufferhandle h, int64_t o) {
  return column<16>(true, h, o, static_cast<uint8_t*>(const_cast<void*>(s)), n);
}
bool vbuffer_read_column8(tvbufferhandle h, int64_t o, void* d, int32_t n) {
  return column<1>(false, h, o, static_cast<uint8_t*>(d), n);
}
bool vbuffer_read_column16(tvbufferhandle h, int64_t o, void* d, int32_t n) {
  return column<2>(false, h, o, static_cast<uint8_t*>(d), n);
}
bool vbuffer_read_column32(tvbufferhandle h, int64_t o, void* d, int32_t n) {
  return column<4>(false, h, o, static_cast<uint8_t*>(d), n);
}
bool vbuffer_read_column64(tvbufferhandle h, int64_t o, void* d, int32_t n) {
  return column<8>(false, h, o, static_cast<uint8_t*>(d), n);
}
bool vbuffer_read_column128(tvbufferhandle h, int64_t o, void* d, int32_t n) {
  return column<16>(false, h, o, static_cast<uint8_t*>(d), n);
}
