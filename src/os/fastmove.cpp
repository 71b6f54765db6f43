// Fast block move and fill. A word-by-word copy is what the C library's
// memmove and memset already do, faster; the observable result for non-overlapping areas is the
// same plain copy.
#include "os/fastmove.h"

#include <cstring>

void fast_move(const void* source, void* destination, int64_t count) {
  if (count <= 0 || source == destination) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}

void fast_fill(void* destination, int64_t count, uint8_t value) {
  if (count <= 0) return;
  std::memset(destination, value, static_cast<size_t>(count));
}

void fill16(void* destination, int64_t count, uint16_t value) {
  if (count < 2) return;
  if ((value & 0xFF) == (value >> 8)) {  // both bytes alike: a byte fill of the even part
    std::memset(destination, value & 0xFF, static_cast<size_t>(count & ~int64_t(1)));
    return;
  }
  auto* d = static_cast<unsigned char*>(destination);
  int64_t words = count / 2;
  for (int64_t i = 0; i < words; ++i) std::memcpy(d + i * 2, &value, 2);
}

void fill32(void* destination, int64_t count, uint32_t value) {
  if (count < 4) return;
  uint8_t b = value & 0xFF;
  if (value == 0x01010101u * b) {
    std::memset(destination, b, static_cast<size_t>(count & ~int64_t(3)));
    return;
  }
  auto* d = static_cast<unsigned char*>(destination);
  int64_t words = count / 4;
  for (int64_t i = 0; i < words; ++i) std::memcpy(d + i * 4, &value, 4);
}

tmoveproc move_hook = fast_move;
tfillproc fill_hook = fast_fill;
tfill16proc fill16_hook = fill16;
tfill32proc fill32_hook = fill32;

void install_fast_move_hooks() {
  move_hook = fast_move;
  fill_hook = fast_fill;
  fill16_hook = fill16;
  fill32_hook = fill32;
}
