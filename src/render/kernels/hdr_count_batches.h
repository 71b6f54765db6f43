// The HDR histogram's counting, shared by the vector rows (display_simd.h) and the AVX-512 rows
// (display_hdr_avx512.h): a batch of pixels is turned into bytes (red, green, blue and a spare byte
// each) by the vector code, and only then counted. Counting each byte straight after the vector
// store that holds it reads it back before the store has landed, and that wait cost more than the
// counting itself.
//
// Include only from an instruction-set file, after its switch: all of it has internal linkage.
#pragma once
#include <cstdint>

#include "render/kernels/display_rows.h"

namespace {

constexpr int32_t hdr_count_batch = 256;

// One counter set: with the bytes ready, the increments no longer wait on each other.
inline void count_hdr_bytes(const uint8_t* bytes, int32_t n, int32_t* counts) {
  for (int32_t k = 0; k < n; ++k, bytes += 4) {
    ++counts[bytes[0]];
    ++counts[257 + bytes[1]];
    ++counts[514 + bytes[2]];
  }
}

// Bytes(p, out) writes the bytes of N pixels from p, and is true when the transparency byte of one
// of them is above 0.
template <int N, class Bytes>
bool hdr_counts_in_batches(const uint8_t* s, int32_t n, int32_t* counts, Bytes bytes_of) {
  alignas(64) uint8_t bytes[hdr_count_batch * 4];
  bool transparency = false;
  int32_t i = 0;
  while (n - i >= N) {
    const int32_t m = n - i >= hdr_count_batch ? hdr_count_batch : (n - i) / N * N;
    for (int32_t k = 0; k < m; k += N) transparency |= bytes_of(s + int64_t{i + k} * 16, bytes + 4 * k);
    count_hdr_bytes(bytes, m, counts);
    i += m;
  }
  if (i < n) transparency |= count_hdr_scalar(s + int64_t{i} * 16, n - i, counts);
  return transparency;
}

}  // namespace
