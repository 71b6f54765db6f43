// TIFF strip decoding: LZW with early change, most significant bit first, and PackBits, each
// filling the rows' file-row buffer and handing every completed row to the sink.
#include <algorithm>
#include <cstring>

#include "formats/tiff/tiff_format.h"

namespace {

// The LZW string table: every string lies whole in one arena, so a code's string is written with
// one copy. A new string is its prefix's string and one byte; when the prefix is the arena's last
// string, the byte is appended behind it and the two share their bytes (runs of one colour add
// nothing else). The arena only grows until Clear, so strings never move within a table's life.
// Its size is bounded by the sum of the 3838 strings' lengths (about 7.4 MB for a run of one byte
// value, a few KB for a photograph).
struct tlzwtable {
  uint32_t offset[4096];
  uint16_t length[4096];
  int32_t last;  // the last filled code; 257 after a reset
  std::vector<uint8_t> arena;
  size_t end;  // bytes of the arena in use
};

void lzw_reset(tlzwtable& t) {
  if (t.arena.size() < 256) {
    t.arena.resize(65536);
    for (int32_t i = 0; i < 256; ++i) t.arena[size_t(i)] = uint8_t(i);
    for (int32_t i = 0; i < 256; ++i) t.offset[i] = uint32_t(i), t.length[i] = 1;
  }
  t.end = 256;
  t.last = 257;
}

// Adds the string of old followed by byte as the next code.
void lzw_add(tlzwtable& t, int32_t old, uint8_t byte) {
  const int32_t next = ++t.last;
  const uint32_t n = t.length[old];
  // The arena keeps 16 spare bytes past its end, so short strings move as one 16-byte block (read
  // whole before it is written, as the two may overlap).
  if (t.end + n + 1 + 16 > t.arena.size()) t.arena.resize(std::max(t.arena.size() * 2, t.end + n + 1 + 16));
  if (t.offset[old] + n == t.end) {
    t.offset[next] = t.offset[old];
  } else {
    if (n <= 16) {
      std::memmove(&t.arena[t.end], &t.arena[t.offset[old]], 16);
    } else {
      std::memcpy(&t.arena[t.end], &t.arena[t.offset[old]], n);
    }
    t.offset[next] = uint32_t(t.end);
    t.end += n;
  }
  t.arena[t.end++] = byte;
  t.length[next] = uint16_t(n + 1);
}

// The input of one strip: 4096-byte blocks of the file, read most significant bit first into a
// 64-bit accumulator.
struct tlzwinput {
  std::FILE* file;
  uint8_t block[4096];
  size_t size = 0, position = 0;
  uint64_t bits = 0;  // unread bits, right-aligned
  int32_t count = 0;  // how many
};

// The next code of the width; -1 at the end of the file.
inline int32_t lzw_code(tlzwinput& in, int32_t width) {
  if (in.count < width) {
    while (in.count <= 56) {
      if (in.position >= in.size) {
        in.size = std::fread(in.block, 1, sizeof in.block, in.file);
        in.position = 0;
        if (in.size == 0) break;
      }
      in.bits = (in.bits << 8) | in.block[in.position++];
      in.count += 8;
    }
    if (in.count < width) return -1;
  }
  in.count -= width;
  return int32_t((in.bits >> in.count) & ((1u << width) - 1));
}

// Puts a code's string into the rows, handing each completed row to the sink.
struct tlzwoutput {
  ttiffrows& rows;
  ttiffsink sink;
  void* context;
  int64_t done = 0;
  void put(const uint8_t* bytes, size_t n) {
    // Most strings are short and stay inside the row: one 16-byte block (the row buffer has room
    // past its end; what lies past the string is overwritten by the next one).
    if (n <= 16 && rows.fill + int64_t(n) < rows.row_bytes) {
      std::memcpy(&rows.strip_row[size_t(rows.fill)], bytes, 16);
      rows.fill += int64_t(n);
      return;
    }
    while (n) {
      const size_t k = std::min(n, size_t(rows.row_bytes - rows.fill));
      std::memcpy(&rows.strip_row[size_t(rows.fill)], bytes, k);
      rows.fill += int64_t(k);
      bytes += k, n -= k;
      if (rows.fill == rows.row_bytes) {
        sink(context, rows);
        rows.fill = 0;
        ++done;
      }
    }
  }
  void put(const tlzwtable& t, int32_t code) { put(&t.arena[t.offset[code]], t.length[code]); }
};

}  // namespace

int64_t tiff_lzw_strip(std::FILE* file, ttiffrows& rows, ttiffsink sink, void* context) {
  static tlzwtable table;
  tlzwinput in{};
  in.file = file;
  tlzwoutput out{rows, sink, context};
  rows.fill = 0;
  lzw_reset(table);
  int32_t width = 9, old = -1;
  for (;;) {
    int32_t code = lzw_code(in, width);
    if (code < 0 || code == 257) break;
    if (code == 256) {
      width = 9;
      lzw_reset(table);
      code = lzw_code(in, width);
      if (code < 0 || code == 257) break;
      if (code > 255) break;  // the table holds nothing else yet
      out.put(table, code);
      old = code;
      continue;
    }
    if (old < 0 && code > 255) break;  // data that did not start with Clear or a byte
    if (old < 0) {
      out.put(table, code);
      old = code;
      continue;
    }
    if (code > table.last) {
      // Only the code about to be added can be used before it is in the table: the previous
      // string and its own first byte.
      if (code != table.last + 1 || code > 4095) break;
      lzw_add(table, old, table.arena[table.offset[old]]);
    } else if (table.last < 4095) {
      lzw_add(table, old, table.arena[table.offset[code]]);
    }
    out.put(table, code);
    old = code;
    if (table.last == 510 || table.last == 1022 || table.last == 2046) ++width;
    if (table.last == 4094) {
      width = 9;
      lzw_reset(table);
      old = -1;
    }
  }
  return out.done;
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
