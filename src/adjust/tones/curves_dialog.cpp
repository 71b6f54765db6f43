// The "Adjust curves..." dialog: the channel list, the ramps, the graph with the curve and its
// points, the point drag, the smoothing and point fields, OK, Cancel and Reset (see curves.h).
#include <algorithm>
#include <cstdlib>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/curves.h"
#include "adjust/tones/live_preview.h"
#include "color/channel_names.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"

namespace {

constexpr int32_t curves_default_button = 0x1001;
constexpr int32_t curves_point_shape = 20;
constexpr int32_t curves_arrow_shape = 1;
// The drop-down's channel list. This file owns it: it is built before the controls and freed on
// OK, on Cancel and when the window cannot be created.
tmenurecord* curves_channels = nullptr;

// A neutral start for the tables. It does not last: painting the graph rebuilds the shown set from
// its points, and curves_prepare rebuilds them all.
void curves_identity() {
  for (auto& table : curves_tables)
    for (int32_t i = 0; i < 256; ++i) table[i] = uint8_t(i);
}

// Clearing the pointer keeps a later call, or the next curves_build_channels, from freeing the
// same menu twice.
void curves_free() {
  free_menu(curves_channels);
  curves_channels = nullptr;
}

// Keeps the channel choice within 1..5 before it is used, less one, as an index into
// curves_points.
int32_t curves_set() { return std::clamp(curves_channel, 1, 5); }

void curves_build_channels(int32_t image, const timagerecord& r) {
  free_menu(curves_channels);
  new_menu();
  add_menu_item(tr("All channels"), 0);
  // Starts at 1 because "All channels" already takes the first place. Channel c therefore becomes
  // item c + 1, the numbering curves_channel uses: 1 for all, 2 for the first colour.
  for (int32_t c = 1; c < r.channels; ++c) {
    string255 name;
    channel_name(image, c, name);
    add_menu_item(tr(name.view()), 0);
  }
  curves_channels = get_current_menu();
}

// Draws 256 lines inside a 2-pixel border, one per value. Choices 1 and 5 give a grey ramp, 2, 3
// and 4 a red, green or blue one.
void curves_ramp(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool vertical) {
  for (int32_t i = 0; i <= 255; ++i) {
    const uint8_t v = uint8_t(i);
    const int32_t c = curves_channel;
    const uint8_t r = c == 1 || c == 5 || c == 2 ? v : 0, g = c == 1 || c == 5 || c == 3 ? v : 0,
                  b = c == 1 || c == 5 || c == 4 ? v : 0;
    const int32_t pixel = pack_color(r, g, b);
    // Value 0 lies at the bottom, matching the graph. With the area 24..283, value 0 is row 281
    // and value 255 is row 26, just inside the border.
    if (vertical) hline_clipped(x1 + 2, x2 - 2, y2 - 2 - i, pixel);
    else vline_clipped(x1 + 2 + i, y1 + 2, y2 - 2, pixel);
  }
}

// The paint callback receives only a rectangle, so the direction is fixed by having one small
// procedure for each ramp.
void curves_vertical_ramp(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  curves_ramp(x1, y1, x2, y2, true);
}

void curves_horizontal_ramp(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  curves_ramp(x1, y1, x2, y2, false);
}

void curves_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  for (int32_t d : {63, 127, 191}) {
    darken_rect(x1 + d, y1 + 1, x1 + d, y2 - 1, 16);
    darken_rect(x1 + 1, y1 + d, x2 - 1, y1 + d, 16);
  }
  // Drawn before the curve and the points so that they stay visible on top of it.
  call_hook(draw_histogram_hook, x1 + 2, y1 + 2, x2 - 2, y2 - 2, 160, curves_channel);
  const int32_t set = curves_set();
  // Must come before the drawing below: it refreshes the table and also clamps the points, which
  // keeps the markers' centres inside the graph.
  curves_build_table(set);
  // The graph's inside is 256 x 256 within its 2-pixel border: entry i at column i, value v at row
  // 255 - v.
  const int32_t ox = x1 + 2, oy = y1 + 2;
  const uint8_t* table = curves_tables[curves_table_of(set)];
  const int32_t black = pack_color(0, 0, 0);
  // One pixel per column, not joined, so a steep part of the curve shows as separate dots.
  for (int32_t i = 0; i < 256; ++i) put_pixel_clipped(ox + i, oy + 255 - table[i], black);
  for (const auto& p : curves_points[set - 1])
    fill_rect_clipped(ox + p[0] - 1, oy + 255 - p[1] - 1, ox + p[0] + 1, oy + 255 - p[1] + 1, black);
}

// Uses the same hit test as the press, so the cursor changes exactly where a drag can start.
void curves_cursor(int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t& shape) {
  shape = curves_point_at(curves_set(), x, y) >= 0 ? curves_point_shape : curves_arrow_shape;
}

void curves_objects(const timagerecord& r) {
  begin_objects();
  add_label(52, 8, tr("Channel:"), text_color, 8);
  add_dropdown(57, 4, 176, 21, curves_channels, &curves_channel);
  add_paint_area(3, 24, 17, 283, curves_vertical_ramp);
  add_paint_area(20, 286, 279, 300, curves_horizontal_ramp);
  add_paint_area(20, 24, 279, 283, curves_graph);
  // The mouse and cursor areas leave out the graph's 2-pixel border. They are 256 x 256, so a
  // position in them equals a table index without conversion.
  add_mouse_area(22, 26, 277, 281, curves_point_press);
  add_cursor_callback(22, 26, 277, 281, curves_cursor, 1);
  add_label(62, -17, tr("Smooth:"), text_color, 8);
  add_int_slider(72, 224, -15, &curves_smoothing, 0, 100);
  add_edit(234, -21, 279, -4, &curves_smoothing, ef_int32);
  add_button(-65, 24, -5, 41, tr("OK"), apply_adjust_curves, curves_default_button);
  add_button(-65, 44, -5, 61, tr("Cancel"), cancel_adjust_curves, 0);
  add_button(-65, 64, -5, 81, tr("Reset"), reset_adjust_curves, 0);
  for (int32_t k = 0; k < 3; ++k) {
    add_label(-55, 98 + 45 * k, tr("X:"), text_color, 8);
    add_label(-55, 118 + 45 * k, tr("Y:"), text_color, 8);
  }
  // One page of point fields per set, all in the same rectangle and tied to curves_channel by the
  // set number. CMYK needs the fifth page for its fourth ink.
  const int32_t pages = r.color_model == color_model_cmyk ? 5 : 4;
  const int32_t rows[3] = {94, 139, 184};
  for (int32_t set = 1; set <= pages; ++set) {
    begin_page(-50, 94, -5, 221, "", set, &curves_channel, of_greyed);
    for (int32_t p = 0; p < 3; ++p) {
      // The fields edit curves_points directly, so dragging and typing share the same values.
      add_edit(-50, rows[p], -5, rows[p] + 17, &curves_points[set - 1][p][0], ef_int32);
      add_edit(-50, rows[p] + 20, -5, rows[p] + 37, &curves_points[set - 1][p][1], ef_int32);
    }
    end_page();
  }
  end_objects(adjust_window);
}

}  // namespace

// The tolerance is a square, edges included. A point at (64, 64) is drawn at row 191, so a press
// at (66, 189) still takes it.
int32_t curves_point_at(int32_t set, int32_t x, int32_t y) {
  if (set < 1 || set > 5) return -1;
  const auto& p = curves_points[set - 1];
  // x and y are within the area, y downwards; the points' y grows upwards.
  for (int32_t k : {1, 2, 0})
    if (std::abs(p[k][0] - x) <= 2 && std::abs(255 - p[k][1] - y) <= 2) return k;
  return -1;
}

void curves_point_press(int32_t x, int32_t y) {
  const int32_t set = curves_set(), taken = curves_point_at(set, x, y);
  if (taken < 0) return;
  set_cursor(curves_point_shape);
  int32_t(&point)[2] = curves_points[set - 1][taken];
  int32_t last_x = mouse_x, last_y = mouse_y;
  // The drag is measured from where the button went down, not from the point's centre, so a point
  // taken slightly off centre does not jump.
  const int32_t start_x = point[0], start_y = point[1], from_x = mouse_x, from_y = mouse_y;
  // Stays here until the button is released. The window is tested too, because handling messages
  // inside the loop may close it.
  while (mouse_left && window_in_use(adjust_window)) {
    processmessages();
    while (key_pending()) read_key();
    // Without movement there is nothing to redraw.
    if (mouse_x == last_x && mouse_y == last_y) continue;
    last_x = mouse_x, last_y = mouse_y;
    point[0] = std::clamp(start_x + (mouse_x - from_x), 0, 255);
    // Subtracted because the mouse counts downwards and the curve's values upwards: from 128,
    // moving 20 pixels down gives 108.
    point[1] = std::clamp(start_y - (mouse_y - from_y), 0, 255);
    redraw_window(adjust_window);
  }
}

// Order matters here: the settings are loaded and the channel menu built before curves_objects
// binds controls to them, and the preview starts only once the window is shown.
void image_adjust_curves(int32_t image, bool edit_layer) {
  timagerecord* r = adjustable_image(image, edit_layer);
  if (!r || window_in_use(adjust_window)) return;
  const tlayerrecord* l = image_layer(image, r->current_layer);
  // The colour mode is tested for raster layers only, since other layers have no pixels of their
  // own to change here.
  if (l->kind == layer_kind_raster && !curves_accepts(*r)) {
    refuse_color_mode();
    return;
  }
  adjust_image = image;
  // Nonzero only when the dialog was opened for an adjustment layer; cancel_adjust_curves reads it
  // to decide whether to undo.
  adjust_newlayer = edit_layer && adjust_dialog_on_layer(image) ? adjust_layer_opening_flag : 0;
  curves_channel = 1;
  curves_load_settings(image, r->current_layer);
  curves_build_channels(image, *r);
  curves_identity();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(357, 345, x1, y1, x2, y2);
  adjust_window = create_window(x1, y1, x2, y2, tr("Adjust curves..."), wf_close | wf_modal);
  if (!adjust_window) {
    curves_free();
    return;
  }
  window_table[adjust_window].close_proc = cancel_adjust_curves;
  curves_objects(*r);
  show_window(adjust_window);
  const int32_t window = adjust_window;
  preview_begin(image, curves_row, curves_prepare, window);
  preview_watch(&curves_channel, 1);
  preview_watch(&curves_smoothing, 1);
  // Every coordinate is registered on its own: 5 sets of 3 points with x and y make 30 values,
  // besides the channel and the smoothing.
  for (auto& set : curves_points)
    for (auto& point : set)
      for (int32_t& v : point) preview_watch(&v, 1);
  preview_run(window);
}

void apply_adjust_curves() {
  // The window goes before the menu its drop-down uses, and the preview ends before the final
  // pass. That pass uses the same row and prepare procedures as the preview, so both calculate
  // alike.
  close_window(adjust_window);
  curves_free();
  preview_end(0);
  adjust_apply_rows(adjust_image, curves_row, curves_prepare, tr("curves"), tr("Adjusting curves"));
}

void cancel_adjust_curves() {
  close_window(adjust_window);
  curves_free();
  preview_end(-1);
  // With the flag set, the image is also taken back one undo step, after the preview has ended.
  if (adjust_newlayer) image_undo(adjust_image);
}

// Resets the points of all five sets, not just the selected one. The smoothing and the channel
// choice stay as they are.
void reset_adjust_curves() {
  curves_default_points();
  curves_identity();
  redraw_window(adjust_window);
}
