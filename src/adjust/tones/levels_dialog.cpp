// The "Adjust levels" dialog: its window, the histogram with the point markers, the marker strips'
// drags, OK and Cancel (see levels.h).
#include <algorithm>
#include <cmath>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/adjust_pictures.h"
#include "adjust/tones/levels.h"
#include "adjust/tones/live_preview.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"

// Runs the levels dialog from opening to OK or Cancel. image_adjust_levels sets the shared
// levels_* values and adjust_channel, builds the histogram and window, then hands row mapping to
// the live preview, which watches those same variables. Edit fields and marker drags write the
// variables directly, so nothing is passed between controls; drawslider brings them back into
// range and order whenever it paints. Both ways out close the window, free the histogram and end
// the preview, which must restore the original pixels before OK maps them for good.
thistogram* levels_histogram = nullptr;

namespace {

constexpr int32_t levels_default_button = 0x1001;

// Both the preview and OK choose through here, so what is previewed and what is applied run the
// same row code.
tadjustrowproc levels_row_for(const timagerecord& r) { return r.bytes_per_channel == 1 ? levels_row8 : levels_row_deep; }

// The range's two points kept in order, one apart, as the painting shows them.
void levels_dialog_order(int32_t& black, int32_t& white) {
  // Equal or crossed points give way on the black side: 100 and 100 become 99 and 100. When white
  // is 0, black would land on -1, so the next line lifts both and the pair ends as 0 and 1.
  if (black >= white) black = white - 1;
  if (black < 0) ++black, ++white;
}

// Turns the grey value into a position on the input strip: grey 2 lies on the black point, 1
// halfway and 0 on the white point. levels_grey_at is the inverse, so the two formulas must change
// together.
int32_t levels_grey_marker() {
  return round_int(float(levels_white_in - levels_black_in) / 2.0f * (2.0f - levels_grey) + float(levels_black_in));
}

// A marker pointing up with its tip at (x, row), filled with the colour.
void levels_marker(int32_t x, int32_t row, int32_t fill) {
  const int32_t black = pack_color(0, 0, 0);
  put_pixel_clipped(x, row, black);
  for (int32_t d = 1; d <= 3; ++d) {
    put_pixel_clipped(x - d, row + d, black);
    put_pixel_clipped(x + d, row + d, black);
  }
  put_pixel_clipped(x - 3, row + 4, black);
  put_pixel_clipped(x + 3, row + 4, black);
  hline_clipped(x - 2, x + 2, row + 5, black);
  put_pixel_clipped(x, row + 1, fill);
  hline_clipped(x - 1, x + 1, row + 2, fill);
  hline_clipped(x - 2, x + 2, row + 3, fill);
  hline_clipped(x - 2, x + 2, row + 4, fill);
}

// A gradient bar from one value to another in the colour of the channel.
void levels_bar(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t from, int32_t to) {
  if (adjust_channel < 1 || adjust_channel > 4) return;
  // At least 1, so a bar one column wide does not divide by zero below.
  const int32_t span = std::max(x2 - x1, 1);
  for (int32_t x = x1; x <= x2; ++x) {
    // Integer interpolation along the bar: with a span of 255, from 0 to 255 gives each column its
    // own offset as value.
    const uint8_t v = uint8_t(std::clamp(from + (to - from) * (x - x1) / span, 0, 255));
    // Channel 1 puts the value in all three colours and so draws a grey ramp; 2, 3 and 4 keep just
    // red, green or blue.
    const uint8_t r = adjust_channel == 1 || adjust_channel == 2 ? v : 0;
    const uint8_t g = adjust_channel == 1 || adjust_channel == 3 ? v : 0;
    const uint8_t b = adjust_channel == 1 || adjust_channel == 4 ? v : 0;
    vline_clipped(x, y1, y2, pack_color(r, g, b));
  }
}

void levels_button_picture(int32_t x1, int32_t y1, int32_t, int32_t, int32_t picture) {
  draw_adjust_picture(picture, x1 + 3, y1 + 3);
}
void levels_black_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  levels_button_picture(x1, y1, x2, y2, adjust_picture_black_point);
}
void levels_grey_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  levels_button_picture(x1, y1, x2, y2, adjust_picture_grey_point);
}
void levels_white_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  levels_button_picture(x1, y1, x2, y2, adjust_picture_white_point);
}

// Runs before a new histogram is made, when the window cannot be created, and on both OK and
// Cancel.
void levels_free() {
  mem_free(levels_histogram);
}

// The marker strip's drag: the point follows the pointer's horizontal movement from where the
// press put it, the dialog redrawn after each step; keys meanwhile are dropped.
template <class tstep>
void levels_drag(int32_t strip_x1, tstep step) {
  redraw_window(adjust_window);
  // The window is checked on every turn because the messages handled inside the loop may close it.
  while (mouse_left && window_in_use(adjust_window)) {
    processmessages();
    while (key_pending()) read_key();
    // The pointer may leave the strip during a drag; the clamp holds the value at the nearer end,
    // 0 or 255.
    step(std::clamp(mouse_x - strip_x1, 0, 255));
    redraw_window(adjust_window);
  }
}

void levels_objects() {
  begin_objects();
  add_label(55, 14, tr("Channel:"), text_color, 8);
  add_dropdown(60, 10, 220, 27, rgb_channels_menu, &adjust_channel);
  add_button(224, 10, 284, 27, tr("OK"), apply_adjust_levels, levels_default_button);
  add_button(224, 30, 284, 47, tr("Cancel"), cancel_adjust_levels, 0);
  add_paint_area(15, 50, 274, 150, drawslider);
  // Both strips run from 17 to 272, 256 columns, so one pixel stands for one value and a press
  // offset can be used as a level directly.
  add_mouse_area(17, 150, 272, 158, levels_input_press);
  add_mouse_area(17, 240, 272, 248, levels_output_press);
  const int32_t buttons[3][2] = {{77, 94}, {99, 116}, {121, 138}};
  const char* const tips[3] = {"Black point", "Grey point", "White point"};
  const tpaintareaproc pictures[3] = {levels_black_button, levels_grey_button, levels_white_button};
  for (int32_t i = 0; i < 3; ++i) {
    // Each button is built from three objects on one rectangle: a plain button, the paint area
    // that draws its picture, and the tip.
    add_plain_button(buttons[i][0], 165, buttons[i][1], 182, "", 0);
    add_paint_area(buttons[i][0], 165, buttons[i][1], 182, pictures[i]);
    add_tip(buttons[i][0], 165, buttons[i][1], 182, tr(tips[i]));
  }
  // The fields edit the levels variables in place, so a typed value may be out of range or crossed
  // until drawslider next runs.
  add_edit(148, 165, 188, 182, &levels_black_in, ef_int32);
  add_float_spin(191, 165, 231, 182, &levels_grey, 0.0f, 2.0f, 2, 0);
  add_edit(234, 165, 274, 182, &levels_white_in, ef_int32);
  add_edit(191, 205, 231, 222, &levels_black_out, ef_int32);
  add_edit(234, 205, 274, 222, &levels_white_out, ef_int32);
  end_objects(adjust_window);
}

}  // namespace

// Returns 1 for black, 2 for grey and 3 for white, whichever marker is nearest to x. The
// comparisons are strict, so a tie goes to grey: at grey 2 the grey marker covers the black one
// and a press there takes grey.
int32_t levels_input_marker(int32_t x, int32_t black_in, int32_t white_in, float grey) {
  const int32_t marker = round_int(float(white_in - black_in) / 2.0f * (2.0f - grey) + float(black_in));
  const int32_t db = std::abs(x - black_in), dw = std::abs(x - white_in), dg = std::abs(x - marker);
  if (db < dw && db < dg) return 1;
  if (dw < db && dw < dg) return 3;
  return 2;
}

// Inverse of the grey marker's position. With black 0 and white 200, half is 100, so x = 50 gives
// 2 - 0.5 = 1.5; positions outside the two points clamp to 2 or 0. Equal points have no middle to
// measure from and give the neutral 1.
float levels_grey_at(int32_t x, int32_t black_in, int32_t white_in) {
  const float half = float(white_in - black_in) / 2.0f;
  if (half == 0.0f) return 1.0f;
  return std::clamp(2.0f - float(x - black_in) / half, 0.0f, 2.0f);
}

// Besides painting, this normalises the shared values, so it has to do so before any marker or bar
// is placed. Markers sit at x1 + 2 + value, which lines them up with the mouse strips that start
// two pixels inside this area.
void drawslider(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  levels_black_in = std::clamp(levels_black_in, 0, 255), levels_white_in = std::clamp(levels_white_in, 0, 255);
  levels_black_out = std::clamp(levels_black_out, 0, 255), levels_white_out = std::clamp(levels_white_out, 0, 255);
  // A value that is not equal to itself is NaN; clamp would let it through, so it is replaced by 1
  // first.
  levels_grey = std::clamp(levels_grey == levels_grey ? levels_grey : 1.0f, 0.0f, 2.0f);
  levels_dialog_order(levels_black_in, levels_white_in);
  levels_dialog_order(levels_black_out, levels_white_out);
  const int32_t black = pack_color(0, 0, 0), grey = pack_color(128, 128, 128), white = pack_color(255, 255, 255);
  const tpixelrect area = object_area(adjust_window);
  // Small squares of the matching tone in the lower right of the three point buttons, placed from
  // the window's object area and not from this paint area; the 77, 99 and 121 must follow the
  // button positions in levels_objects.
  fill_rect_clipped(area.x1 + 77 + 12, area.y1 + 165 + 12, area.x1 + 77 + 14, area.y1 + 165 + 14, black);
  fill_rect_clipped(area.x1 + 99 + 12, area.y1 + 165 + 12, area.x1 + 99 + 14, area.y1 + 165 + 14, grey);
  fill_rect_clipped(area.x1 + 121 + 12, area.y1 + 165 + 12, area.x1 + 121 + 14, area.y1 + 165 + 14, white);
  hline_clipped(x1 + 1, x2 - 1, y2, black);
  // Without a histogram, as after a failed allocation, the dialog still works and just lacks the
  // bars.
  if (levels_histogram) {
    const int32_t* heights = levels_histogram->normalised[histogram_array(adjust_channel)];
    for (int32_t i = 0; i <= 255; ++i) vline_clipped(x1 + i, y2 - heights[i], y2, black);
  }
  levels_marker(x1 + 2 + levels_black_in, y2 + 3, black);
  levels_marker(x1 + 2 + levels_grey_marker(), y2 + 3, grey);
  levels_marker(x1 + 2 + levels_white_in, y2 + 3, white);
  levels_marker(x1 + 2 + levels_black_out, y2 + 93, black);
  levels_marker(x1 + 2 + levels_white_out, y2 + 93, white);
  draw_text_clipped(x1 + 2, y2 + 16, tr("Input"), text_color);
  draw_text_clipped(x1 + 2, y2 + 57, tr("Output"), text_color);
  draw_sunken_field(x1, y2 + 35, x2, y2 + 50);
  draw_sunken_field(x1, y2 + 75, x2, y2 + 90);
  levels_bar(x1 + 2, x2 - 2, y2 + 37, y2 + 48, levels_black_in, levels_white_in);
  levels_bar(x1 + 2, x2 - 2, y2 + 77, y2 + 88, levels_black_out, levels_white_out);
}

// The marker is chosen once, at the press, and the drag keeps it even when the pointer passes
// another one. Black may be dragged up to white and white down to black; painting then sets them
// one apart by lowering black. White pulled onto black at 100 therefore leaves 99 and 100, and
// pulling further left pushes black down ahead of it.
void levels_input_press(int32_t x, int32_t) {
  const int32_t strip_x1 = mouse_area_rect[0];
  const int32_t taken = levels_input_marker(x, levels_black_in, levels_white_in, levels_grey);
  const auto place = [taken](int32_t v) {
    if (taken == 1) levels_black_in = std::clamp(v, 0, levels_white_in);
    else if (taken == 3) levels_white_in = std::clamp(v, levels_black_in, 255);
    else levels_grey = levels_grey_at(v, levels_black_in, levels_white_in);
  };
  place(std::clamp(x, 0, 255));
  levels_drag(strip_x1, place);
}

void levels_output_press(int32_t x, int32_t) {
  const int32_t strip_x1 = mouse_area_rect[0];
  // At equal distance the white point is taken. The clamps below keep the output range from being
  // inverted.
  const bool black = std::abs(x - levels_black_out) < std::abs(x - levels_white_out);
  const auto place = [black](int32_t v) {
    if (black) levels_black_out = std::clamp(v, 0, levels_white_out);
    else levels_white_out = std::clamp(v, levels_black_out, 255);
  };
  place(std::clamp(x, 0, 255));
  levels_drag(strip_x1, place);
}

void image_adjust_levels(int32_t image, bool edit_layer) {
  timagerecord* r = adjustable_image(image, edit_layer);
  if (!r || window_in_use(adjust_window)) return;
  adjust_image = image;
  // Remembered for Cancel, which runs an undo on the image when this is nonzero.
  adjust_newlayer = edit_layer && adjust_dialog_on_layer(image) ? adjust_layer_opening_flag : 0;
  adjust_channel = 1;
  // Neutral values come first because levels_load_settings leaves them alone unless the current
  // layer carries stored levels.
  levels_black_in = 0, levels_white_in = 255, levels_grey = 1.0f, levels_black_out = 0, levels_white_out = 255;
  levels_load_settings(image, r->current_layer);
  levels_free();
  mem_alloc(levels_histogram, int64_t(sizeof(thistogram)));
  if (levels_histogram) {
    histogram_create(image, *levels_histogram);
    histogram_normalise(*levels_histogram);
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(300, 280, x1, y1, x2, y2);
  adjust_window = create_window(x1, y1, x2, y2, tr("Adjust levels"), wf_close | wf_modal);
  if (!adjust_window) {
    levels_free();
    return;
  }
  window_table[adjust_window].close_proc = cancel_adjust_levels;
  levels_objects();
  show_window(adjust_window);
  const bool bytes = r->bytes_per_channel == 1;
  const int32_t window = adjust_window;
  // preview_begin clears the watch list, so the watches have to be added after it. The 8-bit rows
  // read a prepared table, hence the prepare procedure; the deep rows work from the levels
  // variables themselves.
  preview_begin(image, levels_row_for(*r), bytes ? levels_prepare : nullptr, window);
  preview_watch(&adjust_channel, 1);
  preview_watch(&levels_black_in, 1);
  preview_watch(&levels_white_in, 1);
  // Kind 4 makes the watch read the address as a float; the integers use kind 1.
  preview_watch(&levels_grey, 4);
  preview_watch(&levels_black_out, 1);
  preview_watch(&levels_white_out, 1);
  preview_run(window);
}

void apply_adjust_levels() {
  close_window(adjust_window);
  levels_free();
  // Puts the original pixels back before the mapping below; otherwise the previewed rows would be
  // mapped a second time.
  preview_end(0);
  const timagerecord* r = image_record(adjust_image);
  if (!r) return;
  const bool bytes = r->bytes_per_channel == 1;
  adjust_apply_rows(adjust_image, levels_row_for(*r), bytes ? levels_prepare : nullptr, tr("adjust levels"),
                    tr("Adjusting levels"));
}

void cancel_adjust_levels() {
  close_window(adjust_window);
  levels_free();
  // A nonzero argument also has the restored image rendered again, which OK does not ask for.
  preview_end(-1);
  if (adjust_newlayer) image_undo(adjust_image);
}
