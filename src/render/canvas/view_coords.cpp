// Coordinate transforms between screen and image pixels, snapping, and the zoom label (see
// view_coords.h).
#include "render/canvas/view_coords.h"

#include <string>

#include "app/config/settings_render.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/canvas/view_settings.h"

string15 zoom_label(int32_t zoom) {
  if (zoom >= 0) return string15(std::to_string(zoom == 0 ? 100 : int64_t{zoom} * 100));
  // A reducing code -m shows one pixel of m: 100 / m per cent, to a tenth where it is not whole,
  // so that -6 and -8 tell the scale they really show.
  const int64_t m = -int64_t{zoom};
  const int64_t tenths = (2000 / m + 1) / 2;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return string15(text);
}

int32_t zoomed_length(int32_t length, int32_t zoom) {
  if (zoom > 0) return length * zoom;
  if (zoom < 0) return length / -zoom;
  return length;
}

tpixelrect picture_screen_rect(const twinrecord& w) {
  return {w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2, w.y1 + w.view_y2};
}

bool on_picture(const twinrecord& w, int32_t x, int32_t y) {
  const tpixelrect p = picture_screen_rect(w);
  return x >= p.x1 && x <= p.x2 && y >= p.y1 && y <= p.y2;
}

void canvas_origin(const timagerecord& image, int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  if (image.window < 1 || image.window > max_windows) return;
  const twinrecord& w = window_table[image.window];
  x = w.x1 + w.view_x1;
  y = w.y1 + w.view_y1;
}

namespace {

// One axis of screen_to_image: d is the offset from the canvas origin, s the scroll.
int32_t axis_to_image(int32_t d, int32_t s, int32_t z) {
  if (z > 0) return s / z + (s % z + d) / z;
  if (z < 0) return (s + d) * -z;
  return d + s;
}

// One axis of image_to_screen: o is the canvas origin.
int32_t axis_to_screen(int32_t i, int32_t s, int32_t o, int32_t z) {
  if (z > 0) return (i - s / z) * z - s % z + o;
  if (z < 0) {
    const int32_t m = -z;
    if (i % m > 0) i -= i % m;
    return (i - s * m) / m + o;
  }
  return i - s + o;
}

// The grid rule on one coordinate: within the distance of a cell's first pixel it goes there,
// within the distance of the next cell it goes to this cell's last pixel.
int32_t snap_grid(int32_t v, int32_t spacing, int32_t distance) {
  if (spacing < 1) return v;
  const int32_t r = v % spacing;
  if (r <= distance) return v - r;
  if (r >= spacing - distance) return v - r + spacing - 1;
  return v;
}

bool near(int32_t v, int32_t edge, int32_t distance) {
  return edge - distance <= v && v <= edge + distance;
}

bool grid_snaps() { return show_grid && snap_to_grid; }
bool slices_snap(const timagerecord& r) { return r.slice_count > 0 && r.slices && snap_to_slices; }
bool guides_snap(const timagerecord& r) { return r.guide_count > 0 && r.guides && snap_to_guides; }

// Guides move y (horizontal guides) and x (vertical guides); a later guide that matches wins.
void snap_guides(const timagerecord& r, int32_t& ix, int32_t& iy) {
  for (int32_t i = 0; i < r.guide_count; ++i) {
    const tguiderecord& g = r.guides[i];
    if (g.kind == 2 && near(iy, g.position, snap_precision)) iy = g.position;
    if (g.kind == 3 && near(ix, g.position, snap_precision)) ix = g.position;
  }
}

}  // namespace

void screen_to_image(int32_t image, int32_t screen_x, int32_t screen_y, int32_t& image_x,
                     int32_t& image_y) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  int32_t ox, oy;
  canvas_origin(*r, ox, oy);
  image_x = axis_to_image(screen_x - ox, r->scroll_x, r->zoom);
  image_y = axis_to_image(screen_y - oy, r->scroll_y, r->zoom);
}

void screenrect_to_image(int32_t image, int32_t screen_x1, int32_t screen_y1, int32_t screen_x2,
                         int32_t screen_y2, int32_t& image_x1, int32_t& image_y1,
                         int32_t& image_x2, int32_t& image_y2) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  if (r->zoom >= 0) {
    screen_to_image(image, screen_x1, screen_y1, image_x1, image_y1);
    screen_to_image(image, screen_x2, screen_y2, image_x2, image_y2);
    return;
  }
  const int32_t m = -r->zoom;
  int32_t ox, oy;
  canvas_origin(*r, ox, oy);
  const int32_t dx1 = screen_x1 - ox, dy1 = screen_y1 - oy;
  const int32_t dx2 = screen_x2 - ox, dy2 = screen_y2 - oy;
  image_x1 = m * dx1 - dx1 % m + r->scroll_x * m;
  image_y1 = m * dy1 - dy1 % m + r->scroll_y * m;
  image_x2 = m * dx2 + dx2 % m + r->scroll_x * m;
  image_y2 = m * dy2 + dy2 % m + r->scroll_y * m;
}

void image_to_screen(int32_t image, int32_t image_x, int32_t image_y, int32_t& screen_x,
                     int32_t& screen_y) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  int32_t ox, oy;
  canvas_origin(*r, ox, oy);
  screen_x = axis_to_screen(image_x, r->scroll_x, ox, r->zoom);
  screen_y = axis_to_screen(image_y, r->scroll_y, oy, r->zoom);
}

namespace {

// Snaps one point in image pixels: grid, then slice edges (the left and top edges for the first
// corner of a rectangle, else the right and bottom ones), then guides.
void snap_image_point(const timagerecord& r, int32_t& ix, int32_t& iy, bool first_corner) {
  if (grid_snaps()) {
    ix = snap_grid(ix, grid_x_size, snap_precision);
    iy = snap_grid(iy, grid_y_size, snap_precision);
  }
  if (slices_snap(r)) {
    for (int32_t i = 0; i < r.slice_count; ++i) {
      const tslicerecord& s = r.slices[i];
      const int32_t ex = first_corner ? s.x1 : s.x2, ey = first_corner ? s.y1 : s.y2;
      if (near(ix, ex, snap_precision)) ix = ex;
      if (near(iy, ey, snap_precision)) iy = ey;
    }
  }
  if (guides_snap(r)) snap_guides(r, ix, iy);
}

}  // namespace

void snap_screenpoint(int32_t image, int32_t screen_x, int32_t screen_y, int32_t& snapped_x,
                      int32_t& snapped_y) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  int32_t ix = 0, iy = 0;
  screen_to_image(image, screen_x, screen_y, ix, iy);
  snap_image_point(*r, ix, iy, false);
  image_to_screen(image, ix, iy, snapped_x, snapped_y);
  if (r->zoom > 0) {
    snapped_x += r->zoom / 2;
    snapped_y += r->zoom / 2;
  }
}

void snap_screenrect(int32_t image, int32_t screen_x1, int32_t screen_y1, int32_t screen_x2,
                     int32_t screen_y2, int32_t& snapped_x1, int32_t& snapped_y1,
                     int32_t& snapped_x2, int32_t& snapped_y2) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  int32_t ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
  screen_to_image(image, screen_x1, screen_y1, ix1, iy1);
  screen_to_image(image, screen_x2, screen_y2, ix2, iy2);
  snap_imagerect(image, ix1, iy1, ix2, iy2);
  image_to_screen(image, ix1, iy1, snapped_x1, snapped_y1);
  image_to_screen(image, ix2, iy2, snapped_x2, snapped_y2);
  if (r->zoom > 0) {
    snapped_x2 += r->zoom - 1;
    snapped_y2 += r->zoom - 1;
  }
}

void snap_imagerect(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  snap_image_point(*r, x1, y1, true);
  snap_image_point(*r, x2, y2, false);
}
