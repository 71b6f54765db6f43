// The magnifier and the screen pixels of the display composite (see navigator.h).
#include <algorithm>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "panels/tools/panel_pictures.h"
#include "panels/windows/navigator.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/quick_zoom.h"
#include "render/kernels/display_rows.h"

namespace {

// One row of display pixels, kept between paintings.
std::vector<uint32_t> magnifier_row;

// Sets r even when the answer is false, and it may then be null: use it only after true.
bool magnifier_image_ready(const timagerecord*& r) {
  r = image_record(current_image);
  return r && r->in_use && r->width > 0 && r->height > 0 && r->display_composite > 0 &&
         render_state[current_image].composite_ready != 0;
}

}  // namespace

// A four-byte screen takes the value unchanged. Otherwise the channels are unpacked by the display
// order and packed with dithering, so the caller sets dither_x and dither_y first, as
// draw_zoom_view does.
int32_t display_to_screen_pixel(uint32_t value) {
  if (screen_bytes_per_pixel == 4) return static_cast<int32_t>(value);
  uint8_t r = 0, g = 0, b = 0;
  switch (screen_display_order()) {
    case display_order_shifted: r = uint8_t(value >> 8), g = uint8_t(value >> 16), b = uint8_t(value >> 24); break;
    case display_order_red_low: r = uint8_t(value), g = uint8_t(value >> 8), b = uint8_t(value >> 16); break;
    default: b = uint8_t(value), g = uint8_t(value >> 8), r = uint8_t(value >> 16); break;
  }
  return pack_color_dithered(r, g, b);
}

void draw_corner_label(int32_t x1, int32_t y1, const std::string& text) {
  // The face is chosen before measuring, since the frame's width follows the text.
  current_face = 0;
  const int32_t tw = text_width(text), black = pack_color(0, 0, 0);
  draw_rectangle_clipped(x1 + 3, y1 + 3, x1 + tw + 10, y1 + 17, black);
  lighten_rect(x1 + 4, y1 + 4, x1 + tw + 9, y1 + 16, 64);
  draw_text_clipped(x1 + 7, y1 + 6, text, black);
}

void zoom_view_half(int32_t, int32_t, int32_t, int32_t) {
  // Rounds an odd zoom up to the next even one, 3 to 4, but leaves 1 alone.
  if (magnifier_zoom > 1 && magnifier_zoom % 2 == 1) ++magnifier_zoom;
}

void draw_zoom_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = nullptr;
  if (!magnifier_image_ready(r)) return;
  const bool locked = quickzoom_locked != 0;
  const int32_t px = locked ? quickzoom_lock_x : infobar_pointer_x;
  const int32_t py = locked ? quickzoom_lock_y : infobar_pointer_y;
  // Both coordinates at -1 mean there is no point to show.
  if (px == -1 && py == -1) return;
  const int32_t z = std::max(1, magnifier_zoom);
  x1 += 2, y1 += 2, x2 -= 2, y2 -= 2;
  if (x2 < x1 || y2 < y1) return;
  // n counts one column more than fits whole, for the cut one at the right edge: 100 pixels at
  // zoom 4 give n = 26 and k = 25. The loops below shrink the view by whole zoom steps while it
  // asks for more than the image has.
  int32_t n = (x2 - x1 + 1) / z + 1, k = (y2 - y1 + 1) / z;
  while (n > r->width && x2 - z >= x1) x2 -= z, n = (x2 - x1 + 1) / z + 1;
  while (k > r->height && y2 - z >= y1) y2 -= z, k = (y2 - y1 + 1) / z;
  if (z % 2 == 1) ++n, ++k;
  // Centres the view on the point, then clamps it; the outer max wins when the image is small.
  // With n = 26, a point at 50 starts at 37 and a point at 5 starts at 0.
  const int32_t sx = std::max(0, std::min(px - n / 2, r->width - n - 1));
  const int32_t sy = std::max(0, std::min(py - k / 2, r->height - k - 1));
  draw_sunken_field(x1 - 2, y1 - 2, x2 + 2, y2 + 2);
  // No return may come between here and pop_clip, or the clip would stay in force.
  push_clip(x1, y1, x2, y2);
  // The source stays inside the image: a span or row beyond its edge is not read.
  const int32_t span = std::min(n, r->width - sx);
  magnifier_row.resize(static_cast<size_t>(std::max(span, 1)));
  // Runs to k inclusive: the extra row is the one cut off at y2.
  for (int32_t j = 0; j <= k && sy + j < r->height; ++j) {
    const int32_t top = y1 + j * z;
    if (top > y2) break;
    // Offsets are in bytes, four to a pixel, with the last one inclusive: sx = 10 and span = 26
    // read 40 to 143. A row that cannot be read is skipped and the rest still drawn.
    if (!vbuffer_read_row(sx * 4, sy + j, (sx + span) * 4 - 1, r->display_composite, magnifier_row.data())) continue;
    const int32_t bottom = std::min(top + z - 1, y2);
    for (int32_t i = 0; i < span; ++i) {
      const int32_t left = x1 + i * z;
      if (left > x2) break;
      // The dither position is that of the image pixel, not the screen, so it stays with the pixel
      // when the view moves.
      dither_x = sx + i, dither_y = sy + j;
      fill_rect_clipped(left, top, std::min(left + z - 1, x2), bottom, display_to_screen_pixel(magnifier_row[size_t(i)]));
    }
  }
  // Grid lines need a zoom of 3 or more and take the last pixel of each cell: offsets 3, 7, 11 at
  // zoom 4. Style 2 is solid, 3 lightens and 4 darkens.
  if (z > 2 && magnifier_grid > 1) {
    const int32_t shade = bevel_amounts[1];
    for (int32_t i = 0; i <= k; ++i) {
      const int32_t y = y1 + z - 1 + i * z;
      if (magnifier_grid == 2) hline_clipped(x1, x2, y, 0);
      if (magnifier_grid == 3) lighten_hline(x1, x2, y, shade);
      if (magnifier_grid == 4) darken_hline(x1, x2, y, shade);
    }
    for (int32_t i = 0; i <= n; ++i) {
      const int32_t x = x1 + z - 1 + i * z;
      if (magnifier_grid == 2) vline_clipped(x, y1, y2, 0);
      if (magnifier_grid == 3) lighten_vline(x, y1, y2, shade);
      if (magnifier_grid == 4) darken_vline(x, y1, y2, shade);
    }
  }
  if (magnifier_show_zoom) draw_corner_label(x1, y1, std::to_string(z) + ":1");
  if (magnifier_show_position && !locked) {
    // The middle of the point's enlarged pixel: 13 columns in at zoom 4 gives x1 + 54. The four
    // inverted ticks leave the two pixels on either side of it untouched.
    const int32_t cx = (px - sx) * z + x1 + z / 2, cy = (py - sy) * z + y1 + z / 2;
    invert_hspan(cx - 6, cx - 3, cy);
    invert_hspan(cx + 3, cx + 6, cy);
    invert_vspan(cx, cy - 6, cy - 3);
    invert_vspan(cx, cy + 3, cy + 6);
  }
  pop_clip();
  // Drawn after pop_clip because the picture starts above y1, where the clip would cut it. Its
  // place depends on which window is being painted.
  if (locked) {
    const timagebuffer* lock = panel_picture("lock");
    const bool tool_options = tooloptions_window != 0 && callback_window == tooloptions_window;
    if (lock) put_image_keyed_clipped(tool_options ? x2 - 96 : x2 - 9, tool_options ? y1 - 20 : y1 - 23, lock, panel_picture_key);
  }
}
