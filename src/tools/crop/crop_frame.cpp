// The crop tool's frame, its geometry and its drawing (see crop_frame.h).
#include "tools/crop/crop_frame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/kernels/polygon_mask.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "render/canvas/view_coords.h"

int32_t crop_half_width = 0, crop_half_height = 0;
string255 crop_size_text;
tcropframe crop_frame{};

namespace {

// How near (screen pixels, each axis) the pointer must come to a corner to take it.
constexpr int32_t corner_reach = 4;
// The frame's corner squares: grey 96.
constexpr uint8_t handle_grey = 96;

// The frame's rotated corners on the drawing target: the screen corners moved by (dx, dy).
struct tcropcorners {
  int32_t x[4], y[4];
};

tcropcorners target_corners(int32_t dx, int32_t dy) {
  tcropcorners c{};
  for (int32_t i = 0; i < 4; ++i) {
    c.x[i] = crop_frame.screen_x[i] + dx;
    c.y[i] = crop_frame.screen_y[i] + dy;
  }
  return c;
}

// Per visible row of the frame's box: how far the shading left of the frame reaches and where the
// shading right of it starts, so that every pixel is darkened once however the spans overlap.
struct tshaderows {
  int32_t first_row;
  std::vector<int32_t> left_end, right_start;
  bool right_side;  // which polygon is being scanned
};

// The span procedure of the scan: widens the row's shading on the side being scanned.
void crop_shade_span(void* context, int32_t x1, int32_t y, int32_t x2) {
  tshaderows& rows = *static_cast<tshaderows*>(context);
  const int64_t i = int64_t{y} - rows.first_row;
  if (i < 0 || i >= static_cast<int64_t>(rows.left_end.size())) return;
  if (x1 > x2) std::swap(x1, x2);
  if (rows.right_side) rows.right_start[static_cast<size_t>(i)] = std::min(rows.right_start[static_cast<size_t>(i)], x1);
  else rows.left_end[static_cast<size_t>(i)] = std::max(rows.left_end[static_cast<size_t>(i)], x2);
}

// Scans the polygon of the points into the rows.
void scan_side(tshaderows& rows, std::vector<int32_t> xs, std::vector<int32_t> ys, bool right_side) {
  rows.right_side = right_side;
  const int32_t count = static_cast<int32_t>(xs.size());
  const polygon_box box = polygon_bounds(count, xs.data(), ys.data());
  polygon_spans(box.min_x, box.min_y, count, xs.data(), ys.data(), crop_shade_span, &rows);
}

// Darkens what lies outside the frame: the four bands around its box and, for a frame that does
// not fill its box, the parts of the box left and right of it (each bounded by the topmost, the
// leftmost or rightmost and the bottommost corner).
void crop_shade_outside(const tcropcorners& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t amount = bevel_amounts[0];
  const int32_t bx1 = *std::min_element(c.x, c.x + 4), bx2 = *std::max_element(c.x, c.x + 4);
  const int32_t by1 = *std::min_element(c.y, c.y + 4), by2 = *std::max_element(c.y, c.y + 4);
  darken_rect(x1, y1, x2, by1 - 1, amount);
  darken_rect(x1, by2 + 1, x2, y2, amount);
  darken_rect(x1, by1, bx1 - 1, by2, amount);
  darken_rect(bx2 + 1, by1, x2, by2, amount);
  bool upright = true;
  for (int32_t i = 0; i < 4; ++i)
    upright = upright && (c.x[i] == bx1 || c.x[i] == bx2) && (c.y[i] == by1 || c.y[i] == by2);
  if (upright) return;
  int32_t top = 0, bottom = 0, left = 0, right = 0;
  for (int32_t i = 1; i < 4; ++i) {
    if (c.y[i] < c.y[top]) top = i;
    if (c.y[i] > c.y[bottom]) bottom = i;
    if (c.x[i] < c.x[left]) left = i;
    if (c.x[i] > c.x[right]) right = i;
  }
  // Only the rows the clip shows are kept.
  const int32_t first = std::max(by1, clip_y1), last = std::min(by2, clip_y2);
  if (first > last) return;
  tshaderows rows{first, std::vector<int32_t>(static_cast<size_t>(last - first + 1), INT32_MIN),
                  std::vector<int32_t>(static_cast<size_t>(last - first + 1), INT32_MAX), false};
  scan_side(rows, {bx1, c.x[top], c.x[left], c.x[bottom], bx1}, {by1, c.y[top], c.y[left], c.y[bottom], by2}, false);
  scan_side(rows, {bx2, c.x[top], c.x[right], c.x[bottom], bx2}, {by1, c.y[top], c.y[right], c.y[bottom], by2}, true);
  for (int32_t y = first; y <= last; ++y) {
    const int32_t left_end = rows.left_end[static_cast<size_t>(y - first)];
    const int32_t right_start = rows.right_start[static_cast<size_t>(y - first)];
    if (left_end != INT32_MIN && right_start != INT32_MAX && left_end + 1 >= right_start) {
      darken_hline(bx1, bx2, y, amount);
      continue;
    }
    if (left_end != INT32_MIN) darken_hline(bx1, left_end, y, amount);
    if (right_start != INT32_MAX) darken_hline(right_start, bx2, y, amount);
  }
}

// A 5 x 5 outline square about the corner.
void crop_draw_handle(int32_t x, int32_t y) {
  draw_rectangle_clipped(x - 2, y - 2, x + 2, y + 2, pack_color(handle_grey, handle_grey, handle_grey));
}

}  // namespace

void crop_frame_set(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  crop_frame.image = image;
  const int32_t xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  for (int32_t i = 0; i < 4; ++i) {
    crop_frame.corner_x[i] = xs[i];
    crop_frame.corner_y[i] = ys[i];
  }
  crop_frame.phase = -1;
  crop_half_width = static_cast<int32_t>((int64_t{x2} - x1 + 1) / 2);
  crop_half_height = static_cast<int32_t>((int64_t{y2} - y1 + 1) / 2);
  transform_mid_x = x1 + crop_half_width;
  transform_mid_y = y1 + crop_half_height;
  transform_angle = 0.0f;
  crop_active = 1;
  crop_result = 0;
  crop_update_corners();
}

void crop_frame_move(int32_t dx, int32_t dy) {
  for (int32_t i = 0; i < 4; ++i) {
    crop_frame.corner_x[i] += dx;
    crop_frame.corner_y[i] += dy;
  }
  transform_mid_x += dx;
  transform_mid_y += dy;
}

void crop_frame_clear() {
  crop_active = 0;
  crop_frame.image = 0;
}

void crop_cos_sin(float angle, double& cos_a, double& sin_a) {
  const double degrees = static_cast<double>(angle);
  if (std::fmod(degrees, 90.0) == 0.0) {
    static constexpr double quarter_cos[4] = {1, 0, -1, 0}, quarter_sin[4] = {0, 1, 0, -1};
    const int64_t quarter = ((static_cast<int64_t>(degrees / 90.0) % 4) + 4) % 4;
    cos_a = quarter_cos[quarter];
    sin_a = quarter_sin[quarter];
    return;
  }
  const double a = degrees * M_PI / 180.0;
  cos_a = std::cos(a);
  sin_a = std::sin(a);
}

void crop_rotate_point(int32_t x, int32_t y, float angle, int32_t& rx, int32_t& ry) {
  double c = 1, s = 0;
  crop_cos_sin(angle, c, s);
  const double dx = static_cast<double>(x) - transform_mid_x, dy = static_cast<double>(y) - transform_mid_y;
  rx = round_int(transform_mid_x + (dx * c - dy * s));
  ry = round_int(transform_mid_y + (dx * s + dy * c));
}

float crop_positive_angle(float angle) { return angle < 0.0f ? angle + 360.0f : angle; }

void crop_update_corners() {
  const float a = crop_positive_angle(transform_angle);
  for (int32_t i = 0; i < 4; ++i) {
    int32_t rx = 0, ry = 0;
    crop_rotate_point(crop_frame.corner_x[i], crop_frame.corner_y[i], a, rx, ry);
    if (i == 0) transform_lt_x = rx, transform_lt_y = ry;
    if (i == 1) transform_rb_x = rx, transform_rb_y = ry;
    image_to_screen(crop_frame.image, rx, ry, crop_frame.screen_x[i], crop_frame.screen_y[i]);
  }
  crop_size_text = std::to_string(2 * int64_t{crop_half_width} + 1) + "px x " +
                   std::to_string(2 * int64_t{crop_half_height} + 1) + "px";
}

float crop_corner_angle(int32_t corner, int32_t sx, int32_t sy) {
  const float a = transform_angle;
  float best = a;
  int64_t nearest = INT64_MAX;
  for (int32_t k = 0; k < 720; ++k) {
    float d = a - 180.0f + 0.5f * static_cast<float>(k);
    if (d < 0.0f) d += 360.0f;
    else if (d > 359.0f) d -= 360.0f;
    int32_t rx = 0, ry = 0, px = 0, py = 0;
    crop_rotate_point(crop_frame.corner_x[corner], crop_frame.corner_y[corner], d, rx, ry);
    image_to_screen(crop_frame.image, rx, ry, px, py);
    const int64_t distance = std::llabs(int64_t{px} - sx) + std::llabs(int64_t{py} - sy);
    if (distance < nearest) {
      nearest = distance;
      best = d;
    }
  }
  return best;
}

bool crop_point_inside(int32_t sx, int32_t sy) {
  int32_t positive = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t j = (i + 1) % 4;
    const int64_t ex = int64_t{crop_frame.screen_x[j]} - crop_frame.screen_x[i];
    const int64_t ey = int64_t{crop_frame.screen_y[j]} - crop_frame.screen_y[i];
    const int64_t cross = ex * (int64_t{sy} - crop_frame.screen_y[i]) - ey * (int64_t{sx} - crop_frame.screen_x[i]);
    positive += cross >= 0;
  }
  return positive == 0 || positive == 4;
}

int32_t crop_corner_at(int32_t sx, int32_t sy) {
  for (int32_t i = 0; i < 4; ++i)
    if (std::abs(crop_frame.screen_x[i] - sx) <= corner_reach && std::abs(crop_frame.screen_y[i] - sy) <= corner_reach)
      return i + 1;
  return 0;
}

void crop_draw_frame() {
  const timagerecord* r = image_record(crop_frame.image);
  if (!r || crop_active != 1) return;
  crop_update_corners();
  if (window_in_use(r->window)) redraw_window_client(r->window);
  crop_frame.phase = crop_frame.phase == 0 ? -1 : 0;
}

void draw_crop_frame(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t, int32_t) {
  const timagerecord* r = image_record(image);
  if (crop_active != 1 || image != crop_frame.image || !r || !window_in_use(r->window)) return;
  crop_update_corners();
  // The painter may draw into a back buffer: the corners follow the picture from the screen there.
  const tpixelrect shown = picture_screen_rect(window_table[r->window]);
  const tcropcorners c = target_corners(x1 - shown.x1, y1 - shown.y1);
  push_clip(x1, y1, x2, y2);
  crop_shade_outside(c, x1, y1, x2, y2);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t j = (i + 1) % 4;
    invert_dashed_line(c.x[i], c.y[i], c.x[j], c.y[j], crop_frame.phase);
  }
  for (int32_t i = 0; i < 4; ++i) crop_draw_handle(c.x[i], c.y[i]);
  pop_clip();
}
