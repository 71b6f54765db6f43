// The video plug-in's block effects: Pixelate fills blocks with the colour of a sample pixel inside
// each (the first blocks start half a block before the rectangle and are clipped to it, as the
// SDK's rectangle fill clips them, from one row buffer for each thread), Gradient
// pixelate fills each block with a gradient between its corner colours, defined pixel by pixel
// through the host's one-pixel procedures, its last blocks reaching past the rectangle (with plain
// pixels, rows of blocks in memory on several threads: effects/common/block_rows.h).
#include <algorithm>
#include <cstring>

#include "effects/common/block_rows.h"
#include "effects/common/effect_bands.h"
#include "effects/video/video_effects.h"
#include "os/rounding.h"

namespace {

// Block (bx1, by1) .. (bx2, by2), clipped to the rectangle, filled with the pixel row by row from
// the run's one row buffer (taken before any block, so a failing allocation writes nothing).
void fill_block(const tblurrun& run, uint32_t* row, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2,
                uint32_t pixel) {
  bx1 = std::max(bx1, run.x1), by1 = std::max(by1, run.y1);
  bx2 = std::min(bx2, run.x2), by2 = std::min(by2, run.y2);
  if (bx2 < bx1 || by2 < by1) return;
  std::fill(row, row + (bx2 - bx1 + 1), pixel);
  for (int32_t y = by1; y <= by2; ++y) run.api->layer_put_row(run.image, run.layer, bx1, y, bx2, row);
}

struct tpixelate {
  int32_t sx, sy, hx, hy, nx;
};

// The row of blocks whose samples lie on row y, left to right: the last block's sample, held to
// the rectangle's last column, may lie in the block before it, which is filled by then.
void pixelate_block_row(const tblurrun& run, const tpixelate& p, uint32_t* row, int32_t y) {
  int32_t x = run.x1, filled_column = run.x1 - 1;
  for (int32_t k = 0; k <= p.nx && x != filled_column; ++k) {
    uint32_t pixel = 0;
    run.api->layer_get_pixel(run.image, run.layer, x, y, &pixel);
    fill_block(run, row, x - p.hx, y - p.hy, x + p.sx - p.hx - 1, y + p.sy - p.hy - 1, pixel);
    filled_column = x;
    x = std::min(x + p.sx, run.x2);
  }
}

void pixelate_band(tbandjob& job, bool reports) {
  const tblurrun& run = *job.run;
  const tpixelate& p = *static_cast<const tpixelate*>(job.context);
  thostblock<uint32_t> row(run.api, std::min(p.sx, run.width));
  if (!band_ready(job, bool(row))) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) pixelate_block_row(run, p, row.get(), run.y1 + cursor.row * p.sy);
}

// The rows of blocks whose samples lie sy rows apart from the first row on cover rows of their own
// (y - hy .. y + sy - hy - 1) and read only their own samples, so they go to the effect threads.
// When the rectangle's height is not a whole number of blocks, the samples of the last row of
// blocks are held to the rectangle's last row: its blocks lie over the row of blocks before it and
// may sample what that row filled, so it comes after all others. Each row of blocks is filled
// once, so a faded write does not lay a block over itself; progress counts the rows of blocks up to
// the last one and then once for each further step the samples would take.
void pixelate_rows(tblurrun& run) {
  if (!blur_is_rgb8(run) || !run.api->layer_get_pixel) return;
  tpixelate p{};
  p.sx = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 4), 1, 512));
  p.sy = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 4), 1, 512));
  p.hx = p.sx / 2, p.hy = p.sy / 2;
  p.nx = run.width / p.sx + p.hx + 1;
  const int32_t ny = run.height / p.sy + p.hy + 1;
  const int32_t apart = (run.height - 1) / p.sy + 1;  // rows of blocks sampled sy rows apart
  thostblock<uint32_t> row(run.api, std::min(p.sx, run.width));
  if (!row) return;
  tbandjob job;
  job.run = &run;
  job.rows = apart;
  job.band = std::max(1, fitted_band(run, run.height, p.sy, 0, job.shift) / p.sy);
  job.shift = 0;
  job.progress_total = ny;
  job.context = &p;
  if (!run_bands(job, pixelate_band, true)) return;
  for (int32_t m = apart; m <= ny; ++m) {
    if (blur_step(run, m, ny)) return;
    if (m == apart && (run.height - 1) % p.sy != 0) pixelate_block_row(run, p, row.get(), run.y2);
  }
}

uint8_t block_byte(float v) { return round_byte(v); }

// The block x1 .. x2, y1 .. y2 filled with a gradient between its corner colours; get and put read
// and write one pixel as the layer holds it then (put keeps the pixel's transparency).
template <class tget, class tput>
void gradient_block(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tget get, tput put_pixel) {
  uint8_t tl[4], tr[4], bl[4], br[4], p[4];
  get(x1, y1, tl);
  get(x2, y1, tr);
  get(x1, y2, bl);
  get(x2, y2, br);
  const float w = float(x2 - x1 + 1), h = float(y2 - y1 + 1);
  float top[3], dtop[3], bottom[3], dbottom[3];
  for (int32_t c = 0; c < 3; ++c) {
    top[c] = tl[c];
    dtop[c] = float(int32_t(tr[c]) - int32_t(tl[c])) / w;
    bottom[c] = bl[c];
    dbottom[c] = float(int32_t(br[c]) - int32_t(bl[c])) / w;
  }
  auto put = [&](int32_t x, int32_t y, const float* v) {
    get(x, y, p);
    for (int32_t c = 0; c < 3; ++c) p[c] = block_byte(v[c]);
    put_pixel(x, y, p);
  };
  for (int32_t x = x1; x <= x2; ++x) {
    put(x, y1, top);
    for (int32_t c = 0; c < 3; ++c) top[c] = top[c] + dtop[c];
    put(x, y2, bottom);
    for (int32_t c = 0; c < 3; ++c) bottom[c] = bottom[c] + dbottom[c];
    float v[3], dv[3];
    for (int32_t c = 0; c < 3; ++c) {
      v[c] = top[c];
      dv[c] = (bottom[c] - top[c]) / h;
    }
    for (int32_t y = y1; y <= y2; ++y) {
      put(x, y, v);
      for (int32_t c = 0; c < 3; ++c) v[c] = v[c] + dv[c];
    }
  }
}

struct tgradientblocks {
  int32_t sx, sy, columns;
};

// A row of blocks in memory (see effects/common/block_rows.h).
void gradient_block_row(const void* context, const tfxblockrows& rows) {
  const tgradientblocks& g = *static_cast<const tgradientblocks*>(context);
  for (int32_t k = 0; k <= g.columns; ++k)
    gradient_block(
        rows.x1 + k * g.sx, rows.top, rows.x1 + k * g.sx + g.sx - 1, rows.top + g.sy - 1,
        [&](int32_t x, int32_t y, uint8_t* p) { rows.get(x, y, p); },
        [&](int32_t x, int32_t y, const uint8_t* p) { rows.put(x, y, p); });
}

void gradient_pixelate_rows(tblurrun& run) {
  if (!blur_is_rgb8(run) || !run.api->layer_get_pixel || !run.api->layer_put_pixel) return;
  const int32_t sx = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 16), 2, 64));
  const int32_t sy = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 16), 2, 64));
  const int32_t rows = run.height / sy, columns = run.width / sx;
  if (fx_plain_pixels(run)) {
    const tgradientblocks g{sx, sy, columns};
    return fx_block_rows(run, effect_thread_count, sy, rows + 1, rows, int64_t(columns + 1) * sx, &g, gradient_block_row);
  }
  tpluginapi* api = run.api;
  for (int32_t m = 0; m <= rows; ++m) {
    if (blur_step(run, m, rows)) return;
    for (int32_t k = 0; k <= columns; ++k)
      gradient_block(
          run.x1 + k * sx, run.y1 + m * sy, run.x1 + k * sx + sx - 1, run.y1 + m * sy + sy - 1,
          [&](int32_t x, int32_t y, uint8_t* p) { api->layer_get_pixel(run.image, run.layer, x, y, p); },
          [&](int32_t x, int32_t y, const uint8_t* p) { api->layer_put_pixel(run.image, run.layer, x, y, p); });
  }
}

}  // namespace

void worker_pixelate(intptr_t n) { video_worker<pixelate_rows>(n); }
void worker_gradient_pixelate(intptr_t n) { video_worker<gradient_pixelate_rows>(n); }
