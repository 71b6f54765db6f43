// Gaussian tables, the plane blur and the plane copy of the plane-based effects (see
// effect_planes.h).
#include "liveeffects/effect_planes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/kernels/plane_blur.h"
#include "os/memory.h"
#include "os/rounding.h"

namespace {

// The weights of steps 1 to 6, shared with every Gaussian blur of the program; 0 taps for a size
// that has none.
int32_t table_weights(int32_t size, float weights[blur_kernel_taps]) {
  if (size <= 0) return 0;
  return build_blur_kernel(size, weights);
}

template <class T, class F>
T* make_table(int32_t size, int32_t& taps, F entry) {
  taps = 0;
  float weights[blur_kernel_taps];
  const int32_t n = table_weights(size, weights);
  if (n == 0) return nullptr;
  T* table = nullptr;
  mem_alloc(table, int64_t{gaussian_table_rows} * gaussian_table_entries * int64_t(sizeof(T)));
  std::memset(static_cast<void*>(table), 0, size_t(gaussian_table_rows) * gaussian_table_entries * sizeof(T));
  for (int32_t t = -n; t <= n; ++t) {
    T* row = table + int64_t(t + 128) * gaussian_table_entries;
    for (int32_t v = 0; v < gaussian_table_entries; ++v) row[v] = entry(v, weights[blur_kernel_centre + t]);
  }
  taps = n;
  return table;
}

// One line filtered by the table: outside positions count as 255, and a position whose window
// brings no new byte value keeps the last output (runs of equal bytes cost one comparison each).
void filter_line(const uint8_t* line, uint8_t* out, int32_t length, const int32_t* table, int32_t n) {
  auto entry = [&](int32_t t, uint8_t v) { return int64_t{table[int64_t(t + 128) * gaussian_table_entries + v]}; };
  constexpr int64_t full = int64_t{255} << gaussian_fraction_bits;
  bool same = false;
  uint8_t last = line[0];
  for (int32_t x = 0; x < length; ++x) {
    const int32_t r = std::min(x + n, length - 1);
    if (same && line[r] == last) {
      out[x] = last;
      continue;
    }
    same = true;
    int64_t sum = 0;
    for (int32_t t = -n; t <= n; ++t)
      if (x + t < 0 || x + t > length - 1) sum += entry(t, 255);
    for (int32_t p = std::max(x - n, 0); p <= r; ++p) {
      if (line[p] != last) {
        last = line[p];
        same = false;
      }
      sum += entry(p - x, line[p]);
    }
    out[x] = sum <= full ? uint8_t(sum >> gaussian_fraction_bits) : 255;
  }
}

}  // namespace

int32_t* gaussian_table(int32_t size, int32_t& taps) {
  return make_table<int32_t>(size, taps, [](int32_t v, float w) {
    return round_int(static_cast<long double>(static_cast<float>(v) * w * 8388608.0f));
  });
}

float* gaussian_table_float(int32_t size, int32_t& taps) {
  return make_table<float>(size, taps, [](int32_t v, float w) { return static_cast<float>(v) * w; });
}

bool gaussian_table_weights(int32_t size, const int32_t* table, int32_t taps, float* scaled) {
  float weights[blur_kernel_taps];
  if (!table || taps < 1 || table_weights(size, weights) != taps) return false;
  uint64_t largest = 0;
  for (int32_t t = -taps; t <= taps; ++t) {
    // v x w x 2^23 in single precision is (v x w) x 2^23 exactly: the scaling is by a power of two.
    const float w = weights[blur_kernel_centre + t] * 8388608.0f;
    const int32_t* row = table + int64_t(t + 128) * gaussian_table_entries;
    for (int32_t v = 0; v < gaussian_table_entries; ++v)
      if (row[v] < 0 || std::nearbyint(static_cast<float>(v) * w) != static_cast<float>(row[v])) return false;
    largest += uint64_t(row[255]);
    scaled[t + taps] = w;
  }
  return largest < (uint64_t{1} << 32);
}

void blur_plane(tvbufferhandle plane, int32_t width, int32_t height, const int32_t* table, int32_t taps) {
  if (!table || width < 1 || height < 1) return;
  const size_t longest = size_t(std::max(width, height));
  std::vector<uint8_t> line(longest), out(longest);
  for (int32_t y = 0; y < height; ++y) {
    const int64_t offset = int64_t(y) * width;
    if (!vbuffer_read(plane, offset, line.data(), width)) return;
    filter_line(line.data(), out.data(), width, table, taps);
    vbuffer_write(out.data(), width, plane, offset);
  }
  for (int32_t x = 0; x < width; ++x) {
    if (!vbuffer_read_column8(plane, x, line.data(), height)) return;
    filter_line(line.data(), out.data(), height, table, taps);
    vbuffer_write_column8(out.data(), height, plane, x);
  }
}

void copy_plane_rect(tvbufferhandle destination, int32_t destination_width, int32_t destination_height,
                     int32_t destination_x, int32_t destination_y, tvbufferhandle source, int32_t source_width,
                     int32_t source_height, int32_t source_x1, int32_t source_y1, int32_t source_x2,
                     int32_t source_y2) {
  // Work in 64 bits: positions from effect settings may lie far outside either plane.
  int64_t x1 = source_x1, y1 = source_y1, x2 = source_x2, y2 = source_y2;
  int64_t dx = destination_x, dy = destination_y;
  auto clip_start = [](int64_t& from, int64_t& to, int64_t lowest) {
    if (from < lowest) {
      to += lowest - from;
      from = lowest;
    }
  };
  clip_start(x1, dx, 0);
  clip_start(y1, dy, 0);
  clip_start(dx, x1, 0);
  clip_start(dy, y1, 0);
  x2 = std::min({x2, int64_t{source_width} - 1, x1 + (int64_t{destination_width} - 1 - dx)});
  y2 = std::min({y2, int64_t{source_height} - 1, y1 + (int64_t{destination_height} - 1 - dy)});
  if (x2 < x1 || y2 < y1) return;
  const int64_t count = x2 - x1 + 1;
  std::vector<uint8_t> row(static_cast<size_t>(count));
  for (int64_t y = y1; y <= y2; ++y) {
    if (!vbuffer_read(source, y * source_width + x1, row.data(), count)) return;
    vbuffer_write(row.data(), count, destination, (dy + (y - y1)) * destination_width + dx);
  }
}
