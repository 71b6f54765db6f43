// Motion, Radial and Zoom blur of the blur plug-in: averages along a line, an arc and a line
// towards a zoom centre, read from an unchanged source. The quality mask thins the samples out in
// runs. Every pixel's samples lie at the same offsets (Motion) or the same angles (Radial), so
// those are worked out once per run.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <thread>

#include "effects/blur/blur_effects.h"
#include "effects/frame/effect_bands.h"
#include "os/rounding.h"

void line_init(tlinewalk& w, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  const int32_t dx = std::abs(xb - xa), dy = std::abs(yb - ya);
  w.x = xa;
  w.y = ya;
  w.sx = xb > xa ? 1 : (xb < xa ? -1 : 0);
  w.sy = yb > ya ? 1 : (yb < ya ? -1 : 0);
  w.x_major = dx >= dy;
  if (w.x_major) {
    w.n = dx + 1;
    w.e = 2 * dy - dx;
    w.a = 2 * dy;
    w.b = 2 * (dy - dx);
  } else {
    w.n = dy + 1;
    w.e = 2 * dx - dy;
    w.a = 2 * dx;
    w.b = 2 * (dx - dy);
  }
}

void line_step(tlinewalk& w, int32_t& x, int32_t& y) {
  x = w.x;
  y = w.y;
  if (w.e < 0) {
    w.e += w.a;
    if (w.x_major) w.x += w.sx;
    else w.y += w.sy;
  } else {
    w.e += w.b;
    w.x += w.sx;
    w.y += w.sy;
  }
}

namespace {

constexpr float pi_single = 3.14159265358979f;

// The quality drop-down (1 low, 2 medium, 3 high) as the sample mask.
int32_t quality_mask(intptr_t entry) { return entry == 1 ? 8 : (entry == 2 ? 4 : 0); }
bool skipped(int32_t mask, int32_t number) { return mask != 0 && (number & mask) != 0; }

bool motion_layout(const teffectrun& run) {
  return effect_is_rgb8(run) || (run.record->color_model == color_model_hdr && run.bpp == 16);
}

// One Motion blur result pixel from the used samples (pointers into the source rows).
void average_motion(const uint8_t* const* samples, int32_t count, bool hdr, uint8_t* out) {
  if (!hdr) {
    for (int32_t c = 0; c < 4; ++c) {
      int32_t sum = 0;
      for (int32_t i = 0; i < count; ++i) sum += samples[i][c];
      out[c] = uint8_t(sum / count);
    }
    return;
  }
  for (int32_t c = 0; c < 3; ++c) {
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
      float v;
      std::memcpy(&v, samples[i] + 4 * c, 4);
      sum += v;
    }
    const float average = sum / float(count);
    std::memcpy(out + 4 * c, &average, 4);
  }
  int32_t t = 0;
  for (int32_t i = 0; i < count; ++i) t += samples[i][12];
  out[12] = uint8_t(t / count);
  std::memset(out + 13, 0, 3);
}

// What the threads of a Motion blur share: the samples' offsets and the buffer the rows go to.
struct tmotionjob {
  bool hdr;
  int32_t reach, used;
  const int32_t* offsets;
  tvbufferhandle work;
  int64_t row_bytes;
};

// A thread's rows: a ring of the source rows y - reach .. y + reach (clamped to the rectangle), row
// r in slot r mod size, filled at the start of each band and slid along it.
void motion_band(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const tmotionjob& m = *static_cast<const tmotionjob*>(job.context);
  const int32_t ring = 2 * m.reach + 1;
  thostblock<uint8_t> rows(run.api, int64_t(ring) * m.row_bytes), out(run.api, m.row_bytes);
  thostblock<const uint8_t*> samples(run.api, m.used);
  if (!band_ready(job, rows && out && samples)) return;
  auto slot = [&](int32_t r) { return rows.get() + int64_t(((r - run.y1) % ring + ring) % ring) * m.row_bytes; };
  auto load = [&](int32_t r) { run.api->layer_get_row(run.image, run.layer, run.x1, r, run.x2, slot(r)); };
  tbandcursor cursor;
  int32_t last = INT32_MIN;  // the row made last by this thread
  while (band_next(job, reports, cursor)) {
    const int32_t y = run.y1 + cursor.row;
    if (y != last + 1)
      for (int32_t r = std::max(run.y1, y - m.reach); r <= std::min(run.y2, y + m.reach); ++r) load(r);
    else if (y + m.reach <= run.y2)
      load(y + m.reach);
    last = y;
    for (int32_t i = 0; i < run.width; ++i) {
      for (int32_t s = 0; s < m.used; ++s) {
        const int32_t sx = std::clamp(i + m.offsets[2 * s], 0, run.width - 1);
        const int32_t sy = std::clamp(y + m.offsets[2 * s + 1], run.y1, run.y2);
        samples[s] = slot(sy) + int64_t(sx) * run.bpp;
      }
      average_motion(samples.get(), m.used, m.hdr, out.get() + int64_t(i) * run.bpp);
    }
    if (!run.api->buffer_write(out.get(), m.row_bytes, m.work, int64_t(y - run.y1) * m.row_bytes)) job.stop = true;
  }
}

void motion_rows(teffectrun& run) {
  if (!motion_layout(run)) return;
  const bool hdr = run.bpp == 16;
  const int32_t amount = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 5), 1, 64));
  const int32_t degrees = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 1, 45), 0, 359));
  const int32_t mask = quality_mask(frame_option(run.api, 2, 3));
  const float angle = float(degrees) * pi_single / 180.0f;
  const int32_t dx = round_int(float(amount) * std::cos(angle));
  const int32_t dy = round_int(float(amount) * std::sin(angle));

  // The line's points relative to the pixel, those the quality mask keeps.
  tlinewalk walk;
  line_init(walk, -dx, -dy, dx, dy);
  thostblock<int32_t> offsets(run.api, 2 * int64_t(walk.n));
  int32_t used = 0;
  if (!offsets) return;
  for (int32_t i = 1; i <= walk.n; ++i) {
    int32_t ox, oy;
    line_step(walk, ox, oy);
    if (skipped(mask, amount + i)) continue;
    offsets[2 * used] = ox;
    offsets[2 * used + 1] = oy;
    ++used;
  }
  const int32_t reach = std::abs(dy);
  const int64_t row_bytes = int64_t(run.width) * run.bpp;
  thostblock<uint8_t> out(run.api, row_bytes);
  thostbuffer work(run.api, int64_t(run.height) * row_bytes, static_cast<int32_t>(row_bytes));
  if (!out || !work || used == 0) return;
  // The rows go to the threads in bands; the layer is written only once every row is made.
  tmotionjob m{hdr, reach, used, offsets.get(), work.handle(), row_bytes};
  if (!run_row_bands(run, &m, motion_band, std::max(16, 2 * (2 * reach + 1)))) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    run.api->buffer_read(work.handle(), int64_t(y - run.y1) * row_bytes, out.get(), row_bytes);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, out.get());
  }
}

// The snapshot of the rectangle that Radial and Zoom blur sample, with its row cache.
struct tsnapshot {
  thostbuffer buffer;
  tsnapshot(const teffectrun& run) : buffer(run.api, int64_t(run.height) * run.width * 4, run.width * 4) {}
  bool take(const teffectrun& run) { return buffer && copy_rectangle(run, buffer.handle()); }
};

// Rows kept of the snapshot: enough for the arcs and lines of one output row of most images.
constexpr int32_t snapshot_cache_rows = 512;
// Rows a claim of Radial and Zoom blur takes (rows of very different cost: short claims spread them).
constexpr int32_t snapshot_band_rows = 16;

void store_average(const int32_t* sum, int32_t count, uint8_t* out) {
  if (count < 1) count = 1;
  for (int32_t c = 0; c < 4; ++c) out[c] = uint8_t(sum[c] / count);
}

// Rows of the snapshot each thread keeps: the arcs and lines of one output row of most images,
// within a bound on them all together.
int32_t snapshot_cache_entries(const teffectrun& run) {
  constexpr int64_t all_threads = int64_t{128} << 20;
  const int64_t threads = std::max(1, effect_thread_count > 0 ? effect_thread_count : int32_t(std::thread::hardware_concurrency()));
  return int32_t(std::clamp<int64_t>(all_threads / (threads * int64_t(run.width) * 4), 64, snapshot_cache_rows));
}

// What the threads of a Radial or Zoom blur share: the snapshot and the row procedure, which makes
// rectangle row y into out from the thread's cache of the snapshot's rows.
struct tsnapshotjob {
  tvbufferhandle snapshot;
  int32_t cache_entries;
  const void* effect;
  void (*row)(const teffectrun& run, const void* effect, tsnapshotrows& rows, int32_t y, uint8_t* out);
};

void snapshot_band(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const tsnapshotjob& j = *static_cast<const tsnapshotjob*>(job.context);
  tsnapshotrows rows(run, j.snapshot, int64_t(run.width) * 4, run.height, j.cache_entries);
  thostblock<uint8_t> out(run.api, int64_t(run.width) * 4);
  if (!band_ready(job, rows.ready() && out)) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const int32_t y = run.y1 + cursor.row;
    j.row(run, j.effect, rows, y, out.get());
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, out.get());
  }
}

// The rows of the rectangle made by row from the snapshot, on the threads; each thread's cache holds
// at most rows_most rows.
void snapshot_rows(const teffectrun& run, tvbufferhandle snapshot, const void* effect,
                   void (*row)(const teffectrun&, const void*, tsnapshotrows&, int32_t, uint8_t*),
                   int32_t rows_most = INT32_MAX) {
  tsnapshotjob j{snapshot, std::min(snapshot_cache_entries(run), rows_most), effect, row};
  run_row_bands(run, &j, snapshot_band, snapshot_band_rows, true);
}

struct tradialrun {
  const float *cosines, *sines;
  int32_t used, cx, cy;
};

void radial_row(const teffectrun& run, const void* effect, tsnapshotrows& rows, int32_t y, uint8_t* out) {
  const tradialrun& q = *static_cast<const tradialrun*>(effect);
  const int32_t cx = q.cx, cy = q.cy;
  const int32_t ry = (y - run.y1) - cy;
  for (int32_t x = 0; x < run.width; ++x) {
    const int32_t rx = x - cx;
    int32_t sum[4] = {0, 0, 0, 0};
    for (int32_t s = 0; s < q.used; ++s) {
      const float c = q.cosines[s], sn = q.sines[s];
      const int32_t sx = std::clamp(round_int_fast(float(cx) + float(rx) * c - float(ry) * sn), 0, run.width - 1);
      const int32_t sy = std::clamp(round_int_fast(float(cy) + float(rx) * sn + float(ry) * c), 0, run.height - 1);
      const uint8_t* p = rows.row(sy) + int64_t(sx) * 4;
      for (int32_t k = 0; k < 4; ++k) sum[k] += p[k];
    }
    store_average(sum, q.used, out + int64_t(x) * 4);
  }
}

void radial_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  const int32_t a = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 10), 1, 180));
  const int32_t mask = quality_mask(frame_option(run.api, 1, 3));
  tsnapshot snapshot(run);
  if (!snapshot.take(run)) return;
  thostblock<float> cosines(run.api, a), sines(run.api, a);
  if (!cosines || !sines) return;
  // The angles every pixel samples, from +A/2 degrees down in steps of one degree.
  float t = float(a) / 2.0f * pi_single / 180.0f;
  int32_t used = 0;
  for (int32_t i = 1; i <= a; ++i) {
    if (!skipped(mask, i)) {
      cosines[used] = std::cos(t);
      sines[used] = std::sin(t);
      ++used;
    }
    t = t - pi_single / 180.0f;
  }
  const tradialrun q{cosines.get(), sines.get(), used, run.width / 2, run.height / 2};
  snapshot_rows(run, snapshot.buffer.handle(), &q, radial_row);
}

struct tzoomrun {
  float scale_x, scale_y;
  int32_t ox, oy, xo, yo, mask;
  uint8_t background[4];
};

void zoom_row(const teffectrun& run, const void* effect, tsnapshotrows& rows, int32_t y, uint8_t* out) {
  const tzoomrun& q = *static_cast<const tzoomrun*>(effect);
  const int32_t ty = round_int_fast(float(y) * q.scale_y) - q.oy + q.yo;
  for (int32_t x = run.x1; x <= run.x2; ++x) {
    const int32_t tx = round_int_fast(float(x) * q.scale_x) - q.ox + q.xo;
    tlinewalk walk;
    line_init(walk, x, y, tx, ty);
    int32_t sum[4] = {0, 0, 0, 0}, count = 0;
    for (int32_t i = 1; i <= walk.n; ++i) {
      int32_t u, v;
      line_step(walk, u, v);
      if (skipped(q.mask, i)) continue;
      const uint8_t* p = (u < run.x1 || u > run.x2 || v < run.y1 || v > run.y2)
                             ? q.background
                             : rows.row(v - run.y1) + int64_t(u - run.x1) * 4;
      for (int32_t k = 0; k < 4; ++k) sum[k] += p[k];
      ++count;
    }
    store_average(sum, count, out + int64_t(x - run.x1) * 4);
  }
}

void zoom_rows(teffectrun& run) {
  if (!effect_is_rgb8(run)) return;
  const int32_t a = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 5), 1, 16));
  const int32_t xoff = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 1, 100), 0, 200));
  const int32_t yoff = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 2, 100), 0, 200));
  const tlayerrecord* layer = sdk_layer(run.api, run.image, run.layer);
  const int32_t lw = layer->width > 0 ? layer->width : run.record->width;
  const int32_t lh = layer->height > 0 ? layer->height : run.record->height;
  const int32_t fx = lw - 5 * a, fy = lh - 5 * a;
  tzoomrun q{};
  q.mask = quality_mask(frame_option(run.api, 3, 3));
  q.scale_x = float(fx) / float(lw), q.scale_y = float(fy) / float(lh);
  q.ox = round_int(float(fx - lw) / 2.0f), q.oy = round_int(float(fy - lh) / 2.0f);
  q.xo = 100 - xoff, q.yo = 100 - yoff;
  tsnapshot snapshot(run);
  if (!snapshot.take(run)) return;
  for (int32_t k = 0; k < 3; ++k) q.background[k] = run.api->background[k];
  q.background[3] = 0;
  // A line runs from its row to the row its target lies on, which moves with the row linearly, so
  // the rectangle's first and last rows reach farthest. A thread's band slides a window of that many
  // rows down the snapshot: a cache of twice as many rows and a band's keeps every row read once per
  // band, where the full cache's memory, new to every thread on every run, cost more in page faults
  // than all the rows' reads.
  auto reach = [&](int32_t y) { return std::abs(round_int_fast(float(y) * q.scale_y) - q.oy + q.yo - y); };
  const int32_t rows_most = 2 * (std::max(reach(run.y1), reach(run.y2)) + 1) + snapshot_band_rows;
  snapshot_rows(run, snapshot.buffer.handle(), &q, zoom_row, rows_most);
}

}  // namespace

void worker_motion_blur(intptr_t n) { blur_worker<motion_rows>(n); }
void worker_radial_blur(intptr_t n) { blur_worker<radial_rows>(n); }
void worker_zoom_blur(intptr_t n) { blur_worker<zoom_rows>(n); }
