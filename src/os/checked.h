// Overflow-checked size arithmetic, and the one validator every file reader uses before it
// allocates: counts and sizes from a file are hostile until they pass these checks.
#pragma once
#include <cstddef>
#include <cstdint>

inline bool checked_add(uint64_t a, uint64_t b, uint64_t* out) { return !__builtin_add_overflow(a, b, out); }
inline bool checked_mul(uint64_t a, uint64_t b, uint64_t* out) { return !__builtin_mul_overflow(a, b, out); }

// a * b * c without overflow.
inline bool checked_mul3(uint64_t a, uint64_t b, uint64_t c, uint64_t* out) {
  uint64_t ab;
  return checked_mul(a, b, &ab) && checked_mul(ab, c, out);
}

// True when count elements of elem_size bytes starting at offset lie inside a file of total bytes.
inline bool span_fits(uint64_t offset, uint64_t count, uint64_t elem_size, uint64_t total) {
  uint64_t bytes, end;
  if (!checked_mul(count, elem_size, &bytes)) return false;
  if (!checked_add(offset, bytes, &end)) return false;
  return end <= total;
}

// The side limit of every image; scratch rows are sized for it.
constexpr int32_t max_image_side = 16000;

// True when width x height x bytes_per_pixel is a picture the program may allocate.
inline bool image_size_ok(int64_t width, int64_t height, int64_t bytes_per_pixel) {
  if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) return false;
  if (bytes_per_pixel < 1 || bytes_per_pixel > 64) return false;
  return true;
}
