// The canvas's rulers (see canvas_rulers.h).
#include "render/canvas/canvas_rulers.h"

#include "app/config/settings_render.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "render/canvas/canvas_labels.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/canvas_picture.h"

namespace {

// The image coordinate of display pixel v.
int32_t ruler_value(int32_t v, int32_t zoom) {
  if (zoom > 0) return v / zoom;
  if (zoom < 0) return v * -zoom;
  return v;
}

// Tick lengths: every second display pixel 1, multiples of 5, 10, 50 and 100 longer.
int32_t tick_length(int32_t v) {
  if (v % 100 == 0) return 5;
  if (v % 50 == 0) return 4;
  if (v % 10 == 0) return 3;
  if (v % 5 == 0) return 2;
  return 1;
}

// Calls tick(place, v) for every second display pixel from the picture's first one, starting one
// earlier on an odd scroll position so that ticks fall on even display pixels.
template <typename ttick>
void walk_ticks(int32_t first, int32_t last, int32_t scroll, ttick tick) {
  int32_t place = first, v = scroll;
  if (v % 2 != 0) {
    --place;
    --v;
  }
  for (; place <= last; place += 2, v += 2) tick(place, v);
}

}  // namespace

void draw_canvas_rulers(const timagerecord& image, int32_t x1, int32_t y1, int32_t x2, int32_t bottom,
                        const tpixelrect& picture) {
  const int32_t background = setting_pixel(ruler_background), ink = setting_pixel(ruler_color);
  const int32_t inner = ruler_band - 1;
  fill_rect_clipped(x1, y1, x1 + inner, bottom, background);
  fill_rect_clipped(x1 + ruler_band, y1, x2, y1 + inner, background);
  hline_clipped(x1, x2, y1, ink);
  vline_clipped(x1, y1, bottom, ink);
  vline_clipped(x2, y1, y1 + inner, ink);
  hline_clipped(x1, x1 + inner, bottom, ink);
  vline_clipped(x1 + inner, y1, bottom, ink);
  hline_clipped(x1, x2, y1 + inner, ink);

  current_face = 6;
  push_clip(x1, y1, x1 + inner, bottom);
  walk_ticks(picture.y1, picture.y2, image.scroll_y, [&](int32_t y, int32_t v) {
    const int32_t length = tick_length(v);
    for (int32_t i = 0; i < length; ++i) put_pixel_clipped(x1 + 14 - i, y, ink);
    if (length < 5) return;
    const string15 text = ruler_label(image, ruler_value(v, image.zoom), true);
    for (size_t c = 0; c < text.size(); ++c)
      draw_text_right(x1 + 11, y + 2 + 10 * static_cast<int32_t>(c), text.view().substr(c, 1), ink);
  });
  pop_clip();
  push_clip(x1 + ruler_band, y1, x2, y1 + inner);
  walk_ticks(picture.x1, picture.x2, image.scroll_x, [&](int32_t x, int32_t v) {
    const int32_t length = tick_length(v);
    for (int32_t i = 0; i < length; ++i) put_pixel_clipped(x, y1 + 14 - i, ink);
    if (length == 5) draw_text_clipped(x + 3, y1 + 2, ruler_label(image, ruler_value(v, image.zoom), false).view(), ink);
  });
  pop_clip();
  current_face = 0;
}
