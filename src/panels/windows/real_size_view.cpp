// The real-size views of the active brush and pattern (see resource_windows.h): the screen under
// the box is kept, the entry drawn over it while the left button is held, and the screen put back.
#include <algorithm>

#include "app/dialogs/library_previews.h"
#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/mouse.h"
#include "os/clock.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "panels/windows/resource_windows.h"

namespace {

// The screen under a box, cut to the screen: what is kept is what lies on it.
struct tsavedscreen {
  // The default corners describe an empty box (x2 below x1).
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  timagebuffer* pixels = nullptr;
};

// A box from -5 to 20 keeps 0 to 20. If nothing lies on the screen or no buffer can be had, pixels
// stays null, and restore_screen_box then does nothing.
tsavedscreen save_screen_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tsavedscreen s;
  s.x1 = std::max(x1, 0), s.y1 = std::max(y1, 0), s.x2 = std::min(x2, screen_max_x), s.y2 = std::min(y2, screen_max_y);
  if (s.x2 < s.x1 || s.y2 < s.y1) return s;
  s.pixels = new_image_buffer(s.x2 - s.x1 + 1, s.y2 - s.y1 + 1);
  if (s.pixels) get_image(s.x1, s.y1, s.x2, s.y2, s.pixels);
  return s;
}

// Takes over the buffer and frees it, so a saved box is put back one time.
void restore_screen_box(tsavedscreen& s) {
  if (!s.pixels) return;
  put_image(s.x1, s.y1, s.pixels);
  update_rect(s.x1, s.y1, s.x2, s.y2);
  free_image_buffer(s.pixels);
}

// Colour byte c of a pixel blended over the screen pixel's.
int32_t blended_pixel(int32_t x, int32_t y, const uint8_t rgb[3], int32_t transparency) {
  int32_t r = 0, g = 0, b = 0;
  // Blends with what is on the screen now, so the background must be drawn before the pixels.
  unpack_color(get_pixel(x, y), r, g, b);
  return pack_color(uint8_t(blend_over(r, rgb[0], transparency)), uint8_t(blend_over(g, rgb[1], transparency)),
                    uint8_t(blend_over(b, rgb[2], transparency)));
}

// The box is 6 pixels larger than the brush each way, a margin of 3 per side: a 10 x 10 brush
// takes 16 x 16. The background is drawn again at each call, which wipes the previous frame of an
// animated brush before the next is blended in.
void draw_brush_box(const tbrushrecord& brush, const uint8_t* pixels, int32_t x0, int32_t y0) {
  const int32_t w = brush.width, h = brush.height;
  push_clip(0, 0, screen_max_x, screen_max_y);
  if (window_texture)
    tile_image(x0, y0, x0 + w + 5, y0 + h + 5, window_texture);
  else
    fill_rect_clipped(x0, y0, x0 + w + 5, y0 + h + 5, window_color);
  draw_raised_bevel(x0, y0, x0 + w + 5, y0 + h + 5);
  static const uint8_t black[3] = {0, 0, 0};
  // Without pixels the empty box is still drawn.
  for (int32_t row = 0; pixels && row < h; ++row)
    for (int32_t column = 0; column < w; ++column) {
      const int32_t x = x0 + 3 + column, y = y0 + 3 + row;
      // put_pixel takes no clip, unlike the calls above, so pixels off the screen are skipped
      // here.
      if (x < 0 || y < 0 || x > screen_max_x || y > screen_max_y) continue;
      const size_t at = size_t(row) * size_t(w) + size_t(column);
      // Coloured brushes have four bytes a pixel, the last being the transparency. Others have one
      // byte of coverage, turned round to paint black: 255 gives transparency 0.
      if (brush.colour)
        put_pixel(x, y, blended_pixel(x, y, pixels + at * 4, pixels[at * 4 + 3]));
      else
        put_pixel(x, y, blended_pixel(x, y, black, 255 - pixels[at]));
    }
  pop_clip();
  update_rect(x0, y0, x0 + w + 5, y0 + h + 5);
}

}  // namespace

void real_size_box_corner(int32_t w, int32_t h, int32_t& x, int32_t& y) {
  // With screen_max_x 1919, a box 100 wide at 1900 moves to 1820. The left and top limits come
  // last, so a box larger than the screen starts at 0 and is cut at the far side.
  if (x + w - 1 > screen_max_x) x = screen_max_x - w + 1;
  if (y + h - 1 > screen_max_y) y = screen_max_y - h + 1;
  x = std::max(x, 0);
  y = std::max(y, 0);
}

void brush_real_size(int32_t index, int32_t px, int32_t py) {
  if (index < 1 || index > brush_count) return;
  tbrushrecord& brush = brush_at(index);
  const int32_t w = brush.width, h = brush.height;
  int32_t x0 = px - w / 2 - 3, y0 = py - h / 2 - 3;
  // The corner must be final before the screen is saved, since saving, drawing and restoring all
  // use it.
  real_size_box_corner(w + 6, h + 6, x0, y0);
  tsavedscreen saved = save_screen_box(x0, y0, x0 + w + 5, y0 + h + 5);
  // The flag alone is not enough: with fewer stored frames than frame_count, the index below could
  // run past the vector, so such a brush is shown as a still one.
  const bool animated = brush.animated && brush.frame_count > 1 && int32_t(brush.frames.size()) >= brush.frame_count;
  auto frame_pixels = [&]() -> const uint8_t* {
    if (!animated) return ensure_brush_shape(index);
    // The kept frame number may lie outside 1..frame_count, so it is clamped before it becomes an
    // index.
    const int32_t f = std::clamp(brush.preview_frame, 1, brush.frame_count);
    return brush.frames[size_t(f - 1)].data();
  };
  // Drawn once before the loop, so even a very short press shows the brush.
  draw_brush_box(brush, frame_pixels(), x0, y0);
  // An animated brush turns its frames on the clock: the loop polls as the button's reader
  // (mouse_button) and sleeps between the frames.
  while (mouse_button(1) && !quit_requested) {
    if (animated) {
      // Wraps to 1 after the last frame. The number stays in the brush's record, so the next
      // showing goes on from there.
      brush.preview_frame = brush.preview_frame >= brush.frame_count ? 1 : brush.preview_frame + 1;
      draw_brush_box(brush, frame_pixels(), x0, y0);
      // Five milliseconds per unit of spacing, at least 5: a spacing of 20 waits 100.
      delay_ms(uint32_t(5 * std::max(1, brush.spacing)));
    } else {
      processmessages_for_pointer();
    }
  }
  restore_screen_box(saved);
}

void pattern_real_size(int32_t index, int32_t px, int32_t py) {
  if (!load_pattern_pixels(index)) return;
  const tpatternrecord& p = pattern_at(index);
  const int32_t w = p.width, h = p.height;
  // Three bytes a pixel are read below, so a 16 x 16 pattern needs 768; a shorter buffer is
  // refused before anything is drawn.
  if (w < 1 || h < 1 || p.pixels.size() < size_t(w) * size_t(h) * 3) return;
  int32_t x0 = px - w / 2, y0 = py - h / 2;
  real_size_box_corner(w, h, x0, y0);
  tsavedscreen saved = save_screen_box(x0, y0, x0 + w - 1, y0 + h - 1);
  push_clip(0, 0, screen_max_x, screen_max_y);
  for (int32_t row = 0; row < h; ++row) {
    dither_x = x0, dither_y = y0 + row;
    // Rows follow each other without padding.
    const uint8_t* line = p.pixels.data() + size_t(row) * size_t(w) * 3;
    for (int32_t column = 0; column < w; ++column)
      put_pixel_clipped(x0 + column, y0 + row, pack_color(line[column * 3], line[column * 3 + 1], line[column * 3 + 2]));
  }
  // There is no margin here: the bevel goes over the pattern's own outer pixels, and therefore
  // after them.
  draw_raised_bevel(x0, y0, x0 + w - 1, y0 + h - 1);
  pop_clip();
  update_rect(x0, y0, x0 + w - 1, y0 + h - 1);
  // The picture does not change, so it is drawn once and stays until the left button is up.
  wait_button_up(1);
  restore_screen_box(saved);
}
