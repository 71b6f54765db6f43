// The disc filters of the special plug-in: Maximum, Minimum and Median filter pick a neighbour within
// a disc of radius R by luminance, Stroke alpha channel lays a colour under pixels near opaque ones;
// Chromatic aberration ends at once. All read a snapshot of the rectangle through a window of the
// 2R + 1 rows around the row being made (rows past the edges repeat the edge rows), so rows go to
// several threads in bands, each with its own window.
//
// Samples are visited column by column (dx from -R to R), each column from the top slot down. The
// Maximum and Minimum keep, for each column and each half height h of the disc, the first extreme
// of the column's 2h + 1 slots (growing h by one slot above and one below); a pixel then compares
// the 2R + 1 columns of its disc, so the first of equal luminances wins as in the plain visit. The
// Median keeps a luminance histogram of the disc that slides along the row, finds the luminance at
// position N div 2 and then the one sample of that luminance in that position, counting equal
// luminances in the order the sorted insertion leaves them (a later sample first).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "os/intrinsics.h"

#include "effects/extras/extras_effects.h"

namespace {

enum tdisckind : int32_t { disc_maximum, disc_minimum, disc_median, disc_stroke };

struct tdiscrun {
  tdisckind kind;
  int32_t radius;           // R
  int32_t slots;            // S = 2R + 1
  const int32_t* half;      // half[d], d = 0..R: the disc's half extent at offset d
  tvbufferhandle snapshot;  // the rectangle's rows before the run
  int64_t row_bytes;
  int32_t colour[3];        // the stroke's
};

// A thread's window: S pixel rows in a ring, and per column the keys of the S slots twice over (so
// the 2R + 1 slots from the window's top lie one after another).
struct tdiscwindow {
  uint8_t* pixels;    // S rows of W pixels
  uint8_t* keys;      // W columns of 2S keys (luminance, or transparency for the stroke)
  uint8_t* best;      // W x (R + 1): the extreme key of a column's middle 2h + 1 slots
  uint8_t* best_slot; // and the slot it lies in
  uint8_t* key_rows;  // the Median's: S rows of W keys, ring position by ring position
  const uint8_t** chosen;  // the Median's: the sample each pixel of the row takes
  int32_t top;        // the ring position of slot 0
  int32_t row;        // the rectangle row the window is centred on
};

// Bytes past the last column's keys that the Median's counts may read (masked off).
constexpr int64_t disc_keys_spare = 96;

uint8_t disc_key(tdisckind kind, const uint8_t* p) {
  return kind == disc_stroke ? p[3] : disc_luminance(p[0], p[1], p[2]);
}

// Snapshot row r (clamped to the rectangle) into ring position pos.
void disc_load_row(const tfxrun& run, const tdiscrun& d, tdiscwindow& w, int32_t r, int32_t pos) {
  r = std::clamp(r, 0, run.height - 1);
  uint8_t* row = w.pixels + int64_t(pos) * d.row_bytes;
  run.api->buffer_read(d.snapshot, int64_t(r) * d.row_bytes, row, d.row_bytes);
  const int32_t span = 2 * d.slots;
  for (int32_t c = 0; c < run.width; ++c) {
    const uint8_t key = disc_key(d.kind, row + int64_t(c) * 4);
    w.keys[int64_t(c) * span + pos] = key;
    w.keys[int64_t(c) * span + pos + d.slots] = key;
    if (w.key_rows) w.key_rows[int64_t(pos) * run.width + c] = key;
  }
}

bool disc_thread_begin(tbandthread& t) {
  const tfxrun& run = *t.job->run;
  const tdiscrun& d = *static_cast<const tdiscrun*>(t.job->effect);
  auto* w = static_cast<tdiscwindow*>(sdk_alloc(run.api, sizeof(tdiscwindow)));
  if (!w) return false;
  *w = tdiscwindow{};
  t.scratch = w;
  w->pixels = static_cast<uint8_t*>(sdk_alloc(run.api, int64_t(d.slots) * d.row_bytes));
  // The Median's counts read up to 80 bytes from inside the last column's keys.
  const int64_t keys = int64_t(run.width) * 2 * d.slots + disc_keys_spare;
  w->keys = static_cast<uint8_t*>(sdk_alloc(run.api, keys));
  if (w->keys) std::memset(w->keys + keys - disc_keys_spare, 0, disc_keys_spare);
  if (d.kind == disc_median) {
    w->key_rows = static_cast<uint8_t*>(sdk_alloc(run.api, int64_t(run.width) * d.slots));
    w->chosen = static_cast<const uint8_t**>(sdk_alloc(run.api, int64_t(run.width) * int64_t(sizeof(uint8_t*))));
    if (!w->key_rows || !w->chosen) return false;
  }
  const int64_t extremes = d.kind == disc_median ? 0 : int64_t(run.width) * (d.radius + 1);
  if (extremes) {
    w->best = static_cast<uint8_t*>(sdk_alloc(run.api, extremes));
    w->best_slot = static_cast<uint8_t*>(sdk_alloc(run.api, extremes));
  }
  return w->pixels && w->keys && (!extremes || (w->best && w->best_slot));
}

void disc_thread_end(tbandthread& t) {
  const tpluginapi* api = t.job->run->api;
  auto* w = static_cast<tdiscwindow*>(t.scratch);
  sdk_free(api, w->best_slot);
  sdk_free(api, w->best);
  sdk_free(api, w->chosen);
  sdk_free(api, w->key_rows);
  sdk_free(api, w->keys);
  sdk_free(api, w->pixels);
  sdk_free(api, w);
  t.scratch = nullptr;
}

// The window centred on the band's first row.
bool disc_band_begin(tbandthread& t) {
  const tfxrun& run = *t.job->run;
  const tdiscrun& d = *static_cast<const tdiscrun*>(t.job->effect);
  tdiscwindow& w = *static_cast<tdiscwindow*>(t.scratch);
  w.top = 0;
  w.row = t.band_first - run.y1;
  for (int32_t k = 0; k < d.slots; ++k) disc_load_row(run, d, w, w.row - d.radius + k, k);
  return true;
}

// Slides the window down to rectangle row r (rows come in order within a band).
void disc_window_to(const tfxrun& run, const tdiscrun& d, tdiscwindow& w, int32_t r) {
  while (w.row < r) {
    ++w.row;
    disc_load_row(run, d, w, w.row + d.radius, w.top);
    w.top = (w.top + 1) % d.slots;
  }
}

const uint8_t* disc_pixel(const tdiscrun& d, const tdiscwindow& w, int32_t slot, int32_t column) {
  return w.pixels + int64_t((w.top + slot) % d.slots) * d.row_bytes + int64_t(column) * 4;
}

// Per column and half height h the first extreme key of slots R - h .. R + h, top slot first.
void disc_column_extremes(const tfxrun& run, const tdiscrun& d, tdiscwindow& w, bool maximum) {
  const int32_t r = d.radius, span = 2 * d.slots;
  for (int32_t c = 0; c < run.width; ++c) {
    const uint8_t* keys = w.keys + int64_t(c) * span + w.top;
    uint8_t* best = w.best + int64_t(c) * (r + 1);
    uint8_t* slot = w.best_slot + int64_t(c) * (r + 1);
    uint8_t b = keys[r], s = uint8_t(r);
    best[0] = b;
    slot[0] = s;
    for (int32_t h = 1; h <= r; ++h) {
      const uint8_t above = keys[r - h], below = keys[r + h];
      if (maximum ? above >= b : above <= b) b = above, s = uint8_t(r - h);
      if (maximum ? below > b : below < b) b = below, s = uint8_t(r + h);
      best[h] = b;
      slot[h] = s;
    }
  }
}

void disc_extreme_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tdiscrun& d = *static_cast<const tdiscrun*>(t.job->effect);
  tdiscwindow& w = *static_cast<tdiscwindow*>(t.scratch);
  disc_window_to(run, d, w, y - run.y1);
  const bool maximum = d.kind == disc_maximum;
  disc_column_extremes(run, d, w, maximum);
  const int32_t r = d.radius, last = run.width - 1;
  for (int32_t i = 0; i < run.width; ++i) {
    // Maximum: from 0, only a greater key replaces (all 0 stays black); Minimum: the first sample.
    int32_t best = maximum ? 0 : 9999, column = -1, slot = 0;
    for (int32_t dx = -r; dx <= r; ++dx) {
      const int32_t c = std::clamp(i + dx, 0, last);
      const int32_t at = c * (r + 1) + d.half[dx < 0 ? -dx : dx];
      const int32_t key = w.best[at];
      if (maximum ? key > best : key < best) best = key, column = c, slot = w.best_slot[at];
    }
    const uint8_t* own = disc_pixel(d, w, r, i);
    uint8_t* out = t.out + int64_t(i) * 4;
    if (d.kind == disc_stroke) {
      int32_t p[4] = {0, 0, 0, 255};
      run.api->composite_pixel(d.colour[0], d.colour[1], d.colour[2], best, own[0], own[1], own[2], own[3], &p[0],
                               &p[1], &p[2], &p[3]);
      for (int32_t k = 0; k < 4; ++k) out[k] = uint8_t(p[k]);
      continue;
    }
    const uint8_t* chosen = column >= 0 ? disc_pixel(d, w, slot, column) : nullptr;
    for (int32_t k = 0; k < 3; ++k) out[k] = chosen ? chosen[k] : 0;
    out[3] = own[3];
  }
}

// The Median: the disc's samples inside the rectangle's columns, counted by luminance. The plain
// row, kept as the reference of disc_median_row (disc_median_plain runs it).
void disc_median_row_plain(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tdiscrun& d = *static_cast<const tdiscrun*>(t.job->effect);
  tdiscwindow& w = *static_cast<tdiscwindow*>(t.scratch);
  disc_window_to(run, d, w, y - run.y1);
  const int32_t r = d.radius, span = 2 * d.slots, last = run.width - 1;
  const uint8_t* keys = w.keys + w.top;
  int32_t fine[256] = {}, coarse[16] = {}, count = 0;
  auto add = [&](int32_t c, int32_t slot, int32_t step) {
    const uint8_t key = keys[int64_t(c) * span + slot];
    fine[key] += step;
    coarse[key >> 4] += step;
    count += step;
  };
  for (int32_t k = 0; k < d.slots; ++k) {
    const int32_t h = d.half[k < r ? r - k : k - r];
    for (int32_t c = 0; c <= std::min(h, last); ++c) add(c, k, 1);
  }
  for (int32_t i = 0; i < run.width; ++i) {
    // The luminance at position N div 2 of the ascending order, and the place among its equals.
    const int32_t m = count / 2;
    int32_t below = 0, group = 0;
    while (below + coarse[group] <= m) below += coarse[group++];
    int32_t key = group * 16;
    while (below + fine[key] <= m) below += fine[key++];
    const int32_t equals = fine[key], from_last = m - below;  // equals sit latest sample first
    // Visit the disc from whichever end is nearer to that sample, a column's equals counted at once.
    int32_t column = i, slot = r;
    const int32_t c0 = std::max(0, i - r), c1 = std::min(last, i + r);
    const bool backwards = from_last < equals - from_last;
    int32_t wanted = backwards ? from_last : equals - 1 - from_last;
    for (int32_t step = 0; step <= c1 - c0; ++step) {
      const int32_t c = backwards ? c1 - step : c0 + step;
      const int32_t h = d.half[c > i ? c - i : i - c];
      const uint8_t* col = keys + int64_t(c) * span;
      int32_t here = 0;
      for (int32_t k = r - h; k <= r + h; ++k) here += col[k] == key;
      if (wanted >= here) {
        wanted -= here;
        continue;
      }
      column = c;
      for (int32_t n = 0; n <= 2 * h; ++n) {
        const int32_t k = backwards ? r + h - n : r - h + n;
        if (col[k] == key && wanted-- == 0) {
          slot = k;
          break;
        }
      }
      break;
    }
    const uint8_t* chosen = disc_pixel(d, w, slot, column);
    uint8_t* out = t.out + int64_t(i) * 4;
    for (int32_t k = 0; k < 3; ++k) out[k] = chosen[k];
    out[3] = disc_pixel(d, w, r, i)[3];
    // Slide: each slot row loses its leftmost column and gains the next one on the right.
    for (int32_t k = 0; k < d.slots; ++k) {
      const int32_t h = d.half[k < r ? r - k : k - r];
      if (i - h >= 0) add(i - h, k, -1);
      if (i + 1 + h <= last) add(i + 1 + h, k, 1);
    }
  }
}

// Sixteen bytes at a time on the baseline.
typedef uint8_t disc_v16 __attribute__((vector_size(16)));

// 0xFF for the first 80 bytes, then 0: the bytes from disc_lengths + 80 - length on are 0xFF for
// the first length of them.
constexpr auto disc_lengths = [] {
  std::array<uint8_t, 160> a{};
  for (size_t i = 0; i < 80; ++i) a[i] = 0xFF;
  return a;
}();

// How many of the length (1 .. 65) keys at p equal key: equal bytes counted as -1 and summed across
// the lanes (psadbw) from whole vectors of sixteen, the bytes past the length masked off.
int32_t disc_count_equal(const uint8_t* p, int32_t length, uint8_t key) {
  const disc_v16 wanted = disc_v16{} + key;
  const uint8_t* mask = disc_lengths.data() + 80 - length;
  disc_v16 sum{};
  for (int32_t j = 0; j < length; j += 16) {
    disc_v16 v, m;
    std::memcpy(&v, p + j, 16);
    std::memcpy(&m, mask + j, 16);
    sum -= disc_v16(v == wanted) & m;
  }
  const __m128i both = _mm_sad_epu8(__m128i(sum), _mm_setzero_si128());
  return _mm_cvtsi128_si32(both) + _mm_extract_epi16(both, 4);
}

// The place among the length (1 .. 65) keys at p of the key equal to key that has n equal keys
// before it (from the start), or after it (from the end); more than n of them equal key.
int32_t disc_nth_equal(const uint8_t* p, int32_t length, uint8_t key, int32_t n, bool from_end) {
  const disc_v16 wanted = disc_v16{} + key;
  uint64_t words[5] = {};
  for (int32_t j = 0; j < length; j += 16) {
    disc_v16 v;
    std::memcpy(&v, p + j, 16);
    words[j / 16] = uint32_t(_mm_movemask_epi8(__m128i(v == wanted)));
  }
  // Bits 0 .. 63 of the first 64 keys, and the 65th key's bit on its own.
  uint64_t low = words[0] | words[1] << 16 | words[2] << 32 | words[3] << 48;
  if (length < 64) low &= (uint64_t{1} << length) - 1;
  const bool last = length > 64 && (words[4] & 1) != 0;
  if (from_end) {
    if (last && n-- == 0) return 64;
    for (; n > 0; --n) low &= ~(uint64_t{1} << (63 - __builtin_clzll(low)));
    return 63 - __builtin_clzll(low);
  }
  for (; n > 0 && low; --n) low &= low - 1;
  return low ? __builtin_ctzll(low) : 64;
}

// The sum of a[0 .. end - 1] and b[0 .. end - 1], four at a time.
int32_t disc_sum_below(const int32_t* a, const int32_t* b, int32_t end) {
  __m128i sum = _mm_setzero_si128();
  int32_t v = 0;
  for (; v + 4 <= end; v += 4)
    sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(a + v)),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(b + v))));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
  int32_t total = _mm_cvtsi128_si32(sum);
  for (; v < end; ++v) total += a[v] + b[v];
  return total;
}

// The Median's row, the same pixels as the plain one: the histogram's median is followed from the
// last pixel's (the count below it kept as samples come and go) instead of found afresh, a column's
// equal samples are counted sixteen keys at a time, and the chosen sample's row comes from a table
// of the slots' rows.
void disc_median_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tdiscrun& d = *static_cast<const tdiscrun*>(t.job->effect);
  tdiscwindow& w = *static_cast<tdiscwindow*>(t.scratch);
  disc_window_to(run, d, w, y - run.y1);
  const int32_t r = d.radius, span = 2 * d.slots, last = run.width - 1;
  const uint8_t* keys = w.keys + w.top;
  // Per slot its pixel row and key row, and the keys a step removes and adds: the slot's row
  // loses column i - h and gains column i + 1 + h as the disc moves from i to i + 1.
  const uint8_t* rows[2 * 32 + 1];
  const uint8_t* key_rows[2 * 32 + 1];
  int32_t halves[2 * 32 + 1];
  // Two histograms, of the even and of the odd slots, so that a run of samples of one key does not
  // make every count wait for the one before; a key's count is their sum.
  alignas(16) int32_t fine[2][256] = {};
  int32_t count = 0, median = 0;
  for (int32_t k = 0; k < d.slots; ++k) {
    const int32_t h = halves[k] = d.half[k < r ? r - k : k - r];
    rows[k] = disc_pixel(d, w, k, 0);
    key_rows[k] = w.key_rows + int64_t((w.top + k) % d.slots) * run.width;
    for (int32_t c = 0; c <= std::min(h, last); ++c) ++fine[k & 1][key_rows[k][c]];
    count += std::min(h, last) + 1;
  }
  // The disc of i reaches past neither end of the row for r <= i < last - r: no step there tests.
  const int32_t inner_first = r, inner_last = last - r - 1;
  const auto step_edge = [&](int32_t i) {
    for (int32_t k = 0; k < d.slots; ++k) {
      const int32_t h = halves[k];
      if (i - h >= 0) {
        const uint8_t key = key_rows[k][i - h];
        --fine[k & 1][key];
        --count;
      }
      if (i + 1 + h <= last) {
        const uint8_t key = key_rows[k][i + 1 + h];
        ++fine[k & 1][key];
        ++count;
      }
    }
  };
  const auto step_inner = [&](int32_t i) {
    for (int32_t k = 0; k < d.slots; ++k) {
      const uint8_t gone = key_rows[k][i - halves[k]], come = key_rows[k][i + 1 + halves[k]];
      --fine[k & 1][gone];
      ++fine[k & 1][come];
    }
  };
  for (int32_t i = 0; i < run.width; ++i) {
    // The luminance at position N div 2 of the ascending order, and the place among its equals.
    const int32_t m = count / 2;
    const auto held = [&](int32_t v) { return fine[0][v] + fine[1][v]; };
    int32_t below = disc_sum_below(fine[0], fine[1], median);
    while (below > m) below -= held(--median);
    while (below + held(median) <= m) below += held(median++);
    const uint8_t key = uint8_t(median);
    const int32_t equals = held(median), from_last = m - below;  // equals sit latest sample first
    // Visit the disc from whichever end is nearer to that sample, a column's equals counted at once.
    int32_t column = i, slot = r;
    const int32_t c0 = std::max(0, i - r), c1 = std::min(last, i + r);
    const bool backwards = from_last < equals - from_last;
    int32_t wanted = backwards ? from_last : equals - 1 - from_last;
    for (int32_t step = 0; step <= c1 - c0; ++step) {
      const int32_t c = backwards ? c1 - step : c0 + step;
      const int32_t h = d.half[c > i ? c - i : i - c];
      const uint8_t* col = keys + int64_t(c) * span;
      const int32_t here = disc_count_equal(col + r - h, 2 * h + 1, key);
      if (wanted >= here) {
        wanted -= here;
        continue;
      }
      column = c;
      slot = r - h + disc_nth_equal(col + r - h, 2 * h + 1, key, wanted, backwards);
      break;
    }
    // The sample is copied once the row is done, so that the reads of the row's samples overlap.
    w.chosen[i] = rows[slot] + int64_t(column) * 4;
    // Slide: each slot row loses its leftmost column and gains the next one on the right.
    if (i >= inner_first && i <= inner_last) step_inner(i);
    else step_edge(i);
  }
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* out = t.out + int64_t(i) * 4;
    std::memcpy(out, w.chosen[i], 3);
    out[3] = rows[r][int64_t(i) * 4 + 3];
  }
}

void disc_rows(tfxrun& run, tdisckind kind) {
  const tpluginapi* api = run.api;
  tdiscrun d{};
  d.kind = kind;
  d.radius = int32_t(std::clamp<intptr_t>(frame_option(api, 0, kind == disc_maximum || kind == disc_minimum ? 1 : 2), 1, 32));
  d.slots = 2 * d.radius + 1;
  d.row_bytes = int64_t(run.width) * 4;
  for (int32_t k = 0; k < 3 && kind == disc_stroke; ++k) {
    const toptionitem* colour = api->options && api->option_count > 1 ? &api->options[1] : nullptr;
    d.colour[k] = colour && colour->value_count > k ? int32_t(std::clamp<intptr_t>(colour->values[k], 0, 255)) : 0;
  }
  if (kind == disc_stroke && !api->composite_pixel) return;
  thostblock<int32_t> half(api, d.radius + 1);
  thostbuffer snapshot(api, d.row_bytes * run.height, int32_t(d.row_bytes));
  if (!half || !snapshot) return;
  for (int32_t o = 0; o <= d.radius; ++o) {
    int32_t h = 0;
    while ((h + 1) * (h + 1) + o * o <= d.radius * d.radius) ++h;
    half[o] = h;
  }
  d.half = half.get();
  d.snapshot = snapshot.handle();
  if (!copy_rectangle(run, d.snapshot)) return;
  trowbandjob job;
  job.run = &run;
  job.effect = &d;
  job.read_own = false;
  job.thread_begin = disc_thread_begin;
  job.thread_end = disc_thread_end;
  job.band_begin = disc_band_begin;
  job.row = kind != disc_median ? disc_extreme_row : disc_median_plain ? disc_median_row_plain : disc_median_row;
  walk_bands(job);
}

void maximum_rows(tfxrun& run) { disc_rows(run, disc_maximum); }
void minimum_rows(tfxrun& run) { disc_rows(run, disc_minimum); }
void median_rows(tfxrun& run) { disc_rows(run, disc_median); }
void stroke_rows(tfxrun& run) { disc_rows(run, disc_stroke); }

}  // namespace

bool disc_median_plain = false;

uint8_t disc_luminance(uint8_t red, uint8_t green, uint8_t blue) {
  // Exact in tenths of a thousandth; only an exact half needs the extended-precision sum itself.
  const int32_t scaled = 2126 * red + 7152 * green + 722 * blue;
  const int32_t whole = scaled / 10000, rest = scaled % 10000;
  if (rest != 5000) return uint8_t(rest > 5000 ? whole + 1 : whole);
  const long double sum = 0.2126L * red + 0.7152L * green + 0.0722L * blue;
  return uint8_t(std::nearbyintl(sum));
}

void worker_maximum_filter(intptr_t n) { extras_worker<maximum_rows>(n); }
void worker_minimum_filter(intptr_t n) { extras_worker<minimum_rows>(n); }
void worker_median_filter(intptr_t n) { extras_worker<median_rows>(n); }
void worker_stroke_alpha(intptr_t n) { extras_worker<stroke_rows>(n); }
// Defined with the others but changes nothing: the host still waits for its done flag.
void worker_chromatic_aberration(intptr_t n) { frame_done(extras_frame, int32_t(n)); }
