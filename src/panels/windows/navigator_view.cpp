// The navigator's picture: the current image reduced to fit, the visible part marked, the drag that
// scrolls the image window and the zoom readout beside the slider (see navigator.h).
#include <algorithm>
#include <string>
#include <vector>

#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "panels/windows/navigator.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"

// Draws the current image reduced by a whole factor, darkens what the image window does not show,
// and turns a drag on the picture into scrolling. Each painting records where the picture landed
// and its reduction, and the cursor and drag handlers test against that record instead of the area
// passed to them, so they find no picture until a painting has placed one. Lengths pass through
// three scales: picture pixels, image pixels (times the reduction) and the image window's scroll
// units (by the zoom code). Painting also refreshes the slider position and zoom text from the
// image's zoom.
int32_t navigator_zoom_position = 5;
string255 navigator_zoom_text;

namespace {

// Where the last painting put the picture, and its reduction (0: no picture).
tpixelrect navigator_picture{0, 0, -1, -1};
int32_t navigator_factor = 0;
// Kept between paintings so that its memory is reused; it holds one full-width row of the image.
std::vector<uint32_t> navigator_source_row;

bool navigator_image(const timagerecord*& r) {
  r = image_record(current_image);
  return r && r->in_use && r->width > 0 && r->height > 0;
}

// Image pixels of a length in the image window's scroll units, and back.
int64_t scroll_to_pixels(int64_t v, int32_t zoom) { return zoom < 0 ? v * -zoom : (zoom > 0 ? v / zoom : v); }
// The sign chooses between enlarging and reducing: 10 image pixels are 40 units at zoom 4 and 2 at
// zoom -4, the remainder being dropped. Zoom 0 leaves the length as it is.
int64_t pixels_to_scroll(int64_t v, int32_t zoom) { return zoom > 0 ? v * zoom : (zoom < 0 ? v / -zoom : v); }

// The reduction is tested first because the rectangle keeps its old corners when a painting ends
// without a picture.
bool on_navigator_picture(int32_t x, int32_t y) {
  return navigator_factor > 0 && x >= navigator_picture.x1 && x <= navigator_picture.x2 && y >= navigator_picture.y1 &&
         y <= navigator_picture.y2;
}

}  // namespace

int32_t navigator_reduction(int32_t width, int32_t height, int32_t aw, int32_t ah) {
  // An area without room would make the search for a fitting reduction endless.
  if (aw < 1 || ah < 1 || width < 1 || height < 1) return 0;
  // width div f <= aw holds exactly when f > width / (aw + 1), so the quotient plus 1 is the
  // smallest such f. For width 1000 and aw 145 this is 6 + 1 = 7: 1000 / 7 is 142, while 1000 / 6
  // would be 166. The larger need of the two directions wins.
  return std::max({1, width / (aw + 1) + 1, height / (ah + 1) + 1});
}

bool navigator_zoom_readout(int32_t zoom, int32_t& position, string255& text) {
  if (zoom < -8 || zoom > 22 || zoom % 2 != 0) return false;
  // The inverse of navigator_zoom_code: the even codes -8..22 map to 1..16, for instance code 4 to
  // position 7 and 2 * 7 - 10 back to 4.
  position = zoom / 2 + 5;
  text = std::string(zoom_label(zoom).view()) + "%";
  return true;
}

void draw_navigator_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = nullptr;
  const bool image = navigator_image(r);
  navigator_zoom_readout(image ? r->zoom : 0, navigator_zoom_position, navigator_zoom_text);
  // Cleared before the early returns, so that clicks and the cursor do not use the picture of an
  // earlier painting.
  navigator_factor = 0;
  if (!image) return;
  const int32_t aw = x2 - x1 + 1, ah = y2 - y1 + 1;
  const int32_t f = navigator_reduction(r->width, r->height, aw, ah);
  if (f == 0) return;
  const int32_t pw = r->width / f, ph = r->height / f;
  // A very flat image can vanish in the reduction: a height of 3 at f = 14 gives 0 rows.
  if (pw < 1 || ph < 1) return;
  const int32_t px = x1 + aw / 2 - pw / 2, py = y1 + ah / 2 - ph / 2;
  navigator_picture = {px, py, px + pw - 1, py + ph - 1};
  navigator_factor = f;
  darken_hline(px - 1, px + pw, py - 1, 48);
  darken_vline(px - 1, py, py + ph, 48);
  lighten_hline(px, px + pw, py + ph, 48);
  lighten_vline(px + pw, py - 1, py + ph - 1, 48);

  navigator_source_row.resize(size_t(r->width));
  for (int32_t row = 0; row < ph; ++row) {
    // One pixel out of f in each direction is taken as it is; nothing is averaged.
    const int32_t source_y = row * f;
    if (r->display_composite <= 0 ||
        !vbuffer_read_row(0, source_y, r->width * 4 - 1, r->display_composite, navigator_source_row.data()))
      continue;
    for (int32_t c = 0; c < pw; ++c) {
      dither_x = c, dither_y = row;
      put_pixel_clipped(px + c, py + row, display_to_screen_pixel(navigator_source_row[size_t(c) * f]));
    }
  }

  // The visible part, in picture pixels.
  if (!window_in_use(r->window)) return;
  const twinrecord& w = window_table[r->window];
  // View size and scroll are brought to image pixels first and divided by f afterwards. At zoom 2
  // with f = 7, a view of 400 and a scroll of 200 are 200 and 100 image pixels, so the marked part
  // runs from px + 14 to px + 41.
  const int64_t view_w = scroll_to_pixels(int64_t{w.view_x2} - w.view_x1 + 1, r->zoom);
  const int64_t view_h = scroll_to_pixels(int64_t{w.view_y2} - w.view_y1 + 1, r->zoom);
  const int64_t sx = scroll_to_pixels(r->scroll_x, r->zoom), sy = scroll_to_pixels(r->scroll_y, r->zoom);
  const int32_t vx1 = std::max<int64_t>(px, px + sx / f), vy1 = std::max<int64_t>(py, py + sy / f);
  const int32_t vx2 = std::min<int64_t>(px + pw - 1, px + (sx + view_w) / f - 1);
  const int32_t vy2 = std::min<int64_t>(py + ph - 1, py + (sy + view_h) / f - 1);
  if (vx2 < vx1 || vy2 < vy1) return;
  // The upper and lower bands take the full width and the side bands only the rows between them,
  // so no pixel is darkened twice.
  if (vy1 > py) darken_rect(px, py, px + pw - 1, vy1 - 1, 64);
  if (vy2 < py + ph - 1) darken_rect(px, vy2 + 1, px + pw - 1, py + ph - 1, 64);
  if (vx1 > px) darken_rect(px, vy1, vx1 - 1, vy2, 64);
  if (vx2 < px + pw - 1) darken_rect(vx2 + 1, vy1, px + pw - 1, vy2, 64);
  lighten_hline(vx1, vx2, vy1, 64);
  lighten_vline(vx1, vy1 + 1, vy2, 64);
}

void navigator_cursor(int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t& shape) {
  shape = on_navigator_picture(x, y) ? cursor_pan : 1;
}

void clickednavigator(int32_t press_x, int32_t press_y, int32_t, int32_t, int32_t, int32_t) {
  timagerecord* r = image_record(current_image);
  if (!r || !r->in_use || !on_navigator_picture(press_x, press_y)) return;
  // Both are copied because the redraws in the loop repaint the picture and set navigator_factor
  // anew, and current_image may change while messages are handled.
  const int32_t f = navigator_factor, image = current_image;
  set_cursor(cursor_pan);
  // Running totals in 64 bits: they are not clamped, so the pointer must come back over a limit
  // before the view moves again.
  int64_t total_x = r->scroll_x, total_y = r->scroll_y;
  int32_t last_x = press_x, last_y = press_y;
  while (mouse_left && !quit_requested) {
    processmessages_for_pointer();
    // Fetched again after the messages, since the image may have been closed while they were
    // handled.
    r = image_record(image);
    if (!r || !r->in_use) break;
    if (mouse_x == last_x && mouse_y == last_y) continue;
    // A move of 3 picture pixels at f = 7 is 21 image pixels, which is 42 scroll units at zoom 2.
    total_x += pixels_to_scroll(int64_t{mouse_x - last_x} * f, r->zoom);
    total_y += pixels_to_scroll(int64_t{mouse_y - last_y} * f, r->zoom);
    last_x = mouse_x, last_y = mouse_y;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    r->scroll_x = static_cast<int32_t>(std::clamp<int64_t>(total_x, 0, std::max(0, r->scroll_limit_x)));
    r->scroll_y = static_cast<int32_t>(std::clamp<int64_t>(total_y, 0, std::max(0, r->scroll_limit_y)));
    if (window_in_use(r->window)) redraw_window_client(r->window);
    if (window_in_use(navigator_window)) redraw_window_client(navigator_window);
    // The pan tool's page in this window shows the same picture, so its mark has to follow the
    // drag too.
    if (window_in_use(tooloptions_window)) redraw_window_client(tooloptions_window);
  }
}
