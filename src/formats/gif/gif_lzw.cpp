// The GIF variant of LZW: codes of 3 to 12 bits packed least-significant bit first into sub-blocks
// of at most 255 bytes, a clear code and an end code after the literals, the code size growing as
// the table fills. The decoder's stack and tables are bounded by the 4096 codes, whatever the data
// says; the encoder keeps its strings in an open-addressing table twice the size of the code space,
// one word a string, and takes its pixels in pieces, so a writer needs no whole plane in memory.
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

constexpr uint32_t gif_words = 8192;           // the encoder's string table
constexpr int64_t gif_piece = 16384;           // pixels coded between two moves of sub-blocks to out
// Code bytes a piece can leave: the part-block kept from before, 12 bits a pixel, a clear code for
// every 3838 codes, and the 8 bytes that each code's store writes past its end.
constexpr size_t gif_code_room = 255 + size_t(gif_piece) * 3 / 2 + 64;

// The whole sub-blocks of the code bytes (all of them at the end) appended to out, the rest kept.
void gif_move_blocks(tgifencoder& e, std::vector<uint8_t>& out, bool all) {
  const size_t whole = all ? e.length : e.length / 255 * 255;
  if (!whole) return;
  size_t at = out.size();
  out.resize(at + whole + (whole + 254) / 255);
  for (size_t k = 0; k < whole; k += 255) {
    const size_t n = std::min<size_t>(255, whole - k);
    out[at++] = uint8_t(n);
    std::memcpy(out.data() + at, e.codes.data() + k, n);
    at += n;
  }
  std::memmove(e.codes.data(), e.codes.data() + whole, e.length - whole);
  e.length -= whole;
}

// Appends code at the code size to the code bytes: eight bytes stored whatever the bits, and the
// whole bytes among them kept.
inline void gif_put_code(uint8_t* codes, size_t& length, uint64_t& bits, uint32_t& held, uint32_t code,
                         uint32_t size) {
  bits |= uint64_t(code) << held;
  held += size;
  std::memcpy(codes + length, &bits, 8);
  length += held >> 3;
  bits >>= held & ~7u;
  held &= 7;
}

}  // namespace

bool gif_encoder_start(tgifencoder& e, int32_t bits, std::vector<uint8_t>& out) {
  if (bits < 1 || bits > 8) return false;
  e = tgifencoder{};
  e.n = bits < 2 ? 2 : bits;
  e.table.assign(gif_words, 0);
  e.codes.resize(gif_code_room);
  e.next = (1u << e.n) + 2, e.size = uint32_t(e.n) + 1, e.limit = 1u << e.size;
  out.push_back(uint8_t(e.n));
  return true;
}

// The greedy parse: the string being matched grows by one pixel while the table holds it, else its
// code goes out and the pixel starts the next one. A table word holds the string's key (its prefix
// code and last pixel, 20 bits) above its code (12 bits); 0 is a free word, as no string gets a code
// below 6. The word for code 4096 is stored as if it had room and cleared with the table at once.
void gif_encoder_add(tgifencoder& e, const uint8_t* pixels, int64_t count, std::vector<uint8_t>& out) {
  if (count < 1 || e.table.empty()) return;
  const uint32_t mask = (1u << e.n) - 1, clear = 1u << e.n;
  int64_t i = 0;
  if (!e.started) e.prefix = pixels[i++] & mask, e.started = true;
  uint32_t* const t = e.table.data();
  uint8_t* const codes = e.codes.data();
  uint32_t prefix = e.prefix, next = e.next, size = e.size, limit = e.limit, held = e.held;
  uint64_t bits = e.bits;
  size_t length = e.length;
  while (i < count) {
    const int64_t stop = std::min(count, i + gif_piece);
    for (; i < stop; ++i) {
      const uint32_t p = pixels[i] & mask;
      const uint32_t key = prefix << 8 | p, word = key << 12;
      uint32_t h = (key * 2654435761u) >> 19;
      uint32_t w = t[h];
      // A word of this key holds a code of 6..4095: its difference from word is that code.
      if ((w ^ word) - 1 < 4095) {
        prefix = w & 4095;
        continue;
      }
      while (w != 0) {
        h = (h + 1) & (gif_words - 1);
        w = t[h];
        if ((w ^ word) - 1 < 4095) break;
      }
      if (w != 0) {
        prefix = w & 4095;
        continue;
      }
      gif_put_code(codes, length, bits, held, prefix, size);
      t[h] = word | next;
      prefix = p;
      if (++next > limit) [[unlikely]] {
        if (size < 12) {
          ++size, limit <<= 1;
        } else {
          // The 4096 codes are used up: the decoder is told to start again.
          gif_put_code(codes, length, bits, held, clear, size);
          std::memset(t, 0, gif_words * sizeof(uint32_t));
          next = clear + 2, size = uint32_t(e.n) + 1, limit = 1u << size;
        }
      }
    }
    e.length = length;
    gif_move_blocks(e, out, false);
    length = e.length;
  }
  e.prefix = prefix, e.next = next, e.size = size, e.limit = limit, e.held = held, e.bits = bits;
}

void gif_encoder_end(tgifencoder& e, std::vector<uint8_t>& out) {
  if (e.table.empty()) return;
  if (e.started) gif_put_code(e.codes.data(), e.length, e.bits, e.held, e.prefix, e.size);
  // The decoder adds a string for the last code too, and reads the end code at the size that gives.
  if (e.started && e.next == e.limit && e.size < 12) ++e.size;
  gif_put_code(e.codes.data(), e.length, e.bits, e.held, (1u << e.n) + 1, e.size);
  if (e.held > 0) e.codes[e.length++] = uint8_t(e.bits);
  gif_move_blocks(e, out, true);
  out.push_back(0);
  e.table.clear();
}

bool gif_lzw_encode(const uint8_t* pixels, int64_t count, int32_t bits, std::vector<uint8_t>& out) {
  if (count < 1 || !pixels) return false;
  tgifencoder e;
  if (!gif_encoder_start(e, bits, out)) return false;
  gif_encoder_add(e, pixels, count, out);
  gif_encoder_end(e, out);
  return true;
}
