// The handle test of slices and rectangle maps (web_edges.h).
#include "services/web/web_edges.h"

#include <algorithm>
#include <cstdlib>

#include "image/records/images.h"

// Does the geometry that slices and rectangle maps share: which handle lies under a point, where
// an image rectangle appears on screen, and where guides cut the image. The handle table is
// searched from the top and the first hit wins, so on a small rectangle, where the squares
// overlap, a corner is preferred to the middle of an edge. Each result depends only on the
// arguments.
uint32_t handle_at(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y) {
  const int32_t mx = edge_middle(x1, x2), my = edge_middle(y1, y2);
  struct thandle {
    int32_t hx, hy;
    uint32_t edges;
  };
  const thandle handles[] = {
      {x1, y1, edge_left | edge_top},
      {x2, y1, edge_right | edge_top},
      {x1, y2, edge_left | edge_bottom},
      {x2, y2, edge_right | edge_bottom},
      {mx, y1, edge_top},
      {mx, y2, edge_bottom},
      {x1, my, edge_left},
      {x2, my, edge_right},
  };
  for (const thandle& h : handles)
    if (std::abs(x - h.hx) <= 2 && std::abs(y - h.hy) <= 2) return h.edges;
  return 0;
}

namespace {

// One axis of web_screen_box: the first and the last screen pixel of image pixels a and b.
void screen_span(int32_t z, int32_t origin, int32_t scroll, int32_t a, int32_t b, int32_t& first, int32_t& last) {
  // Enlarged view: the scroll is split into whole image pixels and a rest. With z = 4, origin 100
  // and scroll 10, pixel 5 starts at (5 - 2) * 4 + 100 - 2 = 110 and ends at 113.
  if (z > 0) {
    first = (a - scroll / z) * z + origin - scroll % z;
    last = (b - scroll / z) * z + origin - scroll % z + z - 1;
  } else if (z < 0) {
    // Reduced view: m image pixels share one screen pixel. With z = -2, origin 100 and scroll 10,
    // pixel 50 lands on 100 + (50 - 20) / 2 = 115.
    const int32_t m = -z;
    first = origin + (a - scroll * m) / m;
    last = origin + (b - scroll * m) / m;
  } else {
    first = a + origin - scroll;
    last = b + origin - scroll;
  }
}

}  // namespace

tpixelrect web_screen_box(int32_t zoom, int32_t left, int32_t top, int32_t scroll_x, int32_t scroll_y, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2) {
  tpixelrect box{};
  screen_span(zoom, left, scroll_x, x1, x2, box.x1, box.x2);
  screen_span(zoom, top, scroll_y, y1, y2, box.y1, box.y2);
  return box;
}

std::vector<int32_t> guide_cuts(const timagerecord& image, int32_t kind, int32_t end) {
  std::vector<int32_t> cuts{0};
  for (int32_t i = 0; image.guides && i < image.guide_count; ++i)
    if (image.guides[i].kind == kind) cuts.push_back(image.guides[i].position);
  cuts.push_back(end);
  // Sorting is needed because guides keep no order here and may lie outside 0..end. Equal cuts are
  // not merged, so callers must cope with empty spans.
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}
