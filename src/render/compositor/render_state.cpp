// Invalidation and the per-image backlog of rectangles still to render.
#include "render/compositor/render_state.h"

#include <algorithm>

#include "image/records/images.h"

int32_t rows_per_step = 256;
int32_t render_full = -1;
int32_t render_band_valid = 0;
int32_t render_pending = 0;

namespace {

struct trect {
  int32_t x1, y1, x2, y2;
  bool empty() const { return x1 > x2 || y1 > y2; }
};

// Beyond this many kept rectangles they are merged into their bounding box: some rows may then be
// rendered again, but none is ever left out.
constexpr int32_t backlog_capacity = 32;

struct tbacklog {
  int32_t count = 0;
  trect rects[backlog_capacity];
};
tbacklog backlog[image_slot_count + 1];

void merge_backlog(tbacklog& b) {
  trect box = b.rects[0];
  for (int32_t i = 1; i < b.count; ++i) {
    box.x1 = std::min(box.x1, b.rects[i].x1);
    box.y1 = std::min(box.y1, b.rects[i].y1);
    box.x2 = std::max(box.x2, b.rects[i].x2);
    box.y2 = std::max(box.y2, b.rects[i].y2);
  }
  b.rects[0] = box;
  b.count = 1;
}

void push(tbacklog& b, const trect& r) {
  if (r.empty()) return;
  if (b.count == backlog_capacity) merge_backlog(b);
  b.rects[b.count++] = r;
}

// Replaces every kept rectangle by its parts outside cut (at most four each), keeping their order.
void cut_backlog(tbacklog& b, const trect& cut) {
  tbacklog kept;
  for (int32_t i = 0; i < b.count; ++i) {
    const trect& r = b.rects[i];
    const trect overlap{std::max(r.x1, cut.x1), std::max(r.y1, cut.y1), std::min(r.x2, cut.x2), std::min(r.y2, cut.y2)};
    if (overlap.empty()) {
      push(kept, r);
      continue;
    }
    // Pushed bottom first, so the part above (where an interrupted band stopped) comes back first.
    push(kept, {r.x1, overlap.y2 + 1, r.x2, r.y2});              // below
    push(kept, {overlap.x2 + 1, overlap.y1, r.x2, overlap.y2});  // right
    push(kept, {r.x1, overlap.y1, overlap.x1 - 1, overlap.y2});  // left
    push(kept, {r.x1, r.y1, r.x2, overlap.y1 - 1});              // above
  }
  b = kept;
}

}  // namespace

void invalidate_image(int32_t image) {
  if (image < 1 || image > image_slot_count) return;
  const timagerecord& r = image_table[image];
  trenderstate& s = render_state[image];
  backlog[image].count = 0;
  s.first_column = 0;
  s.last_column = r.width - 1;
  s.first_row = 0;
  s.next_row = 0;
  s.last_row = r.height - 1;
  s.done = 0;
  rows_per_step = 256;
  render_full = -1;
}

void invalidate_image_rect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t step) {
  render_band_valid = 0;
  const timagerecord* r = image_record(image);
  if (!r) return;
  if (x1 >= r->width || y1 >= r->height || x2 < 0 || y2 < 0 || step <= 0 || x2 < x1 || y2 < y1) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, r->width - 1);
  y2 = std::min(y2, r->height - 1);
  trenderstate& s = render_state[image];
  tbacklog& b = backlog[image];
  if (s.done != 0) {
    b.count = 0;  // left from an image that was freed while it had work pending
  } else {
    push(b, {s.first_column, s.next_row, s.last_column, s.last_row});
  }
  cut_backlog(b, {x1, y1, x2, y2});
  render_band_valid = -1;
  s.done = 0;
  s.first_column = x1;
  s.last_column = x2;
  s.next_row = y1;
  s.first_row = y1;
  s.last_row = y2;
  rows_per_step = y1 + step - 1 > y2 ? y2 - y1 + 1 : step;
}

bool render_next_band(int32_t image) {
  if (image < 1 || image > image_slot_count) return false;
  const timagerecord& r = image_table[image];
  tbacklog& b = backlog[image];
  while (b.count > 0) {
    trect next = b.rects[--b.count];
    // The image may have been made smaller since the rectangle was kept.
    next.x1 = std::max(next.x1, 0);
    next.y1 = std::max(next.y1, 0);
    next.x2 = std::min(next.x2, r.width - 1);
    next.y2 = std::min(next.y2, r.height - 1);
    if (next.empty()) continue;
    trenderstate& s = render_state[image];
    s.first_column = next.x1;
    s.last_column = next.x2;
    s.first_row = next.y1;
    s.next_row = next.y1;
    s.last_row = next.y2;
    s.done = 0;
    return true;
  }
  return false;
}

int32_t render_backlog_count(int32_t image) {
  return image >= 1 && image <= image_slot_count ? backlog[image].count : 0;
}
