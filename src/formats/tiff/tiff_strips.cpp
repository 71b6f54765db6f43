// TIFF strip decoding: LZW with early change, most significant bit first, and PackBits, each
// filling the rows' file-row buffer and handing every completed row to the sink.
#include <algorithm>
#include <cstring>

#include "formats/tiff/tiff_format.h"

namespace {

// Every byte decoded since the table's last reset lies in one window, behind the 256 one-byte
// strings. A new string is its prefix's string where that was written followed by the first byte
// written after it, so every string in the table is a run of the window's bytes: an entry is a
// place and a length, adding one takes two stores, and a code's string is copied from where it was
// written before. At a reset, once enough rows are done, the unfinished row moves back to the front.
// Between resets the window grows by at most the sum of the strings' lengths (about 7.4 MB for a
// run of one byte value, a few tens of KB for a photograph).
struct tlzwwindow {
  std::vector<uint8_t> bytes;
  uint32_t offset[4096];
  uint32_t length[4096];
};

constexpr size_t lzw_front = 256;                // the one-byte strings
constexpr size_t lzw_compact = size_t{1} << 18;  // bytes of done rows worth moving the unfinished one for
// Room kept past the end of the output: the longest string (3838 bytes) and a 16-byte block more.
constexpr size_t lzw_room = 4096;

// One window for each thread that reads (the thumbnail loader reads on its own). Its tables lie in
// the thread's own storage: reached through a pointer instead, the loop measured slower.
tlzwwindow& lzw_window() {
  thread_local tlzwwindow w;
  if (w.bytes.empty()) {
    w.bytes.resize(lzw_compact + lzw_room);
    for (uint32_t i = 0; i < 256; ++i) w.bytes[i] = uint8_t(i), w.offset[i] = i, w.length[i] = 1;
    w.length[256] = w.length[257] = 0;  // Clear and End have no string
  }
  return w;
}

// Copies a string of n bytes that ends at or before to, in 16-byte blocks (each read whole before
// it is written; what a block puts past the string's end is overwritten by the next one).
__attribute__((always_inline)) inline void lzw_copy(uint8_t* to, const uint8_t* from, uint32_t n) {
  std::memmove(to, from, 16);
  for (uint32_t k = 16; k < n; k += 16) std::memmove(to + k, from + k, 16);
}

// The input of one strip, most significant bit first: blocks of the file (from 4 KB, doubling up
// to 64 KB, so a small strip reads little past its end), taken 64 bits at a time into an
// accumulator whose unread bits are left-aligned; the bits below them are zero or the input's next
// bits, so loading the same bytes again changes nothing. A local record whose procedures are all
// inlined, so its fields stay in registers.
constexpr size_t lzw_block = 65536;

struct tlzwinput {
  std::FILE* file;
  uint8_t* buffer;  // lzw_block + 8 bytes
  size_t block = 4096;
  size_t position = 0, size = 0;
  uint64_t bits = 0;
  int32_t count = 0;  // unread bits

  __attribute__((always_inline)) void load() {
    uint64_t next;
    std::memcpy(&next, buffer + position, 8);
    bits |= __builtin_bswap64(next) >> count;
    position += size_t(63 - count) >> 3;
    count |= 56;
  }
  // Keeps the unread bytes and reads the next block behind them, then fills the accumulator as far
  // as the bytes go.
  __attribute__((always_inline)) void refill() {
    if (size - position < 8) {
      std::memmove(buffer, buffer + position, size - position);
      size -= position;
      position = 0;
      size += std::fread(buffer + size, 1, block, file);
      block = std::min(block * 2, lzw_block);
    }
    if (size - position >= 8) {
      load();
      return;
    }
    for (; count < 56 && position < size; count += 8) bits |= uint64_t(buffer[position++]) << (56 - count);
  }
  // The next code of the width; -1 at the end of the file.
  __attribute__((always_inline)) int32_t code(int32_t width) {
    if (__builtin_expect(size - position >= 8, 1)) {
      load();
    } else if (count < width) {
      refill();
      if (count < width) return -1;
    }
    const int32_t c = int32_t(bits >> (64 - width));
    bits <<= width;
    count -= width;
    return c;
  }
};

}  // namespace

int64_t tiff_lzw_strip(std::FILE* file, ttiffrows& rows, ttiffsink sink, void* context) {
  tlzwwindow& w = lzw_window();
  thread_local std::vector<uint8_t> input(lzw_block + 8);
  tlzwinput in{file, input.data()};
  const size_t row_bytes = size_t(rows.row_bytes);
  uint8_t* bytes = w.bytes.data();
  size_t row = lzw_front, end = lzw_front;  // the unfinished row's start; the output's end
  // The output's end at which the loop stops to hand over rows or to make room.
  size_t check = 0;
  const auto set_check = [&]() __attribute__((always_inline)) {
    check = std::min(row + row_bytes, w.bytes.size() - lzw_room);
  };
  set_check();
  int64_t done = 0;
  // Hands over the rows completed and keeps the room past the end. Each row is copied out: the row
  // decoders may undo the predictor in place, and the window's bytes are later strings' sources.
  const auto rows_done = [&]() __attribute__((always_inline)) {
    for (; end - row >= row_bytes; row += row_bytes, ++done) {
      std::memcpy(rows.strip_row.data(), bytes + row, row_bytes);
      rows.fill = int64_t(row_bytes);
      sink(context, rows);
      rows.fill = 0;
    }
    if (w.bytes.size() - lzw_room < end) {
      w.bytes.resize(w.bytes.size() * 2);
      bytes = w.bytes.data();
    }
    set_check();
  };
  // After a reset: the unfinished row moves to the front when enough done rows lie before it.
  const auto reset = [&]() __attribute__((always_inline)) {
    if (row - lzw_front >= std::max(lzw_compact, 2 * row_bytes)) {
      std::memmove(bytes + lzw_front, bytes + row, end - row);
      end -= row - lzw_front;
      row = lzw_front;
      set_check();
    }
  };
  int32_t width = 9;
  // The last code in the table, and the one at which the width grows (or the table is reset).
  int32_t last = 257, grow = 510;
  // Where the previous code's string was written, and its length.
  size_t previous = 0;
  uint32_t previous_length = 0;
  int32_t code = in.code(width);
  for (;;) {
    // The first code of the strip or after a reset: Clear, or a byte.
    if (code == 256) {
      reset();
      width = 9, last = 257, grow = 510;
      code = in.code(width);
      if (code < 0 || code > 255) break;  // the table holds nothing else yet
    } else if (code < 0 || code > 255) {
      break;  // End, or data that did not start with Clear or a byte
    }
    previous = end, previous_length = 1;
    bytes[end++] = uint8_t(code);
    if (end >= check) rows_done();
    for (;;) {
      code = in.code(width);
      uint32_t n;
      if (uint32_t(code) <= uint32_t(last) && (n = w.length[code]) != 0) {
        lzw_copy(bytes + end, bytes + w.offset[code], n);
        ++last;
        w.offset[last] = uint32_t(previous), w.length[last] = previous_length + 1;
        previous = end, previous_length = n;
        end += n;
      } else if (code == last + 1) {
        // The code about to be added, used before it is in the table: the previous string and
        // its own first byte, which lie whole behind the output.
        lzw_copy(bytes + end, bytes + previous, previous_length);
        bytes[end + previous_length] = bytes[previous];
        ++last;
        w.offset[last] = uint32_t(previous), w.length[last] = previous_length + 1;
        previous = end, previous_length += 1;
        end += previous_length;
      } else {
        break;  // Clear, End, the end of the data or a code beyond the table
      }
      if (end >= check) rows_done();
      if (last == grow) {
        if (last < 4094) {
          ++width, grow = 2 * grow + 2;
        } else {
          reset();
          width = 9, last = 257, grow = 510;
          code = in.code(width);
          break;
        }
      }
    }
    // Clear, the first code after the table filled up, or one that ends the strip (none of them a
    // byte), taken at the top.
  }
  // The unfinished row stays in the row buffer, as rows are filled there.
  rows.fill = int64_t(end - row);
  std::memcpy(rows.strip_row.data(), bytes + row, end - row);
  return done;
}

int64_t tiff_packbits_strip(std::FILE* file, ttiffrows& rows, int64_t max_rows, ttiffsink sink, void* context) {
  int64_t done = 0;
  rows.fill = 0;
  while (done < max_rows) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    const int n = int8_t(uint8_t(c));
    int64_t written = 0;
    if (n >= 0) {
      written = int64_t(std::fread(&rows.strip_row[size_t(rows.fill)], 1, size_t(n) + 1, file));
      if (written < n + 1) break;
    } else if (n != -128) {
      const int v = std::fgetc(file);
      if (v == EOF) break;
      written = 1 - n;
      std::memset(&rows.strip_row[size_t(rows.fill)], v, size_t(written));
    }
    rows.fill += written;
    if (rows.fill >= rows.row_bytes) {
      // Bytes of a run past the end of the row are dropped.
      rows.fill = 0;
      sink(context, rows);
      ++done;
    }
  }
  return done;
}
