// The video plug-in's scanline and transparency effects: DeInterlace rewrites every other row from
// a neighbour (or the mean of both; on the effect threads, since the rows it reads are never
// written), Interlace darkens, lightens or paints bands of rows, and Alpha diffusion makes partly
// transparent pixels opaque or invisible at random (its draws in pixel order, each band of rows on
// the effect threads starting where the draws before its first row leave the source).
#include <algorithm>
#include <cstring>

#include "effects/frame/effect_bands.h"
#include "effects/frame/effect_options.h"
#include "effects/frame/row_transform.h"
#include "effects/video/video_effects.h"

namespace {

struct tdeinterlace {
  int32_t start, d;  // the first rewritten row, and the step from it to a row inside the rectangle
  bool average;
};

// Rewritten rows read only rows of the other parity, which no row writes, so they go to the effect
// threads in bands of pages (two rows of the image a row of the job).
void deinterlace_band(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const tdeinterlace& j = *static_cast<const tdeinterlace*>(job.context);
  const int64_t row_bytes = int64_t(run.width) * run.bpp;
  thostblock<uint8_t> a(run.api, row_bytes), b(run.api, row_bytes), c(run.api, row_bytes);
  if (!band_ready(job, a && b && c)) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const int32_t y = j.start + 2 * cursor.row, d = j.d;
    run.api->layer_get_row(run.image, run.layer, run.x1, y + d, run.x2, a.get());
    if (!j.average) {
      run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, a.get());
      continue;
    }
    run.api->layer_get_row(run.image, run.layer, run.x1, y - d, run.x2, b.get());
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, c.get());
    for (int64_t i = 0; i < row_bytes; i += 4)
      for (int32_t k = 0; k < 3; ++k) c[i + k] = uint8_t((a[i + k] + b[i + k]) >> 1);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, c.get());
  }
}

void deinterlace_rows(teffectrun& run) {
  const int32_t field = int32_t(std::clamp<intptr_t>(radio_choice(run.api, 0, 1), 1, 2));
  tdeinterlace j{run.y1, 1, radio_choice(run.api, 3, 1) == 2};
  // The rewritten rows are those of the field's parity.
  if (((run.y1 % 2) + 2) % 2 != field - 1) j.start = run.y1 + 1, j.d = -1;
  if (j.start > run.y2) return;
  tbandjob job;
  job.run = &run;
  job.rows = (run.y2 - j.start) / 2 + 1;
  job.progress_total = job.rows - 1;
  job.context = &j;
  job.band = std::max(1, fitted_band(run, run.height, 16, 0, job.shift) / 2);
  job.shift /= 2;
  run_bands(job, deinterlace_band, true);
}

void worker_deinterlace_rows(teffectrun& run) {
  if (effect_is_rgb8(run)) deinterlace_rows(run);
}

struct tinterlacejob {
  int32_t height, start, mode, light;
  uint8_t foreground[3], background[3];
};

// Row y belongs to the band when its count from the start, (start + y - y1) mod 2h, is below h.
bool interlace_row(const void* context, const teffectrun& run, int32_t y, uint8_t* row) {
  const tinterlacejob& j = *static_cast<const tinterlacejob*>(context);
  if ((j.start + (y - run.y1)) % (2 * j.height) >= j.height) return false;
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* p = row + int64_t(i) * 4;
    for (int32_t c = 0; c < 3; ++c) switch (j.mode) {
        case 1: p[c] = uint8_t(std::max(p[c] - j.light, 0)); break;
        case 2: p[c] = uint8_t(std::min(p[c] + j.light, 255)); break;
        case 3: p[c] = j.foreground[c]; break;
        default: p[c] = j.background[c]; break;
      }
  }
  return true;
}

void interlace_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  tinterlacejob j{};
  j.height = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 1), 1, 16));
  j.start = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 0), 0, 16));
  j.mode = int32_t(std::clamp<intptr_t>(frame_option(run.api, 2, 1), 1, 4));
  j.light = int32_t(std::clamp<intptr_t>(frame_option(run.api, 3, 32), 1, 64));
  std::memcpy(j.foreground, run.api->foreground, 3);
  std::memcpy(j.background, run.api->background, 3);
  transform_rows(run, interlace_row, &j, true);
}

// Alpha diffusion draws one number for every partly transparent pixel, in pixel order. A first
// pass on the effect threads counts those pixels row by row (writing back at once the rows without
// any, which the effect leaves as they are); the draws are then taken from the plug-in's source at
// once and each band of the second pass jumps to the state the draws one at a time would have
// reached at its first row, so the bytes and the state left behind do not depend on the threads.
struct talphadiffusion {
  int32_t amount;
  int32_t* counts;  // the partly transparent pixels of each row of the rectangle
  int64_t* before;  // the draws of the rows above each row
  uint32_t start;   // the state the first draw steps from
};

bool alpha_diffusion_partial(uint8_t t) { return t > 0 && t < 255; }

// The partly transparent pixels of a row. The transparency is the top byte of a pixel's word;
// counted eight words at a time, the count is made in vector registers.
int32_t alpha_diffusion_count(const uint8_t* row, int32_t width) {
  uint32_t n = 0;
  int32_t i = 0;
  for (; i + 8 <= width; i += 8) {
    uint32_t words[8];
    std::memcpy(words, row + int64_t(i) * 4, sizeof words);
    for (const uint32_t word : words) n += (word >> 24) - 1u < 254u;
  }
  for (; i < width; ++i) n += alpha_diffusion_partial(row[int64_t(i) * 4 + 3]);
  return int32_t(n);
}

void alpha_diffusion_count_band(tbandjob& job, bool) {
  const teffectrun& run = *job.run;
  talphadiffusion& j = *static_cast<talphadiffusion*>(job.context);
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  if (!band_ready(job, bool(row))) return;
  tbandcursor cursor;
  while (band_next(job, false, cursor)) {
    if (effect_cancelled(run)) {
      job.stop = true;
      break;
    }
    const int32_t y = run.y1 + cursor.row;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    j.counts[cursor.row] = alpha_diffusion_count(row.get(), run.width);
    if (j.counts[cursor.row] == 0) run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

// Draws for the pixels of row y in row (through draw) in pixel order.
template <class tdraw>
void alpha_diffusion_row(const talphadiffusion& j, int32_t width, uint8_t* row, tdraw draw) {
  for (int32_t i = 0; i < width; ++i) {
    uint8_t& t = row[int64_t(i) * 4 + 3];
    if (alpha_diffusion_partial(t)) t = draw(uint32_t(t >> j.amount)) != 0 ? 255 : 0;
  }
}

void alpha_diffusion_draw_band(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const talphadiffusion& j = *static_cast<const talphadiffusion*>(job.context);
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  if (!band_ready(job, bool(row))) return;
  tframedraws draws{0};
  int32_t next_row = -1;  // the row whose draws follow the state's (-1: none yet)
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const int32_t r = cursor.row, y = run.y1 + r;
    if (r != next_row) draws.state = frame_random_jump(j.start, uint64_t(j.before[r]));
    next_row = r + 1;
    if (j.counts[r] == 0) continue;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    alpha_diffusion_row(j, run.width, row.get(), [&](uint32_t n) { return draws.next(n); });
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

void alpha_diffusion_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  talphadiffusion j{};
  j.amount = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 4), 1, 7));
  thostblock<int32_t> counts(run.api, run.height);
  thostblock<int64_t> before(run.api, run.height);
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  if (!counts || !before || !row) return;
  j.counts = counts.get(), j.before = before.get();
  if (!run_row_pass(run, &j, alpha_diffusion_count_band)) return;
  int64_t total = 0;
  for (int32_t r = 0; r < run.height; ++r) j.before[r] = total, total += j.counts[r];
  if (frame_random_take(video_frame, uint64_t(total), j.start)) {
    run_row_bands(run, &j, alpha_diffusion_draw_band);
    return;
  }
  // The source comes to 0 among the draws and seeds itself again there: one draw after another.
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    if (j.counts[y - run.y1] == 0) continue;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    alpha_diffusion_row(j, run.width, row.get(), [](uint32_t n) { return frame_random(video_frame, n); });
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

}  // namespace

void worker_deinterlace(intptr_t n) { video_worker<worker_deinterlace_rows>(n); }
void worker_interlace(intptr_t n) { video_worker<interlace_rows>(n); }
void worker_alpha_diffusion(intptr_t n) { video_worker<alpha_diffusion_rows>(n); }
