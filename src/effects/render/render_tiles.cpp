// The render plug-in's tile patterns: Mosaic tiles bevels a grid of tiles (or first fills each
// with its centre colour; defined through the one-pixel procedures, with plain pixels its rows of
// tiles are made in memory on several threads: effects/frame/block_rows.h), Tiles breaks the
// picture into shifted tiles over a grout of the background colour (its random shifts drawn tile by
// tile and its tiles laid over their neighbours in order; with plain pixels the rows of the picture
// are laid in memory on several threads, each row taking the tiles in that order), Glated tiles
// fills each tile with its centre colour, draws its border lines and darkens an L-shaped shadow on
// every other tile (with plain pixels its rows of tiles in memory on several threads, where they do
// not depend on each other).
#include <algorithm>
#include <cstring>

#include "effects/frame/band_halo.h"
#include "effects/frame/block_rows.h"
#include "effects/frame/effect_bands.h"
#include "effects/frame/plugin_helpers.h"
#include "effects/render/render_effects.h"

namespace {

uint32_t tiles_pixel_word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

struct tmosaic {
  int32_t sx, sy, intensity, nx;
  bool pixelate;
};

// One row of tiles, ty .. ty + sy - 1: get and put read and write one pixel as the layer holds it
// then; fill(x1, y1, x2, y2, pixel) fills a rectangle clipped to the run's.
template <class tget, class tput, class tfill>
void mosaic_tile_row(const tmosaic& m, int32_t x1, int32_t ty, tget get, tput put, tfill fill) {
  const auto shade = [&](int32_t x, int32_t y, int32_t delta) {
    uint8_t p[4];
    get(x, y, p);
    for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(p[c] + delta, 0, 255));
    put(x, y, p);
  };
  for (int32_t c = 0; c <= m.nx; ++c) {
    const int32_t tx = x1 + c * m.sx;
    if (m.pixelate) {
      uint8_t centre[4];
      get(tx + m.sx / 2, ty + m.sy / 2, centre);
      fill(tx, ty, tx + m.sx - 1, ty + m.sy - 1, tiles_pixel_word(centre));
    }
    for (int32_t y = ty; y <= ty + m.sy - 1; ++y) {
      shade(tx, y, m.intensity);
      shade(tx + m.sx - 1, y, -m.intensity);
    }
    for (int32_t x = tx; x <= tx + m.sx - 1; ++x) {
      shade(x, ty, m.intensity);
      shade(x, ty + m.sy - 1, -m.intensity);
    }
  }
}

// A row of tiles in memory (see effects/frame/block_rows.h); the fill is clipped to the rectangle.
void mosaic_block_row(const void* context, const tfxblockrows& rows) {
  const tmosaic& m = *static_cast<const tmosaic*>(context);
  const tfxrun& run = *rows.run;
  mosaic_tile_row(
      m, run.x1, rows.top, [&](int32_t x, int32_t y, uint8_t* p) { rows.get(x, y, p); },
      [&](int32_t x, int32_t y, const uint8_t* p) { rows.put(x, y, p); },
      [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint32_t pixel) {
        for (int32_t y = std::max(ya, run.y1); y <= std::min(yb, run.y2); ++y)
          for (int32_t x = std::max(xa, run.x1); x <= std::min(xb, run.x2); ++x)
            rows.put(x, y, reinterpret_cast<const uint8_t*>(&pixel));
      });
}

void mosaic_tiles_rows(tfxrun& run) {
  tmosaic m{};
  m.sx = std::max<int32_t>(1, int32_t(frame_option(run.api, 0, 4)));
  m.sy = std::max<int32_t>(1, int32_t(frame_option(run.api, 1, 4)));
  m.intensity = int32_t(frame_option(run.api, 2, 32));
  m.pixelate = frame_option(run.api, 3, 2) == 2;
  m.nx = run.width / m.sx;
  const int32_t ny = run.height / m.sy;
  if (fx_plain_pixels(run))
    return fx_block_rows(run, band_thread_count, m.sy, ny + 1, ny, int64_t(m.nx + 1) * m.sx, &m, mosaic_block_row);
  thostblock<uint8_t> fill(run.api, int64_t(run.width) * 4);
  if (!fill) return;
  tpluginapi* api = run.api;
  for (int32_t r = 0; r <= ny; ++r) {
    if (effect_step(run, r, ny)) return;
    mosaic_tile_row(
        m, run.x1, run.y1 + r * m.sy,
        [&](int32_t x, int32_t y, uint8_t* p) { api->layer_get_pixel(run.image, run.layer, x, y, p); },
        [&](int32_t x, int32_t y, const uint8_t* p) {
          if (api->layer_put_pixel) api->layer_put_pixel(run.image, run.layer, x, y, p);
        },
        [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint32_t pixel) {
          fill_rect_through(api, run.image, run.layer, fill.get(), xa, ya, xb, yb, pixel);
        });
  }
}

struct ttiles {
  int32_t sx, sy, movement, light_option, light, type, nx, ny;
  int32_t border[3];
};

// One pixel of a tile: p (the picture's pixel as it was before any tile) made what the tile puts
// at q, the pixel there.
void tiles_paint(const tpluginapi* api, const ttiles& t, uint8_t* p, const uint8_t* q, bool edge_first,
                 bool edge_last) {
  if (t.type == 2) {
    if (edge_first)
      for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255, p[k] + t.light_option));
    if (edge_last)
      for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(std::max(0, p[k] - t.light_option));
  } else if (t.type == 3) {
    uint8_t under[4];
    std::memcpy(under, q, 4);
    blend_over(api, under, p[0], p[1], p[2], t.light);
    std::memcpy(p, under, 4);
  } else if (t.type == 4 && (edge_first || edge_last)) {
    for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(t.border[k]);
  }
}

// Through the host's one-pixel calls, the shifts drawn tile by tile as the tiles are laid.
void tiles_by_pixel(tfxrun& run, const ttiles& t, tvbufferhandle snapshot, uint8_t* row) {
  const int32_t w = run.width, h = run.height;
  for (int32_t r = 0; r <= t.ny; ++r) {
    if (effect_step(run, r, t.ny)) return;
    const int32_t oy = r * t.sy;
    for (int32_t c = 0; c <= t.nx; ++c) {
      const int32_t ox = c * t.sx;
      const int32_t dx = int32_t(frame_random(render_frame, uint32_t(2 * t.movement + 1))) - t.movement;
      const int32_t dy = int32_t(frame_random(render_frame, uint32_t(2 * t.movement + 1))) - t.movement;
      for (int32_t j = 0; j <= t.sy - 2; ++j) {
        const int32_t v = oy + j;
        if (v >= h) break;
        const int32_t count = std::min(t.sx - 1, w - ox);
        if (count < 1) break;
        run.api->buffer_read(snapshot, (int64_t(v) * w + ox) * 4, row, int64_t(count) * 4);
        for (int32_t i = 0; i < count; ++i) {
          uint8_t* p = row + int64_t(i) * 4;
          const int32_t x = run.x1 + ox + i + dx, y = run.y1 + v + dy;
          uint8_t q[4] = {};
          if (t.type == 3) run.api->layer_get_pixel(run.image, run.layer, x, y, q);
          tiles_paint(run.api, t, p, q, i == 0 || j == 0, i == t.sx - 2 || j == t.sy - 2);
          run.api->layer_put_pixel(run.image, run.layer, x, y, p);
        }
      }
    }
  }
}

// With plain pixels the tiles are laid row by row of the picture in memory, the rectangle's rows
// shared among the plug-in's threads. A pixel's bytes depend only on the tiles laid over it, in
// their order, and on the pixel before them (the background, or the layer beyond the rectangle): a
// row takes, in the tiles' order, each tile's part in it, so every pixel sees the same tiles in the
// same order whoever lays its row. A row reads the rectangle's rows within the movement around it
// as they were before any tile was laid (band_halo.h); the rows the movement reaches beyond the
// rectangle read only its first and last rows, so they are laid in memory before any row is
// written and written after the others. The shifts of a row of tiles are drawn again where needed,
// from the state the source had before that row's draws (one jump from the draws taken for the
// whole run), the same shifts as drawn tile by tile.
struct ttilesrows {
  ttiles t;
  uint32_t start;         // the source's state before the first tile's draws
  int32_t top, bottom;    // the rows laid, on the layer
  int32_t xa, xb;         // the columns laid, on the layer
  int32_t fill_a, fill_b; // the rectangle's columns on the layer
  int32_t ring;           // rows of tiles one row of the picture can meet
  const tbandhalo* halo;
};

// What a thread holds to lay rows: the row laid and the shifts of the rows of tiles it meets, in a
// ring (row of tiles r in slot r mod ring).
struct ttilesthread {
  thostblock<uint8_t> row;
  thostblock<int8_t> shifts;
  thostblock<int32_t> held;
  ttilesthread(const tfxrun& run, const ttilesrows& j)
      : row(run.api, (int64_t(j.xb) - j.xa + 1) * 4),
        shifts(run.api, int64_t(j.ring) * 2 * (j.t.nx + 1)),
        held(run.api, j.ring) {
    for (int32_t k = 0; held && k < j.ring; ++k) held[k] = -1;
  }
  bool ready() const { return row && shifts && held; }
};

// The shifts (dx, dy) of row of tiles r, drawn if its slot holds another.
const int8_t* tiles_shifts(const ttilesrows& j, ttilesthread& own, int32_t r) {
  const int32_t slot = r % j.ring, per_row = 2 * (j.t.nx + 1);
  int8_t* at = own.shifts.get() + int64_t(slot) * per_row;
  if (own.held[slot] != r) {
    tframedraws draws{frame_random_jump(j.start, uint64_t(r) * uint64_t(per_row))};
    for (int32_t k = 0; k < per_row; ++k)
      at[k] = int8_t(int32_t(draws.next(uint32_t(2 * j.t.movement + 1))) - j.t.movement);
    own.held[slot] = r;
  }
  return at;
}

int32_t tiles_floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Row y of the picture laid in out (columns xa .. xb) from the layer's row as it is: the
// background first where it lies in the rectangle, then every tile's part in it, in tile order.
// source(v) gives the rectangle's row v as it was before any tile was laid.
template <class tsource>
void tiles_lay_row(const tfxrun& run, const ttilesrows& j, ttilesthread& own, int32_t y, uint8_t* out,
                   tsource source) {
  const ttiles& t = j.t;
  const int32_t w = run.width, h = run.height, m = t.movement, rel = y - run.y1;
  read_pixels(run, j.xa, j.xb, y, out);
  if (y >= run.y1 && y <= run.y2)
    for (int32_t x = j.fill_a; x <= j.fill_b; ++x) std::memcpy(out + int64_t(x - j.xa) * 4, run.api->background, 3);
  const int32_t ra = std::max(0, tiles_floor_div(rel - m - (t.sy - 2), t.sy));
  const int32_t rb = std::min(t.ny, tiles_floor_div(rel + m, t.sy));
  for (int32_t r = ra; r <= rb; ++r) {
    const int8_t* d = tiles_shifts(j, own, r);
    for (int32_t c = 0; c <= t.nx; ++c) {
      const int32_t ox = c * t.sx, dx = d[2 * c], dy = d[2 * c + 1];
      const int32_t v = rel - dy, jrow = v - r * t.sy;
      const int32_t count = std::min(t.sx - 1, w - ox);
      if (jrow < 0 || jrow > t.sy - 2 || v >= h || count < 1) continue;
      const uint8_t* from = source(v) + int64_t(ox) * 4;
      // Only the pixels on the layer are kept, as the one-pixel writer keeps them.
      const int32_t left = run.x1 + ox + dx;
      const int32_t first = std::max(0, j.xa - left), last = std::min(count - 1, j.xb - left);
      if (first > last) continue;
      uint8_t* to = out + int64_t(left - j.xa) * 4;
      const bool first_row = jrow == 0, last_row = jrow == t.sy - 2, edge_row = first_row || last_row;
      const auto paint = [&](int32_t i, uint8_t* p) {
        tiles_paint(run.api, t, p, to + int64_t(i) * 4, i == 0 || first_row, i == t.sx - 2 || last_row);
      };
      if (t.type == 3) {
        for (int32_t i = first; i <= last; ++i) {
          uint8_t p[4];
          std::memcpy(p, from + int64_t(i) * 4, 4);
          paint(i, p);
          std::memcpy(to + int64_t(i) * 4, p, 4);
        }
        continue;
      }
      // The other types change a tile's pixels only on its edges: copied whole, then the edges.
      std::memcpy(to + int64_t(first) * 4, from + int64_t(first) * 4, size_t(last - first + 1) * 4);
      if (t.type != 2 && t.type != 4) continue;
      if (edge_row) {
        for (int32_t i = first; i <= last; ++i) paint(i, to + int64_t(i) * 4);
        continue;
      }
      if (first == 0) paint(0, to);
      if (t.sx - 2 > 0 && t.sx - 2 >= first && t.sx - 2 <= last) paint(t.sx - 2, to + int64_t(t.sx - 2) * 4);
    }
  }
}

void tiles_band(tbandjob& job, bool reports) {
  const tfxrun& run = *job.run;
  const ttilesrows& j = *static_cast<const ttilesrows*>(job.context);
  const int32_t h = run.height, m = j.t.movement;
  ttilesthread own(run, j);
  thalorows rows(*j.halo);
  if (!band_ready(job, own.ready() && rows.ready())) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const int32_t r = cursor.row, y = run.y1 + r;
    // Each row of the rectangle is read before it is written: asked for from the movement above.
    for (int32_t v = r; v <= std::min(r + m, h - 1); ++v) rows.row(v, r);
    if (y < j.top || y > j.bottom) continue;  // off the layer: nothing is kept
    tiles_lay_row(run, j, own, y, own.row.get(), [&](int32_t v) { return rows.row(v, r); });
    run.api->layer_put_row(run.image, run.layer, j.xa, y, j.xb, own.row.get());
  }
}

// The rows laid beyond the rectangle (above it, then below it, on the layer), in memory.
struct ttilesbeyond {
  int32_t above, below;  // rows above and below the rectangle
  int64_t bytes;         // of a row
  thostblock<uint8_t> rows;
  ttilesbeyond(const tfxrun& run, const ttilesrows& j)
      : above(std::max(0, run.y1 - j.top)),
        below(std::max(0, j.bottom - run.y2)),
        bytes((int64_t(j.xb) - j.xa + 1) * 4),
        rows(run.api, std::max<int64_t>(1, (above + below) * bytes)) {}
  int32_t y(const tfxrun& run, int32_t k) const { return k < above ? run.y1 - above + k : run.y2 + 1 + (k - above); }
};

// Lays the rows beyond the rectangle before any row is written; they read its first and last rows.
bool tiles_lay_beyond(const tfxrun& run, const ttilesrows& j, ttilesbeyond& beyond) {
  const int32_t m = j.t.movement, slots = 2 * m + 1;
  ttilesthread own(run, j);
  thostblock<uint8_t> source(run.api, int64_t(slots) * run.width * 4);
  thostblock<int32_t> held(run.api, slots);
  if (!own.ready() || !source || !held || !beyond.rows) return false;
  for (int32_t k = 0; k < slots; ++k) held[k] = -1;
  // The rows read lie within the movement of the rectangle's ends, m rows at each.
  const auto read = [&](int32_t v) {
    uint8_t* at = source.get() + int64_t(v % slots) * run.width * 4;
    if (held[v % slots] != v) {
      run.api->layer_get_row(run.image, run.layer, run.x1, run.y1 + v, run.x2, at);
      held[v % slots] = v;
    }
    return at;
  };
  for (int32_t k = 0; k < beyond.above + beyond.below; ++k)
    tiles_lay_row(run, j, own, beyond.y(run, k), beyond.rows.get() + k * beyond.bytes, read);
  return true;
}

// The largest movement laid in rows: the shifts are kept a byte each (the options offer 1 .. 10).
constexpr int32_t tiles_most_movement = 64;

// The plain-pixel run; false where the source cannot give its draws at once (it would seed again
// among them) and the tiles are laid tile by tile.
bool tiles_in_rows(tfxrun& run, const ttiles& t, const tlayerrecord& l) {
  const int32_t m = t.movement;
  ttilesrows j{t, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
  // The rows and columns a tile may reach, on the layer.
  const int64_t lx2 = int64_t(l.x) + l.width - 1, ly2 = int64_t(l.y) + l.height - 1;
  j.xa = int32_t(std::max<int64_t>(int64_t(run.x1) - m, l.x));
  j.xb = int32_t(std::min<int64_t>(int64_t(run.x2) + m, lx2));
  j.top = int32_t(std::max<int64_t>(int64_t(run.y1) - m, l.y));
  j.bottom = int32_t(std::min<int64_t>(int64_t(run.y2) + m, ly2));
  j.fill_a = std::max(run.x1, j.xa), j.fill_b = std::min(run.x2, j.xb);
  j.ring = (2 * m + std::max(0, t.sy - 2)) / t.sy + 2;
  const uint64_t draws = 2 * uint64_t(t.nx + 1) * uint64_t(t.ny + 1);
  if (!frame_random_take(render_frame, draws, j.start)) return false;
  if (j.xa > j.xb || j.top > j.bottom) return true;
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.threads_asked = band_thread_count;  // the plug-in's threads, as Mosaic tiles'
  job.progress_total = run.height - 1;
  job.context = &j;
  tbandhalo halo(run, run.x1, run.x2, m, job);
  j.halo = &halo;
  ttilesbeyond beyond(run, j);
  if (!halo.take(job) || !tiles_lay_beyond(run, j, beyond)) return true;
  if (!run_bands(job, tiles_band, true)) return true;
  for (int32_t k = 0; k < beyond.above + beyond.below; ++k)
    run.api->layer_put_row(run.image, run.layer, j.xa, beyond.y(run, k), j.xb, beyond.rows.get() + k * beyond.bytes);
  return true;
}

void tiles_rows(tfxrun& run) {
  const int32_t w = run.width;
  const int32_t s = frame_preview_scale(run.api);
  ttiles t{};
  // Tiles at least one pixel, however large the preview scale.
  t.sx = std::max<int32_t>(1, int32_t(frame_option(run.api, 0, 25)) / s);
  t.sy = std::max<int32_t>(1, int32_t(frame_option(run.api, 1, 25)) / s);
  t.movement = int32_t(frame_option(run.api, 2, 1));
  t.light_option = int32_t(frame_option(run.api, 3, 32));
  t.light = percent_byte(t.light_option);
  t.type = int32_t(frame_option(run.api, 4, 2));
  option_color(run.api, 5, t.border, 0, 0, 0);
  t.nx = w / t.sx, t.ny = run.height / t.sy;
  if (!run.api->layer_put_pixel || !run.api->buffer_read) return;
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  if (l && fx_plain_pixels(run) && t.movement >= 0 && t.movement <= tiles_most_movement && tiles_in_rows(run, t, *l))
    return;
  thostbuffer snapshot(run.api, int64_t(w) * run.height * 4, w * 4);
  thostblock<uint8_t> row(run.api, int64_t(w) * 4);
  if (!snapshot || !row) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    if (!run.api->buffer_write(row.get(), int64_t(w) * 4, snapshot.handle(), int64_t(y - run.y1) * w * 4)) return;
    for (int32_t i = 0; i < w; ++i) std::memcpy(row.get() + int64_t(i) * 4, run.api->background, 3);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
  tiles_by_pixel(run, t, snapshot.handle(), row.get());
}

void glated_shadow_band(const tfxrun& run, uint8_t* row, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t dark) {
  left = std::max(left, run.x1);
  top = std::max(top, run.y1);
  right = std::min(right, run.x2);
  bottom = std::min(bottom, run.y2);
  if (right < left) return;
  for (int32_t y = top; y <= bottom; ++y) {
    run.api->layer_get_row(run.image, run.layer, left, y, right, row);
    for (int32_t i = 0; i <= right - left; ++i)
      for (int32_t k = 0; k < 3; ++k) row[int64_t(i) * 4 + k] = uint8_t(std::max(0, row[int64_t(i) * 4 + k] - dark));
    run.api->layer_put_row(run.image, run.layer, left, y, right, row);
  }
}

struct tglated {
  int32_t sx, sy, shadow, dark, nx;
  bool lines;
  uint32_t border;
  int32_t lx1, ly1, lx2, ly2;  // the layer's pixels within the rectangle
};

// Rows of tiles in memory hold at most sy + 1 rows of the rectangle's width for each thread.
constexpr int64_t glated_memory_most = int64_t(16) << 20;

// Row of tiles r with plain pixels (fx_plain_pixels), in memory: the rows it covers (ty .. ty + sy
// within the rectangle) read once, its tiles drawn there left to right as the host's calls draw
// them (fills and shadows only where the one-pixel writer keeps a pixel, on the layer; a centre
// outside the rectangle read from the layer, which no thread writes there) and the rows ty ..
// ty + sy - 1 written once. Its last row is the next row of tiles' first, which that row draws whole
// again before it reads any of it; the row of tiles after the last lies below the rectangle. The
// rows of tiles are so independent of each other while the centres lie below their row's first row
// (sy of 2 or more) and the shadows end by the row's last row (at most sy + 1 rows).
void glated_row_in_memory(const tfxrun& run, const tglated& g, uint32_t* rows, int32_t r) {
  const int32_t ty = run.y1 + r * g.sy, last = std::min(ty + g.sy, run.y2);
  if (ty > run.y2) return;
  const int64_t w = run.width;
  for (int32_t y = ty; y <= last; ++y)
    read_pixels(run, run.x1, run.x2, y, reinterpret_cast<uint8_t*>(rows + (y - ty) * w));
  const auto clip = [&](int32_t& xa, int32_t& ya, int32_t& xb, int32_t& yb) {
    xa = std::max(xa, g.lx1), ya = std::max({ya, ty, g.ly1});
    xb = std::min(xb, g.lx2), yb = std::min({yb, last, g.ly2});
    return xa <= xb && ya <= yb;
  };
  const auto fill = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint32_t pixel) {
    if (!clip(xa, ya, xb, yb)) return;
    for (int32_t y = ya; y <= yb; ++y)
      std::fill(rows + (y - ty) * w + (xa - run.x1), rows + (y - ty) * w + (xb - run.x1) + 1, pixel);
  };
  const auto darken = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    if (!clip(xa, ya, xb, yb)) return;
    for (int32_t y = ya; y <= yb; ++y)
      for (int32_t x = xa; x <= xb; ++x) {
        uint8_t* p = reinterpret_cast<uint8_t*>(rows + (y - ty) * w + (x - run.x1));
        for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(std::max(0, p[k] - g.dark));
      }
  };
  int32_t tx = run.x1;
  for (int32_t c = 0; c <= g.nx; ++c) {
    const int32_t cx = tx + g.sx / 2, cy = ty + g.sy / 2;
    uint32_t fill_pixel = 0;
    if (cx >= run.x1 && cx <= run.x2 && cy <= last) fill_pixel = rows[(cy - ty) * w + (cx - run.x1)];
    else run.api->layer_get_pixel(run.image, run.layer, cx, cy, &fill_pixel);
    const int32_t right = tx + g.sx, bottom = ty + g.sy;
    if (g.lines) {
      fill(tx + 1, ty + 1, right - 1, bottom - 1, fill_pixel);
      fill(tx, ty, right, ty, g.border);
      fill(tx, bottom, right, bottom, g.border);
      fill(tx, ty + 1, tx, bottom - 1, g.border);
      fill(right, ty + 1, right, bottom - 1, g.border);
    } else {
      fill(tx, ty, right, bottom, fill_pixel);
    }
    if (g.shadow != 0 && (c + r) % 2 == 0) {
      darken(tx, ty, right, ty + g.shadow - 1);
      darken(tx, ty + g.shadow, tx + g.shadow - 1, bottom);
    }
    tx += g.sx;
  }
  for (int32_t y = ty; y <= std::min(ty + g.sy - 1, run.y2); ++y)
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, rows + (y - ty) * w);
}

void glated_band(tbandjob& job, bool reports) {
  const tfxrun& run = *job.run;
  const tglated& g = *static_cast<const tglated*>(job.context);
  thostblock<uint32_t> rows(run.api, int64_t(g.sy + 1) * run.width);
  if (!band_ready(job, bool(rows))) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) glated_row_in_memory(run, g, rows.get(), cursor.row);
}

void glated_tiles_rows(tfxrun& run) {
  const int32_t sx = std::max<int32_t>(1, int32_t(frame_option(run.api, 0, 12)));
  const int32_t sy = std::max<int32_t>(1, int32_t(frame_option(run.api, 1, 12)));
  const int32_t shadow = int32_t(frame_option(run.api, 2, 3));
  const int32_t dark = percent_byte(int32_t(frame_option(run.api, 3, 16)));
  const bool lines = frame_option(run.api, 4, 1) != 0;
  int32_t bc[3];
  option_color(run.api, 5, bc, 0, 0, 0);
  const uint8_t border_bytes[4] = {uint8_t(bc[0]), uint8_t(bc[1]), uint8_t(bc[2]), 0};
  const uint32_t border = tiles_pixel_word(border_bytes);
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4), fill(run.api, int64_t(run.width) * 4);
  if (!row || !fill) return;
  const int32_t nx = run.width / sx, ny = run.height / sy;
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  if (l && fx_plain_pixels(run) && sy >= 2 && shadow <= sy + 1 &&
      int64_t(sy + 1) * run.width * 4 <= glated_memory_most) {
    tglated g{sx, sy, shadow, dark, nx, lines, border, 0, 0, 0, 0};
    g.lx1 = int32_t(std::max<int64_t>(run.x1, l->x));
    g.ly1 = int32_t(std::max<int64_t>(run.y1, l->y));
    g.lx2 = int32_t(std::min<int64_t>(run.x2, int64_t(l->x) + l->width - 1));
    g.ly2 = int32_t(std::min<int64_t>(run.y2, int64_t(l->y) + l->height - 1));
    tbandjob job;
    job.run = &run;
    job.rows = ny + 1;
    job.threads_asked = band_thread_count;  // the plug-in's threads, as Mosaic tiles'
    job.band = std::max(1, fitted_band(run, run.height, sy, band_thread_count, job.shift) / sy);
    job.shift = 0;
    job.progress_total = ny;
    job.context = &g;
    run_bands(job, glated_band, true);
    return;
  }
  tpluginapi* api = run.api;
  uint8_t* f = fill.get();
  for (int32_t r = 0; r <= ny; ++r) {
    int32_t tx = run.x1;
    const int32_t ty = run.y1 + r * sy;
    if (effect_step(run, r, ny)) return;
    for (int32_t c = 0; c <= nx; ++c) {
      uint8_t centre[4];
      api->layer_get_pixel(run.image, run.layer, tx + sx / 2, ty + sy / 2, centre);
      const uint32_t fill = tiles_pixel_word(centre);
      const int32_t right = tx + sx, bottom = ty + sy;
      if (lines) {
        fill_rect_through(api, run.image, run.layer, f, tx + 1, ty + 1, right - 1, bottom - 1, fill);
        fill_rect_through(api, run.image, run.layer, f, tx, ty, right, ty, border);
        fill_rect_through(api, run.image, run.layer, f, tx, bottom, right, bottom, border);
        fill_rect_through(api, run.image, run.layer, f, tx, ty + 1, tx, bottom - 1, border);
        fill_rect_through(api, run.image, run.layer, f, right, ty + 1, right, bottom - 1, border);
      } else {
        fill_rect_through(api, run.image, run.layer, f, tx, ty, right, bottom, fill);
      }
      if (shadow != 0 && (c + r) % 2 == 0) {
        glated_shadow_band(run, row.get(), tx, ty, right, ty + shadow - 1, dark);
        glated_shadow_band(run, row.get(), tx, ty + shadow, tx + shadow - 1, bottom, dark);
      }
      tx += sx;
    }
  }
}

}  // namespace

void render_mosaic_tiles(intptr_t n) { render_worker<mosaic_tiles_rows>(n); }
void render_tiles(intptr_t n) { render_worker<tiles_rows>(n); }
void render_glated_tiles(intptr_t n) { render_worker<glated_tiles_rows>(n); }
