// Where windows go: the place proposed for a new window (the largest area around the desktop's
// upper middle that no tool window covers), the place a new window settles in at its first display
// (whole on the desktop and clear of the tool windows where there is room, whatever way its owner
// chose its rectangle), keeping rectangles on the desktop, centring on another window, and decoding
// the encoded corners of window objects.
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/windows/window_table.h"
#include "os/rounding.h"

namespace {

// The band below the desktop's top that no window's top enters, so its title bar stays reachable.
constexpr int32_t window_place_top_band = 22;

// The highest row a window's top may take, as keep_on_desktop keeps it.
int32_t window_top_limit() { return desktop_area.y1 + window_place_top_band; }

bool rects_overlap(const tpixelrect& a, const tpixelrect& b) {
  return !(a.x1 > b.x2 || a.y1 > b.y2 || a.x2 < b.x1 || a.y2 < b.y1);
}

int64_t pixel_count(const tpixelrect& r) { return int64_t(r.x2 - r.x1 + 1) * int64_t(r.y2 - r.y1 + 1); }

int64_t overlap_pixels(const tpixelrect& a, const tpixelrect& b) {
  if (!rects_overlap(a, b)) return 0;
  return pixel_count({std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)});
}

// The pixels of the rectangle under the shown tool windows (a pixel under two counts twice);
// document windows and dialogs are no obstacle.
int64_t under_tool_windows(const tpixelrect& r) {
  int64_t covered = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_shown(i) && (window_table[i].flags & wf_tool)) covered += overlap_pixels(r, window_rect(i));
  return covered;
}

// On the desktop with its top edge at top or below.
bool on_desktop(const tpixelrect& r, int32_t top) {
  const tpixelrect& d = desktop_area;
  return r.x1 >= d.x1 && r.y1 >= top && r.x2 <= d.x2 && r.y2 <= d.y2;
}

// Moves the rectangle, its size kept, onto the desktop with its top edge at top or below; one
// larger than the desktop keeps its left and top edges on it.
void shift_onto_desktop(tpixelrect& r, int32_t top) {
  const tpixelrect& d = desktop_area;
  int32_t dx = 0, dy = 0;
  if (r.x2 > d.x2) dx = d.x2 - r.x2;
  if (r.y2 > d.y2) dy = d.y2 - r.y2;
  if (r.x1 + dx < d.x1) dx = d.x1 - r.x1;
  if (r.y1 + dy < top) dy = top - r.y1;
  r = {r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy};
}

// The one search of the placement: rectangles are offered in the order they are tried, each with
// its rank, lower better (the first number, then the second); the first of the least rank is kept.
// The free area and a window's whole place differ only in what they offer (the free area may reach
// into the band below the desktop's top, a window's place may not) and how they rank it.
struct tplacesearch {
  bool found = false;
  int64_t first = 0, second = 0;
  tpixelrect best{};
};

void offer(tplacesearch& s, const tpixelrect& r, int64_t first, int64_t second) {
  if (s.found && (first > s.first || (first == s.first && second >= s.second))) return;
  s = {true, first, second, r};
}

// Inside the desktop, up to its top row (an area is not a window: only a window's top keeps out of
// the band below the desktop's top), and clear of every shown tool window.
bool area_is_free(const tpixelrect& area) { return on_desktop(area, desktop_area.y1) && under_tool_windows(area) == 0; }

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

// The free area grown from the point edge after edge. Grown left, right, up and down only, an area
// that first spreads across the desktop is stopped at once by a tool window just below the point
// (the Layers window at its first place) and leaves a strip; so the area grown in every order of the
// four edges is offered, the largest ranking first and the first order winning a tie.
tpixelrect free_area_around(int32_t x, int32_t y) {
  int order[4] = {0, 1, 2, 3};
  tplacesearch search;
  do {
    tpixelrect area{x, y, x, y};
    for (int k : order) grow_while_free(area, growths[k].edge, growths[k].step);
    offer(search, area, -pixel_count(area), 0);
  } while (std::next_permutation(order, order + 4));
  return search.best;
}

// True when the outer rectangle shows whole and uncovered.
bool whole_and_uncovered(const tpixelrect& r) {
  return on_desktop(r, window_top_limit()) && under_tool_windows(r) == 0;
}

// Where the outer rectangle goes to show whole on the desktop and cover as little of the tool
// windows as it can (none of them where there is room), as near to where it is as can be. The
// covered area only turns where an edge meets the desktop's edges or a tool window's edges, so the
// places offered put its edges there, or keep one of its coordinates, in every combination; they
// rank by the pixels covered, then by the distance. False, with the rectangle unchanged, when no
// place shows it whole (it is larger than the desktop below that band).
bool best_place(tpixelrect& r) {
  const tpixelrect& d = desktop_area;
  const int32_t width = r.x2 - r.x1 + 1, height = r.y2 - r.y1 + 1;
  std::vector<int32_t> xs{r.x1, d.x1, d.x2 - width + 1};
  std::vector<int32_t> ys{r.y1, window_top_limit(), d.y2 - height + 1};
  for (int32_t i = 1; i <= max_windows; ++i) {
    if (!window_shown(i) || !(window_table[i].flags & wf_tool)) continue;
    const tpixelrect t = window_rect(i);
    xs.push_back(t.x2 + 1);
    xs.push_back(t.x1 - width);
    ys.push_back(t.y2 + 1);
    ys.push_back(t.y1 - height);
  }
  tplacesearch search;
  for (int32_t x : xs)
    for (int32_t y : ys) {
      const tpixelrect place{x, y, x + width - 1, y + height - 1};
      if (!on_desktop(place, window_top_limit())) continue;
      const int64_t distance = int64_t(x - r.x1) * (x - r.x1) + int64_t(y - r.y1) * (y - r.y1);
      offer(search, place, under_tool_windows(place), distance);
    }
  if (search.found) r = search.best;
  return search.found;
}

// The outer rectangle stays when it shows whole and uncovered, else goes to best_place: what every
// new window is given, whether place_window proposes its place or settle_new_window settles it.
// False, with the rectangle unchanged, when no place shows it whole.
bool to_whole_place(tpixelrect& r) { return whole_and_uncovered(r) || best_place(r); }

// The outer rectangle of a window whose client rectangle is given, as create_window grows it.
tpixelrect outer_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tbordersizes& f = window_border_sizes;
  return {x1 - f.left, y1 - f.top, x2 + f.right, y2 + f.bottom};
}

}  // namespace

void place_window(int32_t width, int32_t height, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                  tplacefit fit) {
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

  if (fit == tplacefit::inside_free_area) {
    if (x1 < area.x1) x1 = area.x1 + 5;
    if (y1 < area.y1) y1 = area.y1 + 5;
    if (x2 > area.x2) x2 = area.x2 - 5;
    if (y2 > area.y2) y2 = area.y2 - 5;
  } else {
    // A window that does not fit the free area around the start goes where it settles at its first
    // display, as a document window is fitted into that area: a dialog half under the Tools window
    // or with its buttons under the Navigator cannot be used.
    const tpixelrect proposed = outer_rect(x1, y1, x2, y2);
    tpixelrect r = proposed;
    to_whole_place(r);
    if (r != proposed) {
      const tbordersizes& f = window_border_sizes;
      x1 = r.x1 + f.left;
      y1 = r.y1 + f.top;
      x2 = x1 + w - 1;
      y2 = y1 + h - 1;
    }
  }
  keep_on_desktop(x1, y1, x2, y2);
}

void keep_on_desktop(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Keeps a window's title bar clear of the top bar above the desktop.
  tpixelrect r{x1, y1, x2, y2};
  shift_onto_desktop(r, window_top_limit());
  x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
}

void settle_new_window(int32_t window) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (w.first_shown) return;
  w.first_shown = -1;
  // A tool window lies in front of every window there is when it opens, where its owner put it (a
  // panel at its remembered place, a box at the pointer or over its dialog); pop-ups and lists
  // stand where their owner put them; document windows are fitted by their own rule; a maximised
  // window keeps its edges.
  if ((w.flags & (wf_tool | wf_fixed | wf_no_title)) || document_window(window) || window_is_maximized(window))
    return;
  keep_minimum_size(window);
  tpixelrect r = window_rect(window);
  if (!to_whole_place(r)) shift_onto_desktop(r, window_top_limit());
  w.x1 = r.x1, w.y1 = r.y1, w.x2 = r.x2, w.y2 = r.y2;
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
