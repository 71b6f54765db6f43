// Flattening a subpath into a coverage mask (see path_mask.h).
#include "tools/paths/path_mask.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "image/kernels/polygon_mask.h"
#include "os/rounding.h"
#include "tools/paths/path_records.h"
#include "tools/paths/paths.h"

namespace {

// Points this close to the last kept one (each axis) are dropped.
constexpr double flatten_filter = 3;
constexpr int32_t flatten_steps = 100;
// How far beyond the clip box the polygon is kept before it is cut: edges crossing that margin are
// replaced by pieces of its border, which changes nothing inside the box itself.
constexpr int64_t clip_margin = 64;
// The polygon is always cut to this box of its own coordinates (the scan converter works in
// 32-bit integers); a mask that large is refused by the converter anyway.
constexpr double far = double(int64_t{1} << 30);

struct tpoint {
  double x, y;
};

// Rounds to a whole pixel, ties to even, held to a range in which every sum stays exact.
double whole(double v) { return static_cast<double>(round_even_clamped(v, -(int64_t{1} << 40), int64_t{1} << 40)); }

// One stage of the polygon clipper: keeps the part of the outline on the inner side of one edge
// of the box, handing its points to the next stage (or the output) as they come.
struct tclipstage {
  int32_t side;  // 0 left, 1 right, 2 top, 3 bottom
  double limit;
  bool started = false;
  tpoint first{}, previous{};

  bool inside(const tpoint& p) const {
    switch (side) {
      case 0: return p.x >= limit;
      case 1: return p.x <= limit;
      case 2: return p.y >= limit;
      default: return p.y <= limit;
    }
  }
  // The point where the edge a-b crosses the limit, rounded to a whole pixel off its axis.
  tpoint crossing(const tpoint& a, const tpoint& b) const {
    if (side < 2) {
      const double t = (limit - a.x) / (b.x - a.x);
      return {limit, whole(a.y + t * (b.y - a.y))};
    }
    const double t = (limit - a.y) / (b.y - a.y);
    return {whole(a.x + t * (b.x - a.x)), limit};
  }
};

struct tclipper {
  tclipstage stages[4];
  std::vector<int32_t> xs, ys;

  void emit(int32_t stage, const tpoint& p) {
    if (stage == 4) {
      xs.push_back(static_cast<int32_t>(p.x));
      ys.push_back(static_cast<int32_t>(p.y));
      return;
    }
    tclipstage& s = stages[stage];
    if (!s.started) {
      s.started = true;
      s.first = p;
    } else if (s.inside(s.previous) != s.inside(p)) {
      emit(stage + 1, s.crossing(s.previous, p));
    }
    if (s.inside(p)) emit(stage + 1, p);
    s.previous = p;
  }
  void close(int32_t stage) {
    if (stage == 4) return;
    tclipstage& s = stages[stage];
    if (s.started && s.inside(s.previous) != s.inside(s.first)) emit(stage + 1, s.crossing(s.previous, s.first));
    close(stage + 1);
  }
};

// The flattened outline: points relative to the origin, filtered, rounded and handed to the clipper.
struct tflattener {
  double ox, oy;
  tclipper& clipper;
  bool any = false;
  double last_x = 0, last_y = 0;
  int64_t kept = 0;

  void add(double x, double y) {
    if (any && std::fabs(x - last_x) < flatten_filter && std::fabs(y - last_y) < flatten_filter) return;
    any = true;
    last_x = x, last_y = y;
    ++kept;
    clipper.emit(0, {whole(x - ox), whole(y - oy)});
  }
  void piece(const tpoint& s, const tpoint& c1, const tpoint& c2, const tpoint& e) {
    if (c1.x == s.x && c1.y == s.y && c2.x == e.x && c2.y == e.y) {
      add(s.x, s.y);
      add(e.x, e.y);
      return;
    }
    auto at = [&](int32_t k) {
      const double t = k / double(flatten_steps), u = 1 - t;
      const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
      return tpoint{a * s.x + b * c1.x + c * c2.x + d * e.x, a * s.y + b * c1.y + c * c2.y + d * e.y};
    };
    tpoint before = at(0);
    for (int32_t k = 1; k <= flatten_steps; ++k) {
      const tpoint after = at(k);
      add(before.x, before.y);
      add(after.x, after.y);
      before = after;
    }
  }
};

}  // namespace

tpathmask subpath_mask(const tsubpathrecord& sub, const tmaskclip* clip) {
  tpathmask mask;
  float bx = 0, by = 0, bw = 0, bh = 0;
  if (!subpath_bounds(sub, bx, by, bw, bh)) return mask;
  const double base_x = whole(bx), base_y = whole(by);
  tclipper clipper;
  const tmaskclip box = clip ? *clip : tmaskclip{};
  // In the polygon's own coordinates (image pixels minus the rounded anchor corner), and never
  // beyond what the scan converter's integers hold.
  double limits[4] = {clip ? box.x1 - clip_margin - base_x : -far, clip ? box.x2 + clip_margin - base_x : far,
                      clip ? box.y1 - clip_margin - base_y : -far, clip ? box.y2 + clip_margin - base_y : far};
  for (int32_t i = 0; i < 4; ++i) clipper.stages[i] = tclipstage{i, std::clamp(limits[i], -far, far)};
  tflattener flat{bx, by, clipper};
  auto point = [](float x, float y) { return tpoint{x, y}; };
  const tpathpoint& first = sub.segments[0];
  const tpathpoint& last = sub.segments[sub.segment_count - 1];
  for (int32_t k = 0; k < sub.segment_count; ++k) {
    const tpathpoint& s = sub.segments[k];
    flat.piece(point(s.start_x, s.start_y), point(s.control1_x, s.control1_y), point(s.control2_x, s.control2_y),
               point(s.end_x, s.end_y));
  }
  if (last.end_x != first.start_x || last.end_y != first.start_y) {
    const tpoint e = point(last.end_x, last.end_y), s = point(first.start_x, first.start_y);
    flat.piece(e, e, s, s);
  }
  clipper.close(0);
  if (flat.kept < 3 || clipper.xs.empty()) return mask;
  const int32_t count = static_cast<int32_t>(clipper.xs.size());
  const polygon_box pbox = polygon_bounds(count, clipper.xs.data(), clipper.ys.data());
  int32_t w = 0, h = 0;
  std::vector<uint8_t> bytes = polygon_mask(count, clipper.xs.data(), clipper.ys.data(), w, h);
  if (bytes.empty()) return mask;
  const int64_t left = int64_t(base_x) + pbox.min_x, top = int64_t(base_y) + pbox.min_y;
  if (!clip) {
    mask.bytes = std::move(bytes);
    mask.width = w, mask.height = h;
    mask.left = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    mask.top = static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
    return mask;
  }
  const int64_t x1 = std::max<int64_t>(left, box.x1), x2 = std::min<int64_t>(left + w - 1, box.x2);
  const int64_t y1 = std::max<int64_t>(top, box.y1), y2 = std::min<int64_t>(top + h - 1, box.y2);
  if (x1 > x2 || y1 > y2) return mask;
  mask.width = static_cast<int32_t>(x2 - x1 + 1), mask.height = static_cast<int32_t>(y2 - y1 + 1);
  mask.left = static_cast<int32_t>(x1), mask.top = static_cast<int32_t>(y1);
  mask.bytes.resize(size_t(mask.width) * size_t(mask.height));
  for (int32_t j = 0; j < mask.height; ++j)
    std::copy_n(bytes.begin() + ((y1 - top + j) * w + (x1 - left)), mask.width,
                mask.bytes.begin() + int64_t(j) * mask.width);
  return mask;
}

tpathmask path_mask(int32_t image, int32_t path, int32_t subpath, const tmaskclip* clip) {
  const tsubpathrecord* sub = path_subpath(image_path(image, path), subpath);
  return sub ? subpath_mask(*sub, clip) : tpathmask{};
}
