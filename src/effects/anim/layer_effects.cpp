// The animation plug-in's effects on one layer: Panning (a wrap-around shift), Component cycle
// (channels shifted round), Transition (one layer laid over another), Lattice (bands of rows, or
// of columns, moved to and fro) and Stream (one row, or column, drawn out to an edge).
#include <algorithm>
#include <cstring>

#include "effects/anim/anim_effects.h"
#include "effects/frame/plugin_helpers.h"

namespace {

// The second remainder brings a negative v into 0..n-1 too: with n = 10, -3 gives -3, then 7. n
// must be above zero.
int32_t anim_wrap(int64_t v, int32_t n) { return int32_t(((v % n) + n) % n); }

void panning_rows(tfxrun& run) {
  const int32_t w = run.width, h = run.height;
  thostbuffer snapshot(run.api, int64_t(w) * h * 4, w * 4);
  thostblock<uint8_t> row(run.api, int64_t(w) * 4), source(run.api, int64_t(w) * 4);
  if (!snapshot || !row || !source || !run.api->buffer_read || !copy_rectangle(run, snapshot.handle()))
    return;
  // The offsets are divided by the preview scale with truncation before any sign change, so at
  // scale 4 an offset of 10 shifts by 2 in either direction.
  const int32_t s = frame_preview_scale(run.api);
  int32_t mx = int32_t(frame_option(run.api, 0, 0)) / s, my = int32_t(frame_option(run.api, 1, 0)) / s;
  if (frame_option(run.api, 2, 1) == 1) mx = -mx, my = -my;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    // Each target row looks up its source, so a positive offset moves the picture up or left: with
    // h = 100 and my = 30, row 80 takes row 10. Reading from the snapshot matters, since the
    // wrapped source row may already be overwritten in the layer.
    const int32_t v = anim_wrap(int64_t(y - run.y1) + my, h);
    run.api->buffer_read(snapshot.handle(), int64_t(v) * w * 4, source.get(), int64_t(w) * 4);
    for (int32_t i = 0; i < w; ++i)
      std::memcpy(row.get() + int64_t(i) * 4, source.get() + int64_t(anim_wrap(int64_t(i) + mx, w)) * 4, 4);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

void component_cycle_rows(tfxrun& run) {
  int32_t d[3] = {int32_t(frame_option(run.api, 0, 0)), int32_t(frame_option(run.api, 1, 0)),
                  int32_t(frame_option(run.api, 2, 0))};
  if (radio_choice(run.api, 4, 1) == 2)
    for (int32_t& v : d) v = -v;
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  if (!row) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    for (int32_t i = 0; i < run.width; ++i)
      for (int32_t c = 0; c < 3; ++c) {
        // The fourth byte is left out of the cycle. Values wrap instead of saturating: 250 + 10
        // becomes 4, and 5 - 10 becomes 251.
        uint8_t& b = row[int64_t(i) * 4 + c];
        b = uint8_t(anim_wrap(b + d[c], 256));
      }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

void transition_rows(tfxrun& run) {
  const int32_t w = run.width, h = run.height;
  // The percentage byte is inverted because blend_over takes the remainder as t, so a higher
  // percentage gives a lower t.
  const int32_t t = 255 - percent_byte(int32_t(frame_option(run.api, 0, 50)));
  const int32_t layers = run.record->layer_count;
  // Layer numbers count from 1, so a stored choice beyond the last layer falls back to the last
  // one. The clamp needs at least one layer in the record.
  const int32_t first = std::clamp(int32_t(frame_option(run.api, 1, 1)), 1, layers);
  const int32_t second = std::clamp(int32_t(frame_option(run.api, 2, 1)), 1, layers);
  // The blended rows collect here and reach the layer in a second loop that has no cancel test. A
  // stop or a failed buffer write during blending therefore leaves the target layer unchanged.
  thostbuffer result(run.api, int64_t(w) * h * 4, w * 4);
  thostblock<uint8_t> lower(run.api, int64_t(w) * 4), upper(run.api, int64_t(w) * 4);
  if (!result || !lower || !upper || !run.api->buffer_read || !run.api->composite_pixel) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    run.api->layer_get_row(run.image, first, run.x1, y, run.x2, lower.get());
    run.api->layer_get_row(run.image, second, run.x1, y, run.x2, upper.get());
    for (int32_t i = 0; i < w; ++i) {
      const uint8_t* u = upper.get() + int64_t(i) * 4;
      blend_over(run.api, lower.get() + int64_t(i) * 4, u[0], u[1], u[2], t);
    }
    if (!run.api->buffer_write(lower.get(), int64_t(w) * 4, result.handle(), int64_t(y - run.y1) * w * 4)) return;
  }
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    run.api->buffer_read(result.handle(), int64_t(y - run.y1) * w * 4, lower.get(), int64_t(w) * 4);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, lower.get());
  }
}

// The band state carried from line to line: counter is the position within the current band, width
// the lines in a band, and left the direction that flips when a band ends.
struct tlatticestate {
  int32_t amount, width, undefined, counter;
  bool left;
  int32_t color[3];
};

void lattice_start(const tfxrun& run, tlatticestate& s) {
  s.amount = int32_t(frame_option(run.api, 0, 5));
  s.width = std::max(1, int32_t(frame_option(run.api, 1, 1)));
  const int32_t offset = int32_t(frame_option(run.api, 2, 0));
  // The offset starts the count partway into a band: with width 10, offsets 3 and 13 both start at
  // 3, so the first band has 7 lines. Just one width is taken off, without a full remainder.
  s.counter = offset > s.width ? offset - s.width : offset;
  s.undefined = int32_t(frame_option(run.api, 4, 2));
  option_color(run.api, 5, s.color, 255, 255, 255);
  s.left = true;
}

// One line of the lattice, then the band counter.
void lattice_next(tlatticestate& s, uint8_t* line, int32_t count) {
  lattice_line(line, count, s.amount, s.left, s.undefined, s.color);
  // The test is >= because lattice_start can set the counter at or above the width; such a first
  // band ends after a single line.
  if (++s.counter >= s.width) {
    s.counter = 0;
    s.left = !s.left;
  }
}

void lattice_rows(tfxrun& run) {
  tlatticestate s;
  lattice_start(run, s);
  const int32_t w = run.width, h = run.height;
  // In the horizontal case each row is put back at once, so a stop keeps the rows already moved.
  // The state s runs through the whole loop and must advance exactly once per line.
  if (frame_option(run.api, 3, 1) != 2) {
    thostblock<uint8_t> row(run.api, int64_t(w) * 4);
    if (!row) return;
    for (int32_t y = run.y1; y <= run.y2; ++y) {
      if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
      run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
      lattice_next(s, row.get(), w);
      run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    }
    return;
  }
  // Vertical: the columns move up and down in bands, the rectangle held in memory meanwhile; a
  // stop before the last column leaves the layer as it was.
  thostblock<uint8_t> all(run.api, int64_t(w) * h * 4), column(run.api, int64_t(h) * 4);
  if (!all || !column) return;
  for (int32_t y = run.y1; y <= run.y2; ++y)
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, all.get() + int64_t(y - run.y1) * w * 4);
  for (int32_t x = 0; x < w; ++x) {
    if (effect_step(run, x, w - 1)) return;
    // lattice_line shifts adjacent pixels, so the column is gathered into a contiguous buffer,
    // moved there and scattered back into the rectangle.
    for (int32_t m = 0; m < h; ++m) std::memcpy(column.get() + int64_t(m) * 4, all.get() + (int64_t(m) * w + x) * 4, 4);
    lattice_next(s, column.get(), h);
    for (int32_t m = 0; m < h; ++m) std::memcpy(all.get() + (int64_t(m) * w + x) * 4, column.get() + int64_t(m) * 4, 4);
  }
  for (int32_t y = run.y1; y <= run.y2; ++y)
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, all.get() + int64_t(y - run.y1) * w * 4);
}

void stream_rows(tfxrun& run) {
  const timagerecord& image = *run.record;
  thostblock<uint8_t> fill(run.api, int64_t(run.width) * 4);
  if (!fill) return;
  if (radio_choice(run.api, 0, 1) != 2) {
    // The position is an image row, not an offset within the rectangle. The rectangle limits which
    // columns are drawn out, while the fill runs on to the image edge.
    const int32_t p = int32_t(frame_option(run.api, 2, 0));
    const bool top = frame_option(run.api, 1, 1) == 1;
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      if (effect_step(run, x - run.x1, run.x2 - run.x1)) return;
      uint32_t c;
      run.api->layer_get_pixel(run.image, run.layer, x, p, &c);
      // The sampled row itself is not filled: with p = 40, the upward fill covers rows -1 to 39
      // and the downward one starts at 41. The outer bounds lie beyond the image on purpose of
      // reaching its edge.
      if (top) fill_rect_through(run.api, run.image, run.layer, fill.get(), x, -1, x, p - 1, c);
      else fill_rect_through(run.api, run.image, run.layer, fill.get(), x, p + 1, x, image.height + 1, c);
    }
    return;
  }
  // Horizontal: the column at the position drawn out to the left or right edge, row by row.
  const int32_t p = int32_t(frame_option(run.api, 6, 0));
  const bool left = frame_option(run.api, 5, 1) == 1;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    uint32_t c;
    run.api->layer_get_pixel(run.image, run.layer, p, y, &c);
    if (left) fill_rect_through(run.api, run.image, run.layer, fill.get(), -1, y, p - 1, y, c);
    else fill_rect_through(run.api, run.image, run.layer, fill.get(), p + 1, y, image.width + 1, y, c);
  }
}

}  // namespace

// Shifts one line of 4-byte pixels by a places in place and then treats the gap that opens. With
// count = 10, a = 3 and left set, pixels 3..9 move to 0..6 and the gap is 7..9.
void lattice_line(uint8_t* line, int32_t count, int32_t a, bool left, int32_t undefined, const int32_t color[3]) {
  // At least one original pixel must stay in the line to serve as the edge. A zero or negative
  // shift, or a line of one pixel, returns unchanged.
  a = std::min(a, count - 1);
  if (a < 1) return;
  const int64_t moved = int64_t(count - a) * 4;
  // Source and target overlap whenever the shift is under half the line, hence memmove and not
  // memcpy.
  if (left) std::memmove(line, line + int64_t(a) * 4, size_t(moved));
  else std::memmove(line + int64_t(a) * 4, line, size_t(moved));
  const int32_t from = left ? count - a : 0, to = left ? count - 1 : a - 1;
  // The edge is addressed after the move, so it is the outermost shifted pixel: index 6 in the
  // example to the left, index 3 for the same shift to the right.
  const uint8_t* edge = line + int64_t(left ? count - 1 - a : a) * 4;
  for (int32_t i = from; i <= to; ++i) {
    uint8_t* p = line + int64_t(i) * 4;
    // Choice 2 repeats the edge pixel with its fourth byte, and 3 sets the colour but keeps the
    // fourth byte. With other values the gap keeps the pixels that stood there before the move.
    if (undefined == 2) std::memcpy(p, edge, 4);
    else if (undefined == 3)
      for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t(color[c]);
  }
}

// The bodies have internal linkage, so other files reach them through these five functions, which
// pass n on unchanged.
void anim_panning(intptr_t n) { anim_worker<panning_rows>(n); }
void anim_component_cycle(intptr_t n) { anim_worker<component_cycle_rows>(n); }
void anim_transition(intptr_t n) { anim_worker<transition_rows>(n); }
void anim_lattice(intptr_t n) { anim_worker<lattice_rows>(n); }
void anim_stream(intptr_t n) { anim_worker<stream_rows>(n); }
