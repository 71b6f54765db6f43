// The swatch pop-up of colour buttons.
#include "gui/dialogs/color_chooser.h"

#include <algorithm>

#include "gui/controls/hsv_picker.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/translation.h"

// Lets the user pick a colour from a grid of palette swatches and writes it straight into the
// caller's three variables. choosecolor puts the palette and pointers to those variables into
// file-level state, builds the window and runs it until it closes. The paint and click procedures
// receive only coordinates, so they work from that state. A click on a swatch, a colour from a
// hook or a changed colour from the HSV picker closes the pop-up.
int32_t (*pick_custom_color_hook)(uint8_t, uint8_t, uint8_t) = nullptr;
int32_t (*pick_color_from_image_hook)(uint8_t, uint8_t, uint8_t) = nullptr;
const tbmpimage* pipette_picture = nullptr;

int32_t color_popup_window = 0;
int32_t color_popup_first_row = 0;
int32_t color_popup_max_row = 0;

namespace {

constexpr int32_t cell_pitch = 14;  // a 13 x 13 swatch inside a shared one-pixel outline
constexpr int32_t grid_side = 8;    // cells a row and rows shown

// Borrowed from the caller, three bytes an entry, and read at each paint and click, so the palette
// must stay valid while the pop-up is open.
const uint8_t* palette_colors = nullptr;
int32_t palette_count = 0;
int32_t* channel[3] = {nullptr, nullptr, nullptr};

// Compares the caller's full integers with the palette bytes, so a channel outside 0..255 marks no
// swatch as current.
bool is_current(const uint8_t* rgb) {
  return rgb[0] == *channel[0] && rgb[1] == *channel[1] && rgb[2] == *channel[2];
}

void fill_swatch(int32_t x1, int32_t y1, const uint8_t* rgb) {
  const bool dithered = realtime_dithering != 0;
  for (int32_t y = y1; y < y1 + cell_pitch - 1; ++y)
    for (int32_t x = x1; x < x1 + cell_pitch - 1; ++x) {
      // pack_color_dithered takes no coordinates; the pixel's place reaches it through these two
      // globals, which therefore have to be set before each call.
      dither_x = x;
      dither_y = y;
      put_pixel_clipped(x, y, dithered ? pack_color_dithered(rgb[0], rgb[1], rgb[2])
                                       : pack_color(rgb[0], rgb[1], rgb[2]));
    }
}

void paint_swatches(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_raised_bevel(x1, y1, x2, y2);
  const int32_t black = pack_color(0, 0, 0);
  for (int32_t j = 0; j < grid_side; ++j)
    for (int32_t k = 0; k < grid_side; ++k) {
      // Neighbouring outlines share a line because each reaches from left to left + 14, where the
      // next one begins. Eight cells thus take 8 * 14 + 1 = 113 pixels.
      const int32_t left = x1 + 4 + cell_pitch * k, top = y1 + 4 + cell_pitch * j;
      draw_rectangle_clipped(left, top, left + cell_pitch, top + cell_pitch, black);
      // With first row 2, the cell in row 1 and column 3 shows entry (2 + 1) * 8 + 3 = 27, whose
      // colour starts at byte 81. Cells past the palette's end keep just their outline.
      const int32_t entry = (color_popup_first_row + j) * grid_side + k;
      if (entry < 0 || entry >= palette_count) continue;
      const uint8_t* rgb = palette_colors + 3 * entry;
      fill_swatch(left + 1, top + 1, rgb);
      if (is_current(rgb))
        draw_raised_bevel(left + 1, top + 1, left + cell_pitch - 1, top + cell_pitch - 1);
    }
}

void close_popup() { close_window(color_popup_window); }

// (x, y) relative to the mouse area, whose corner is the first cell's outline corner.
void click_swatch(int32_t x, int32_t y) {
  const int32_t k = x / cell_pitch, j = y / cell_pitch;
  // Rejects the outlines and everything outside the grid. In the second column k * 14 is 14, so x
  // = 14 is the outline and 15..27 are the swatch; x = 28 already counts as the next column's
  // outline.
  if (x <= k * cell_pitch || y <= j * cell_pitch || k >= grid_side || j >= grid_side) return;
  const int32_t entry = (color_popup_first_row + j) * grid_side + k;
  if (entry < 0 || entry >= palette_count) return;
  for (int32_t c = 0; c < 3; ++c) *channel[c] = palette_colors[3 * entry + c];
  close_popup();
}

// Closes the pop-up even when the hook hands back the start colour after a cancel. The caller's
// channels are then rewritten from the clamped bytes, so a 300 becomes 255.
void take_packed(int32_t rgb) {
  *channel[0] = (rgb >> 16) & 0xFF;
  *channel[1] = (rgb >> 8) & 0xFF;
  *channel[2] = rgb & 0xFF;
  close_popup();
}

uint8_t channel_byte(int32_t c) { return static_cast<uint8_t>(std::clamp(*channel[c], 0, 255)); }

void other_clicked() {
  // The picker writes through hsv_picker_target and returns nothing, so a choice is recognised by
  // comparing with these copies. Picking the same colour again counts as no change and leaves the
  // pop-up open.
  const int32_t before[3] = {*channel[0], *channel[1], *channel[2]};
  for (int32_t c = 0; c < 3; ++c) hsv_picker_target[c] = channel[c];
  pick_hsv_color();
  for (int32_t c = 0; c < 3; ++c) hsv_picker_target[c] = nullptr;
  if (before[0] != *channel[0] || before[1] != *channel[1] || before[2] != *channel[2])
    close_popup();
  else
    redraw_window(color_popup_window);
}

void custom_clicked() {
  take_packed(call_hook_or(0, pick_custom_color_hook, channel_byte(0), channel_byte(1), channel_byte(2)));
}

void pipette_clicked() {
  take_packed(
      call_hook_or(0, pick_color_from_image_hook, channel_byte(0), channel_byte(1), channel_byte(2)));
}

void build_popup(int32_t x, int32_t y) {
  int32_t x1 = x, y1 = y, x2 = x + 135, y2 = y + 141;
  keep_on_desktop(x1, y1, x2, y2);
  // When the event came from a tool window, the pop-up becomes a tool window as well and is not
  // flagged modal.
  const bool from_tool = window_in_use(event_window) && (window_table[event_window].flags & wf_tool);
  const int32_t flags = from_tool ? wf_fixed | wf_no_title | wf_tool : wf_modal | wf_fixed | wf_no_title;
  color_popup_window = create_window(x1, y1, x2, y2, "", flags);
  if (color_popup_window == 0) return;
  window_table[color_popup_window].focus_button = 0;
  begin_objects();
  add_paint_area(0, 0, -1, -1, paint_swatches);
  add_mouse_area(4, 4, -20, -26, click_swatch);
  add_scrollbar(-18, 4, -5, -26, &color_popup_first_row, 0, &color_popup_max_row);
  add_separator(0, -1, -24);
  if (pick_custom_color_hook)
    add_button(4, -21, 74, -4, tr("Custom..."), custom_clicked, 0);
  else
    add_button(4, -21, 74, -4, tr("Other..."), other_clicked, 0);
  add_tip(4, -21, 74, -4, tr("Pick custom color..."));
  if (pick_color_from_image_hook) {
    add_button(-21, -21, -4, -4, "", pipette_clicked, 0);
    if (pipette_picture) add_bitmap_half(-18, -18, pipette_picture);
    add_tip(-21, -21, -4, -4, tr("Pick custom color from image..."));
  }
  end_objects(color_popup_window);
  show_window(color_popup_window);
}

}  // namespace

void choosecolor(int32_t x, int32_t y, const uint8_t* palette, int32_t palette_size, int32_t& red,
                 int32_t& green, int32_t& blue, int32_t) {
  // The state is shared, so a second call during an open pop-up returns at once and leaves its
  // caller's colour as it was.
  if (window_in_use(color_popup_window)) return;
  palette_colors = palette;
  // A null palette counts as empty, which keeps painting and clicking from reading through the
  // null pointer.
  palette_count = palette ? std::max(palette_size, 0) : 0;
  channel[0] = &red, channel[1] = &green, channel[2] = &blue;
  color_popup_first_row = 0;
  // The rows past the last full screen of swatches; a palette of fewer rows scrolls nowhere.
  color_popup_max_row = std::max(palette_count / grid_side - (grid_side - 1), 0);
  build_popup(x, y);
  // The press that opened the pop-up lies outside it and must not close it again.
  wait_left_release();
  run_popup(color_popup_window, color_popup_first_row, color_popup_max_row, false);
  close_popup();
  channel[0] = channel[1] = channel[2] = nullptr;
}
