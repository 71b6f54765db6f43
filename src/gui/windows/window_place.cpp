// Where windows go: the place proposed for a new window (the largest area around the desktop's
// upper middle that no tool window covers), keeping rectangles on the desktop, centring on another
// window, and decoding the encoded corners of window objects.
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/windows/window_table.h"
#include "os/rounding.h"

namespace {

// The band below the desktop's top that no window's top enters, so its title bar stays reachable.
constexpr int32_t window_place_top_band = 22;

bool rects_overlap(const tpixelrect& a, const tpixelrect& b) {
  return !(a.x1 > b.x2 || a.y1 > b.y2 || a.x2 < b.x1 || a.y2 < b.y1);
}

// Inside the desktop and clear of every shown tool window; document windows and dialogs are no
// obstacle.
bool area_is_free(const tpixelrect& area) {
  if (area.x1 < desktop_area.x1 || area.y1 < desktop_area.y1 || area.x2 > desktop_area.x2 ||
      area.y2 > desktop_area.y2)
    return false;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_shown(i) && (window_table[i].flags & wf_tool) && rects_overlap(area, window_rect(i)))
      return false;
  return true;
}

// Grows one edge of the area in 10-pixel steps for as long as the area stays free.
void grow_while_free(tpixelrect& area, int32_t tpixelrect::*edge, int32_t step) {
  for (;;) {
    tpixelrect next = area;
    next.*edge += step;
    if (!area_is_free(next)) return;
    area = next;
  }
}

struct tgrowth {
  int32_t tpixelrect::*edge;
  int32_t step;
};
// Left, right, up and down: the order in which the free area grows first.
constexpr tgrowth growths[4] = {{&tpixelrect::x1, -10}, {&tpixelrect::x2, 10}, {&tpixelrect::y1, -10},
                                {&tpixelrect::y2, 10}};

int64_t pixel_count(const tpixelrect& r) { return int64_t(r.x2 - r.x1 + 1) * int64_t(r.y2 - r.y1 + 1); }

// The free area grown from the point edge after edge. Grown left, right, up and down only, an area
// that first spreads across the desktop is stopped at once by a tool window just below the point
// (the Layers window at its first place) and leaves a strip; so every order of the four edges is
// tried and the largest area taken, the first order winning a tie.
tpixelrect free_area_around(int32_t x, int32_t y) {
  int order[4] = {0, 1, 2, 3};
  tpixelrect best{};
  int64_t best_size = -1;
  do {
    tpixelrect area{x, y, x, y};
    for (int k : order) grow_while_free(area, growths[k].edge, growths[k].step);
    if (pixel_count(area) > best_size) {
      best = area;
      best_size = pixel_count(area);
    }
  } while (std::next_permutation(order, order + 4));
  return best;
}

// True when a window placed at the rectangle shows whole and uncovered: grown by the skin's borders
// as create_window grows it, it lies on the desktop, its top clear of the top bar as keep_on_desktop keeps it, and no shown tool
// window covers any of it.
bool whole_and_uncovered(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tbordersizes& f = window_border_sizes;
  if (y1 < desktop_area.y1 + window_place_top_band) return false;
  return area_is_free({x1 - f.left, y1 - f.top, x2 + f.right, y2 + f.bottom});
}

// Where the rectangle placed at (x1, y1) can go instead to show whole and uncovered, as near to that
// place as can be: the places that put its outer edges against the desktop's edges or a tool
// window's edges, or that keep one of its coordinates, tried in every combination. False when there is none.
bool nearest_uncovered(int32_t& x1, int32_t& y1, int32_t width, int32_t height) {
  const tbordersizes& f = window_border_sizes;
  std::vector<int32_t> xs{x1, desktop_area.x1 + f.left, desktop_area.x2 - f.right - width + 1};
  std::vector<int32_t> ys{y1, std::max(desktop_area.y1 + f.top, desktop_area.y1 + window_place_top_band),
                          desktop_area.y2 - f.bottom - height + 1};
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!window_shown(i) || !(window_table[i].flags & wf_tool)) continue;
    const tpixelrect r = window_rect(i);
    xs.push_back(r.x2 + 1 + f.left);
    xs.push_back(r.x1 - f.right - width);
    ys.push_back(r.y2 + 1 + f.top);
    ys.push_back(r.y1 - f.bottom - height);
  }
  int64_t best = -1;
  int32_t best_x = x1, best_y = y1;
  for (int32_t x : xs)
    for (int32_t y : ys) {
      if (!whole_and_uncovered(x, y, x + width - 1, y + height - 1)) continue;
      const int64_t d = int64_t(x - x1) * (x - x1) + int64_t(y - y1) * (y - y1);
      if (best >= 0 && d >= best) continue;
      best = d, best_x = x, best_y = y;
    }
  if (best < 0) return false;
  x1 = best_x, y1 = best_y;
  return true;
}

}  // namespace

void place_window(int32_t width, int32_t height, int32_t& x1, int32_t& y1, int32_t& x2,
                  int32_t& y2) {
  const int32_t w = round_int(static_cast<long double>(width) * place_scale_x);
  const int32_t h = round_int(static_cast<long double>(height) * place_scale_y);
  const int32_t sx = desktop_area.x1 + (desktop_area.x2 - desktop_area.x1 + 1) / 2;
  const int32_t sy = desktop_area.y1 + (desktop_area.y2 - desktop_area.y1 + 1) / 3;

  tpixelrect area;
  const int32_t under = window_at(sx, sy);
  if (under != 0 && (window_table[under].flags & wf_tool)) {
    area.x1 = sx - w / 2;
    area.y1 = sy - h / 2;
    area.x2 = area.x1 + w - 1;
    area.y2 = area.y1 + h - 1;
  } else {
    area = free_area_around(sx, sy);
  }

  x1 = area.x1 + (area.x2 - area.x1 + 1) / 2 - w / 2;
  y1 = area.y1 + (area.y2 - area.y1 + 1) / 2 - h / 2;
  if (x1 < desktop_area.x1) x1 = desktop_area.x1;
  if (y1 < desktop_area.y1) y1 = desktop_area.y1;
  x2 = x1 + w - 1;
  y2 = y1 + h - 1;
  if (x2 > desktop_area.x2) {
    x1 -= x2 - desktop_area.x2;
    x2 = desktop_area.x2;
  }
  if (y2 > desktop_area.y2) {
    y1 -= y2 - desktop_area.y2;
    y2 = desktop_area.y2;
  }
  if (x1 < desktop_area.x1) x1 = desktop_area.x1;
  if (y1 < desktop_area.y1) y1 = desktop_area.y1;

  if (place_fit_once != 0) {
    place_fit_once = 0;
    if (x1 < area.x1) x1 = area.x1 + 5;
    if (y1 < area.y1) y1 = area.y1 + 5;
    if (x2 > area.x2) x2 = area.x2 - 5;
    if (y2 > area.y2) y2 = area.y2 - 5;
  } else if (!whole_and_uncovered(x1, y1, x2, y2) && nearest_uncovered(x1, y1, w, h)) {
    // A window that does not fit the free area around the start goes where it shows whole, as a
    // document window is fitted into that area: a dialog half under the Tools window or with its
    // buttons under the Navigator cannot be used.
    x2 = x1 + w - 1;
    y2 = y1 + h - 1;
  }
  keep_on_desktop(x1, y1, x2, y2);
}

void keep_on_desktop(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 > desktop_area.x2) {
    x1 -= x2 - desktop_area.x2;
    x2 = desktop_area.x2;
  }
  if (y2 > desktop_area.y2) {
    y1 -= y2 - desktop_area.y2;
    y2 = desktop_area.y2;
  }
  if (x1 < desktop_area.x1) {
    x2 += desktop_area.x1 - x1;
    x1 = desktop_area.x1;
  }
  // Keeps a window's title bar clear of the top bar above the desktop.
  if (y1 < desktop_area.y1 + window_place_top_band) {
    y2 += desktop_area.y1 + window_place_top_band - y1;
    y1 = desktop_area.y1 + window_place_top_band;
  }
}

void centre_in_window(int32_t window, int32_t width, int32_t height, int32_t& x1, int32_t& y1,
                      int32_t& x2, int32_t& y2) {
  const twinrecord& w = window_table[window];
  x1 = w.x1 + (w.x2 - w.x1 + 1) / 2 - width / 2;
  y1 = w.y1 + (w.y2 - w.y1 + 1) / 2 - height / 2;
  x2 = x1 + width - 1;
  y2 = y1 + height - 1;
}

namespace {

// Bands of encoded coordinates: 10000 + n and 30000 + n count from the middle (the 30000 band also
// carries negative offsets below 30000), 40000 + n and 50000 + n from the window's two reference
// points; the rest count from the near edge (n >= 0) or the far edge (n < 0).
int32_t decode_from_middle(int32_t v, int32_t half) {
  if (v >= 20000) v = v - 30000 + half;
  else if (v <= -20000) v = half - (-v - 30000);
  if (v >= 10000) v = v - 10000 + half;
  else if (v <= -10000) v = half - (-v - 10000);
  return v;
}

int32_t decode_edge(int32_t v, int32_t low, int32_t high) { return v >= 0 ? low + v : high + v + 1; }

}  // namespace

void decode_object_rect(int32_t window, int32_t area_x1, int32_t area_y1, int32_t area_x2,
                        int32_t area_y2, int32_t& x, int32_t& y) {
  const bool valid = window >= 1 && window <= max_windows;
  const int32_t ref_x1 = valid ? window_table[window].ref_x1 : 0;
  const int32_t ref_x2 = valid ? window_table[window].ref_x2 : 0;
  int32_t v = x;
  if (v >= 50000) v = v - 50000 + ref_x2;
  else if (v <= -50000) v = ref_x2 - (-v - 50000);
  if (v >= 40000) v = v - 40000 + ref_x1;
  else if (v <= -40000) v = ref_x1 - (-v - 40000);
  v = decode_from_middle(v, (area_x2 - area_x1 + 1) / 2);
  x = decode_edge(v, area_x1, area_x2);
  y = decode_edge(decode_from_middle(y, (area_y2 - area_y1 + 1) / 2), area_y1, area_y2);
}
