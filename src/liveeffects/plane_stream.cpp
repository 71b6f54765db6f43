// The streamed plane blur (blur_plane_rows, effect_planes.h): the bytes of blur_plane from rows that
// arrive one at a time, with many positions summed at once (plane_sums.h).
//
// The plain blur filters a line position by position and keeps the last output where the window
// brings no new byte value. That shortcut holds at position x exactly when the windows of x - 1 and
// x both hold one value only (each window clipped to the line): the first window's one value is
// then the last output's source byte, and the position takes it. Every other position is the
// table's sum. So each line needs only, per position, whether its clipped window holds one value:
// a row by counting its changes from the left, a column by the last row where its value changed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "liveeffects/effect_planes.h"
#include "liveeffects/plane_sums.h"

namespace {

// Sixteen bytes at a time on the baseline; the flag loops are short, the sums are elsewhere.
typedef uint8_t plane_stream_v16 __attribute__((vector_size(16)));

inline plane_stream_v16 plane_stream_load(const uint8_t* p) {
  plane_stream_v16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void plane_stream_store(uint8_t* p, plane_stream_v16 v) { std::memcpy(p, &v, sizeof v); }

// keep[k] for the positions x = from + k, k < count, of a line of length bytes: 255 where the
// windows of x - 1 and x, clipped to the line, each hold one value (x > 0), else 0. same holds
// count + 3 n + 64 bytes of scratch. A window of x is one value when no position p of x - n + 1 ..
// x + n inside 1 .. length - 1 differs from p - 1: an AND of 2 n flags, taken by doubling.
void plane_stream_row_keeps(const uint8_t* line, int32_t length, int32_t n, int32_t from, int32_t count,
                            uint8_t* same, uint8_t* keep) {
  // same[j] for p = from - n + j: 255 where p lies outside 1 .. length - 1 or line[p] == line[p - 1].
  // The window of x = from - 1 + i is same[i .. i + 2n - 1].
  const int32_t flags = count + 2 * n + 1;
  const int32_t inner_first = std::clamp(1 - (from - n), 0, flags), inner_end = std::clamp(length - (from - n), inner_first, flags);
  std::memset(same, 255, size_t(inner_first));
  int32_t j = inner_first;
  for (; j + 16 <= inner_end; j += 16) {
    const uint8_t* at = line + (from - n + j);
    plane_stream_store(same + j, plane_stream_v16(plane_stream_load(at) == plane_stream_load(at - 1)));
  }
  for (; j < inner_end; ++j) same[j] = line[from - n + j] == line[from - n + j - 1] ? 255 : 0;
  std::memset(same + inner_end, 255, size_t(flags - inner_end) + size_t(n) + 48);
  // Each pass doubles the flags an entry covers (ascending, in place: an entry reads only entries
  // not yet rewritten); entries past the flags are never part of a window that is used.
  int32_t span = 1;
  for (; 2 * span <= 2 * n; span *= 2)
    for (j = 0; j < flags; j += 16)
      plane_stream_store(same + j, plane_stream_load(same + j) & plane_stream_load(same + j + span));
  // Two entries of span flags cover a window of 2n; keep[k] is the windows of k and k + 1.
  const int32_t tail = 2 * n - span;
  int32_t k = 0;
  for (; k + 16 <= count; k += 16)
    plane_stream_store(keep + k, plane_stream_load(same + k) & plane_stream_load(same + k + tail) &
                                     plane_stream_load(same + k + 1) & plane_stream_load(same + k + 1 + tail));
  for (; k < count; ++k) keep[k] = same[k] & same[k + tail] & same[k + 1] & same[k + 1 + tail];
  if (from == 0) keep[0] = 0;
}

}  // namespace

void blur_plane_rows(const tplanestream& s, const int32_t* table, const float* scaled, int32_t n) {
  const int32_t width = s.width, height = s.height, taps = 2 * n + 1;
  const int32_t from = s.first_column, count = s.last_column - s.first_column + 1;
  if (!table || n < 1 || width < 1 || height < 1 || count < 1 || s.first_row > s.last_row) return;
  const tplanesums sums = plane_sums_row();
  const size_t columns = static_cast<size_t>(count);
  std::vector<uint8_t> line(static_cast<size_t>(width)), padded(columns + 2 * static_cast<size_t>(n));
  std::vector<uint8_t> ring(static_cast<size_t>(taps) * columns), keep(columns), out(columns), outside(columns, 255);
  std::vector<uint8_t> previous_single(columns);
  std::vector<uint8_t> same(columns + 3 * static_cast<size_t>(n) + 64), unchanged(columns);
  std::vector<const uint8_t*> sources(static_cast<size_t>(taps));
  const auto slot = [&](int32_t y) { return ring.data() + size_t(y % taps) * size_t(count); };

  // Row y read, filtered across and held in the ring; the columns note where their value changed.
  const auto enter = [&](int32_t y) {
    s.read(s.context, y, line.data());
    plane_stream_row_keeps(line.data(), width, n, from, count, same.data(), keep.data());
    const int32_t left = std::min(std::max(n - from, 0), count + 2 * n);
    const int32_t right = std::min(std::max(from + count + n - width, 0), count + 2 * n - left);
    std::memset(padded.data(), 255, size_t(left));
    std::memcpy(padded.data() + left, line.data() + (from - n + left), size_t(count + 2 * n - left - right));
    std::memset(padded.data() + (count + 2 * n - right), 255, size_t(right));
    for (int32_t t = 0; t < taps; ++t) sources[size_t(t)] = padded.data() + t;
    uint8_t* filtered = slot(y);
    sums(sources.data(), taps, scaled, table, keep.data(), line.data() + from, count, filtered);
    // Rows since the column's value last changed, held at 255 (a window spans at most 200 rows).
    if (y == 0) {
      std::memset(unchanged.data(), 0, columns);
      return;
    }
    const uint8_t* above = slot(y - 1);
    int32_t k = 0;
    const plane_stream_v16 one = plane_stream_v16{} + uint8_t{1};
    for (; k + 16 <= count; k += 16) {
      const plane_stream_v16 u = plane_stream_load(unchanged.data() + k);
      const plane_stream_v16 grown = u + one, held = grown < u ? u : grown;
      plane_stream_store(unchanged.data() + k,
                         held & plane_stream_v16(plane_stream_load(filtered + k) == plane_stream_load(above + k)));
    }
    for (; k < count; ++k)
      unchanged[size_t(k)] = filtered[k] == above[k] ? uint8_t(std::min(unchanged[size_t(k)] + 1, 255)) : 0;
  };

  int32_t entered = -1;
  const int32_t first_needed = std::max(s.first_row - 1, 0);
  for (int32_t y = 0; y <= s.last_row && y < height; ++y) {
    while (entered < std::min(y + n, height - 1)) enter(++entered);
    if (y < first_needed) continue;
    // The column's window of y is one value when its value has not changed over the window's rows.
    const uint8_t span = uint8_t(std::min(y + n, height - 1) - std::max(y - n, 0));
    const uint8_t begun = y > 0 ? 255 : 0;
    const plane_stream_v16 least = plane_stream_v16{} + span, first = plane_stream_v16{} + begun;
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
      const plane_stream_v16 single = plane_stream_v16(plane_stream_load(unchanged.data() + k) >= least);
      plane_stream_store(keep.data() + k, first & plane_stream_load(previous_single.data() + k) & single);
      plane_stream_store(previous_single.data() + k, single);
    }
    for (; k < count; ++k) {
      const uint8_t single = unchanged[size_t(k)] >= span ? 255 : 0;
      keep[size_t(k)] = uint8_t(begun & previous_single[size_t(k)] & single);
      previous_single[size_t(k)] = single;
    }
    if (y < s.first_row) continue;
    for (int32_t t = 0; t < taps; ++t) {
      const int32_t r = y - n + t;
      sources[size_t(t)] = r < 0 || r >= height ? outside.data() : slot(r);
    }
    sums(sources.data(), taps, scaled, table, keep.data(), slot(y), count, out.data());
    s.write(s.context, y, out.data());
  }
}
