// Tiled pixel memory: byte ranges, rows, span procedures, the page pointer and the
// column family. A request is cut into pieces that never cross a page; each page is brought in or
// read as the fill pattern as the operation's kind requires, stamped (except by the column family)
// and marked dirty by writers. Every operation holds the store's lock shared for its whole run and
// the page lock while it looks at pages; row copies run outside the page lock.
#include <algorithm>
#include <cstring>

#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_internal.h"

namespace {

// How a row request uses the pages it passes: reads them, overwrites every byte of its pieces, or
// hands them to a procedure that may read what it changes.
enum class trowuse { read, overwrite, modify };

// A piece of a row request as the page lock sees it: the page's bytes (nil for a never-written
// page or line, and past the last page column), its length, whether its page column exists, and
// the page pinned while the piece is copied.
struct tpiece {
  uint8_t* memory;
  int64_t length;
  bool exists;
  tvbufferpagerecord* pinned;
};
// Pieces prepared under one hold of the page lock: a row of 32 KB.
constexpr int32_t pieces_per_batch = 16;

// Walks a request of length bytes along row y from byte x. For every piece whose page column
// exists, a writer's page is brought in (and marked dirty) and a reader's page is brought in only
// when it was ever written (nil is passed for a never-written page or line); piece(memory, length,
// exists) is called for every piece, existing or not, so byte-range callers can advance their
// position. A page line that still reads as the fill pattern gets it before a writer touches it,
// unless an overwrite covers the whole line. False for a row beyond the page rows or a page that
// could not be read back. The caller holds the store's lock shared; the pages are prepared under
// the page lock a batch at a time, and the pieces run outside it with their pages pinned, so
// threads copy rows side by side.
template <class F>
bool along_row(tvbufferrecord* record, int64_t y, int64_t x, int64_t length, trowuse use, F&& piece) {
  if (y < 0 || y / vbuffer_page_height >= record->page_rows) return false;
  const bool write = use != trowuse::read;
  const int64_t line = y % vbuffer_page_height;
  const int64_t first_page = (y / vbuffer_page_height) * record->pages_across;
  int64_t column = x / vbuffer_page_width;
  int64_t inside = x % vbuffer_page_width;
  if (x < 0) length = 0;  // a negative x addresses no page column: nothing is done
  int32_t stamp = 0;
  bool stamped = false;
  for (;;) {
    tpiece batch[pieces_per_batch];
    int32_t count = 0;
    bool ok = true;
    {
      std::lock_guard<std::mutex> g(vbuffer_pages_lock);
      if (!stamped) {
        stamp = vbuffer_take_stamp();
        stamped = true;
      }
      for (; length > 0 && count < pieces_per_batch; ++column, inside = 0) {
        const int64_t n = std::min<int64_t>(vbuffer_page_width - inside, length);
        tpiece& p = batch[count];
        p = {nullptr, n, column < record->pages_across, nullptr};
        if (p.exists) {
          tvbufferpagerecord* page = &record->page_table[first_page + column];
          if (write || page->memory || page->swap_slot != -1) {
            // A page-in at the memory limit would have to send a page out, and the pages of this
            // batch are pinned: the batch ends first, so a request wider than the limit still
            // keeps to it.
            if (count > 0 && !page->memory &&
                vbuffer_memory_used.load(std::memory_order_relaxed) + vbuffer_page_size >
                    vbuffer_memory_limit.load(std::memory_order_relaxed))
              break;
            if (!vbuffer_make_resident_lines(record, page)) {
              ok = false;
              break;
            }
            const bool pending = vbuffer_line_pending(page, line);
            if (pending && use == trowuse::overwrite && n == vbuffer_page_width)
              page->pending_lines[line >> 6] &= ~(uint64_t{1} << (line & 63));
            else if (pending && write)
              vbuffer_fill_line(record, page, line);
            // A reader of a pending line gets nil: the line reads as the pattern.
            if (write || !pending) {
              p.memory = page->memory + line * vbuffer_page_width + inside;
              p.pinned = page;
              ++page->pins;
            }
            if (write) page->dirty = -1;
          }
          vbuffer_touch(page, stamp);
        }
        ++count;
        length -= n;
      }
    }
    for (int32_t i = 0; i < count; ++i) piece(batch[i].memory, batch[i].length, batch[i].exists);
    if (count > 0) {
      std::lock_guard<std::mutex> g(vbuffer_pages_lock);
      for (int32_t i = 0; i < count; ++i)
        if (batch[i].pinned) --batch[i].pinned->pins;
    }
    if (!ok) return false;
    if (length <= 0) return true;
  }
}

// A piece copied by the C library's copy: inlined, the compiler turns a copy it knows to be at most
// a page line long into a string move, several times slower on lines that are not in the cache.
__attribute__((noinline)) void copy_piece(uint8_t* to, const uint8_t* from, int64_t n) {
  std::memcpy(to, from, static_cast<size_t>(n));
}

// Splits a linear offset into row and byte, truncating toward zero (div and mod).
inline void split_offset(const tvbufferrecord* record, int64_t offset, int64_t& y, int64_t& x) {
  y = offset / record->row_width;
  x = offset % record->row_width;
}

bool write_bytes(tvbufferrecord* record, int64_t y, int64_t x, const uint8_t* source, int64_t count) {
  return along_row(record, y, x, count, trowuse::overwrite, [&](uint8_t* memory, int64_t n, bool exists) {
    if (exists) copy_piece(memory, source, n);
    source += n;
  });
}

bool read_bytes(tvbufferrecord* record, int64_t y, int64_t x, uint8_t* destination, int64_t count) {
  return along_row(record, y, x, count, trowuse::read, [&](uint8_t* memory, int64_t n, bool exists) {
    if (exists) {
      if (memory)
        copy_piece(destination, memory, n);
      else
        vbuffer_fill_from_record(record, destination, n);
    }
    destination += n;
  });
}

// A piece of fill pattern handed to a conversion procedure in place of a never-written page.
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
  page->dirty = -1;
  if (pin) ++page->pins;
  if (bytes_left) *bytes_left = static_cast<int32_t>(vbuffer_page_width - x % vbuffer_page_width);
  return page->memory + (y % vbuffer_page_height) * vbuffer_page_width + x % vbuffer_page_width;
}

// The column family: count elements of E bytes down the column from the offset, one per row.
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
  std::lock_guard<std::mutex> pages(vbuffer_pages_lock);
  int64_t page_row = y / vbuffer_page_height;
  int64_t line = y % vbuffer_page_height;
  tvbufferpagerecord* page = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (!page) {
      if (page_row >= record->page_rows) break;
      page = &record->page_table[page_row * record->pages_across + column_index];
      if (!vbuffer_make_resident(record, page)) return false;
      if (write) page->dirty = -1;
    }
    uint8_t* p = page->memory + line * vbuffer_page_width + inside;
    if (write)
      std::memcpy(p, memory + int64_t(i) * E, E);
    else
      std::memcpy(memory + int64_t(i) * E, p, E);
    if (++line == vbuffer_page_height) {
      line = 0;
      ++page_row;
      page = nullptr;
    }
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

bool vbuffer_modify_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                        const void* buffer, tvbufferspanproc procedure, intptr_t extra) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !procedure) return false;
  const uint8_t* source = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  return along_row(record, y, x1, int64_t(x2) - x1 + 1, trowuse::modify, [&](uint8_t* memory, int64_t n, bool exists) {
    if (exists) procedure(argument, &done, static_cast<int32_t>(n), extra, source + done, memory);
  });
}

bool vbuffer_convert_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                         void* destination, tvbufferspanproc procedure, intptr_t extra) {
  tvbuffersharedlock g;
  tvbufferrecord* record = vbuffer_record(handle);
  if (!record || !procedure) return false;
  uint8_t* target = static_cast<uint8_t*>(destination);
  int32_t done = 0;
  return along_row(record, y, x1, int64_t(x2) - x1 + 1, trowuse::read, [&](uint8_t* memory, int64_t n, bool exists) {
    if (!exists) return;
    const uint8_t* piece = memory;
    if (!piece) {
      vbuffer_fill_from_record(record, pattern_piece, n);
      piece = pattern_piece;
    }
    procedure(argument, &done, static_cast<int32_t>(n), extra, piece, target + done);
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
  if (page->pins > 0) --page->pins;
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
