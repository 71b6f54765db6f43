// The GIF variant of LZW: codes of 3 to 12 bits packed least-significant bit first into sub-blocks
// of at most 255 bytes, a clear code and an end code after the literals, the code size growing as
// the table fills. The decoder's stack and tables are bounded by the 4096 codes, whatever the data
// says; the encoder keeps its strings in an open-addressing table twice the size of the code space.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/gif/gif_format.h"

namespace {

constexpr int32_t gif_code_limit = 4096;
constexpr int32_t gif_pass_start[4] = {0, 4, 2, 1};
constexpr int32_t gif_pass_step[4] = {8, 8, 4, 2};

// The sub-blocks of the data, read one at a time.
struct tgifblocks {
  tgifsource source;
  uint8_t block[256];
  int32_t length = 0, at = 0;
  bool ended = false;  // the terminating sub-block was read

  bool refill() {
    uint8_t n = 0;
    if (source.read(source.context, &n, 1) != 1) return false;
    if (n == 0) {
      ended = true;
      return false;
    }
    if (source.read(source.context, block, n) != n) return false;
    length = n, at = 0;
    return true;
  }
  // The rest of the data's sub-blocks up to its terminator.
  void skip_rest() {
    while (!ended && refill()) {
    }
  }
};

}  // namespace

int32_t gif_lzw_decode(int32_t code_size, int32_t width, int32_t height, bool interlaced, tgifsource source,
                       tgiflines lines) {
  if (code_size < 2 || code_size > 8) return gif_bad_symbol_size;
  if (width < 1 || height < 1) return gif_bad_file;
  const int32_t clear = 1 << code_size, end = clear + 1;
  std::vector<uint16_t> prefix(gif_code_limit);
  std::vector<uint8_t> suffix(gif_code_limit), stack(gif_code_limit + 1), line(static_cast<size_t>(width));
  for (int32_t i = 0; i < clear; ++i) suffix[size_t(i)] = uint8_t(i);
  tgifblocks data;
  data.source = source;
  uint32_t bits = 0;
  int32_t held = 0;
  int32_t next = clear + 2, size = code_size + 1, limit = 1 << size, old = -1;
  uint8_t first = 0;
  int32_t column = 0, row = 0, pass = 0, done = 0;
  bool wanted = true;
  uint8_t* out = line.data();
  while (wanted) {
    while (held < size) {
      if (data.at == data.length && !data.refill()) return gif_unexpected_end;
      bits |= uint32_t(data.block[data.at++]) << held;
      held += 8;
    }
    int32_t code = int32_t(bits & ((1u << size) - 1));
    bits >>= size;
    held -= size;
    if (code == end) break;
    if (code == clear) {
      next = clear + 2, size = code_size + 1, limit = 1 << size, old = -1;
      continue;
    }
    if (code > next) return gif_bad_code;
    const int32_t in = code;
    int32_t sp = 0;
    if (code == next) {
      if (old < 0) return gif_bad_first_code;
      stack[size_t(sp++)] = first;
      code = old;
    }
    while (code >= clear) {
      // prefix[c] < c always holds, so the chain ends within the table; the bound keeps a broken
      // table from ever passing the stack.
      if (sp >= gif_code_limit) return gif_bad_code;
      stack[size_t(sp++)] = suffix[size_t(code)];
      code = prefix[size_t(code)];
    }
    first = uint8_t(code);
    stack[size_t(sp++)] = first;
    while (sp > 0 && wanted) {
      out[column++] = stack[size_t(--sp)];
      if (column < width) continue;
      column = 0;
      wanted = lines.line(lines.context, out, row) && ++done < height;
      if (interlaced) {
        row += gif_pass_step[pass];
        while (row >= height && pass < 3) row = gif_pass_start[++pass];
      } else {
        ++row;
      }
    }
    if (next < gif_code_limit && old >= 0) {
      prefix[size_t(next)] = uint16_t(old);
      suffix[size_t(next)] = first;
      if (++next == limit && size < 12) ++size, limit <<= 1;
    }
    old = in;
  }
  data.skip_rest();
  return gif_ok;
}

namespace {

struct tgifcodes {
  std::vector<uint8_t>& out;
  uint8_t block[255] = {};
  int32_t length = 0;
  uint32_t bits = 0;
  int32_t held = 0;

  void byte(uint8_t b) {
    block[length++] = b;
    if (length == 255) {
      out.push_back(255);
      out.insert(out.end(), block, block + 255);
      length = 0;
    }
  }
  void put(int32_t code, int32_t size) {
    bits |= uint32_t(code) << held;
    held += size;
    while (held >= 8) {
      byte(uint8_t(bits));
      bits >>= 8;
      held -= 8;
    }
  }
  void finish() {
    if (held > 0) byte(uint8_t(bits));
    if (length > 0) {
      out.push_back(uint8_t(length));
      out.insert(out.end(), block, block + length);
    }
    out.push_back(0);
  }
};

constexpr int32_t gif_hash_size = 8192;

inline uint32_t gif_hash(int32_t key) { return (uint32_t(key) * 2654435761u) >> 19; }

}  // namespace

bool gif_lzw_encode(const uint8_t* pixels, int64_t count, int32_t bits, std::vector<uint8_t>& out) {
  if (bits < 1 || bits > 9 || count < 1 || !pixels) return false;
  const int32_t n = bits < 2 ? 2 : bits;
  out.push_back(uint8_t(n));
  const int32_t clear = 1 << n, end = clear + 1, mask = clear - 1;
  std::vector<int32_t> keys(gif_hash_size, -1);
  std::vector<uint16_t> codes(gif_hash_size);
  tgifcodes w{out};
  int32_t next = clear + 2, size = n + 1, limit = 1 << size;
  int32_t prefix = pixels[0] & mask;
  for (int64_t i = 1; i < count; ++i) {
    const int32_t p = pixels[i] & mask;
    const int32_t key = prefix << 9 | p;
    uint32_t h = gif_hash(key);
    bool found = false;
    while (keys[h] != -1) {
      if (keys[h] == key) {
        prefix = codes[h];
        found = true;
        break;
      }
      h = (h + 1) & (gif_hash_size - 1);
    }
    if (found) continue;
    w.put(prefix, size);
    const int32_t m = next;
    if (next < gif_code_limit) {
      keys[h] = key;
      codes[h] = uint16_t(next++);
    }
    if (m == limit) {
      if (size < 12) {
        ++size, limit <<= 1;
      } else {
        w.put(clear, size);
        std::fill(keys.begin(), keys.end(), -1);
        next = clear + 2, size = n + 1, limit = 1 << size;
      }
    }
    prefix = p;
  }
  w.put(prefix, size);
  // The decoder adds a string for the last code too, and reads the end code at the size that gives.
  if (next == limit && size < 12) ++size;
  w.put(end, size);
  w.finish();
  return true;
}
