// The "Select color range" dialog: the picked colours' list with its scroll bar and Remove, the
// values of the current colour, the fuzziness, the preview of what matches, the picker that reads
// colours from image windows, and the way the result joins the selection.
#include <algorithm>
#include <string>

#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "layers/selection/colorrange.h"
#include "layers/stack/layer_dialog.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/view_coords.h"

int32_t colorrange_window = 0;

namespace {

constexpr int32_t dialog_width = 300, dialog_height = 283;
constexpr int32_t swatch = 20, swatches_shown = 10;
constexpr int32_t cursor_picker = 15;
constexpr int32_t label_right = 8;
constexpr int32_t default_button = 1;

// Built at the first opening and reused by later ones.
tmenurecord* mode_list = nullptr;
// Lives at file scope because the scroll bar is given its address and the range changes while the
// dialog is open.
int32_t scroll_maximum = 0;

// The order of the captions has to follow the values 1 to 4 of colorrange_mode, which the dropdown
// is bound to. The menu under construction elsewhere is saved and put back around the work.
void build_mode_list() {
  tmenurecord* const building = current_menu;
  new_menu_base(0);
  for (const char* caption : {"Create new", "Add to existing", "Subtract", "Invert"}) add_menu_item(tr(caption), 0);
  mode_list = get_current_menu();
  current_menu = building;
}

// Brings the scroll range back in line with the colour count before redrawing: 12 colours give a
// maximum of 2, and 10 or fewer give 0.
void refresh_dialog() {
  scroll_maximum = std::max(0, colorrange_count - swatches_shown);
  colorrange_first = std::clamp(colorrange_first, 0, scroll_maximum);
  if (window_in_use(colorrange_window)) redraw_window(colorrange_window);
}

// The composite's colour under the screen point of an image window, when there is one.
bool colour_under(int32_t x, int32_t y, uint8_t& red, uint8_t& green, uint8_t& blue) {
  const int32_t window = window_at(x, y);
  if (window <= 0 || !window_in_use(window)) return false;
  const int32_t image = window_table[window].image;
  const timagerecord* r = image_record(image);
  if (!r || !on_picture(window_table[window], x, y)) return false;
  int32_t ix = 0, iy = 0;
  screen_to_image(image, x, y, ix, iy);
  // Points outside the image are refused here, before the coordinates are used to read a row.
  if (ix < 0 || iy < 0 || ix >= r->width || iy >= r->height) return false;
  uint8_t p[16] = {};
  composite_get_row(image, ix, iy, ix, p);
  // The composite's first three channels are taken unconverted, just as apply_colorrange reads
  // them, so on a Lab image the colours hold Lab values.
  red = p[0], green = p[1], blue = p[2];
  return true;
}

bool over_dialog(int32_t x, int32_t y) {
  const twinrecord& w = window_table[colorrange_window];
  return window_in_use(colorrange_window) && x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
}

}  // namespace

void selectcolorrange(int32_t image) {
  // An open dialog is only brought forward and keeps the image it was opened on; the new image
  // number is ignored.
  if (!image_record(image) || bring_forward(colorrange_window)) return;
  colorrange_image = image;
  // Only the mode is reset; colours and fuzziness carry over from the last use.
  colorrange_mode = 1;
  if (!mode_list) build_mode_list();
  scroll_maximum = std::max(0, colorrange_count - swatches_shown);
  colorrange_first = std::clamp(colorrange_first, 0, scroll_maximum);
  colorrange_window = open_layer_dialog(dialog_width, dialog_height, tr("Select color range"), colorrange_close, -1);
  if (colorrange_window == 0) return;
  begin_objects();
  add_groupbox(5, 6, 290, 90, tr("Selected colors"));
  add_label(70, 24, tr("Fuzziness:"), text_color, label_right);
  // Slider and spin box edit the same variable. The slider's callback redraws the dialog so that
  // the preview follows the fuzziness.
  add_int_slider_callback(78, 178, 26, &colorrange_fuzziness, 0, 127, refresh_dialog, 0);
  add_int_spin(186, 20, 215, 37, &colorrange_fuzziness, 0, 127, 0);
  add_paint_area(15, 45, 215, 65, colorrange_list_paint);
  add_click_area(15, 45, 215, 65, colorrange_list_click);
  add_scrollbar(10, 70, 220, 83, &colorrange_first, 0, &scroll_maximum);
  add_label(255, 20, "R:", text_color, label_right);
  add_label(255, 35, "G:", text_color, label_right);
  add_label(255, 50, "B:", text_color, label_right);
  add_paint_area(260, 20, 290, 65, colorrange_values_paint);
  add_button(228, 68, 285, 85, tr("Remove"), colorrange_remove, 0);
  add_paint_area(10, 95, 220, 230, colorrange_preview);
  add_button(225, 95, 290, 112, tr("OK"), apply_colorrange, default_button);
  add_button(225, 115, 290, 132, tr("Cancel"), colorrange_close, 0);
  add_button(225, 213, 242, 230, "+", colorrange_pick, 0);
  add_tip(225, 213, 242, 230, tr("Click here to load colors."));
  add_separator(0, 293, 234);
  add_label(50, 244, tr("Selection:"), text_color, label_right);
  add_dropdown(55, 240, 155, 257, mode_list, &colorrange_mode);
  end_objects(colorrange_window);
  show_window(colorrange_window);
}

// Also works with no dialog open, which apply_colorrange relies on when it calls this first.
void colorrange_close() {
  if (window_in_use(colorrange_window)) close_window(colorrange_window);
  colorrange_window = 0;
}

// Runs its own message loop until a right click, a quit request or a left click on the dialog.
// Clicks that hit no picture are skipped and picking goes on.
void colorrange_pick() {
  set_cursor(cursor_picker);
  for (;;) {
    processmessages_for_pointer();
    set_cursor(over_dialog(mouse_x, mouse_y) ? cursor_arrow : cursor_picker);
    if (mouse_right || quit_requested) break;
    if (!mouse_left) continue;
    // The position is kept from the press, since the mouse may move before the button is released.
    const int32_t x = mouse_x, y = mouse_y;
    wait_button_up(1);
    if (over_dialog(x, y)) break;
    uint8_t red = 0, green = 0, blue = 0;
    if (!colour_under(x, y, red, green, blue)) continue;
    if (colorrange_add(red, green, blue)) {
      // A new colour becomes current and the list scrolls to its end: with 12 colours
      // colorrange_first is 2, showing entries 3 to 12. A refused colour leaves both as they were.
      colorrange_current = colorrange_count;
      if (colorrange_count > swatches_shown) colorrange_first = colorrange_count - swatches_shown;
    }
    refresh_dialog();
  }
  wait_every_button_up();
  set_cursor(cursor_arrow);
}

void colorrange_list_paint(int32_t x1, int32_t y1, int32_t, int32_t) {
  for (int32_t k = 0; k < swatches_shown; ++k) {
    const int32_t entry = colorrange_first + 1 + k;
    const int32_t sx = x1 + k * swatch;
    draw_rectangle(sx, y1, sx + swatch - 1, y1 + swatch - 1, text_color);
    // Slots past the last colour keep just their frame.
    if (entry > colorrange_count) continue;
    const tcolorrangecolor& c = colorrange_colors[entry];
    fill_rect_clipped(sx + 1, y1 + 1, sx + swatch - 2, y1 + swatch - 2, pack_color(c.red, c.green, c.blue));
    if (entry == colorrange_current) {
      // A white ring with a black one inside it keeps the marker visible on light and dark
      // swatches alike.
      draw_rectangle(sx + 2, y1 + 2, sx + swatch - 3, y1 + swatch - 3, pack_color(255, 255, 255));
      draw_rectangle(sx + 3, y1 + 3, sx + swatch - 4, y1 + swatch - 4, pack_color(0, 0, 0));
    }
  }
}

void colorrange_list_click(int32_t x, int32_t, int32_t x1, int32_t, int32_t, int32_t) {
  // With two colours scrolled off, a click 45 pixels into the list lands in slot 2 and gives entry
  // 5. A click on an empty slot leaves the current colour unchanged.
  const int32_t entry = colorrange_first + 1 + (x - x1) / swatch;
  if (entry >= 1 && entry <= colorrange_count) colorrange_current = entry;
  refresh_dialog();
}

void colorrange_values_paint(int32_t x1, int32_t y1, int32_t, int32_t) {
  if (colorrange_current < 1 || colorrange_current > colorrange_count) return;
  const tcolorrangecolor& c = colorrange_colors[colorrange_current];
  const int32_t values[] = {c.red, c.green, c.blue};
  // The 15-pixel spacing lines the numbers up with the R, G and B labels at 20, 35 and 50.
  for (int32_t i = 0; i < 3; ++i) draw_text(x1, y1 + i * 15, std::to_string(values[i]), text_color);
}

void colorrange_remove() {
  if (colorrange_current < 1 || colorrange_current > colorrange_count) return;
  // Closes the gap by moving the later colours down one place, so entries stay contiguous from 1
  // and keep the order in which first_match tries them.
  std::copy(colorrange_colors + colorrange_current + 1, colorrange_colors + colorrange_count + 1,
            colorrange_colors + colorrange_current);
  --colorrange_count;
  // Scrolls back by one when the removal would leave an empty slot at the end: 12 colours at
  // offset 2 become 11 at offset 1.
  if (colorrange_count - colorrange_first < swatches_shown) colorrange_first = std::max(0, colorrange_first - 1);
  // The previous colour becomes current. Removing the first keeps 1, now the next colour, unless
  // the list is empty, when it drops to 0.
  if (!(colorrange_current == 1 && colorrange_count > 0)) --colorrange_current;
  refresh_dialog();
}

void colorrange_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const timagerecord* r = image_record(colorrange_image);
  if (colorrange_count == 0 || !r) return;
  const int32_t inner_w = x2 - x1 + 1 - 4, inner_h = y2 - y1 + 1 - 4;
  // Rounding up makes the whole image fit, and the minimum of 1 keeps small images from being
  // enlarged. An inner area of 207 x 132 shows a 1000 x 800 image at step 7, from max(5, 7), as
  // 143 x 115 points.
  const int32_t step = std::max({(r->width + inner_w - 1) / inner_w, (r->height + inner_h - 1) / inner_h, 1});
  const int32_t shown_w = (r->width + step - 1) / step, shown_h = (r->height + step - 1) / step;
  const int32_t left = x1 + 2 + (inner_w - shown_w) / 2, top = y1 + 2 + (inner_h - shown_h) / 2;
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  std::vector<uint8_t> row(static_cast<size_t>(r->width) * 16);
  const int32_t black = pack_color(0, 0, 0);
  for (int32_t j = 0; j < shown_h; ++j) {
    composite_get_row(colorrange_image, 0, j * step, r->width - 1, row.data());
    for (int32_t i = 0; i < shown_w; ++i) {
      // Each point samples one pixel, the first of its step x step block, without averaging.
      // Because shown_w is rounded up from width / step, the last sample still lies inside the
      // row.
      const uint8_t* p = row.data() + static_cast<size_t>(i) * step * 4;
      if (colorrange_match(p[0], p[1], p[2])) fill_rect_clipped(left + i, top + j, left + i, top + j, black);
    }
  }
  pop_clip();
  // Drawn after the clip is lifted, because the frame lies one pixel outside the picture and would
  // be cut off where the picture fills the inner area.
  draw_rectangle(left - 1, top - 1, left + shown_w, top + shown_h, text_color);
}
