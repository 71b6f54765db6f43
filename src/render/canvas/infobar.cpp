// The information state of the info bar and the routines that fill it (see infobar.h).
#include "render/canvas/infobar.h"

#include <cstring>
#include <string>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/quick_zoom.h"
#include "render/canvas/view_coords.h"

// Keeps what the info bar shows and repaints it when that changes. Each show routine sets the four
// flags as a group, fills the values that go with them and then calls repaint_information, so the
// values must be written before the repaint. update_pointerinfo is a separate path: it leaves the
// flags alone and moves the magnifier windows to the pointer. Both paths share infobar_pointer_x
// and infobar_pointer_y, held in image pixels.
int32_t infobar_show_position = 0;
int32_t infobar_show_rect = 0;
int32_t infobar_show_pixel = 0;
int32_t infobar_show_text = 0;
// follow_pointer puts -1 in both when the pointer is off the picture.
int32_t infobar_pointer_x = -1, infobar_pointer_y = -1;
int32_t infobar_rect_width = 0, infobar_rect_height = 0;
string255 infobar_pixel_text;
string255 infobar_text;
int32_t infobar_swatch[3] = {0, 0, 0};
int32_t infobar_transparency = 0;
// Room for 16 bytes, the largest pixel infobar_showpixel accepts.
uint8_t infobar_pixel_raw[16] = {};

namespace {

constexpr int32_t navigator_information = 1;
constexpr int32_t navigator_magnifier = 3;

void set_flags(int32_t position, int32_t rect, int32_t pixel, int32_t text) {
  infobar_show_position = position;
  infobar_show_rect = rect;
  infobar_show_pixel = pixel;
  infobar_show_text = text;
}

void repaint_information() {
  redraw_window(infobar_window);
  if (navigator_mode == navigator_information) redraw_window(navigator_window);
}

// Appends ",i:" and the palette index of the pixel when the web optimiser made a palette picture.
void append_palette_index(const timagerecord& r, int32_t x, int32_t y) {
  if (r.web_data_buffer == 0) return;
  uint8_t index = 0;
  // One byte a pixel, row by row: with a width of 100, x 5 and y 2 give offset 205. A failed read
  // leaves the text as it was.
  if (!vbuffer_read(r.web_data_buffer, (int64_t{y} * r.width + x), &index, 1)) return;
  infobar_pixel_text.append(",i:" + std::to_string(index));
}

bool in_picture(int32_t window, int32_t x, int32_t y) {
  if (!window_in_use(window)) return false;
  return on_picture(window_table[window], x, y);
}

// Moves a magnifier window to the pointer: the position it shows and a repaint of its client area.
void follow_pointer(int32_t x, int32_t y, int32_t window) {
  if (!window_in_use(window) || window_table[window].docked) return;
  if (current_image != 0 && image_record(current_image) && in_picture(active_window, x, y)) {
    screen_to_image(current_image, x, y, infobar_pointer_x, infobar_pointer_y);
  } else {
    // The pointer was already off the picture, so further moves outside it cause no repaint.
    if (infobar_pointer_x == -1 && infobar_pointer_y == -1) return;
    infobar_pointer_x = infobar_pointer_y = -1;
  }
  const twinrecord& w = window_table[window];
  if ((x < w.x1 || x > w.x2 || y < w.y1 || y > w.y2) && quick_zoom_tab != 1) quick_zoom_tab = 1;
  update_after_redraw = 0;
  redraw_window_client(window);
  update_rect(w.x1, w.y1, w.x2, w.y2);
}

}  // namespace

void infobar_clear() {
  // infobar_show_text is not tested, so a message standing alone stays; a clear with nothing to
  // remove causes no repaint.
  if (!infobar_show_position && !infobar_show_rect && !infobar_show_pixel) return;
  set_flags(0, 0, 0, 0);
  repaint_information();
}

void infobar_showpixel(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  set_flags(-1, 0, -1, 0);
  int32_t px = 0, py = 0;
  screen_to_image(image, x, y, px, py);
  infobar_pointer_x = px;
  infobar_pointer_y = py;
  // The limits 1 to 16 keep the read within infobar_pixel_raw. The offset counts bytes: width 100,
  // px 5, py 2 and 4 bytes a pixel give 205 * 4 = 820.
  const int32_t bpp = r->bytes_per_pixel;
  // The picture's margin at a reduced zoom may lie past the last pixel: no value there.
  if (px < 0 || py < 0 || px >= r->width || py >= r->height || bpp < 1 || bpp > 16 ||
      !image_composite_read(image, (int64_t{py} * r->width + px) * bpp, infobar_pixel_raw, bpp)) {
    // The position set above stays shown; only the pixel value is withdrawn.
    infobar_show_pixel = 0;
    repaint_information();
    return;
  }
  // This fills infobar_pixel_text, so the palette index can be appended only afterwards.
  infobar_pixel_value(infobar_pixel_raw, r->color_model, r->bytes_per_channel, r->channels,
                      r->hdr_exposure, infobar_pixel_text, infobar_swatch, infobar_transparency);
  append_palette_index(*r, px, py);
  repaint_information();
}

void infobar_showrect(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!image_record(image)) return;
  set_flags(-1, -1, 0, 0);
  screen_to_image(image, x, y, infobar_pointer_x, infobar_pointer_y);
  infobar_rect_width = width;
  infobar_rect_height = height;
  repaint_information();
}

void infobar_showrect2(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!image_record(image)) return;
  int32_t ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
  screen_to_image(image, x1, y1, ix1, iy1);
  screen_to_image(image, x2, y2, ix2, iy2);
  // The corners are inclusive: image columns 10 to 19 give a width of 10. The screen corner goes
  // on unconverted because infobar_showrect converts it itself.
  infobar_showrect(image, x1, y1, ix2 - ix1 + 1, iy2 - iy1 + 1);
}

void infobar_showtext(std::string_view text) {
  set_flags(0, 0, 0, -1);
  infobar_text = text;
  repaint_information();
}

void update_pointerinfo(int32_t x, int32_t y) {
  // The pan tool in its picker variant counts as the zoom tool here.
  const bool zoom_tool =
      current_tool == tool_zoom || (current_tool == tool_pan_image && pan_mode == pan_mode_picker);
  if (window_in_use(tooloptions_window) && zoom_tool && zoom_options_page == 1)
    follow_pointer(x, y, tooloptions_window);
  if (window_in_use(quick_zoom_window)) follow_pointer(x, y, quick_zoom_window);
  if (window_in_use(navigator_window) && navigator_mode == navigator_magnifier)
    follow_pointer(x, y, navigator_window);
}
