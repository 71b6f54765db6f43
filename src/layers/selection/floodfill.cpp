// The fill can and the magic wand (see floodfill.h).
#include "layers/selection/floodfill.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "gui/surface/colors.h"
#include "gui/windows/redraw.h"
#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_produce.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "liveeffects/liveeffects.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_crew.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/kernels/kernel_paths.h"

namespace {

constexpr int32_t busy_cursor = 3;

// Threads for n pieces of work: no more than the processors the program may run on (a program held
// to fewer than the machine has only pays for the threads' switching), nor than n.
int32_t fill_threads(int32_t processors, size_t n) {
  return int32_t(std::clamp<size_t>(std::min(size_t(std::max(processors, 1)), n), 1, 16));
}

// The match bits of 64 pixels of equal colour: the pixel's kept bytes (keep) equal to the seed's
// (wanted). The same bits four, eight or sixteen pixels a comparison, as the processor's path has
// the registers (kernel_paths.h): the scan of a large field is mostly this comparison.
using tequalmatches = uint64_t (*)(const uint8_t* p, uint32_t keep, uint32_t wanted);
uint64_t equal_matches_sse2(const uint8_t* p, uint32_t keep, uint32_t wanted) {
  const __m128i k = _mm_set1_epi32(int32_t(keep)), w = _mm_set1_epi32(int32_t(wanted));
  uint64_t bits = 0;
  for (int i = 0; i < 64; i += 4) {
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i)), k);
    bits |= uint64_t(uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, w))))) << i;
  }
  return bits;
}
__attribute__((target("avx2"))) uint64_t equal_matches_avx2(const uint8_t* p, uint32_t keep, uint32_t wanted) {
  const __m256i k = _mm256_set1_epi32(int32_t(keep)), w = _mm256_set1_epi32(int32_t(wanted));
  uint64_t bits = 0;
  for (int i = 0; i < 64; i += 8) {
    const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i)), k);
    bits |= uint64_t(uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, w))))) << i;
  }
  return bits;
}
__attribute__((target("avx512f"))) uint64_t equal_matches_avx512(const uint8_t* p, uint32_t keep, uint32_t wanted) {
  const __m512i k = _mm512_set1_epi32(int32_t(keep)), w = _mm512_set1_epi32(int32_t(wanted));
  uint64_t bits = 0;
  for (int i = 0; i < 64; i += 16)
    bits |= uint64_t(_mm512_cmpeq_epi32_mask(_mm512_and_si512(_mm512_loadu_si512(p + 4 * i), k), w)) << i;
  return bits;
}
tequalmatches equal_matches_for_path() {
  const int32_t path = kernel_path();
  return path >= kernel_path_avx512 ? equal_matches_avx512
         : path >= kernel_path_avx2 ? equal_matches_avx2
                                    : equal_matches_sse2;
}

// The scan covers the layer's rectangle within the image. Each row of it gets, when a run first
// reaches it, one bit per pixel: the pixel matches (its colour lies within the tolerance of the
// seed, and the selection lets it in) and no run took it yet. A run takes its pixels by clearing
// their bits, a word at a time, so every pixel is tested once and taken once; the region found is
// the 4-connected region of matching pixels around the click, whatever order the runs come in.
struct tfill {
  int32_t image = 0, layer = 0, mode = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // scan bounds: the layer's rectangle within the image
  uint8_t seed[4] = {}, colour[4] = {};
  int32_t tolerance = 0;
  bool ignore_transparency = false, has_selection = false, antialias = false;
  bool plain_writes = false;  // the layer row writer only copies: no selection, channel or lock
  bool direct_reads = false;  // the fill can's layer rows are its buffer's plain pixels (match_in_place)
  bool shared_rows = false;   // rows may be made on several threads (make_rows_around)
  // The processors the program may run on, asked once a fill: the question is a system call, and a
  // fill on one processor would otherwise ask it for every row it reaches.
  int32_t processors = 1;
  int32_t rows_made = 0;
  int64_t words = 0;                 // words of bits a row
  uint64_t* open = nullptr;          // the rows' bits, row after row (made as rows are reached)
  uint64_t* taken = nullptr;         // the fill can's: the same of the pixels the runs took
  int32_t box_x1 = 0, box_y1 = 0, box_x2 = -1, box_y2 = -1;  // around them (image pixels)
  std::vector<uint8_t> tested;       // per row: its bits are made
  std::vector<int32_t> seeds;        // x, y pairs
  std::vector<uint8_t> colours, selection, matching, out;
  std::vector<uint8_t> colour_row;  // the fill colour, pixel after pixel, as long as the longest span
  tequalmatches equal_matches = equal_matches_for_path();
  // The fill can's step buffer when it took over the pages of the layer's rows of pages marked in
  // given_rows (one byte a row of pages): those rows are written whole. 0 otherwise.
  tvbufferhandle kept = 0;
  std::vector<uint8_t> given_rows;

  uint64_t* bits(int32_t y) { return open + int64_t{y - y1} * words; }
  uint64_t* taken_bits(int32_t y) { return taken + int64_t{y - y1} * words; }

  // The row's bits from its colours (the composite for the wand, else the layer) and selection bytes,
  // 64 pixels at a time: equal colours four pixels a comparison, tolerant ones a byte per pixel
  // packed eight at a time by one multiplication, the selection sixteen bytes a comparison. The
  // fill can reads the layer's pages in place where its row is plain pixels: the colours of a
  // whole field would otherwise be copied once more on their way to the comparison.
  uint64_t* row(int32_t y) {
    uint64_t* b = bits(y);
    if (tested[size_t(y - y1)]) return b;
    if (shared_rows && ++rows_made > shared_rows_after) make_rows_around(y);
    else make_row(y, colours);
    return b;
  }

  // Once a fill has reached many rows it is likely to reach the rows next to them too: the rows not
  // made yet of the block of four rows of pages around y are made on the render's threads, each
  // thread an equal run of them (a smaller block pays the threads' wake-up too often). Runs, not
  // rows in turn: threads on neighbouring rows would pin and unpin the same pages, passing the
  // pages' pin words between processors at every row. Every row's bits depend only on its own
  // pixels, so the bits are those that one thread would make.
  static constexpr int32_t shared_rows_after = 256;
  void make_rows_around(int32_t y) {
    constexpr int32_t block = 4 * vbuffer_page_height;
    const int32_t first = y1 + (y - y1) / block * block, last = std::min(y2, first + block - 1);
    std::vector<int32_t> rows;
    for (int32_t k = first; k <= last; ++k)
      if (!tested[size_t(k - y1)]) rows.push_back(k);
    const int32_t threads = fill_threads(processors, rows.size() / 8);
    tvbufferlock hold;  // let go of while the threads read (see write_given_rows)
    if (threads <= 1 || !vbuffer_suspend_exclusive()) {
      make_row(y, colours);  // alone, rows ahead would only be made sooner, and some for nothing
      return;
    }
    run_on_crew(threads, [&](int32_t part) {
      tvbuffersharedlock store;  // held once for the thread's rows (see render_rows_shared)
      std::vector<uint8_t> scratch;
      const size_t begin = rows.size() * size_t(part) / size_t(threads);
      const size_t end = rows.size() * size_t(part + 1) / size_t(threads);
      for (size_t k = begin; k < end; ++k) make_row(rows[k], scratch);
    });
    vbuffer_resume_exclusive();
  }

  // Row y's bits (scratch: a buffer for its colours when they are copied).
  void make_row(int32_t y, std::vector<uint8_t>& scratch) {
    uint64_t* b = bits(y);
    tested[size_t(y - y1)] = 1;
    if (taken) std::fill(taken_bits(y), taken_bits(y) + words, 0);
    const int32_t n = x2 - x1 + 1, chunks = int32_t(words);
    if (!(direct_reads && match_in_place(y, b))) {
      scratch.resize(size_t(chunks) * 64 * 4);
      if (mode == floodfill_magic_wand) composite_get_row(image, x1, y, x2, scratch.data());
      else layer_get_row(image, layer, x1, y, x2, scratch.data());
      for (int32_t c = 0; c < chunks; ++c) b[c] = chunk_matches(scratch.data() + int64_t{c} * 256);
    }
    if (has_selection) {
      selection.resize(size_t(chunks) * 64);
      selection_get_row(image, x1, y, x2, selection.data());
      const bool shut = mode == floodfill_fill_can;  // the fill can stays inside, the wand outside
      for (int32_t c = 0; c < chunks; ++c) {
        const uint8_t* sel = selection.data() + int64_t{c} * 64;
        uint64_t unselected = 0;
        for (int k = 0; k < 64; k += 16) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sel + k));
          unselected |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())))) << k;
        }
        b[c] &= shut ? ~unselected : unselected;
      }
    }
    if (n % 64) b[chunks - 1] &= ~uint64_t{0} >> (64 - n % 64);  // nothing past the last column
  }

  // The match bits of the 64 pixels at p.
  uint64_t chunk_matches(const uint8_t* p) const {
    uint64_t w = 0;
    if (tolerance == 0) {  // equal colours: the pixel's bytes against the seed's
      uint32_t s;
      std::memcpy(&s, seed, 4);
      const uint32_t mask = ignore_transparency ? 0x00FFFFFFu : 0xFFFFFFFFu;
      return equal_matches(p, mask, s & mask);
    }
    alignas(8) uint8_t m[64];
    tolerant_matches(p, m);
    for (int k = 0; k < 8; ++k) {
      uint64_t eight;
      std::memcpy(&eight, m + 8 * k, 8);
      w |= ((eight * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return w;
  }

  // The layer row's match bits made from the pieces of its pages as the store hands them over:
  // whole chunks of 64 pixels straight from a piece, a chunk cut by a piece's end through a small
  // staging copy. False when the store could not give the row (the copying path then tries).
  struct tchunkfeed {
    const tfill* fill = nullptr;
    uint64_t* bits = nullptr;
    int32_t chunk = 0, staged = 0;
    alignas(16) uint8_t staging[256];
  };
  static void feed_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source, uint8_t*) {
    tchunkfeed& f = *reinterpret_cast<tchunkfeed*>(argument);
    *done += length;
    if (f.staged > 0) {
      const int32_t part = std::min(256 - f.staged, length);
      std::memcpy(f.staging + f.staged, source, size_t(part));
      f.staged += part, source += part, length -= part;
      if (f.staged < 256) return;
      f.bits[f.chunk++] = f.fill->chunk_matches(f.staging);
      f.staged = 0;
    }
    for (; length >= 256; source += 256, length -= 256) f.bits[f.chunk++] = f.fill->chunk_matches(source);
    std::memcpy(f.staging, source, size_t(length));
    f.staged = length;
  }
  bool match_in_place(int32_t y, uint64_t* b) {
    const tlayerrecord* l = image_layer(image, layer);
    if (!l) return false;
    tchunkfeed feed;
    feed.fill = this;
    feed.bits = b;
    const int32_t first = (x1 - l->x) * 4, last = (x2 - l->x) * 4 + 3;
    if (!vbuffer_convert_row(reinterpret_cast<intptr_t>(&feed), first, y - l->y, last, l->pixels, feed.staging,
                             feed_piece, 0) ||
        feed.chunk + (feed.staged > 0) != words)
      return false;
    if (feed.staged > 0) {
      std::memset(feed.staging + feed.staged, 0, size_t(256 - feed.staged));
      b[feed.chunk] = chunk_matches(feed.staging);
    }
    return true;
  }

  // m[k] = 1 where pixel k of the 64 at p lies within the tolerance: the summed distance of the
  // channels from the seed's (the transparency left out when ignored), eight pixels at a time by
  // the processor's sum of absolute byte differences, one pixel in each 64-bit half.
  void tolerant_matches(const uint8_t* p, uint8_t* m) const {
    uint32_t s;
    std::memcpy(&s, seed, 4);
    const uint32_t mask = ignore_transparency ? 0x00FFFFFFu : 0xFFFFFFFFu;
    const __m128i keep = _mm_set1_epi32(int32_t(mask)), zero = _mm_setzero_si128();
    const __m128i seeds = _mm_unpacklo_epi32(_mm_set1_epi32(int32_t(s & mask)), zero);
    const __m128i limit = _mm_set1_epi16(int16_t(std::min(tolerance, 32767))), one = _mm_set1_epi8(1);
    for (int k = 0; k < 64; k += 8, p += 32) {
      const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), keep);
      const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), keep);
      // Each sum lies in the low word of its 64-bit half (at most 1020): packed twice into eight words.
      const __m128i sums = _mm_packs_epi32(
          _mm_packs_epi32(_mm_sad_epu8(_mm_unpacklo_epi32(a, zero), seeds), _mm_sad_epu8(_mm_unpackhi_epi32(a, zero), seeds)),
          _mm_packs_epi32(_mm_sad_epu8(_mm_unpacklo_epi32(b, zero), seeds), _mm_sad_epu8(_mm_unpackhi_epi32(b, zero), seeds)));
      const __m128i beyond = _mm_packs_epi16(_mm_cmpgt_epi16(sums, limit), zero);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(m + k), _mm_andnot_si128(beyond, one));
    }
  }

  static bool is_set(const uint64_t* b, int32_t i) { return (b[i >> 6] >> (i & 63)) & 1; }

  // The first clear bit at or after i (n when none before n), and the last clear bit at or before i
  // (-1 when none).
  static int32_t next_clear(const uint64_t* b, int32_t i, int32_t n) {
    while (i < n) {
      const uint64_t w = ~b[i >> 6] >> (i & 63);
      if (w) return std::min(n, i + __builtin_ctzll(w));
      i = (i | 63) + 1;
    }
    return n;
  }
  static int32_t previous_clear(const uint64_t* b, int32_t i) {
    while (i >= 0) {
      const uint64_t w = ~b[i >> 6] << (63 - (i & 63));
      if (w) return i - __builtin_clzll(w);
      i = (i & ~63) - 1;
    }
    return -1;
  }
  // The first set bit at or after i (n when none before n).
  static int32_t next_set(const uint64_t* b, int32_t i, int32_t n) {
    while (i < n) {
      const uint64_t w = b[i >> 6] >> (i & 63);
      if (w) return std::min(n, i + __builtin_ctzll(w));
      i = (i | 63) + 1;
    }
    return n;
  }
  // Clears bits a..b, or sets them.
  static void take(uint64_t* bits, int32_t a, int32_t b, bool set = false) {
    const int32_t first = a >> 6, last = b >> 6;
    const uint64_t head = ~uint64_t{0} << (a & 63), tail = ~uint64_t{0} >> (63 - (b & 63));
    if (first == last) {
      bits[first] = set ? bits[first] | (head & tail) : bits[first] & ~(head & tail);
      return;
    }
    bits[first] = set ? bits[first] | head : bits[first] & ~head;
    for (int32_t k = first + 1; k < last; ++k) bits[k] = set ? ~uint64_t{0} : 0;
    bits[last] = set ? bits[last] | tail : bits[last] & ~tail;
  }

  // Pixels xa..xb of row y (image columns) filled or selected, as one row.
  void write_span(int32_t xa, int32_t xb, int32_t y) {
    const size_t n = size_t(xb - xa + 1);
    if (mode == floodfill_magic_wand) {
      out.assign(n, 255);
      selection_put_row(image, xa, y, xb, out.data());
      return;
    }
    out.resize(n * 4);
    if (antialias) {
      // The span's own pixels, still as they were: no run wrote them before.
      colours.resize(n * 4);
      layer_get_row(image, layer, xa, y, xb, colours.data());
      for (size_t i = 0; i < n; ++i)
        floodfill_antialias_pixel(colours.data() + i * 4, colour, ignore_transparency, out.data() + i * 4);
    } else {
      for (size_t i = colour_row.size() / 4; i < n; ++i) colour_row.insert(colour_row.end(), colour, colour + 4);
      // The row writer changes its source only to keep old bytes (selection, protected channels, a
      // locked transparency); otherwise the colour row itself is written.
      if (plain_writes) {
        layer_put_row(image, layer, xa, y, xb, colour_row.data());
        return;
      }
      std::memcpy(out.data(), colour_row.data(), n * 4);
    }
    layer_put_row(image, layer, xa, y, xb, out.data());
  }

  // The fill can's taken pixels, written once the scan is over (so that its step may keep just
  // their box) row by row, a run of taken bits at a time. The result is the same as writing each run
  // as it is taken: a row's bits are made before any of its pixels is taken and runs never overlap.
  void write_taken() {
    const int32_t n = x2 - x1 + 1;
    for (int32_t y = box_y1; y <= box_y2; ++y) {
      if (kept && given_rows[size_t((y - y1) / vbuffer_page_height)]) continue;  // written whole below
      if (!tested[size_t(y - y1)]) continue;
      const uint64_t* t = taken_bits(y);
      for (int32_t i = next_set(t, 0, n); i < n;) {
        const int32_t end = next_clear(t, i, n);
        write_span(x1 + i, x1 + end - 1, y);
        i = next_set(t, end, n);
      }
    }
  }

  // The rows of the pages the step took over (the layer is then wholly in the image: scan positions
  // are layer columns and y - y1 layer rows), each made whole in the layer's fresh pages: the fill
  // colour over its taken runs and, between them, the bytes the layer had, read from the step's
  // buffer into the row buffer first. The pages are written in place, not from a whole row copy.
  struct tgivenrow {
    const uint64_t* taken;  // nil: no pixel of the row was taken
    const uint8_t* colour_row;
    int32_t pixels;
  };
  static void produce_given_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                                  uint8_t* destination) {
    const tgivenrow& g = *reinterpret_cast<const tgivenrow*>(argument);
    const int32_t first = *done / 4, end = (*done + length) / 4;
    *done += length;
    for (int32_t i = first; i < end;) {
      const int32_t old_end = g.taken ? std::min(next_set(g.taken, i, g.pixels), end) : end;
      std::memcpy(destination + size_t(i - first) * 4, source + size_t(i - first) * 4, size_t(old_end - i) * 4);
      if (old_end >= end) break;
      const int32_t taken_end = std::min(next_clear(g.taken, old_end, g.pixels), end);
      std::memcpy(destination + size_t(old_end - first) * 4, g.colour_row, size_t(taken_end - old_end) * 4);
      i = taken_end;
    }
  }
  // Row y of them (row: the caller's row buffer, a row long).
  void write_given_row(int32_t y, tvbufferhandle pixels, uint8_t* row) const {
    const int32_t n = x2 - x1 + 1;
    const uint64_t* t = tested[size_t(y - y1)] ? taken + int64_t{y - y1} * words : nullptr;
    const int64_t offset = int64_t{y - y1} * n * 4;
    for (int32_t i = 0; i < n;) {
      const int32_t end = t ? next_set(t, i, n) : n;  // old bytes up to the next taken run
      if (end > i) vbuffer_read(kept, offset + int64_t{i} * 4, row + size_t(i) * 4, int64_t{end - i} * 4);
      if (end >= n) break;
      i = next_clear(t, end, n);
    }
    tgivenrow given{t, colour_row.data(), n};
    vbuffer_produce_row(reinterpret_cast<intptr_t>(&given), 0, y - y1, n * 4 - 1, pixels, row, produce_given_piece, 0);
  }
  // The rows go to the render's threads a row of pages at a time, so no two threads ever write
  // into one page: every byte of them is written once, whatever thread writes it, so the layer is
  // the same as when one thread writes them in order.
  void write_given_rows() {
    if (!kept) return;
    const int32_t n = x2 - x1 + 1;
    const tlayerrecord* l = image_layer(image, layer);
    if (!l) return;
    for (size_t i = colour_row.size() / 4; i < size_t(n); ++i) colour_row.insert(colour_row.end(), colour, colour + 4);
    std::vector<int32_t> bands;
    for (size_t k = 0; k < given_rows.size(); ++k)
      if (given_rows[k]) bands.push_back(int32_t(k));
    const int32_t wanted = fill_threads(processors, bands.size());
    // Held so that it can be let go of while the threads write (they take it shared); a caller that
    // holds it already keeps its hold, and the rows are then written here.
    tvbufferlock hold;
    const int32_t threads = wanted > 1 && vbuffer_suspend_exclusive() ? wanted : 1;
    std::atomic<size_t> next{0};
    const tvbufferhandle pixels = l->pixels;
    run_on_crew(threads, [&](int32_t) {
      tvbuffersharedlock store;  // held once for the thread's rows (see render_rows_shared)
      std::vector<uint8_t> row(size_t(n) * 4);
      for (size_t k = next++; k < bands.size(); k = next++) {
        const int32_t first = y1 + bands[k] * vbuffer_page_height;
        for (int32_t y = first; y <= std::min(y2, first + vbuffer_page_height - 1); ++y)
          write_given_row(y, pixels, row.data());
      }
    });
    if (threads > 1) vbuffer_resume_exclusive();
  }

  // A seed for every run of open pixels of row y that touches columns a..b (scan positions).
  void seeds_along(int32_t y, int32_t a, int32_t b) {
    if (y < y1 || y > y2) return;
    const uint64_t* r = row(y);
    for (int32_t i = next_set(r, a, b + 1); i <= b; i = next_set(r, next_clear(r, i, b + 1), b + 1))
      seeds.insert(seeds.end(), {i, y});
  }

  void run(int32_t x, int32_t y) {
    const int32_t n = x2 - x1 + 1;
    seeds.insert(seeds.end(), {x - x1, y});
    while (!seeds.empty()) {
      const int32_t sy = seeds.back(), sx = seeds[seeds.size() - 2];
      seeds.resize(seeds.size() - 2);
      uint64_t* r = row(sy);
      if (!is_set(r, sx)) continue;
      const int32_t a = previous_clear(r, sx) + 1, b = next_clear(r, sx, n) - 1;
      take(r, a, b);
      // The wand's selection step is recorded before the scan: its runs are written at once.
      if (mode == floodfill_magic_wand) write_span(x1 + a, x1 + b, sy);
      else take(taken_bits(sy), a, b, true);
      if (box_x1 > box_x2) box_x1 = box_x2 = x1 + a, box_y1 = box_y2 = sy;
      box_x1 = std::min(box_x1, x1 + a), box_x2 = std::max(box_x2, x1 + b);
      box_y1 = std::min(box_y1, sy), box_y2 = std::max(box_y2, sy);
      seeds_along(sy + 1, a, b);
      seeds_along(sy - 1, a, b);
    }
  }
};

// 8-bit RGB and Lab only: the comparison and the fill colour are four bytes a pixel.
bool layout_allowed(const timagerecord& r) {
  return r.bytes_per_channel == 1 && (r.color_model == color_model_rgb || r.color_model == color_model_lab);
}

// The wand's start: the step, the kept copy and the selection it adds to (cleared for create new).
bool begin_wand(int32_t image) {
  if (!undo_add(image, 0, undo_kind_selection, tr("fill"))) return false;
  if (!keep_last_selection(image) || !selection_ensure(image)) {
    undo_free_step(image, undo_history[image].step_count);
    return false;
  }
  if (selection_mode == 1) selection_fill_image_rect(image, 0);
  return true;
}

// The pages of the layer's pixel buffer (one byte a page, in the store's page order) that the fill
// writes whole, and in f.given_rows the rows of pages they make up: every page of each row of pages
// where the fill takes a pixel, when its writes are plain copies (no selection, protected channel,
// locked transparency or antialiasing, which read the old pixels) and the layer lies wholly in the
// image. Such a row of pages is then written whole, its untaken pixels from the step's buffer, so
// the step takes its pages over instead of copying them. Empty otherwise.
std::vector<uint8_t> overwritten_pages(tfill& f, const tlayerrecord& l, const timagerecord& r) {
  std::vector<uint8_t> pages;
  f.given_rows.clear();
  const tvbufferrecord* b = l.pixels >= 1 && l.pixels <= vbuffer_handle_count ? vbuffer_table[l.pixels] : nullptr;
  if (!f.plain_writes || f.antialias || !f.taken || f.box_x1 > f.box_x2 || r.edit_target != edit_target_layer ||
      r.bytes_per_pixel != 4 || !b || b->row_width != int64_t{l.width} * 4 || b->page_count < 1 || l.x != f.x1 ||
      l.y != f.y1 || l.x + l.width - 1 != f.x2 || l.y + l.height - 1 != f.y2)
    return pages;
  pages.assign(size_t(b->page_count), 0);
  f.given_rows.assign(size_t(b->page_rows), 0);
  for (int32_t y = f.box_y1; y <= f.box_y2; ++y) {
    const size_t row = size_t((y - f.y1) / vbuffer_page_height);
    if (f.given_rows[row] || !f.tested[size_t(y - f.y1)]) continue;
    const uint64_t* t = f.taken_bits(y);
    if (tfill::next_set(t, 0, l.width) == l.width) continue;
    f.given_rows[row] = 1;
    std::fill_n(pages.begin() + ptrdiff_t(row) * b->pages_across, b->pages_across, uint8_t(1));
  }
  return pages;
}

// The fill can's step, recorded between the scan and the writes: the box of the taken pixels, or
// the whole layer when that box is half of it or more (the store keeps a whole layer as a copy of
// its buffer page by page, several times faster a pixel than rows, and takes the pages the fill
// rewrites over instead of copying them) or nothing was taken.
bool record_fill_step(tfill& f) {
  const tlayerrecord* l = image_layer(f.image, f.layer);
  const timagerecord* r = image_record(f.image);
  if (!l || !r) return false;
  const int64_t box = (int64_t{f.box_x2} - f.box_x1 + 1) * (int64_t{f.box_y2} - f.box_y1 + 1);
  if (f.box_x1 <= f.box_x2 && 2 * box < int64_t{l->width} * l->height)
    return undo_add_rect(f.image, f.layer, undo_kind_pixels, f.box_x1, f.box_y1, f.box_x2, f.box_y2, tr("fill"));
  const bool recorded = undo_add_layer_overwriting(f.image, f.layer, overwritten_pages(f, *l, *r), tr("fill"), f.kept);
  if (f.given_rows.empty()) f.kept = 0;
  return recorded;
}

}  // namespace

void floodfill_antialias_pixel(const uint8_t p[4], const uint8_t f[4], bool ignore_transparency, uint8_t out[4]) {
  const int32_t sum = std::abs(p[0] - f[0]) + std::abs(p[1] - f[1]) + std::abs(p[2] - f[2]);
  const int32_t w = ignore_transparency ? sum / 3 : (sum + std::abs(p[3] - f[3])) / 4;
  const int32_t a = std::clamp(255 - 15 * w, 0, 255);
  int32_t r, g, b, t;
  composite_pixel(p[0], p[1], p[2], p[3], f[0], f[1], f[2], a, r, g, b, t);
  out[0] = uint8_t(r);
  out[1] = uint8_t(g);
  out[2] = uint8_t(b);
  out[3] = uint8_t(t);
}

namespace {

// The fill's settings and scan memory for a click at (x, y), and the wand's step; false when the
// tool does nothing there (no such layer, a click off the layer, a refused layout with its message,
// a fill can whose colour is already the clicked one or a click outside the selection, a wand step
// that could not be recorded). inside: the click lies in the part of the layer within the image,
// so there is a region to scan.
bool set_up_fill(tfill& fill, int32_t image, int32_t layer, int32_t x, int32_t y, int32_t mode, bool& inside) {
  timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->pixels || (mode != floodfill_fill_can && mode != floodfill_magic_wand)) return false;
  if (x < l->x || y < l->y || x > l->x + l->width - 1 || y > l->y + l->height - 1) return false;
  if (!layout_allowed(*r)) {
    message(tr("This tool cannot be used with this image color mode."));
    return false;
  }
  fill.image = image;
  fill.layer = layer;
  fill.mode = mode;
  fill.x1 = std::max(l->x, 0);
  fill.y1 = std::max(l->y, 0);
  fill.x2 = std::min(l->x + l->width - 1, r->width - 1);
  fill.y2 = std::min(l->y + l->height - 1, r->height - 1);
  fill.tolerance = tool_fuzziness;
  fill.ignore_transparency = fill_ignore_transparency != 0;
  fill.antialias = fill_antialias != 0;
  layer_get_pixel(image, layer, x, y, fill.seed);
  tcolorvalue foreground{};
  get_active_color(1, r->color_model, 1, foreground);
  std::memcpy(fill.colour, foreground.bytes, 3);
  fill.colour[3] = 0;
  if (mode == floodfill_fill_can) {
    if (std::memcmp(fill.seed, fill.colour, 4) == 0) return false;
    if (r->has_selection && selection_get_pixel(image, x, y) == 0) return false;
  } else if (!begin_wand(image)) {
    return false;
  }
  fill.has_selection = r->has_selection && r->selection_mask;
  fill.plain_writes = !r->has_selection && !(r->active_channel >= 1 && r->active_channel <= 3) &&
                      !(l->locks & layer_lock_transparency);
  fill.direct_reads = mode == floodfill_fill_can && r->edit_target == edit_target_layer && r->bytes_per_pixel == 4;
  // A selection's bytes go through the fill's one selection buffer: such fills make rows on one thread.
  fill.processors = crew_processors();
  fill.shared_rows = fill.direct_reads && !fill.has_selection && fill.processors > 1;
  inside = x >= fill.x1 && x <= fill.x2 && y >= fill.y1 && y <= fill.y2;
  if (inside) {
    fill.words = (int64_t{fill.x2 - fill.x1} + 64) / 64;
    // Kept from fill to fill: fresh memory of this size costs the system's page faults every time.
    static std::vector<uint64_t> bit_rows, taken_rows;
    const size_t needed = size_t(fill.words * (fill.y2 - fill.y1 + 1));
    if (bit_rows.size() < needed) bit_rows.resize(needed);
    fill.open = bit_rows.data();
    if (mode == floodfill_fill_can) {
      if (taken_rows.size() < needed) taken_rows.resize(needed);
      fill.taken = taken_rows.data();
    }
    fill.tested.assign(size_t(fill.y2 - fill.y1 + 1), 0);
  }
  return true;
}

// The fill can's change shown: only the box of the filled pixels is composited again, grown by the
// reach of the layer's live effects, since nothing else of the image changed.
void show_filled_box(const tfill& f) {
  layer_changed(f.image, false);
  if (f.box_x1 > f.box_x2) return;
  int32_t x1 = f.box_x1, y1 = f.box_y1, x2 = f.box_x2, y2 = f.box_y2;
  liveeffects_extent(f.image, f.layer, f.box_x1, f.box_y1, f.box_x2, f.box_y2, x1, y1, x2, y2);
  invalidate_image_rect(f.image, x1, y1, x2, y2, std::max(1, y2 - y1 + 1));
  waitwhilerender(f.image);
}

}  // namespace

void floodfill_pixels(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t& x1, int32_t& y1, int32_t& x2,
                      int32_t& y2) {
  tfill fill;
  bool inside = false;
  if (set_up_fill(fill, image, layer, x, y, floodfill_fill_can, inside) && inside) {
    fill.run(x, y);
    fill.write_taken();
  }
  x1 = fill.box_x1, y1 = fill.box_y1, x2 = fill.box_x2, y2 = fill.box_y2;
}

void floodfill(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t mode) {
  tfill fill;
  bool inside = false;
  if (!set_up_fill(fill, image, layer, x, y, mode, inside)) return;
  set_cursor(busy_cursor);
  if (inside) fill.run(x, y);
  if (mode == floodfill_fill_can && !record_fill_step(fill)) {
    set_cursor(1);
    return;
  }
  if (inside && mode == floodfill_fill_can) {
    fill.write_taken();
    fill.write_given_rows();
  }
  set_cursor(1);
  if (mode == floodfill_fill_can) {
    show_filled_box(fill);
    return;
  }
  layer_changed(image, false);
  selection_changed(image);
}
