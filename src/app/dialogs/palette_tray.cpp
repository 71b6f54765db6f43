// The status-bar tray and the palette pop-up (see palette_tray.h).
#include "app/dialogs/palette_tray.h"

#include <algorithm>

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/resources/library_files.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/interface_colors.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "os/clock.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/os_startup.h"

// Holds the palette as colour triples and lets the user pick from it in the status-bar strip or in
// a pop-up grid. load_palette_file fills the array and the count, and the painting and clicking
// methods read both. Painting and hit testing each work out their positions from the screen's
// right and bottom edges, so a change of layout has to be made in both. A click in the strip or
// the grid ends in take_colour, which sets the active colour and redraws what shows it.
uint8_t palette_colors[palette_capacity * 3];
int32_t palette_count = 0;
int32_t palette_first_max = 0;
int32_t palette_popup = 0, palette_popup_scroll = 0, palette_popup_max = 0;

namespace {

constexpr int32_t palette_bytes = palette_capacity * 3;
constexpr int32_t workspace_buttons = 3;
constexpr int32_t cell_step = 13;
constexpr int32_t popup_cell = 16, popup_columns = 16;
constexpr uint32_t first_pause_ms = 100, repeat_pause_ms = 50;

int32_t black() { return pack_color(0, 0, 0); }

// Left edge of strip cell i (0..15).
int32_t cell_left(int32_t i) { return screen_max_x - 227 + cell_step * i; }

bool colour_exists(int32_t n) { return n >= 1 && n <= palette_count; }
// Makes no range check, so n must have passed colour_exists or come from a loop over
// 1..palette_count. Colour 3 starts at byte 6.
const uint8_t* colour_of(int32_t n) { return palette_colors + 3 * (n - 1); }

// With 20 colours the largest first colour is 5, which shows 5..20. With 10 it comes out as -5,
// and palette_first is then held at 1.
void clamp_first() {
  palette_first_max = palette_count - (palette_strip_cells - 1);
  palette_first = std::max(1, std::min(palette_first, std::max(palette_first_max, 1)));
}

void draw_arrow_button(int32_t x1, int32_t x2, bool left) {
  const int32_t H = screen_max_y;
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  // The button's look comes from the mouse at the time of drawing, so the redraws in hold_arrow
  // show it pressed while the mouse stays on it.
  const bool pressed = mouse_left && mx >= x1 && mx <= x2 && my >= H - 15 && my <= H - 2;
  fill_rect_clipped(x1, H - 15, x2, H - 2, button_color);
  if (pressed) draw_sunken_bevel(x1, H - 15, x2, H - 2);
  else draw_raised_bevel(x1, H - 15, x2, H - 2);
  const int32_t tip = left ? screen_max_x - 237 : screen_max_x - 10;
  // The arrow is a point followed by lines of 3 and 5 pixels. The left arrow widens to the right
  // of its tip, the right arrow to the left.
  const int32_t outward = left ? 1 : -1;
  put_pixel_clipped(tip, H - 9, black());
  vline_clipped(tip + outward, H - 10, H - 8, black());
  vline_clipped(tip + 2 * outward, H - 11, H - 7, black());
}

void draw_workspace_buttons() {
  const int32_t W = screen_max_x, H = screen_max_y;
  for (int32_t n = 1; n <= workspace_buttons; ++n) {
    // Buttons are 22 pixels apart and share their edge column: the first covers W - 313..W - 291,
    // the second starts at W - 291.
    const int32_t x1 = W - 313 + 22 * (n - 1), x2 = W - 291 + 22 * (n - 1);
    // When set, the hook draws the whole button, and the number and bevel below are left out.
    if (draw_workspace_preview_hook) {
      draw_workspace_preview_hook(n, x1, H - 17, x2, H);
      continue;
    }
    fill_rect_clipped(x1, H - 17, x2, H, button_color);
    if (n == current_workspace) draw_sunken_bevel(x1, H - 17, x2, H);
    else draw_raised_bevel(x1, H - 17, x2, H);
    draw_text_centered((x1 + x2) / 2, H - 14, std::to_string(n), button_text_color);
  }
}

bool is_foreground(const uint8_t* c) {
  return foreground_color.rgb.bytes[0] == c[0] && foreground_color.rgb.bytes[1] == c[1] &&
         foreground_color.rgb.bytes[2] == c[2];
}

// Goes pixel by pixel because pack_interface_color also takes the position, so the packed value
// may differ within one cell.
void fill_with_colour(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* c) {
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) put_pixel_clipped(x, y, pack_interface_color(c[0], c[1], c[2], x, y));
}

void redraw_colour_windows() {
  for (tpanel panel : {panel_tools, panel_color}) {
    const int32_t w = call_hook_or(0, panel_window_hook, panel);
    if (window_shown(w)) redraw_window(w);
  }
}

// n must be an existing colour. The status bar is redrawn as well, because the strip marks the
// cell that equals the foreground colour.
void take_colour(int32_t n) {
  const uint8_t* c = colour_of(n);
  set_active_color_rgb(1, c[0], c[1], c[2]);
  redraw_colour_windows();
  draw_statusbar();
}

// Scrolls the strip by step while the left button is held: at once, after 100 ms, then every 50 ms.
void hold_arrow(int32_t step) {
  draw_statusbar();
  uint32_t pause = first_pause_ms;
  while (mouse_left) {
    // Messages are polled inside the loop so that the release of the button can be noticed and end
    // it.
    poll_messages_for_button(1);
    const int32_t next = palette_first + step;
    // A step past either end is dropped. With 16 colours or fewer palette_first_max is at most 1,
    // so the strip doesn't move.
    if (next >= 1 && next <= palette_first_max) palette_first = next;
    draw_statusbar();
    delay_ms(pause);
    pause = repeat_pause_ms;
  }
  draw_statusbar();
}

// Turns screen coordinates into ones relative to the colour area; the area's right and bottom
// edges aren't needed.
void popup_click_area(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1, int32_t, int32_t) {
  click_palette_popup(mouse_x - x1, mouse_y - y1);
}

}  // namespace

std::string palette_file_path() {
  std::string name(palette_file.view());
  const size_t macro = name.find(folder_macro);
  if (macro != std::string::npos) name.replace(macro, std::string_view(folder_macro).size(), program_folder.view());
  // Tested after the replacement, so a '/' that came in with the program folder also makes the
  // name a full path.
  if (name.find('/') != std::string::npos) return name;
  return library_path(resource_folders[folder_gradients].view(), name);
}

void load_palette_file() {
  // Cleared first, so a failure to open or read leaves an empty palette and not the old one.
  palette_count = 0;
  tlibraryfile file;
  if (palette_file.empty() || !library_open(palette_file_path(), file)) return;
  // The cap keeps the read within palette_colors. A rest of one or two bytes makes no colour: 100
  // bytes give 33.
  const size_t bytes = static_cast<size_t>(std::min<int64_t>(file.size, palette_bytes));
  if (library_read_at(file, 0, palette_colors, bytes)) palette_count = static_cast<int32_t>(bytes / 3);
  library_close(file);
}

void draw_statusbar_tray() {
  const int32_t W = screen_max_x, H = screen_max_y;
  draw_workspace_buttons();
  // The workspace buttons are already drawn by now, so they appear without a palette too.
  if (palette_count == 0) return;
  // Must come before the cells, whose colour numbers start at palette_first.
  clamp_first();
  draw_arrow_button(W - 242, W - 229, true);
  draw_arrow_button(W - 17, W - 4, false);
  for (int32_t i = 0; i < palette_strip_cells; ++i) {
    const int32_t x = cell_left(i), n = palette_first + i;
    // A cell's right border is the left border of the next, 13 pixels on, which leaves 12 columns
    // of colour between them.
    draw_rectangle_clipped(x, H - 15, x + cell_step, H - 2, black());
    if (!colour_exists(n)) {
      fill_rect_clipped(x + 1, H - 14, x + cell_step - 1, H - 3, desktop_color);
      continue;
    }
    fill_with_colour(x + 1, H - 14, x + cell_step - 1, H - 3, colour_of(n));
    if (is_foreground(colour_of(n))) draw_raised_bevel(x + 1, H - 14, x + cell_step - 1, H - 3);
  }
}

void statusbar_tray_click(bool right) {
  if (right) {
    palette_popup_toggle();
    return;
  }
  const int32_t W = screen_max_x, H = screen_max_y;
  int32_t x = 0, y = 0;
  get_mouse_xy(x, y);
  if (y >= H - 17 && y <= H)
    for (int32_t n = 1; n <= workspace_buttons; ++n) {
      // The clickable part leaves out both edge columns of the drawn button, W - 312..W - 292 for
      // the first, so a shared edge belongs to neither neighbour.
      const int32_t x1 = W - 312 + 22 * (n - 1);
      if (x >= x1 && x <= x1 + 20) {
        switch_workspace(n);
        return;
      }
    }
  if (palette_count == 0 || y < H - 15 || y > H - 2) return;
  // Clamped here as well, so that the click is matched to the colours the strip shows.
  clamp_first();
  if (x >= W - 242 && x <= W - 227) {
    hold_arrow(-1);
    return;
  }
  if (x >= W - 17 && x <= W - 4) {
    hold_arrow(1);
    return;
  }
  if (y < H - 14 || y > H - 3) return;
  for (int32_t i = 0; i < palette_strip_cells; ++i) {
    const int32_t left = cell_left(i);
    // The black borders don't count as a hit, nor do cells past the end of the palette.
    if (x >= left + 1 && x <= left + cell_step - 1 && colour_exists(palette_first + i)) {
      take_colour(palette_first + i);
      return;
    }
  }
}

void palette_popup_toggle() {
  if (window_in_use(palette_popup)) {
    close_palette_popup();
  } else {
    const int32_t W = screen_max_x, H = screen_max_y;
    palette_popup = create_window(W - 275, H - 275, W - 4, H - 19, "", wf_close | wf_tool | wf_no_title | wf_click_outside);
    if (palette_popup != 0) {
      // Closing by way of the window's close_proc thus runs the same method as the toggle and a
      // colour click.
      window_table[palette_popup].close_proc = close_palette_popup;
      begin_objects();
      add_paint_area(0, 0, -16, -1, paint_palette_popup);
      add_click_area(0, 0, -16, -1, popup_click_area);
      add_scrollbar(-15, 0, -2, -1, &palette_popup_scroll, 0, &palette_popup_max);
      end_objects(palette_popup);
      show_window(palette_popup);
    }
  }
  wait_button_up(3);
}

void paint_palette_popup(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  const int32_t rows = (palette_count + popup_columns - 1) / popup_columns;
  // The range depends on the area's height, so it is worked out at each paint: 1024 colours make
  // 64 rows or 1024 pixels, which in an area 256 high leaves 768 to scroll. The position is then
  // pulled back into that range.
  palette_popup_max = std::max(0, rows * popup_cell - (y2 - y1 + 1));
  palette_popup_scroll = std::max(0, std::min(palette_popup_scroll, palette_popup_max));
  for (int32_t n = 1; n <= palette_count; ++n) {
    const int32_t cx = x1 + ((n - 1) % popup_columns) * popup_cell;
    const int32_t cy = y1 + ((n - 1) / popup_columns) * popup_cell - palette_popup_scroll;
    // Rows wholly above or below the visible area are skipped.
    if (cy > y2 || cy + popup_cell < y1) continue;
    draw_rectangle_clipped(cx, cy, cx + popup_cell, cy + popup_cell, black());
    fill_with_colour(cx + 1, cy + 1, cx + popup_cell - 1, cy + popup_cell - 1, colour_of(n));
  }
}

void click_palette_popup(int32_t x, int32_t y) {
  // Negative values must go first: division rounds towards zero, so x = -5 would land in column 0.
  if (x < 0 || y < 0) return;
  const int32_t column = x / popup_cell, row = (y + palette_popup_scroll) / popup_cell;
  // The reverse of the layout in paint_palette_popup. At x = 40, y = 10 with a scroll of 32,
  // column 2 and row 2 give colour 35.
  const int32_t n = row * popup_columns + column + 1;
  // Without the column check a click right of the grid would pick a colour from the next row.
  if (column >= popup_columns || !colour_exists(n)) return;
  take_colour(n);
  close_palette_popup();
}

void close_palette_popup() { close_window(palette_popup); }
