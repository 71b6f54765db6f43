// The video plug-in's block effects: Pixelate fills blocks with the colour of a sample pixel inside
// each (the first blocks start half a block before the rectangle and are clipped to it, as the
// SDK's rectangle fill clips them; with plain pixels its rows of blocks are made in memory), Gradient
// pixelate fills each block with a gradient between its corner colours, defined pixel by pixel
// through the host's one-pixel procedures, its last blocks reaching past the rectangle (with plain
// pixels, rows of blocks in memory on several threads: effects/frame/block_rows.h).
#include <algorithm>
#include <cstring>

#include "effects/frame/row_bands.h"
#include "effects/frame/block_rows.h"
#include "effects/frame/effect_bands.h"
#include "effects/video/video_effects.h"
#include "os/rounding.h"

namespace {

// Block (bx1, by1) .. (bx2, by2), clipped to the rectangle, filled with the pixel row by row from
// the run's one row buffer (taken before any block, so a failing allocation writes nothing).
void fill_block(const teffectrun& run, uint32_t* row, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2,
                uint32_t pixel) {
  bx1 = std::max(bx1, run.x1), by1 = std::max(by1, run.y1);
  bx2 = std::min(bx2, run.x2), by2 = std::min(by2, run.y2);
  if (bx2 < bx1 || by2 < by1) return;
  std::fill(row, row + (bx2 - bx1 + 1), pixel);
  for (int32_t y = by1; y <= by2; ++y) run.api->layer_put_row(run.image, run.layer, bx1, y, bx2, row);
}

struct tpixelate {
  int32_t sx, sy, hx, hy, nx;
  bool in_memory;  // plain pixels: rows of blocks made in memory
  int32_t lx1, ly1, lx2, ly2;  // the layer's pixels within the rectangle (in_memory)
};

// The rows of blocks in memory hold at most sy rows of the rectangle's width for each thread.
constexpr int64_t pixelate_memory_most = int64_t(16) << 20;

// The row of blocks whose samples lie on row y, left to right: the last block's sample, held to
// the rectangle's last column, may lie in the block before it, which is filled by then.
void pixelate_block_row(const teffectrun& run, const tpixelate& p, uint32_t* row, int32_t y) {
  int32_t x = run.x1, filled_column = run.x1 - 1;
  for (int32_t k = 0; k <= p.nx && x != filled_column; ++k) {
    uint32_t pixel = 0;
    run.api->layer_get_pixel(run.image, run.layer, x, y, &pixel);
    fill_block(run, row, x - p.hx, y - p.hy, x + p.sx - p.hx - 1, y + p.sy - p.hy - 1, pixel);
    filled_column = x;
    x = std::min(x + p.sx, run.x2);
  }
}

// The same with plain pixels (fx_plain_pixels), in memory: the rows the blocks cover are read once,
// each sample taken from there as the blocks before it left it, the blocks filled there where the
// one-pixel writer keeps a pixel (on the layer) and each row written once, which leaves the same
// bytes as the blocks' own row writes.
void pixelate_block_row_in_memory(const teffectrun& run, const tpixelate& p, uint32_t* rows, int32_t y) {
  const int32_t ra = std::max(y - p.hy, run.y1), rb = std::min(y + p.sy - p.hy - 1, run.y2);
  const int64_t w = run.width;
  for (int32_t r = ra; r <= rb; ++r)
    read_pixels(run, run.x1, run.x2, r, reinterpret_cast<uint8_t*>(rows + (r - ra) * w));
  const int32_t fa = std::max(ra, p.ly1), fb = std::min(rb, p.ly2);
  int32_t x = run.x1, filled_column = run.x1 - 1;
  for (int32_t k = 0; k <= p.nx && x != filled_column; ++k) {
    const uint32_t pixel = rows[(y - ra) * w + (x - run.x1)];
    const int32_t xa = std::max({x - p.hx, run.x1, p.lx1}), xb = std::min({x + p.sx - p.hx - 1, run.x2, p.lx2});
    for (int32_t r = fa; r <= fb && xa <= xb; ++r)
      std::fill(rows + (r - ra) * w + (xa - run.x1), rows + (r - ra) * w + (xb - run.x1) + 1, pixel);
    filled_column = x;
    x = std::min(x + p.sx, run.x2);
  }
  for (int32_t r = ra; r <= rb; ++r)
    run.api->layer_put_row(run.image, run.layer, run.x1, r, run.x2, rows + (r - ra) * w);
}

// Memory for one row of blocks: sy rows of the rectangle in memory, else one block's row.
int64_t pixelate_memory(const teffectrun& run, const tpixelate& p) {
  return p.in_memory ? int64_t(p.sy) * run.width : std::min(p.sx, run.width);
}

void pixelate_one(const teffectrun& run, const tpixelate& p, uint32_t* memory, int32_t y) {
  if (p.in_memory) pixelate_block_row_in_memory(run, p, memory, y);
  else pixelate_block_row(run, p, memory, y);
}

void pixelate_band(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const tpixelate& p = *static_cast<const tpixelate*>(job.context);
  thostblock<uint32_t> memory(run.api, pixelate_memory(run, p));
  if (!band_ready(job, bool(memory))) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) pixelate_one(run, p, memory.get(), run.y1 + cursor.row * p.sy);
}

// The rows of blocks whose samples lie sy rows apart from the first row on cover rows of their own
// (y - hy .. y + sy - hy - 1) and read only their own samples, so they go to the effect threads.
// When the rectangle's height is not a whole number of blocks, the samples of the last row of
// blocks are held to the rectangle's last row: its blocks lie over the row of blocks before it and
// may sample what that row filled, so it comes after all others. Each row of blocks is filled
// once, so a faded write does not lay a block over itself; progress counts the rows of blocks up to
// the last one and then once for each further step the samples would take.
void pixelate_rows(teffectrun& run) {
  if (!effect_is_rgb8(run) || !run.api->layer_get_pixel) return;
  tpixelate p{};
  p.sx = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 4), 1, 512));
  p.sy = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 4), 1, 512));
  p.hx = p.sx / 2, p.hy = p.sy / 2;
  p.nx = run.width / p.sx + p.hx + 1;
  const int32_t ny = run.height / p.sy + p.hy + 1;
  const int32_t apart = (run.height - 1) / p.sy + 1;  // rows of blocks sampled sy rows apart
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  p.in_memory = l && fx_plain_pixels(run) && int64_t(p.sy) * run.width * 4 <= pixelate_memory_most;
  if (p.in_memory) {
    p.lx1 = int32_t(std::max<int64_t>(run.x1, l->x));
    p.ly1 = int32_t(std::max<int64_t>(run.y1, l->y));
    p.lx2 = int32_t(std::min<int64_t>(run.x2, int64_t(l->x) + l->width - 1));
    p.ly2 = int32_t(std::min<int64_t>(run.y2, int64_t(l->y) + l->height - 1));
  }
  thostblock<uint32_t> memory(run.api, pixelate_memory(run, p));
  if (!memory) return;
  tbandjob job;
  job.run = &run;
  job.rows = apart;
  job.band = std::max(1, fitted_band(run, run.height, p.sy, 0, job.shift) / p.sy);
  job.shift = 0;
  job.progress_total = ny;
  job.context = &p;
  if (!run_bands(job, pixelate_band, true)) return;
  for (int32_t m = apart; m <= ny; ++m) {
    if (effect_step(run, m, ny)) return;
    if (m == apart && (run.height - 1) % p.sy != 0) pixelate_one(run, p, memory.get(), run.y2);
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

// A row of blocks in memory (see effects/frame/block_rows.h).
void gradient_block_row(const void* context, const tfxblockrows& rows) {
  const tgradientblocks& g = *static_cast<const tgradientblocks*>(context);
  for (int32_t k = 0; k <= g.columns; ++k)
    gradient_block(
        rows.x1 + k * g.sx, rows.top, rows.x1 + k * g.sx + g.sx - 1, rows.top + g.sy - 1,
        [&](int32_t x, int32_t y, uint8_t* p) { rows.get(x, y, p); },
        [&](int32_t x, int32_t y, const uint8_t* p) { rows.put(x, y, p); });
}

void gradient_pixelate_rows(teffectrun& run) {
  if (!effect_is_rgb8(run) || !run.api->layer_get_pixel || !run.api->layer_put_pixel) return;
  const int32_t sx = int32_t(std::clamp<intptr_t>(frame_option(run.api, 0, 16), 2, 64));
  const int32_t sy = int32_t(std::clamp<intptr_t>(frame_option(run.api, 1, 16), 2, 64));
  const int32_t rows = run.height / sy, columns = run.width / sx;
  if (fx_plain_pixels(run)) {
    const tgradientblocks g{sx, sy, columns};
    return fx_block_rows(run, effect_thread_count, sy, rows + 1, rows, int64_t(columns + 1) * sx, &g, gradient_block_row);
  }
  tpluginapi* api = run.api;
  for (int32_t m = 0; m <= rows; ++m) {
    if (effect_step(run, m, rows)) return;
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
