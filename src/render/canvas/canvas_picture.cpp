// The picture part of the canvas: pixels at the zoom, guides, grid and overlays (see
// canvas_picture.h). Every screen pixel (x, y) of the picture shows display pixel
// (scroll x + x - left, scroll y + y - top) of the zoomed picture, so a part drawn alone matches the
// same part of a whole paint, and ordered dithering is anchored to those display coordinates.
#include "render/canvas/canvas_picture.h"

#include <algorithm>
#include <cstring>

#include "app/config/settings_render.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_settings.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/zoom_rows.h"

namespace {

tpixelrect intersect(const tpixelrect& a, const tpixelrect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}
bool empty(const tpixelrect& r) { return r.x1 > r.x2 || r.y1 > r.y2; }

uint8_t* target_at(int32_t x, int32_t y) {
  return row_table[y] + static_cast<int64_t>(x) * screen_bytes_per_pixel;
}

// Display pixels (blue, green, red, x) to the screen, dithered from display pixel (dx, dy).
void convert_to_screen(const void* pixels, int32_t count, int32_t dx, int32_t dy, uint8_t* target) {
  dither_x = dx;
  dither_y = dy;
  int32_t done = 0;
  convert_screenspan(0, &done, count * 4, 0, static_cast<const uint8_t*>(pixels), target);
}

// One screen row of n pixels showing display pixels from (dx, dy) at a reduction by r: the average
// of two samples in each of two source rows r / 2 apart.
bool reduced_row(const tcanvasview& v, const timagerecord& image, int32_t dx, int32_t dy, int32_t n,
                 int32_t r, bool direct, uint8_t* target) {
  const int64_t first = int64_t{dx} * r * 4, last = first + int64_t{n} * r * 4 - 1;
  uint32_t* row1 = canvas_source_row(int64_t{n} * r);
  uint32_t* row2 = canvas_second_row(int64_t{n} * r);
  const int32_t y1 = dy * r, y2 = std::min(dy * r + r / 2, image.height - 1);
  if (!vbuffer_read_row(static_cast<int32_t>(first), y1, static_cast<int32_t>(last), v.source, row1) ||
      !vbuffer_read_row(static_cast<int32_t>(first), y2, static_cast<int32_t>(last), v.source, row2))
    return false;
  if (direct) {
    row_zoom_out_smooth(n, r, row1, row2, target);
  } else {
    uint32_t* out = canvas_zoomed_row(n);
    row_zoom_out_smooth(n, r, row1, row2, out);
    convert_to_screen(out, n, dx, dy, target);
  }
  return true;
}

void draw_pixels(const tcanvasview& v, const timagerecord& image, const tpixelrect& c) {
  const int32_t z = v.zoom, n = c.x2 - c.x1 + 1;
  const bool direct = screen_bytes_per_pixel == 4 && !v.convert;
  const int32_t dx = v.scroll_x + (c.x1 - v.picture.x1);
  if (z == 0) {
    for (int32_t y = c.y1; y <= c.y2; ++y) {
      const int32_t dy = v.scroll_y + (y - v.picture.y1);
      if (direct) {
        vbuffer_read_row(dx * 4, dy, (dx + n) * 4 - 1, v.source, target_at(c.x1, y));
      } else {
        uint32_t* row = canvas_source_row(n);
        if (vbuffer_read_row(dx * 4, dy, (dx + n) * 4 - 1, v.source, row))
          convert_to_screen(row, n, dx, dy, target_at(c.x1, y));
      }
    }
  } else if (z > 0) {
    // Source pixels c1..c2 magnified; the screen starts dx mod z pixels into the magnified row.
    const int32_t c1 = dx / z, c2 = (dx + n - 1) / z, skip = dx % z;
    uint32_t* source = canvas_source_row(c2 - c1 + 1);
    uint32_t* zoomed = canvas_zoomed_row(int64_t{c2 - c1 + 1} * z);
    int32_t last_source_row = -1;
    for (int32_t y = c.y1; y <= c.y2; ++y) {
      const int32_t dy = v.scroll_y + (y - v.picture.y1), sy = dy / z;
      if (sy == last_source_row && direct) {
        // The other screen lines of a magnified pixel row repeat the line above.
        std::memcpy(target_at(c.x1, y), target_at(c.x1, y - 1), static_cast<size_t>(n) * 4);
        continue;
      }
      if (sy != last_source_row) {
        if (!vbuffer_read_row(c1 * 4, sy, c2 * 4 + 3, v.source, source)) continue;
        row_zoom_in(c2 - c1 + 1, z, source, zoomed);
        last_source_row = sy;
      }
      if (direct)
        std::memcpy(target_at(c.x1, y), zoomed + skip, static_cast<size_t>(n) * 4);
      else
        convert_to_screen(zoomed + skip, n, dx, dy, target_at(c.x1, y));
    }
  } else {
    const int32_t r = -z;
    for (int32_t y = c.y1; y <= c.y2; ++y) {
      const int32_t dy = v.scroll_y + (y - v.picture.y1);
      reduced_row(v, image, dx, dy, n, r, direct, target_at(c.x1, y));
    }
  }
}

// The screen row or column of a guide at image position p: the middle of a magnified pixel.
int64_t guide_place(int64_t p, int32_t first, int32_t scroll, int32_t z) {
  if (z > 0) return first + p * z - scroll + z / 2;
  if (z < 0) return first + p / -z - scroll;
  return first + p - scroll;
}

void draw_guides(const tcanvasview& v, const timagerecord& image, const tpixelrect& c) {
  if (!show_guides || image.guide_count <= 0 || !image.guides) return;
  const int32_t pixel = setting_pixel(guide_color);
  const tpixelrect& p = v.picture;
  for (int32_t i = 0; i < image.guide_count; ++i) {
    const tguiderecord& g = image.guides[i];
    if (g.kind == 2) {
      const int64_t y = guide_place(g.position, p.y1, v.scroll_y, v.zoom);
      if (y >= c.y1 && y <= c.y2)
        call_hook(draw_hguide_hook, p.x1, p.x2, static_cast<int32_t>(y), guide_style, pixel);
    } else if (g.kind == 3) {
      const int64_t x = guide_place(g.position, p.x1, v.scroll_x, v.zoom);
      if (x >= c.x1 && x <= c.x2)
        call_hook(draw_vguide_hook, static_cast<int32_t>(x), p.y1, p.y2, guide_style, pixel);
    }
  }
}

// Whether the grid line passes the pixel at distance d from the picture's edge along the line:
// "Line" every pixel, "Dashed lines" four on and four off, "Dots" (and any other style) every
// second pixel.
bool grid_marks(int32_t d) {
  if (grid_style == 1) return true;
  if (grid_style == 2) return (d & 4) == 0;
  return (d & 1) == 0;
}

// The lines of one direction: vertical lines stand at columns from the picture's left edge less
// "GridXrel" (and, locked to the picture, less the scroll's remainder) every "GridXsize" columns,
// marked along their rows; horizontal lines likewise with the rows.
void draw_grid_lines(const tcanvasview& v, const tpixelrect& c, bool vertical, int32_t pixel) {
  const tpixelrect& p = v.picture;
  const int32_t size = vertical ? grid_x_size : grid_y_size;
  const int32_t first = vertical ? p.x1 : p.y1, scroll = vertical ? v.scroll_x : v.scroll_y;
  const int32_t lo = vertical ? c.x1 : c.y1, hi = vertical ? c.x2 : c.y2;
  const int32_t along_lo = vertical ? c.y1 : c.x1, along_hi = vertical ? c.y2 : c.x2;
  const int32_t along_first = vertical ? p.y1 : p.x1;
  int32_t start = first - (vertical ? grid_x_rel : grid_y_rel);
  int32_t count = ((vertical ? p.x2 - p.x1 : p.y2 - p.y1) + 1) / size;
  if (grid_absolute) {
    start -= scroll % size;
    ++count;
  }
  for (int32_t k = 0; k <= count; ++k) {
    const int32_t at = start + k * size;
    if (at < lo || at > hi) continue;
    for (int32_t a = along_lo; a <= along_hi; ++a)
      if (grid_marks(a - along_first)) put_pixel(vertical ? at : a, vertical ? a : at, pixel);
  }
}

void draw_grid(const tcanvasview& v, const tpixelrect& c) {
  if (!show_grid || grid_x_size < 1 || grid_y_size < 1) return;
  const int32_t pixel = setting_pixel(grid_color);
  draw_grid_lines(v, c, true, pixel);
  draw_grid_lines(v, c, false, pixel);
}

void draw_overlays(const tcanvasview& v, const timagerecord& image) {
  const tpixelrect& p = v.picture;
  const auto call = [&](toverlayproc hook, bool wanted) {
    if (hook && wanted) hook(v.image, p.x1, p.y1, p.x2, p.y2, v.scroll_x, v.scroll_y);
  };
  call(draw_layer_bounds_hook, show_layer_bounds != 0);
  call(draw_object_boxes_hook, true);
  call(draw_slices_hook, show_slices && image.slice_count > 0);
  call(draw_image_maps_hook, show_maps && image.map_count > 0);
  call(draw_paths_hook, image.path_count > 0);
  call(draw_text_frame_hook, true);
  call(draw_notes_hook, show_notes && image.note_count > 0);
  call(draw_crop_frame_hook, true);
}

}  // namespace

int32_t setting_pixel(const tcolorsetting& c) {
  return pack_color(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue));
}

tvbufferhandle canvas_source(int32_t image, bool optimised, bool& convert) {
  convert = false;
  const timagerecord* r = image_record(image);
  if (!r || render_state[image].composite_ready == 0) return 0;
  const int64_t needed = int64_t{r->width} * r->height * 4;
  const auto fits = [&](tvbufferhandle h) {
    return h > 0 && h <= vbuffer_handle_count && vbuffer_table[h] &&
           vbuffer_table[h]->row_width == r->width * 4 && vbuffer_table[h]->total_size >= needed;
  };
  if (optimised && fits(r->web_view_buffer)) {
    convert = true;
    return r->web_view_buffer;
  }
  return fits(r->display_composite) ? r->display_composite : 0;
}

void draw_canvas_picture(const tcanvasview& v, const tpixelrect& rect) {
  const timagerecord* image = image_record(v.image);
  if (!image) return;
  const tpixelrect clip = {clip_x1, clip_y1, clip_x2, clip_y2};
  const tpixelrect c = intersect(intersect(rect, v.picture), clip);
  if (empty(c)) return;
  push_clip(c.x1, c.y1, c.x2, c.y2);
  if (v.source) {
    // Never past the zoomed picture, whatever the caller's rectangle says.
    const int32_t zw = zoomed_length(image->width, v.zoom), zh = zoomed_length(image->height, v.zoom);
    const tpixelrect shown = {v.picture.x1, v.picture.y1, v.picture.x1 + zw - 1 - v.scroll_x,
                              v.picture.y1 + zh - 1 - v.scroll_y};
    const tpixelrect pixels = intersect(c, shown);
    if (!empty(pixels) && v.scroll_x >= 0 && v.scroll_y >= 0) draw_pixels(v, *image, pixels);
    draw_guides(v, *image, c);
  }
  draw_grid(v, c);
  draw_overlays(v, *image);
  pop_clip();
}
