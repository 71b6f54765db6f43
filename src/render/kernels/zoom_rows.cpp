// Display-row zoom routines and the canvas's working rows (see zoom_rows.h).
#include "render/kernels/zoom_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Copying through memcpy lets pixels sit at any byte address; a cast to uint32_t* would need
// alignment.
inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Per byte (a + b + c + d) div 4: two bytes at a time in 16-bit lanes, which hold up to 1020.
inline uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t m = 0x00FF00FFu;
  const uint32_t low = (a & m) + (b & m) + (c & m) + (d & m);
  const uint32_t high = ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m);
  // The shift pushes the upper lane's two lowest bits into the top of the lower lane, and the mask
  // drops them. Division truncates: bytes 1, 2, 2, 2 sum to 7 and give 1.
  return ((low >> 2) & m) | (((high >> 2) & m) << 8);
}

// The row only grows, so a pointer from an earlier call stays good until a larger request for the
// same row reallocates it. Old pixels are not cleared.
uint32_t* grown(std::vector<uint32_t>& row, int64_t pixels) {
  if (pixels < 1) pixels = 1;
  if (static_cast<int64_t>(row.size()) < pixels) row.resize(static_cast<size_t>(pixels));
  return row.data();
}

std::vector<uint32_t> source_row, second_row, zoomed_row;

}  // namespace

void row_zoom_in(int32_t n, int32_t factor, const void* source, void* destination) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  // memmove allows the rows to overlap; the loop below does not, since it writes ahead of what it
  // reads.
  if (factor == 1) {
    std::memmove(d, s, static_cast<size_t>(std::max(n, 0)) * 4);
    return;
  }
  for (int32_t i = 0; i < n; ++i, s += 4) {
    const uint32_t v = load(s);
    for (int32_t k = 0; k < factor; ++k, d += 4) store(d, v);
  }
}

void row_zoom_out(int32_t count, int32_t step, const void* source, void* destination) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  const int64_t stride = int64_t{step} * 4;
  for (int32_t k = 0; k < count; ++k, s += stride, d += 4) store(d, load(s));
}

// Each output pixel averages two samples from each row, at the block's start and step / 2 further
// on: pixels 0 and 2 for step 5. With step 1 both fall on the same pixel, leaving an average of
// the two rows.
void row_zoom_out_smooth(int32_t count, int32_t step, const void* row1, const void* row2,
                         void* destination) {
  const uint8_t* a = static_cast<const uint8_t*>(row1);
  const uint8_t* b = static_cast<const uint8_t*>(row2);
  uint8_t* d = static_cast<uint8_t*>(destination);
  const int64_t stride = int64_t{step} * 4;
  const int64_t half = int64_t{step / 2} * 4;
  for (int32_t k = 0; k < count; ++k, a += stride, b += stride, d += 4)
    store(d, average4(load(a), load(a + half), load(b), load(b + half)));
}

uint32_t* canvas_source_row(int64_t pixels) { return grown(source_row, pixels); }
uint32_t* canvas_second_row(int64_t pixels) { return grown(second_row, pixels); }
uint32_t* canvas_zoomed_row(int64_t pixels) { return grown(zoomed_row, pixels); }
