// The animation plug-in's effects across frames (the image's layers, layer 1 the first frame):
// motion blur averages each frame with the frames before it, Reconstruct background finds each
// pixel's most frequent colour over all frames, and water drops refracts frames through a wave
// simulation started by random drops.
#include <algorithm>
#include <cstring>

#include "effects/anim/anim_effects.h"
#include "effects/frame/plugin_helpers.h"
#include "os/rounding.h"

namespace {

void motion_blur_frames(tfxrun& run) {
  const int32_t frames = run.record->layer_count;
  const int32_t amount = std::max(1, int32_t(frame_option(run.api, 0, 1)));
  const int32_t w = run.width;
  thostblock<int32_t> sums(run.api, int64_t(w) * 4);
  thostblock<uint8_t> row(run.api, int64_t(w) * 4);
  if (!sums || !row) return;
  for (int32_t f = 2; f <= frames; ++f) {
    if (effect_step(run, f, frames)) return;
    const int32_t first = std::max(1, f - amount + 1), n = f - first + 1;
    for (int32_t y = run.y1; y <= run.y2; ++y) {
      std::memset(sums.get(), 0, size_t(w) * 16);
      for (int32_t j = first; j <= f; ++j) {
        run.api->layer_get_row(run.image, j, run.x1, y, run.x2, row.get());
        for (int64_t i = 0; i < int64_t(w) * 4; ++i) sums[i] += row[i];
      }
      for (int64_t i = 0; i < int64_t(w) * 4; ++i) row[i] = uint8_t(sums[i] / n);
      run.api->layer_put_row(run.image, f, run.x1, y, run.x2, row.get());
    }
  }
}

constexpr int32_t reconstruct_cells = 32768;

void reconstruct_frames(tfxrun& run) {
  const int32_t frames = run.record->layer_count;
  if (!run.api->add_full_layer) return;
  const int32_t added = run.api->add_full_layer(run.image);
  if (added < 1) return;
  const int32_t w = run.width;
  thostblock<uint16_t> histogram(run.api, reconstruct_cells);
  thostblock<uint8_t> rows(run.api, int64_t(w) * 4 * frames), out(run.api, int64_t(w) * 4);
  thostblock<uint16_t> touched(run.api, frames);
  if (!histogram || !rows || !out || !touched) return;
  std::memset(histogram.get(), 0, sizeof(uint16_t) * reconstruct_cells);
  // The frames are the layers that were there before: all but the one just added.
  tfxrun frame_run = run;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t j = 1, k = 0; k < frames; ++j) {
      if (j == added) continue;
      frame_run.layer = j;
      read_pixels(frame_run, run.x1, run.x2, y, rows.get() + int64_t(k) * w * 4);
      ++k;
    }
    for (int32_t i = 0; i < w; ++i) {
      for (int32_t k = 0; k < frames; ++k) {
        const uint8_t* p = rows.get() + (int64_t(k) * w + i) * 4;
        const uint16_t cell = uint16_t((p[0] >> 3) + ((p[1] >> 3) << 5) + ((p[2] >> 3) << 10));
        touched[k] = cell;
        if (histogram[cell] < 65535) ++histogram[cell];
      }
      // The most frequent cell, the lowest index among equals; only touched cells can count.
      int32_t best = -1;
      for (int32_t k = 0; k < frames; ++k) {
        const int32_t cell = touched[k];
        if (best < 0 || histogram[cell] > histogram[best] || (histogram[cell] == histogram[best] && cell < best))
          best = cell;
      }
      for (int32_t k = 0; k < frames; ++k) histogram[touched[k]] = 0;
      uint8_t* o = out.get() + int64_t(i) * 4;
      o[0] = uint8_t((best % 32) * 8);
      o[1] = uint8_t(((best / 32) % 32) * 8);
      o[2] = uint8_t((best / 1024) * 8);
      o[3] = 0;
    }
    run.api->layer_put_row(run.image, added, run.x1, y, run.x2, out.get());
  }
}

// One step of the two-buffer wave: each destination entry from its source neighbourhood and its
// own value of two steps before.
void water_step(const int32_t* source, int32_t* destination, int32_t w, int32_t h, long double damping) {
  for (int32_t m = 0; m < h; ++m)
    for (int32_t i = 0; i < w; ++i) {
      const int64_t at = int64_t(m) * w + i;
      const int32_t s = source[at];
      const int32_t left = i > 0 ? source[at - 1] : s, right = i < w - 1 ? source[at + 1] : s;
      const int32_t up = m > 0 ? source[at - w] : s, down = m < h - 1 ? source[at + w] : s;
      const int32_t c = round_int((long double)(s + left + right + up + down) / 2.5L - destination[at]);
      destination[at] = round_int(c - c * damping);
    }
}

void water_drops_frames(tfxrun& run) {
  const int32_t w = run.width, h = run.height;
  const int32_t start = int32_t(frame_option(run.api, 0, 1)), end = int32_t(frame_option(run.api, 1, 1));
  const int32_t drops = int32_t(frame_option(run.api, 2, 1));
  const long double damping = (long double)frame_option(run.api, 3, 20) / 100;
  if (end < start) return;
  const int64_t entries = int64_t(w) * h;
  thostblock<int32_t> a(run.api, entries), b(run.api, entries);
  thostblock<uint8_t> row(run.api, int64_t(w) * 4);
  if (!a || !b || !row || !run.api->layer_put_row) return;
  std::memset(a.get(), 0, size_t(entries) * 4);
  std::memset(b.get(), 0, size_t(entries) * 4);
  const int32_t total = int32_t(std::min<int64_t>(INT32_MAX, int64_t(end - start + 1) * h));
  int32_t counter = 0;
  bool a_to_b = true;
  for (int32_t f = start; f <= end; ++f) {
    for (int32_t d = 0; d < drops; ++d) a[int64_t(frame_random(anim_frame, uint32_t(entries)))] = 500;
    int32_t* map = a_to_b ? b.get() : a.get();
    water_step(a_to_b ? a.get() : b.get(), map, w, h, damping);
    a_to_b = !a_to_b;
    for (int32_t m = 0; m < h; ++m) {
      if (effect_step(run, counter++, total)) return;
      const int32_t y = run.y1 + m;
      run.api->layer_get_row(run.image, f, run.x1, y, run.x2, row.get());
      const int32_t* line = map + int64_t(m) * w;
      for (int32_t i = 0; i < w; ++i) {
        const int32_t own = line[i];
        const int32_t dx = (i > 0 ? line[i - 1] : own) - (i < w - 1 ? line[i + 1] : own);
        const int32_t dy = (m > 0 ? line[i - w] : own) - (m < h - 1 ? line[i + w] : own);
        const int32_t sx = std::clamp(run.x1 + i + dx, run.x1, run.x2);
        const int32_t sy = std::clamp(y + dy, run.y1, run.y2);
        uint8_t p[4];
        run.api->layer_get_pixel(run.image, f, sx, sy, p);
        const int32_t shade = (dx + dy) / 2;
        uint8_t* out = row.get() + int64_t(i) * 4;
        for (int32_t c = 0; c < 3; ++c) out[c] = uint8_t(std::clamp(p[c] + shade, 0, 255));
      }
      run.api->layer_put_row(run.image, f, run.x1, y, run.x2, row.get());
    }
  }
}

}  // namespace

void anim_motion_blur(intptr_t n) { anim_worker<motion_blur_frames>(n); }
void anim_reconstruct_background(intptr_t n) { anim_worker<reconstruct_frames>(n); }
void anim_water_drops(intptr_t n) { anim_worker<water_drops_frames>(n); }
