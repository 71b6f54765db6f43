// The render plug-in's fractals: Disco (three sets of rings, one per channel), Julia and
// Mandelbrot (escape counts through the gradient table) and Feedback (the picture copied into
// itself, smaller and fainter each time). Every row of the first three depends on nothing but its
// own position, so their rows are walked in bands over several threads.
#include <algorithm>
#include <cmath>

#include "effects/frame/gradient_table.h"
#include "effects/frame/plugin_helpers.h"
#include "effects/render/render_effects.h"
#include "os/rounding.h"

namespace {

// Offsets and divisor of the rings, indexed by channel. The rows' threads share one instance
// through job.effect and read it without changing it.
struct tdiscorun {
  int32_t ox[3], oy[3];
  long double divisor[3];
};

// Colours one row from position alone: the squared distance to the channel's centre, divided,
// becomes a triangle wave. With offset 0 and divisor 0.4, the point (10, 0) gives 100 / 0.4 = 250,
// folded to 5 and stored as 10.
void disco_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tdiscorun& d = *static_cast<const tdiscorun*>(t.job->effect);
  for (int32_t i = 0; i < run.width; ++i) {
    uint8_t* out = t.out + int64_t(i) * 4;
    const int32_t x = run.x1 + i;
    for (int32_t c = 0; c < 3; ++c) {
      // Unsigned arithmetic makes the overflow of the squares well defined; a signed product
      // overflowing here would be undefined behaviour.
      const uint32_t dx = uint32_t(x + d.ox[c]), dy = uint32_t(y + d.oy[c]);
      const int32_t sum = int32_t(dx * dx + dy * dy);  // a 32-bit sum, wrapping as such
      const int64_t q = round_even_clamped((long double)sum / d.divisor[c], INT64_MIN / 2, INT64_MAX / 2);
      // The sum can be negative after wrapping, and % keeps the sign in C++, so 256 is added
      // before the second remainder: -6 becomes 250.
      int32_t b = int32_t(((q % 256) + 256) % 256);
      // Folding the upper half back (128 to 127, 255 to 0) lets the brightness rise and fall
      // without a jump; doubling then spans 0 to 254.
      if (b > 127) b = 255 - b;
      out[c] = uint8_t(2 * b);
    }
    out[3] = 0;
  }
}

// Options come in threes per channel: x offset, y offset, size, in the order render_disco_options
// inserts them. Offset 180 means no shift. Size 1 gives a divisor of 2 / 5 = 0.4, and the added 1
// keeps it above zero even for size 0.
void disco_rows(tfxrun& run) {
  tdiscorun d;
  for (int32_t c = 0; c < 3; ++c) {
    d.ox[c] = int32_t(frame_option(run.api, 3 * c, 180)) - 180;
    d.oy[c] = int32_t(frame_option(run.api, 3 * c + 1, 180)) - 180;
    d.divisor[c] = (long double)(frame_option(run.api, 3 * c + 2, 1) + 1) / 5.0L;
  }
  trowbandjob job;
  job.run = &run;
  job.effect = &d;
  // disco_row writes all four bytes of a pixel and uses nothing of the layer's own row.
  job.read_own = false;
  job.row = disco_row;
  job.uneven_rows = true;
  walk_bands(job);
}

// The constant cr + ci*i of the iteration, the factor k from count to table entry, and the spans w
// and h that the pixel positions are divided by.
struct tjuliarun {
  long double cr, ci, k;
  int32_t zoom, colors, w, h;
  tgradienttable table;
};

void julia_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tjuliarun& r = *static_cast<const tjuliarun*>(t.job->effect);
  const int32_t j = y - run.y1;
  const long double z = r.zoom;
  for (int32_t i = 0; i < run.width; ++i) {
    long double zr, zi;
    // From 1 up, zoom is the side of a square centred on the origin: zoom 2 spans -1 to 1, with
    // the imaginary part falling down the rows. At 0 that formula would put each pixel on the
    // origin, so the quadrant from 0 to 1 and 0 to -1 is shown instead.
    if (r.zoom >= 1) {
      zr = -z / 2 + i * z / r.w;
      zi = z / 2 - j * z / r.h;
    } else {
      zr = (long double)i / r.w;
      zi = -(long double)j / r.h;
    }
    int32_t count = 0;
    for (;;) {
      // Both new parts are worked out before either is stored, as ni still needs the old zr.
      const long double nr = zr * zr - zi * zi + r.cr;
      const long double ni = 2 * zr * zi + r.ci;
      zr = nr;
      zi = ni;
      ++count;
      if (count == r.colors || nr * nr + ni * ni > 4 || std::fabs(nr) > 2 || std::fabs(ni) > 2) break;
    }
    // Points still inside after r.colors steps take entry 0, as do those that leave on the very
    // last step. With 16 colours k is 15.9375, so count 1 takes entry 16 and count 15 entry 239.
    const int32_t e = count < r.colors ? count : 0;
    const int32_t entry = std::clamp(round_int(e * r.k), 0, 255);
    std::copy(r.table.entries[entry], r.table.entries[entry] + 4, t.out + int64_t(i) * 4);
  }
}

void julia_rows(tfxrun& run) {
  tjuliarun r;
  host_gradient_table(run.api, r.table);
  r.cr = (long double)(frame_option(run.api, 0, 100) - 100) / 100;
  r.ci = (long double)frame_option(run.api, 1, 50) / 100;
  r.zoom = int32_t(frame_option(run.api, 2, 2));
  // At least 1: k divides by it, and the loop in julia_row tests for equality after its first
  // step, so a bound of 0 would be passed over.
  r.colors = std::max(1, int32_t(frame_option(run.api, 3, 16)));
  r.k = 255.0L / r.colors;
  // A rectangle one pixel wide or high maps as if it were two.
  r.w = std::max(1, run.x2 - run.x1);
  r.h = std::max(1, run.y2 - run.y1);
  trowbandjob job;
  job.run = &run;
  job.effect = &r;
  job.read_own = false;
  job.row = julia_row;
  // The cost of a row varies with the picture: a point may leave after one step or run through all
  // r.colors.
  job.uneven_rows = true;
  walk_bands(job);
}

// The window from mandelbrot_window, the bound on the squared magnitude, and the factor from count
// to table entry.
struct tmandelbrotrun {
  double re_min, re_max, im_min, im_max, limit, k;
  int32_t colors;
  tgradienttable table;
};

void mandelbrot_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tmandelbrotrun& r = *static_cast<const tmandelbrotrun*>(t.job->effect);
  // Divided by the full height, so the first row lies on im_min and the last falls one step short
  // of im_max.
  const double ci = r.im_min + double(y - run.y1) / double(run.height) * (r.im_max - r.im_min);
  for (int32_t i = 0; i < run.width; ++i) {
    const double cr = r.re_min + double(i) / double(run.width) * (r.re_max - r.re_min);
    double zr = 0, zi = 0, sr, si;
    int32_t count = 0;
    // sr and si are the squares from before the update, so the test trails by one step. The count
    // ends at r.colors + 1 at most, and count - 1 times k then reaches 255. With 32 colours, limit
    // 4 and c = 3, the second pass sees 9, stops at count 2 and takes entry 8.
    do {
      sr = zr * zr;
      si = zi * zi;
      zi = 2 * zr * zi + ci;
      zr = sr - si + cr;
      ++count;
    } while (count <= r.colors && sr + si < r.limit);
    const int32_t entry = std::clamp(round_int((long double)((count - 1) * r.k)), 0, 255);
    std::copy(r.table.entries[entry], r.table.entries[entry] + 4, t.out + int64_t(i) * 4);
  }
}

}  // namespace

// The window of the Mandelbrot fractal after the zoom and the two pans of its options.
void mandelbrot_window(int32_t x_offset, int32_t y_offset, int32_t zoom, double& re_min, double& re_max,
                       double& im_min, double& im_max) {
  // The window at the neutral setting 100, 100, 100: a square about 0.00000506 on a side.
  re_min = -0.5351556020919936;
  re_max = -0.5351505448567087;
  im_min = -0.692157294438289;
  im_max = -0.6921522372030043;
  // Each step moves both edges by a sixteenth of the current span, so the steps compound: below
  // 100 the window grows by 1.125 a step (98 gives 1.265625 times the span), above 100 it shrinks
  // by 0.875.
  for (int32_t s = 0; s < std::abs(zoom - 100); ++s) {
    const double t = (re_max - re_min) / 16, u = (im_max - im_min) / 16;
    const double sign = zoom < 100 ? 1 : -1;
    re_min -= sign * t;
    re_max += sign * t;
    im_min -= sign * u;
    im_max += sign * u;
  }
  // Panning follows the zoom because its step is a sixteenth of the zoomed span; 116 therefore
  // shifts the window by one whole width.
  for (int32_t s = 0; s < std::abs(x_offset - 100); ++s) {
    const double t = (re_max - re_min) / 16;
    re_min += x_offset < 100 ? -t : t;
    re_max += x_offset < 100 ? -t : t;
  }
  for (int32_t s = 0; s < std::abs(y_offset - 100); ++s) {
    const double u = (im_max - im_min) / 16;
    im_min += y_offset < 100 ? -u : u;
    im_max += y_offset < 100 ? -u : u;
  }
}

namespace {

void mandelbrot_rows(tfxrun& run) {
  tmandelbrotrun r;
  mandelbrot_window(int32_t(frame_option(run.api, 0, 100)), int32_t(frame_option(run.api, 1, 100)),
                    int32_t(frame_option(run.api, 2, 100)), r.re_min, r.re_max, r.im_min, r.im_max);
  r.colors = std::max(1, int32_t(frame_option(run.api, 3, 32)));
  // The option holds tenths: 40 means a limit of 4.0 on the squared magnitude.
  r.limit = double(frame_option(run.api, 4, 40)) / 10;
  r.k = 255.0 / r.colors;
  host_gradient_table(run.api, r.table);
  trowbandjob job;
  job.run = &run;
  job.effect = &r;
  job.read_own = false;
  job.row = mandelbrot_row;
  job.uneven_rows = true;
  walk_bands(job);
}

// Draws the copies in order on one thread, as each blends over what the earlier ones left in the
// layer.
void feedback_rows(tfxrun& run) {
  const int32_t w = run.width, h = run.height;
  const int32_t count = std::max(1, int32_t(frame_option(run.api, 1, 10)));
  thostbuffer snapshot(run.api, int64_t(w) * h * 4, w * 4);
  thostblock<uint8_t> row(run.api, int64_t(w) * 4), source(run.api, int64_t(w) * 4);
  // The copies are scaled from this snapshot, so they show the picture as it was before the first
  // one was drawn. If a buffer or the copy fails, the layer is still untouched.
  if (!snapshot || !row || !source || !run.api->buffer_read || !copy_rectangle(run, snapshot.handle())) return;
  const long double final_size = frame_option(run.api, 0, 25);
  const int32_t fw = round_int(w / 100.0L * final_size), fh = round_int(h / 100.0L * final_size);
  const int32_t sx = round_int((long double)(w - fw) / count), sy = round_int((long double)(h - fh) / count);
  int32_t left = run.x1 + sx, top = run.y1 + sy, right = run.x2 - sx, bottom = run.y2 - sy;
  const int32_t step = percent_byte(int32_t(frame_option(run.api, 2, 25)));
  int32_t t = step;
  for (int32_t k = 1; k <= count; ++k) {
    // The stop is looked at between copies; those already drawn stay in the layer.
    if (effect_cancelled(run)) return;
    sdk_effect_progress(run.api, k, count);
    // Keeps the two scale factors below from dividing by zero or a negative span.
    if (left < right && top < bottom) {
      const long double kx = (long double)w / (right - left), ky = (long double)h / (bottom - top);
      for (int32_t y = top; y <= bottom; ++y) {
        const int32_t v = round_int((y - top) * ky);
        // On the last row the product is h itself, one past the snapshot, so that row is put back
        // as it was read; the test on u does the same for columns.
        const bool inside = v >= 0 && v < h;
        if (inside) run.api->buffer_read(snapshot.handle(), int64_t(v) * w * 4, source.get(), int64_t(w) * 4);
        run.api->layer_get_row(run.image, run.layer, left, y, right, row.get());
        for (int32_t i = 0; i <= right - left && inside; ++i) {
          const int32_t u = round_int(i * kx);
          if (u < 0 || u >= w) continue;
          const uint8_t* s = source.get() + int64_t(u) * 4;
          blend_over(run.api, row.get() + int64_t(i) * 4, s[0], s[1], s[2], t);
        }
        run.api->layer_put_row(run.image, run.layer, left, y, right, row.get());
      }
      // t is the transparency of the next copy, capped at 255 so that it stays in range.
      t = std::min(255, t + step);
    }
    left += sx;
    top += sy;
    right -= sx;
    bottom -= sy;
  }
}

}  // namespace

// render_worker runs these bodies on 8-bit RGB layers alone, which is why the rows above count
// four bytes per pixel.
void render_disco_fractal(intptr_t n) { render_worker<disco_rows>(n); }
void render_julia_fractal(intptr_t n) { render_worker<julia_rows>(n); }
void render_mandelbrot_fractal(intptr_t n) { render_worker<mandelbrot_rows>(n); }
void render_feedback(intptr_t n) { render_worker<feedback_rows>(n); }
