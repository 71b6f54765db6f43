// The small-kernel blurs of the blur plug-in: Blur, Cross, Diagonal, Fire, Smart and Area blur.
// Integer sums of a few neighbours over 8-bit RGB pixels (4 bytes, the transparency averaged like
// the colours), each with its own walking order and its own choice of reading the layer as it is
// being rewritten or as it was. Where a worker would read pixel by pixel, it reads whole rows once
// per output row instead: between two writes the layer does not change, so the sums are the same.
#include <algorithm>
#include <climits>

#include "effects/blur/blur_effects.h"
#include "effects/frame/band_halo.h"
#include "effects/frame/effect_bands.h"

namespace {

constexpr int32_t px = 4;

// Four source rows of a 3 x 3 neighbourhood over columns x1 - 1 .. x2 + 1.
void read_row_wide(const teffectrun& run, int32_t y, uint8_t* row) {
  run.api->layer_get_row(run.image, run.layer, run.x1 - 1, y, run.x2 + 1, row);
}

// Blur and Fire blur read the layer's rows as they were, over columns x1 - 1 .. x2 + 1 and rows
// y1 - 1 .. y2 + 1. On several threads each thread reads the three rows around its row as they were
// before any row was written (band_halo.h) and writes its rows. row(run, rows, y, out) makes
// rectangle row y from the wide rows y - 1, y and y + 1; bottom_up walks the rows (and reports
// them) from the last.
using twiderow = void (*)(const teffectrun& run, const uint8_t* const* rows, int32_t y, uint8_t* out);

struct twidejob {
  const tbandhalo* halo;
  bool bottom_up;
  twiderow row;
};

// Whether the rows go to several threads.
bool wide_threads(const teffectrun& run) {
  return effect_threads(-1) > 1 && run.height > 16;
}

void wide_band(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const twidejob& w = *static_cast<const twidejob*>(job.context);
  thalorows rows(*w.halo);
  thostblock<uint8_t> out(run.api, int64_t(run.width) * px);
  if (!band_ready(job, rows.ready() && out)) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    // Rows are counted in the walk's direction: the row above is the next one in a walk upward.
    const int32_t c = cursor.row, d = w.bottom_up ? -1 : 1;
    const int32_t y = w.bottom_up ? run.y2 - c : run.y1 + c;
    const uint8_t* const slot[3] = {rows.row(c - d, c), rows.row(c, c), rows.row(c + d, c)};
    w.row(run, slot, y, out.get());
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, out.get());
  }
}

void wide_rows(const teffectrun& run, bool bottom_up, twiderow row) {
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.progress_total = run.height - 1;
  tbandhalo halo(run, run.x1 - 1, run.x2 + 1, 1, job, bottom_up);
  if (!halo.take(job)) return;
  twidejob w{&halo, bottom_up, row};
  job.context = &w;
  run_bands(job, wide_band, true);
}

// Blur's row from the wide rows around it: the four neighbours' average.
void blur_row(const teffectrun& run, const uint8_t* const* rows, int32_t, uint8_t* out) {
  const uint8_t *up = rows[0], *mid = rows[1], *down = rows[2];
  for (int32_t i = 0; i < run.width; ++i)
    for (int32_t k = 0; k < px; ++k) {
      const int32_t x = (i + 1) * px + k;
      out[i * px + k] = uint8_t((mid[x - px] + mid[x + px] + up[x] + down[x]) >> 2);
    }
}

void blur_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  if (wide_threads(run)) return wide_rows(run, false, blur_row);
  const int64_t wide = run.width + 2;
  thostblock<uint8_t> a(run.api, wide * px), b(run.api, wide * px), c(run.api, wide * px),
      out(run.api, int64_t(run.width) * px);
  if (!a || !b || !c || !out) return;
  uint8_t *up = a.get(), *mid = b.get(), *down = c.get();
  read_row_wide(run, run.y1 - 1, up);
  read_row_wide(run, run.y1, mid);
  read_row_wide(run, run.y1 + 1, down);
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    const uint8_t* const rows[3] = {up, mid, down};
    blur_row(run, rows, y, out.get());
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, out.get());
    std::swap(up, mid);
    std::swap(mid, down);
    if (y < run.y2) read_row_wide(run, y + 2, down);
  }
}

// Cross blur: 2A + 1 pixels down the column and 2A + 1 along the row; rows above are already
// blurred (the layer is read as it is being rewritten).
void cross_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  const int32_t a = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 5), 2, 16));
  const int32_t taps = 2 * a + 1;
  thostblock<uint8_t> rows(run.api, int64_t(taps) * run.width * px), across(run.api, int64_t(run.width + 2 * a) * px),
      out(run.api, int64_t(run.width) * px);
  if (!rows || !across || !out) return;
  const int32_t divisor = 2 * taps;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t k = -a; k <= a; ++k)
      read_pixels(run, run.x1, run.x2, y + k, rows.get() + int64_t(k + a) * run.width * px);
    read_pixels(run, run.x1 - a, run.x2 + a, y, across.get());
    for (int32_t i = 0; i < run.width; ++i)
      for (int32_t c = 0; c < px; ++c) {
        int32_t sum = 0;
        for (int32_t k = 0; k < taps; ++k) sum += rows[(int64_t(k) * run.width + i) * px + c];
        for (int32_t k = 0; k < taps; ++k) sum += across[int64_t(i + k) * px + c];
        out[int64_t(i) * px + c] = uint8_t(sum / divisor);
      }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, out.get());
  }
}

// Diagonal blur: three right-to-left sweeps of the whole image width per row, bottom row first,
// each pixel written at once through the one-pixel writer (which applies the selection).
void diagonal_rows(teffectrun& run) {
  if (!effect_is_rgb8(run) || !run.api->layer_get_pixel || !run.api->layer_put_pixel) return;
  for (int32_t r = run.y2; r >= run.y1; --r) {
    if (effect_step(run, run.y2 - r, run.y2 - run.y1)) return;
    for (int32_t pass = 0; pass < 3; ++pass)
      for (int32_t x = run.record->width - 2; x >= 0; --x) {
        uint8_t a[px], b[px], c[px], d[px], out[px];
        run.api->layer_get_pixel(run.image, run.layer, x + 1, r, a);
        run.api->layer_get_pixel(run.image, run.layer, x, r + 1, b);
        run.api->layer_get_pixel(run.image, run.layer, x + 1, r + 1, c);
        run.api->layer_get_pixel(run.image, run.layer, x, r, d);
        for (int32_t k = 0; k < px; ++k) out[k] = uint8_t((a[k] + b[k] + 2 * c[k] + d[k]) / 5);
        run.api->layer_put_pixel(run.image, run.layer, x, r, out);
      }
  }
}

// Fire blur: bottom-up, from the unaltered row and the unaltered row below; blue and then green
// fade with the distance from the bottom row.
// Fire blur's row r from the unaltered row r and the row below it (rows[1] and rows[2]).
void fire_row(const teffectrun& run, const uint8_t* const* rows, int32_t r, uint8_t* out) {
  const uint8_t *row = rows[1], *below = rows[2];
  const int32_t k = run.y2 - r;
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* l = row + int64_t(i) * px;
    const uint8_t* rr = row + int64_t(i + 2) * px;
    const uint8_t* d = below + int64_t(i + 1) * px;
    uint8_t* o = out + int64_t(i) * px;
    o[0] = uint8_t((l[0] + rr[0] + 2 * d[0]) >> 2);
    o[1] = uint8_t(std::max(((l[1] + rr[1] + 2 * d[1]) >> 2) - (k >> 2), 0));
    o[2] = uint8_t(std::max(((l[2] + rr[2] + 2 * d[2]) >> 2) - (k >> 1), 0));
    o[3] = row[int64_t(i + 1) * px + 3];
  }
}

void fire_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  if (wide_threads(run)) return wide_rows(run, true, fire_row);
  const int64_t wide = run.width + 2;
  thostblock<uint8_t> a(run.api, wide * px), b(run.api, wide * px), out(run.api, int64_t(run.width) * px);
  if (!a || !b || !out) return;
  uint8_t *row = a.get(), *below = b.get();
  read_row_wide(run, run.y2, row);
  read_row_wide(run, run.y2 + 1, below);
  for (int32_t r = run.y2; r >= run.y1; --r) {
    if (effect_step(run, run.y2 - r, run.y2 - run.y1)) return;
    const uint8_t* const rows[3] = {nullptr, row, below};
    fire_row(run, rows, r, out.get());
    run.api->layer_put_row(run.image, run.layer, run.x1, r, run.x2, out.get());
    std::swap(row, below);  // the unaltered row r is the row below r - 1
    if (r > run.y1) read_row_wide(run, r - 1, row);
  }
}

// Smart blur: the row rewritten in place from its left and right neighbours R away and the pixels
// R rows up (already blurred) and down, all clamped to the rectangle.
void smart_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  const int32_t radius = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 4), 1, 64));
  const int64_t bytes = int64_t(run.width) * px;
  thostblock<uint8_t> s(run.api, bytes), up(run.api, bytes), down(run.api, bytes);
  if (!s || !up || !down) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, s.get());
    read_pixels(run, run.x1, run.x2, std::max(y - radius, run.y1), up.get());
    read_pixels(run, run.x1, run.x2, std::min(y + radius, run.y2), down.get());
    for (int32_t i = 0; i < run.width; ++i) {
      const int64_t l = std::max(i - radius, 0), r = std::min(i + radius, run.width - 1);
      for (int32_t c = 0; c < px; ++c)
        s[i * px + c] = uint8_t((s[l * px + c] + up[int64_t(i) * px + c] + s[r * px + c] + down[int64_t(i) * px + c]) >> 2);
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, s.get());
  }
}

// Area blur: a (2H + 1) x (2V + 1) box clamped to the rectangle; the current row is rewritten in
// place, other rows are read from the layer (those above already blurred). The other rows' sums
// over the box's columns come from running sums of each row, the current row's sum is taken anew
// for every pixel because its left part changes as the row goes.
void area_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  const int32_t h = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 2), 0, 31));
  const int32_t v = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 1, 2), 0, 31));
  const int32_t w = run.width;
  const int64_t bytes = int64_t(w) * px;
  const int32_t box_rows = 2 * v + 1;
  thostblock<uint8_t> s(run.api, bytes), other(run.api, bytes);
  // Per other row and byte: the prefix sums of that row (w + 1 entries).
  thostblock<int32_t> prefix(run.api, int64_t(box_rows) * (w + 1) * px);
  thostblock<int32_t> rows_of(run.api, box_rows);
  if (!s || !other || !prefix || !rows_of) return;
  const int32_t divisor = (2 * h + 1) * box_rows;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, s.get());
    // The box's rows other than y, each read once; copies on the current row are counted.
    int32_t current_copies = 0, others = 0;
    for (int32_t dy = -v; dy <= v; ++dy) {
      const int32_t cy = std::clamp(y + dy, run.y1, run.y2);
      if (cy == y) {
        ++current_copies;
        continue;
      }
      read_pixels(run, run.x1, run.x2, cy, other.get());
      int32_t* p = prefix.get() + int64_t(others) * (w + 1) * px;
      for (int32_t c = 0; c < px; ++c) p[c] = 0;
      for (int32_t i = 0; i < w; ++i)
        for (int32_t c = 0; c < px; ++c) p[(int64_t(i) + 1) * px + c] = p[int64_t(i) * px + c] + other[int64_t(i) * px + c];
      ++others;
    }
    for (int32_t i = 0; i < w; ++i) {
      // Columns i - h .. i + h clamped: the inner span plus the clamped copies of the end pixels.
      const int32_t lo = i - h, hi = i + h;
      const int32_t a = std::max(lo, 0), b = std::min(hi, w - 1);
      const int32_t left_copies = a - lo, right_copies = hi - b;
      for (int32_t c = 0; c < px; ++c) {
        int32_t sum = 0;
        for (int32_t o = 0; o < others; ++o) {
          const int32_t* p = prefix.get() + int64_t(o) * (w + 1) * px;
          sum += p[(int64_t(b) + 1) * px + c] - p[int64_t(a) * px + c];
          sum += left_copies * (p[px + c] - p[c]) + right_copies * (p[int64_t(w) * px + c] - p[(int64_t(w) - 1) * px + c]);
        }
        if (current_copies) {
          int32_t row_sum = 0;
          for (int32_t dx = -h; dx <= h; ++dx) row_sum += s[int64_t(std::clamp(i + dx, 0, w - 1)) * px + c];
          sum += current_copies * row_sum;
        }
        s[int64_t(i) * px + c] = uint8_t(sum / divisor);
      }
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, s.get());
  }
}

}  // namespace

void worker_blur(intptr_t n) { blur_worker<blur_rows>(n); }
void worker_cross_blur(intptr_t n) { blur_worker<cross_rows>(n); }
void worker_diagonal_blur(intptr_t n) { blur_worker<diagonal_rows>(n); }
void worker_fire_blur(intptr_t n) { blur_worker<fire_rows>(n); }
void worker_smart_blur(intptr_t n) { blur_worker<smart_rows>(n); }
void worker_area_blur(intptr_t n) { blur_worker<area_rows>(n); }
