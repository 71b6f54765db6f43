// The Colors window's Color page: the wells with their slider tracks, the spectrum bar with its
// picking, and the web-safe snapping it shares with the custom colour picker.
#include <algorithm>

#include "app/config/pixel_convert.h"
#include "app/dialogs/library_previews.h"
#include "app/config/settings_app.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_internal.h"
#include "panels/colors/colors_window.h"
#include "panels/tools/panel_pictures.h"
#include "render/canvas/image_window_hooks.h"
#include "render/kernels/color_convert.h"

// Paints the colour wells, a track for each channel of the current model and the spectrum bar, and
// turns clicks on the bar into a new foreground. Painting and picking go through the same
// walk_spectrum, so a pick returns the colour computed for that point, before dithering. A pick or
// a web-safe snap sets the foreground first, then brings the sliders in line, then redraws the
// windows that show it. Two globals carry state between calls: web_unsafe, which picker_sync also
// writes, and spectrum_height, which the walk records and clickedspectrum reads.
int32_t web_unsafe = 0;
// 1 shows a grey ramp and 2 the active gradient; other values show the hue walk, unless the panel
// is in the gray model, which turns it into the ramp.
int32_t spectrum_type = 0;
// The row count of the last hue walk; the grey ramp and the gradient leave it as it was.
int32_t spectrum_height = 18;

namespace {

constexpr int32_t track_columns = 93;

// A bevel of the skin's amount: dark top and left lines, light bottom and right lines.
void sunken_lines(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A skin amount of zero or less would leave no visible bevel, so 60 stands in.
  const int32_t amount = bevel_amounts[0] > 0 ? bevel_amounts[0] : 60;
  darken_hline(x1, x2, y1, amount);
  // The line ends are staggered so that no corner pixel belongs to two lines; these lines blend
  // with what is below, and a shared corner would be changed twice.
  darken_vline(x1, y1 + 1, y2, amount);
  lighten_hline(x1 + 1, x2, y2, amount);
  lighten_vline(x2, y1 + 1, y2 - 1, amount);
}

void outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  hline_clipped(x1, x2, y1, pixel);
  hline_clipped(x1, x2, y2, pixel);
  vline_clipped(x1, y1, y2, pixel);
  vline_clipped(x2, y1, y2, pixel);
}

void fill_dithered(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t rgb[3]) {
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) {
      dither_x = x, dither_y = y;
      put_pixel_clipped(x, y, pack_color_dithered(rgb[0], rgb[1], rgb[2]));
    }
}

void well_color(const tactivecolor& c, uint8_t rgb[3]) {
  // The gray model keeps its own component, so the well shows that instead of the stored RGB.
  if (color_panel_model == color_model_gray) {
    rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(std::clamp(color_int(c.gray, 0), 0, 255));
  } else {
    std::copy(c.rgb.bytes, c.rgb.bytes + 3, rgb);
  }
}

// An unknown model gives 0, and draw_color_page then draws no tracks.
int32_t track_count(int32_t model) {
  switch (model) {
    case color_model_gray: return 1;
    case color_model_cmyk: return 4;
    case color_model_rgb:
    case color_model_hdr:
    case color_model_lab:
    case color_model_hsv: return 3;
    default: return 0;
  }
}

// Sets the foreground from a spectrum point and stops the walk.
void pick(uint8_t r, uint8_t g, uint8_t b) { set_active_color_rgb(1, r, g, b); }

// The spectrum walk shared by painting and picking: every point's colour goes to the visitor, which
// returns false to stop. Columns and rows are relative to the bar.
template <class F>
void walk_spectrum(int32_t width, int32_t height, F&& visit) {
  if (color_panel_model == color_model_gray || spectrum_type == 1) {
    for (int32_t c = 0; c < width; ++c) {
      // Divides by the width, not by width - 1, so the ramp stops just short of white: column 189
      // of 190 gives 254.
      const uint8_t v = static_cast<uint8_t>(round_int(c * 255.0 / width));
      for (int32_t r = 0; r < height; ++r)
        if (!visit(c, r, v, v, v)) return;
    }
    return;
  }
  spectrum_height = height;
  // A bar of 18 rows has its pure hue in row 9, with 8 steps down to black in row 17 and 9 steps
  // up to white in row 0.
  const int32_t half = height / 2, bottom = height - 1, middle = half;
  int32_t hue[3] = {255, 0, 0}, phase = 1;
  for (int32_t c = 0; c < width; ++c) {
    // Down from the middle row to black at the bottom.
    double ch[3] = {double(hue[0]), double(hue[1]), double(hue[2])};
    for (int32_t r = middle; r <= bottom; ++r) {
      // The visit precedes the step, so the middle row shows the pure hue. Both loops start there,
      // so that row is visited twice with the same colour.
      if (!visit(c, r, uint8_t(round_int(ch[0])), uint8_t(round_int(ch[1])), uint8_t(round_int(ch[2])))) return;
      // Guards the division for a bar so low that the middle is also the bottom row; the upward
      // loop has the same guard.
      if (bottom > middle)
        for (int i = 0; i < 3; ++i) ch[i] = std::max(0.0, ch[i] - double(hue[i]) / (bottom - middle));
    }
    // Up from the middle row to white at the top.
    for (int i = 0; i < 3; ++i) ch[i] = hue[i];
    for (int32_t r = middle; r >= 0; --r) {
      if (!visit(c, r, uint8_t(round_int(ch[0])), uint8_t(round_int(ch[1])), uint8_t(round_int(ch[2])))) return;
      if (middle > 0)
        for (int i = 0; i < 3; ++i) ch[i] = std::min(255.0, ch[i] + (255.0 - hue[i]) / middle);
    }
    // The hue's next step: each phase moves one channel by 8 for 32 columns.
    static const int32_t phase_channel[7] = {1, 0, 2, 1, 0, 2, -1};
    // Green rises, red falls, blue rises, green falls, red rises, blue falls: from red through
    // yellow, green, cyan, blue and magenta back to red. That takes 6 x 32 = 192 columns, so a bar
    // of 190 ends just before red, at (255, 0, 23).
    static const int32_t phase_step[7] = {8, -8, 8, -8, 8, -8, 0};
    if (phase <= 6) {
      int32_t& v = hue[phase_channel[phase - 1]];
      v += phase_step[phase - 1];
      // The 32nd step overshoots, to 256 when rising or -1 when falling; the clamp sets the exact
      // end value and the next phase begins. After phase 6 the hue stays as it is.
      if (v > 255 || v < 0) {
        v = std::clamp(v, 0, 255);
        ++phase;
      }
    }
  }
}

void redraw_after_pick() {
  // The sliders come first so that the redraws below show the new values; the flush makes them
  // visible while the button is still held.
  sliders_follow_foreground();
  redraw_colors_window();
  redraw_colour_users();
  flush_redraws();
}

}  // namespace

int32_t track_column_value(int32_t model, int32_t column) {
  // The HDR scale runs to 511 and is cut at 255: column 46 gives 253, and from column 47 on the
  // track stays at 255. In the other models column 92, the last, gives 252.
  const double step = (model == color_model_hdr ? 511.0 : 255.0) / track_columns;
  return std::min(255, round_int(column * step));
}

void track_column_color(int32_t model, int32_t track, int32_t column, const tactivecolor& c, uint8_t rgb[3]) {
  const int32_t v = track_column_value(model, column);
  switch (model) {
    case color_model_rgb:
    case color_model_hdr:
      std::copy(c.rgb.bytes, c.rgb.bytes + 3, rgb);
      // Tracks count from 1; the other channels stay at the foreground's values, so a track shows
      // what moving that one slider would do.
      rgb[track - 1] = static_cast<uint8_t>(v);
      return;
    case color_model_gray: rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(v); return;
    case color_model_lab: {
      uint8_t lab[3] = {c.lab.bytes[0], c.lab.bytes[1], c.lab.bytes[2]};
      // Lightness is used directly, while the other two channels are signed and shifted by 128:
      // column 0 gives -128, stored as byte 128, and column 92 gives 124.
      lab[track - 1] = static_cast<uint8_t>(track == 1 ? v : v - 128);
      lab8_to_rgb8_shown(lab, rgb);
      return;
    }
    case color_model_cmyk: {
      int32_t ink[4] = {c.cmyk.bytes[0], c.cmyk.bytes[1], c.cmyk.bytes[2], c.cmyk.bytes[3]};
      ink[track - 1] = v;
      int32_t r, g, b;
      cmyk_to_rgb_ints(ink[0], ink[1], ink[2], ink[3], r, g, b);
      rgb[0] = uint8_t(r), rgb[1] = uint8_t(g), rgb[2] = uint8_t(b);
      return;
    }
    case color_model_hsv: {
      int32_t hsv[3] = {color_int(c.hsv, 0), color_int(c.hsv, 1), color_int(c.hsv, 2)};
      // The hue track is shown at full saturation and value; with the foreground's own, a grey or
      // black colour would make it one flat tone.
      if (track == 1) hsv[1] = hsv[2] = 255;
      hsv[track - 1] = v;
      int32_t r, g, b;
      hsv_to_rgb(hsv[0], hsv[1], hsv[2], r, g, b);
      rgb[0] = uint8_t(std::clamp(r, 0, 255)), rgb[1] = uint8_t(std::clamp(g, 0, 255)), rgb[2] = uint8_t(std::clamp(b, 0, 255));
      return;
    }
    default: rgb[0] = rgb[1] = rgb[2] = 0;
  }
}

// Writes 3 x 93 = 279 bytes, which the caller's buffer must hold.
void track_colors(int32_t model, int32_t track, const tactivecolor& color, uint8_t* rgb) {
  for (int32_t i = 0; i < track_columns; ++i) track_column_color(model, track, i, color, rgb + 3 * i);
}

void draw_color_page(int32_t X, int32_t Y, int32_t, int32_t) {
  sync_hdr_sliders();
  sunken_lines(X + 11, Y + 9, X + 37, Y + 32);
  sunken_lines(X + 4, Y + 2, X + 30, Y + 25);
  const int32_t black = pack_color(0, 0, 0);
  outline(X + 12, Y + 10, X + 36, Y + 31, black);
  outline(X + 5, Y + 3, X + 29, Y + 24, black);
  uint8_t fore[3], back[3];
  well_color(foreground_color, fore);
  well_color(background_color, back);
  const uint8_t* f = foreground_color.rgb.bytes;
  // The flag is raised in the RGB model alone; in the others it is cleared whatever the colour. A
  // foreground of (51, 0, 128) sets it, as 128 is not a multiple of 51.
  web_unsafe = color_panel_model == color_model_rgb && (f[0] % 51 || f[1] % 51 || f[2] % 51) ? 1 : 0;
  // The wells overlap, so the background is filled first and the foreground covers it.
  fill_dithered(X + 13, Y + 11, X + 35, Y + 30, back);
  fill_dithered(X + 6, Y + 4, X + 28, Y + 23, fore);
  draw_panel_picture(X + 32, Y + 2, panel_picture("swap"));
  draw_panel_picture(X + 4, Y + 27, panel_picture("default_colors"));
  const int32_t model = color_panel_model, tracks = track_count(model);
  uint8_t rgb[track_columns * 3];
  for (int32_t t = 1; t <= tracks; ++t) {
    track_colors(model, t, foreground_color, rgb);
    // Tracks are 4 pixels high and 20 apart, so the second one covers Y + 26 to Y + 29.
    const int32_t top = Y + 6 + 20 * (t - 1);
    for (int32_t i = 0; i < track_columns; ++i) {
      for (int32_t y = top; y <= top + 3; ++y) {
        dither_x = X + 50 + i, dither_y = y;
        put_pixel_clipped(X + 50 + i, y, pack_color_dithered(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
      }
    }
  }
}

void draw_spectrum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  sunken_lines(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  if (spectrum_type == 2) {
    draw_gradient_preview(active_gradient, x1, y1, x2, y2);
    return;
  }
  // The corners are inclusive, hence the + 1. The visitor returns true throughout so that the walk
  // reaches the whole bar.
  walk_spectrum(x2 - x1 + 1, y2 - y1 + 1, [&](int32_t c, int32_t r, uint8_t red, uint8_t green, uint8_t blue) {
    dither_x = x1 + c, dither_y = y1 + r;
    put_pixel_clipped(x1 + c, y1 + r, pack_color_dithered(red, green, blue));
    return true;
  });
}

void spectrum_pick(int32_t pick_x, int32_t pick_y, int32_t width, int32_t height) {
  // The height must be the painted one, since the shading steps depend on it. A point outside the
  // bar matches nothing and leaves the foreground unchanged.
  walk_spectrum(width, height, [&](int32_t c, int32_t r, uint8_t red, uint8_t green, uint8_t blue) {
    if (c != pick_x || r != pick_y) return true;
    pick(red, green, blue);
    return false;
  });
}

void clickedspectrum(int32_t x, int32_t y) {
  int32_t start_x = 0, start_y = 0;
  get_mouse_xy(start_x, start_y);
  while (mouse_button(1) && !quit_requested) {
    int32_t mx = 0, my = 0;
    get_mouse_xy(mx, my);
    // x and y are the press point inside the bar, moved along with the pointer and held to columns
    // 0 to 189 of the 190 walked below.
    const int32_t px = std::clamp(x + mx - start_x, 0, 189);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    const int32_t py = std::clamp(y + my - start_y, 0, std::max(0, spectrum_height - 1));
    spectrum_pick(px, py, 190, spectrum_height);
    redraw_after_pick();
    processmessages_for_pointer();
  }
}

int32_t snap_web_channel(int32_t v) {
  // Each band between two web-safe values has its own threshold; the first is 22, not 26.
  static const int32_t thresholds[5] = {22, 76, 127, 178, 229};
  // Multiples of 51 come back unchanged. Between them a value at the threshold goes up: 21 gives 0
  // and 22 gives 51; 75 gives 51 and 76 gives 102. Values below 0 or above 255 end at the nearer
  // limit.
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t low = 51 * i, high = 51 * (i + 1);
    if (v == low) return low;
    if (v > low && v < high) return v < thresholds[i] ? low : high;
  }
  return v <= 0 ? 0 : 255;
}

void snap_web_safe(int32_t, int32_t) {
  if (window_in_use(colorpicker_window)) {
    // Changing RGB is enough here, as the picker derives its other models when it repaints.
    picker_red = snap_web_channel(picker_red);
    picker_green = snap_web_channel(picker_green);
    picker_blue = snap_web_channel(picker_blue);
    redraw_window(colorpicker_window);
  }
  if (window_in_use(colors_window)) {
    // Points at the live slider values, so the snapping below changes them in place.
    int32_t* s = color_components.slots;
    // The sliders hold red, green and blue only in the RGB model; in the others the foreground's
    // own red, green and blue are snapped, so the colour stays what the user sees.
    if (color_panel_model != color_model_rgb)
      for (int i = 0; i < 3; ++i) s[i] = foreground_color.rgb.bytes[i];
    for (int i = 0; i < 3; ++i) s[i] = snap_web_channel(s[i]);
    set_active_color_rgb(1, uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]));
    // In the other models the slots hold RGB just for the snapping; this call refills them from
    // the new foreground and so must follow the line that sets it.
    sliders_follow_foreground();
    redraw_colors_window();
    redraw_colour_users();
  }
  // Waits for the button to come up, so that one press snaps once.
  wait_left_release();
}
