// The image maps over the picture (web_overlays.h): rectangles with their labels, circles as a chain
// of short lines, polygons as their outline; the current map brightened and with handles.
#include <cmath>
#include <string>

#include "app/config/settings_render.h"
#include "gui/draw/lines.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "render/canvas/canvas_picture.h"
#include "services/web/image_maps.h"
#include "services/web/web_edges.h"
#include "services/web/web_overlays.h"

namespace {

constexpr int32_t map_label_face = 6;
// The inline codes that switch the interface font to face 2 and back to face 0.
constexpr char face_two_code = 8, face_zero_code = 6;
constexpr int32_t circle_steps = 180;

// The view values web_screen_box needs, bundled so that a polygon can project its points one at a
// time. Rectangles and circles are projected once, in draw_image_maps.
struct tmapview {
  int32_t zoom, left, top, scroll_x, scroll_y;
};

// Marks the four corners and then the four edge middles. b is already in screen pixels, so the
// handles keep their size at any zoom.
void draw_map_handles(const tpixelrect& b, int32_t pixel) {
  const int32_t mx = edge_middle(b.x1, b.x2), my = edge_middle(b.y1, b.y2);
  const int32_t points[8][2] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x1, b.y2}, {b.x2, b.y2},
                                {mx, b.y1},   {mx, b.y2},   {b.x1, my},   {b.x2, my}};
  for (const auto& p : points) fill_rect_clipped(p[0] - 2, p[1] - 2, p[0] + 2, p[1] + 2, pixel);
}

void draw_rectangle_map(const timagemaprecord& m, int32_t number, bool current, const tpixelrect& b, int32_t pixel) {
  draw_rectangle_clipped(b.x1, b.y1, b.x2, b.y2, pixel);
  if (current) {
    // The fill leaves the outline untouched. An inner area needs a difference of at least 2: edges
    // 10 and 12 leave the single column 11.
    if (b.x2 - b.x1 >= 2 && b.y2 - b.y1 >= 2) lighten_rect(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, map_hilight);
    draw_map_handles(b, pixel);
  }
  // Without an inner area there is no place for the label, and the clip below would be turned
  // inside out.
  if (b.x2 - b.x1 < 2 || b.y2 - b.y1 < 2) return;
  push_clip(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1);
  // current_face is shared by all text drawing, so the caller's face is saved here and put back
  // once both lines are drawn.
  const int32_t face = current_face;
  current_face = map_label_face;
  draw_text_clipped(b.x1 + 3, b.y1 + 3, std::to_string(number) + ". " + m.texts[0].str(), pixel);
  current_face = map_label_face;
  draw_text_clipped(b.x1 + 3, b.y1 + 15,
                    m.texts[1].str() + face_two_code + " (" + m.texts[2].str() + ")" + face_zero_code, pixel);
  current_face = face;
  pop_clip();
}

void draw_circle_map(bool current, const tpixelrect& b, int32_t pixel) {
  const int32_t cx = edge_middle(b.x1, b.x2), cy = edge_middle(b.y1, b.y2);
  // The width alone decides the radius: x from 10 to 20 gives 11 / 2 = 5, however tall the box is.
  const int32_t r = (b.x2 - b.x1 + 1) / 2;
  if (current) {
    draw_rectangle_clipped(b.x1, b.y1, b.x2, b.y2, pixel);
    draw_map_handles(b, pixel);
    // Lightens the disc row by row. dx walks in from the left until it is inside the circle: for r
    // = 5 and dy = 3 it stops at -4, as 16 + 9 is no longer above 25, and the row runs from cx - 4
    // to cx + 4.
    for (int32_t dy = -r; dy <= r; ++dy) {
      int32_t dx = -r;
      while (dx * dx + dy * dy > r * r) ++dx;
      lighten_hline(cx + dx, cx - dx, cy + dy, map_hilight);
    }
  }
  const float pi = static_cast<float>(M_PI);
  float a = pi;
  int32_t px = round_int(r * std::cos(a) + cx), py = round_int(r * std::sin(a) + cy);
  // 180 steps of pi / 90 make one full turn from the leftmost point, each line starting where the
  // last one ended.
  for (int32_t k = 1; k <= circle_steps; ++k) {
    a += pi / 90.0f;
    const int32_t x = round_int(r * std::cos(a) + cx), y = round_int(r * std::sin(a) + cy);
    draw_line(px, py, x, y, pixel);
    px = x;
    py = y;
  }
}

void draw_polygon_map(const timagemaprecord& m, const tmapview& v, int32_t pixel) {
  const auto corner = [&](int32_t k) {
    const tpixelrect p = web_screen_box(v.zoom, v.left, v.top, v.scroll_x, v.scroll_y, m.points[k].x, m.points[k].y,
                                        m.points[k].x, m.points[k].y);
    return std::pair<int32_t, int32_t>{p.x1, p.y1};
  };
  for (int32_t k = 0; k < m.point_count; ++k) {
    const auto [x1, y1] = corner(k);
    // The remainder leads the last point back to the first, which closes the outline.
    const auto [x2, y2] = corner((k + 1) % m.point_count);
    draw_line(x1, y1, x2, y2, pixel);
  }
}

}  // namespace

// Draws in map order, so a later map lies over an earlier one. Skipped maps still use up their
// number, which keeps the labels equal to the map numbers.
void draw_image_maps(int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t scroll_x,
                     int32_t scroll_y) {
  const timagerecord* r = image_record(image);
  if (!r || !r->maps) return;
  const tmapview v{r->zoom, left, top, scroll_x, scroll_y};
  push_clip(left, top, right, bottom);
  for (int32_t i = 1; i <= r->map_count; ++i) {
    const timagemaprecord& m = r->maps[i - 1];
    if (!m.points || m.point_count < 1) continue;
    const bool current = i == r->current_map;
    const int32_t pixel = setting_pixel(current ? map_color : map_auto_color);
    if (m.shape == map_shape_polygon) {
      draw_polygon_map(m, v, pixel);
      continue;
    }
    if (m.point_count < 2 || (m.shape != map_shape_rectangle && m.shape != map_shape_circle)) continue;
    const tpixelrect b = web_screen_box(v.zoom, left, top, scroll_x, scroll_y, m.points[0].x, m.points[0].y,
                                        m.points[1].x, m.points[1].y);
    if (m.shape == map_shape_rectangle) {
      // The label reads texts 0 to 2, so a map with fewer gets its outline only.
      if (m.texts && m.text_count >= 3)
        draw_rectangle_map(m, i, current, b, pixel);
      else
        draw_rectangle_clipped(b.x1, b.y1, b.x2, b.y2, pixel);
    } else {
      draw_circle_map(current, b, pixel);
    }
  }
  pop_clip();
}
