// The swatch lists of the Colors window and of the custom colour picker: painting as a list or as
// icons, the click that takes a swatch's colour, the tip, the picker's strip and the Swatch page's
// options pop-up. Swatches are kept in Lab and shown through colour management's transform.
#include <algorithm>
#include <cstdio>

#include "app/config/active_colors.h"
#include "app/config/settings_panels.h"
#include "app/resources/swatches.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_internal.h"
#include "panels/colors/colors_window.h"
#include "render/canvas/image_window_hooks.h"

// Paints the chosen swatch set in two windows and turns a click into a colour. Drawing and
// clicking tell the windows apart by comparing painting_window or event_window with
// colorpicker_window, and each window has its own scroll offset and maximum. swatches_usable comes
// first in the paths that convert colours, since it confirms both a set and the transform that
// swatch_rgb calls. In the picker a click changes only the picker's own colour; in the Colors
// window it sets an active colour and refreshes the windows that show it.
int32_t swatch_scroll = 0, swatch_scroll_max = 0;
int32_t picker_swatch_scroll = 0, picker_swatch_scroll_max = 0;
int32_t picker_swatch = 0;

namespace {

// Menu numbers of the set entries: item 6 is set 1 and item 99 is set 94.
constexpr int32_t menu_first_set = 6, menu_last_set = 99;

// Also corrects the global swatch_set, so a setting left over from a longer list falls back to the
// last set. Null means that there are no sets.
const tswatchset* shown_set() {
  if (swatch_count < 1) return nullptr;
  swatch_set = std::clamp(swatch_set, 1, swatch_count);
  return &swatch_at(swatch_set);
}

// The smaller of the stated and the stored count, so that indexes up to it stay inside entries.
int32_t entry_count(const tswatchset& set) {
  return std::min<int32_t>(set.entry_count, static_cast<int32_t>(set.entries.size()));
}

void fill_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t rgb[3]) {
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) {
      dither_x = x, dither_y = y;
      put_pixel_clipped(x, y, pack_color_dithered(rgb[0], rgb[1], rgb[2]));
    }
}

// The frame is one picker row high, so its bottom line lies on the next row's top line. That row's
// fill starts one pixel lower and leaves the line standing.
void draw_picker_highlight(int32_t x1, int32_t x2, int32_t top) {
  const int32_t title = window_title_color == 2147483647 ? pack_color(10, 36, 106) : window_title_color;
  hline_clipped(x1, x2, top, title);
  hline_clipped(x1, x2, top + 26, title);
  vline_clipped(x1, top, top + 26, title);
  vline_clipped(x2, top, top + 26, title);
  fill_rect_clipped(x2 - 3, top, x2 - 1, top + 26, title);
  fill_rect_clipped(x2 - 5, top + 1, x2 - 4, top + 25, pack_color(255, 255, 255));
  hline_clipped(x1 + 1, x2 - 6, top + 1, pack_color(64, 64, 64));
  vline_clipped(x1 + 1, top + 1, top + 25, pack_color(64, 64, 64));
  hline_clipped(x1 + 1, x2 - 6, top + 25, pack_color(255, 255, 255));
  vline_clipped(x2 - 6, top + 1, top + 25, pack_color(255, 255, 255));
}

// The sliders are brought into line with the new colour before redraws are requested.
void redraw_after_swatch() {
  sliders_follow_foreground();
  redraw_colour_users();
  if (window_in_use(colorpicker_window)) redraw_window(colorpicker_window);
  redraw_colors_window();
}

}  // namespace

// When this holds, callers use shown_set() without testing it for null.
bool swatches_usable() {
  return shown_set() != nullptr && color_management_loaded != 0 && color_transform_hook != nullptr;
}

// The transform's results are taken as 0 to 1. Colours outside RGB's range are cut off at the
// ends: 1.02 becomes 255, and 0.2 becomes 51. The hook must be present, which swatches_usable
// checks.
void swatch_rgb(const float lab[3], uint8_t rgb[3]) {
  const double in[3] = {lab[0], lab[1], lab[2]};
  double out[3] = {0, 0, 0};
  call_hook(color_transform_hook, transform_labdouble_to_rgbdouble, in, out);
  for (int i = 0; i < 3; ++i) rgb[i] = round_byte(std::clamp(out[i], 0.0, 1.0) * 255.0);
}

// Gives a number from 1, or 0 for no swatch, using the Colors window's scroll offset. As icons in
// a width of 174 there are 13 to a row; with a scroll of 26, dx 30 and dy 15 the result is 41 / 13
// = 3 rows, 3 * 13 + 2 + 1 = 42.
int32_t swatch_at_point(int32_t dx, int32_t dy, int32_t area_width) {
  const tswatchset* set = shown_set();
  if (!set) return 0;
  int32_t index;
  if (swatch_icons) {
    const int32_t per_row = swatch_cells_per_row(area_width), column = dx / swatch_row_height;
    // The strip right of the last whole cell, dx 169 to 173 in a width of 174, would otherwise
    // count as the next row's first swatch.
    if (dx < 0 || column >= per_row) return 0;
    index = ((swatch_scroll + dy) / swatch_row_height) * per_row + column + 1;
  } else {
    index = (swatch_scroll + dy) / swatch_row_height + 1;
  }
  return dy >= 0 && index >= 1 && index <= entry_count(*set) ? index : 0;
}

void draw_swatches(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The test for 0 keeps two unset window numbers from passing as a match.
  const bool in_picker = painting_window != 0 && painting_window == colorpicker_window;
  if (in_picker) {
    draw_sunken_field(x1, y1, x2, y2);
    // Moves inside the sunken frame, so the row and scroll calculations below use the inner area.
    x1 += 2, y1 += 2, x2 -= 2, y2 -= 2;
  }
  if (!swatches_usable()) {
    draw_text_wrapped(x1 + 2, y1 + 2, x2 - 2, y2 - 2,
                      tr("There is a problem with swatches, there are no swatches installed or your color management "
                         "is not working correctly."),
                      pack_color(128, 128, 128));
    return;
  }
  const tswatchset& set = *shown_set();
  const int32_t count = entry_count(set), area_height = y2 - y1 + 1, area_width = x2 - x1 + 1;
  const bool icons = swatch_icons && !in_picker;
  const int32_t row = in_picker ? picker_swatch_row_height : swatch_row_height;
  const int32_t per_row = icons ? swatch_cells_per_row(area_width) : 1;
  const int32_t rows = (count + per_row - 1) / per_row;
  // References, so that the correction below is stored in the variables of the window being
  // painted.
  int32_t& offset = in_picker ? picker_swatch_scroll : swatch_scroll;
  int32_t& maximum = in_picker ? picker_swatch_scroll_max : swatch_scroll_max;
  // Negative when the rows fit, which is why the offset's upper bound is at least 0.
  maximum = rows * row - area_height;
  offset = std::clamp(offset, 0, std::max(0, maximum));
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t top = y1 - offset + ((i - 1) / per_row) * row;
    if (top > y2 || top + row < y1) continue;
    const tswatchentry& e = set.entries[size_t(i - 1)];
    uint8_t rgb[3];
    swatch_rgb(e.components, rgb);
    if (icons) {
      const int32_t x = x1 + ((i - 1) % per_row) * swatch_row_height;
      // Fills 12 of the cell's 13 pixels each way, leaving a one-pixel gap between icons.
      fill_clipped(x + 1, top + 1, x + 12, top + 12, rgb);
      continue;
    }
    fill_clipped(x1 + 1, top + 1, x2 - 1, top + row - 1, rgb);
    // Drawn after the fill, which would cover its inner lines, and before the name.
    if (in_picker && i == picker_swatch) draw_picker_highlight(x1, x2, top);
    if (swatch_names) {
      current_face = 6;
      // The same name is drawn again one pixel up and left in text_color, so this copy shows as an
      // edge that keeps it readable on the swatch.
      if (in_picker) draw_text_clipped(x1 + 7, top + 14, e.name.view(), desktop_color);
      draw_text_clipped(x1 + 6, in_picker ? top + 13 : top + 2, e.name.view(), text_color);
      current_face = 0;
    }
  }
  pop_clip();
}

void clickedswatch(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1, int32_t x2, int32_t) {
  if (!swatches_usable()) return;
  const tswatchset& set = *shown_set();
  const int32_t dx = mouse_x - x1, dy = mouse_y - y1;
  const bool in_picker = event_window != 0 && event_window == colorpicker_window;
  // The picker always shows a list of taller rows: a scroll of 52 and dy 30 give 82 / 26 + 1 = 4.
  // A negative dy gives 0, which is refused below.
  const int32_t index =
      in_picker ? (dy < 0 ? 0 : (picker_swatch_scroll + dy) / picker_swatch_row_height + 1) : swatch_at_point(dx, dy, x2 - x1 + 1);
  if (index < 1 || index > entry_count(set)) return;
  // Set for clicks in both windows, so a choice in the Colors window also moves the picker's
  // highlight.
  picker_swatch = index;
  uint8_t rgb[3];
  swatch_rgb(set.entries[size_t(index - 1)].components, rgb);
  if (in_picker) {
    picker_red = rgb[0], picker_green = rgb[1], picker_blue = rgb[2];
    redraw_window(colorpicker_window);
    return;
  }
  tcolorvalue v{};
  std::copy(rgb, rgb + 3, v.bytes);
  set_active_color(1, v, color_model_rgb);
  redraw_after_swatch();
}

// Leaves the text empty where there is no swatch. The values are the stored Lab components, not
// the RGB shown. The width passed on has to match the one the list is drawn with, or icon columns
// would be miscounted.
void swatch_tip(int32_t x, int32_t y, string255& text) {
  text = "";
  if (!swatches_usable()) return;
  const int32_t index = swatch_at_point(x, y, colors_list_width());
  if (!index) return;
  const tswatchentry& e = shown_set()->entries[size_t(index - 1)];
  char values[96];
  std::snprintf(values, sizeof values, "%.2f, %.2f, %.2f", double(e.components[0]), double(e.components[1]),
                double(e.components[2]));
  std::string tip(e.name.view());
  tip += ";";
  tip += tr("CIE Lab");
  tip += ": ";
  tip += values;
  text = tip;
}

void draw_swatch_strip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  if (!swatches_usable()) return;
  const tswatchset& set = *shown_set();
  const int32_t count = entry_count(set);
  // Guards the division by count below.
  if (count < 1) return;
  const int32_t top = y1 + 2, left = x1 + 2, right = x2 - 2;
  // A fraction, so any number of swatches fills the strip; 300 in 150 rows get half a row each,
  // and later ones paint over earlier ones.
  const double h = double(y2 - 2 - top + 1) / count;
  push_clip(left, top, right, y2 - 2);
  for (int32_t i = 1; i <= count; ++i) {
    const double y = top + (i - 1) * h;
    uint8_t rgb[3];
    swatch_rgb(set.entries[size_t(i - 1)].components, rgb);
    // The last row is also the next swatch's first, so rounding leaves no gaps; the clip cuts off
    // what the final swatch adds below.
    fill_clipped(left, round_int(y), right, round_int(y + h), rgb);
  }
  pop_clip();
}

// Numbers follow the order of entries in swatch_menu, separators included. A set is taken only if
// it exists: item 8 needs at least 3 sets.
void swatch_menu_choose(int32_t item) {
  if (item == 1) swatch_names = swatch_names ? 0 : -1;
  if (item == 3) swatch_icons = 0;
  if (item == 4) swatch_icons = -1;
  if (item >= menu_first_set && item <= menu_last_set && item - menu_first_set + 1 <= swatch_count)
    swatch_set = item - menu_first_set + 1;
  redraw_colors_window();
}

void swatch_menu(int32_t, int32_t) {
  new_menu_base(0);
  add_check_item(tr("Show color names"), swatch_names != 0, 0);
  add_menu_item("", mi_separator);
  add_radio_item(tr("View as list"), swatch_icons == 0, 0);
  add_radio_item(tr("View as icons"), swatch_icons != 0, 0);
  add_menu_item("", mi_separator);
  for (int32_t i = 1; i <= swatch_count; ++i) add_radio_item(swatch_at(i).name.view(), i == swatch_set, 0);
  swatch_menu_choose(panel_menu_at_mouse(get_current_menu()));
}
