// The custom colour picker's colour field and slider: keeping HSV, RGB, CMYK and the web text in
// step, building the field and slider pictures, painting them with their markers, the drags over
// them, the comparison box and the system palette page.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/config/active_colors.h"
#include "app/dialogs/palette_tray.h"
#include "gui/draw/panel.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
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
#include "render/kernels/color_convert.h"

namespace {

// Holds one colour in four forms (HSV, RGB, inks, web text) and paints the picker's controls from
// them. The drags write just the channels under the pointer and ask for a redraw;
// draw_picker_field then calls picker_sync, which finds the changed group by comparing with
// picker_previous, derives the other groups and stores a new snapshot. After that the marker, the
// picture keys and the pictures can rely on matching values. The field and slider pictures are
// kept between paints and rebuilt when the mode or a channel they depend on changes. Code that
// changes a working value must let a sync run before it reads another group.
constexpr int32_t field_size = 256, slider_width = 20;

// The values as the picker last saw them, to tell which group the user changed.
struct tpickerstate {
  int32_t hsv[3], rgb[3], inks[4];
  string255 web;
};
tpickerstate picker_previous;

// The pictures and the mode and channels they were built for (-1: not built).
timagebuffer* field_picture = nullptr;
timagebuffer* slider_picture = nullptr;
int32_t field_key[2] = {-1, -1};       // mode, channel on the slider
int32_t slider_key[3] = {-1, -1, -1};  // mode and the two channels it depends on

// Pointers to the working values, in the same order as the arrays of tpickerstate, so that one
// index addresses a value and its remembered copy.
int32_t* const hsv_values[3] = {&picker_hue, &picker_saturation, &picker_value};
int32_t* const rgb_values[3] = {&picker_red, &picker_green, &picker_blue};
int32_t* const ink_values[4] = {&picker_cyan, &picker_magenta, &picker_yellow, &picker_black};

int32_t clamp_byte(int32_t v) { return std::clamp(v, 0, 255); }

void hsv_from_rgb() {
  rgb_to_hsv(picker_red, picker_green, picker_blue, picker_hue, picker_saturation, picker_value);
}

// Turns the 0..255 ink bytes into percent by dividing by 2.55: 255 becomes 100, and 128 (50.2)
// becomes 50.
void inks_from_rgb() {
  uint8_t c, m, y, k;
  rgb_to_cmyk(uint8_t(clamp_byte(picker_red)), uint8_t(clamp_byte(picker_green)), uint8_t(clamp_byte(picker_blue)), c, m,
              y, k);
  const uint8_t bytes[4] = {c, m, y, k};
  for (int i = 0; i < 4; ++i) *ink_values[i] = round_int(bytes[i] / 2.55);
}

// The clamps act on the arguments alone; the HSV working values keep what was entered.
void rgb_from_hsv() {
  hsv_to_rgb(clamp_byte(picker_hue), clamp_byte(picker_saturation), clamp_byte(picker_value), picker_red, picker_green,
             picker_blue);
}

void rgb_from_inks() {
  int32_t bytes[4];
  // The percentage is limited before scaling, so an entry of 150 counts as 100 and gives 255; 20
  // percent gives 51.
  for (int i = 0; i < 4; ++i) bytes[i] = std::clamp(round_int(2.55 * std::clamp(*ink_values[i], 0, 100)), 0, 255);
  cmyk_to_rgb_ints(bytes[0], bytes[1], bytes[2], bytes[3], picker_red, picker_green, picker_blue);
}

bool differs(int32_t* const* values, const int32_t* copy, int n) {
  for (int i = 0; i < n; ++i)
    if (*values[i] != copy[i]) return true;
  return false;
}

}  // namespace

// Afterwards picker_sync sees no change. Code that sets several groups together needs this, or the
// next sync takes the first differing group as the user's edit and overwrites the rest.
void picker_remember_values() {
  for (int i = 0; i < 3; ++i) picker_previous.hsv[i] = *hsv_values[i], picker_previous.rgb[i] = *rgb_values[i];
  for (int i = 0; i < 4; ++i) picker_previous.inks[i] = *ink_values[i];
  picker_previous.web = picker_web_text;
}

namespace {

// The channel the slider holds, 0..255.
int32_t slider_channel() {
  // The result places the slider's arrows and is also the channel in field_key, because the
  // field's colours depend on the mode and this one channel.
  switch (picker_field_mode) {
    case 1: return picker_hue;
    case 2: return picker_saturation;
    case 3: return picker_value;
    case 4: return picker_red;
    case 5: return picker_green;
    case 6: return picker_blue;
    default: return 0;
  }
}

// The field's marker: (saturation, 255 - value) and so on by mode.
void marker_point(int32_t& mx, int32_t& my) {
  // Rows count downwards, so the vertical channel is flipped: in mode 1, saturation 200 and value
  // 255 give (200, 0), the top edge. The channel pairs must match field_pixel and
  // picker_field_drag, or the marker leaves the colour it stands for.
  switch (picker_field_mode) {
    case 1: mx = picker_saturation, my = 255 - picker_value; break;
    case 2: mx = picker_hue, my = 255 - picker_value; break;
    case 3: mx = picker_hue, my = 255 - picker_saturation; break;
    case 4: mx = picker_blue, my = 255 - picker_green; break;
    case 5: mx = picker_blue, my = 255 - picker_red; break;
    default: mx = picker_red, my = 255 - picker_green; break;
  }
}

void hsv_rgb(int32_t h, int32_t s, int32_t v, uint8_t* out) {
  int32_t r, g, b;
  hsv_to_rgb(h, s, v, r, g, b);
  out[0] = uint8_t(clamp_byte(r)), out[1] = uint8_t(clamp_byte(g)), out[2] = uint8_t(clamp_byte(b));
}

// Field pixel (x, y) by mode, w = 255 - y.
void field_pixel(int32_t x, int32_t w, uint8_t* out) {
  // Here x and w run over 0..255 by construction, so in the RGB modes just the fixed channel needs
  // a clamp.
  switch (picker_field_mode) {
    case 1: hsv_rgb(picker_hue, x, w, out); break;
    case 2: hsv_rgb(x, picker_saturation, w, out); break;
    case 3: hsv_rgb(x, w, picker_value, out); break;
    case 4: out[0] = uint8_t(clamp_byte(picker_red)), out[1] = uint8_t(w), out[2] = uint8_t(x); break;
    case 5: out[0] = uint8_t(w), out[1] = uint8_t(clamp_byte(picker_green)), out[2] = uint8_t(x); break;
    default: out[0] = uint8_t(x), out[1] = uint8_t(w), out[2] = uint8_t(clamp_byte(picker_blue)); break;
  }
}

// Slider row r, w = 255 - r.
void slider_pixel(int32_t w, uint8_t* out) {
  switch (picker_field_mode) {
    // The hue strip uses full saturation and value whatever the current colour is, which is why
    // slider_dependencies gives 0, 0 for this mode.
    case 1: hsv_rgb(w, 255, 255, out); break;
    case 2: hsv_rgb(picker_hue, w, picker_value, out); break;
    case 3: hsv_rgb(picker_hue, picker_saturation, w, out); break;
    case 4: out[0] = uint8_t(w), out[1] = uint8_t(clamp_byte(picker_green)), out[2] = uint8_t(clamp_byte(picker_blue)); break;
    case 5: out[0] = uint8_t(clamp_byte(picker_red)), out[1] = uint8_t(w), out[2] = uint8_t(clamp_byte(picker_blue)); break;
    default: out[0] = uint8_t(clamp_byte(picker_red)), out[1] = uint8_t(clamp_byte(picker_green)), out[2] = uint8_t(w); break;
  }
}

// The two channels besides the mode that the slider's rows depend on.
void slider_dependencies(int32_t& a, int32_t& b) {
  // Must name the channels slider_pixel reads besides the running one; if one is left out, the
  // slider keeps showing old colours after that channel changes.
  switch (picker_field_mode) {
    case 2: a = picker_hue, b = picker_value; break;
    case 3: a = picker_hue, b = picker_saturation; break;
    case 4: a = picker_green, b = picker_blue; break;
    case 5: a = picker_red, b = picker_blue; break;
    case 6: a = picker_red, b = picker_green; break;
    default: a = b = 0; break;
  }
}

void ensure_picture(timagebuffer*& picture, int32_t width, int32_t height) {
  // Counts on free_image_buffer clearing the pointer it gets by reference, so that the next line
  // makes a buffer of the new size.
  if (picture && (picture->width != width || picture->height != height)) free_image_buffer(picture);
  if (!picture) picture = new_image_buffer(width, height);
}

// A drag over a control: follows the pointer from the press while the left button is held.
template <class F>
void drag(int32_t x, int32_t y, F&& step) {
  // The step gets the press point plus the pointer's movement since then: pressed at (100, 40)
  // with the pointer at (500, 300), a move to (510, 295) gives (110, 35). Control coordinates thus
  // need no window position.
  int32_t start_x = 0, start_y = 0;
  get_mouse_xy(start_x, start_y);
  // The body runs before the button is tested, so a short click whose button is already up still
  // sets the value.
  do {
    int32_t mx = 0, my = 0;
    get_mouse_xy(mx, my);
    step(x + mx - start_x, y + my - start_y);
    // The repaint runs picker_sync, so the other models follow while the button is held. The
    // window is tested on each pass because messages are processed in between.
    if (window_in_use(colorpicker_window)) redraw_window(colorpicker_window);
    flush_redraws();
    processmessages_for_pointer();
  } while (mouse_button(1) && !quit_requested);
}

}  // namespace

string255 web_text_of(int32_t red, int32_t green, int32_t blue) {
  // Room for "#", six digits and the closing zero; the clamps hold each channel to two digits. For
  // 255, 128, 0 the text is "#FF8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(clamp_byte(red)), unsigned(clamp_byte(green)),
                unsigned(clamp_byte(blue)));
  return string255(text);
}

void parse_web_text(const string255& text, int32_t& red, int32_t& green, int32_t& blue) {
  std::string s;
  for (char c : text.view())
    if (c != ' ') s.push_back(c);
  // With "#" in front the pairs start at indexes 1, 3 and 5: "ff 80 00" becomes "#ff8000" and
  // gives 255, 128, 0, while "12" gives 18, 0, 0.
  if (s.empty() || s[0] != '#') s.insert(s.begin(), '#');
  auto pair = [&](size_t at) {
    // Both digits are tested first because std::stoi throws when it finds no number and would
    // accept a sign. The cast to uint8_t keeps isxdigit away from negative char values, for which
    // it is undefined.
    if (at + 1 >= s.size() || !std::isxdigit(uint8_t(s[at])) || !std::isxdigit(uint8_t(s[at + 1]))) return 0;
    return std::stoi(s.substr(at, 2), nullptr, 16);
  };
  red = pair(1), green = pair(3), blue = pair(5);
}

void picker_sync() {
  // The first group that differs wins, and changes made to later groups since the last sync are
  // overwritten. An HSV edit does not recompute HSV from RGB, so the hue survives when value 0
  // turns the colour black.
  if (differs(hsv_values, picker_previous.hsv, 3)) {
    rgb_from_hsv();
    picker_web_text = web_text_of(picker_red, picker_green, picker_blue);
    inks_from_rgb();
  } else if (differs(rgb_values, picker_previous.rgb, 3)) {
    hsv_from_rgb();
    picker_web_text = web_text_of(picker_red, picker_green, picker_blue);
    inks_from_rgb();
  } else if (differs(ink_values, picker_previous.inks, 4)) {
    // RGB has to come first, since HSV and the text are derived from it. The inks stay as entered
    // instead of going through RGB and back.
    rgb_from_inks();
    hsv_from_rgb();
    picker_web_text = web_text_of(picker_red, picker_green, picker_blue);
  } else if (picker_web_text.view() != picker_previous.web.view()) {
    parse_web_text(picker_web_text, picker_red, picker_green, picker_blue);
    // Rewrites the entry in its normal form, so "ff8000" becomes "#FF8000".
    picker_web_text = web_text_of(picker_red, picker_green, picker_blue);
    hsv_from_rgb();
    inks_from_rgb();
  }
  // Comes after the conversions, so that the derived values do not look like user changes at the
  // next sync.
  picker_remember_values();
  // Web-safe channels are the multiples of 51 from 0 to 255; one other value sets the flag, such
  // as 200, which leaves 47. The Colors page writes the same flag when it draws.
  web_unsafe = picker_red % 51 || picker_green % 51 || picker_blue % 51 ? 1 : 0;
}

void build_picker_field(timagebuffer*& field) {
  ensure_picture(field, field_size, field_size);
  if (!field) return;
  uint8_t row[field_size * 3];
  for (int32_t y = 0; y < field_size; ++y) {
    for (int32_t x = 0; x < field_size; ++x) field_pixel(x, 255 - y, row + 3 * x);
    // Set before the row is converted, so the dither pattern continues from row to row.
    dither_x = 0, dither_y = y;
    rgb_row_to_pixels_dithered(row, 3, field_size, field->pixels() + size_t(y) * field_size * screen_bytes_per_pixel);
  }
}

void build_picker_slider(timagebuffer*& slider) {
  ensure_picture(slider, slider_width, field_size);
  if (!slider) return;
  uint8_t row[slider_width * 3];
  for (int32_t r = 0; r < field_size; ++r) {
    slider_pixel(255 - r, row);
    // The colour varies by row alone, so one pixel is computed and copied to the other 19 columns.
    for (int32_t x = 1; x < slider_width; ++x) std::copy(row, row + 3, row + 3 * x);
    dither_x = 0, dither_y = r;
    rgb_row_to_pixels_dithered(row, 3, slider_width, slider->pixels() + size_t(r) * slider_width * screen_bytes_per_pixel);
  }
}

void free_picker_pictures() {
  free_image_buffer(field_picture);
  free_image_buffer(slider_picture);
  // Resetting the mode entry is enough, since one differing entry already forces a rebuild.
  field_key[0] = slider_key[0] = -1;
}

void draw_picker_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Must come first: the keys, the marker and both pictures below read values that may still be
  // waiting for conversion.
  picker_sync();
  const int32_t channel = slider_channel();
  // Dragging over the field leaves the slider's channel alone, so the 65536 pixels are reused and
  // just the marker moves.
  if (!field_picture || field_key[0] != picker_field_mode || field_key[1] != channel) {
    build_picker_field(field_picture);
    field_key[0] = picker_field_mode, field_key[1] = channel;
  }
  draw_sunken_field(x1, y1, x2, y2);
  if (field_picture) put_image_clipped(x1 + 2, y1 + 2, field_picture);
  int32_t mx = 0, my = 0;
  marker_point(mx, my);
  // The frame takes 2 pixels, and the 12 puts point (12, 12) of the marker picture on the chosen
  // colour.
  draw_panel_picture(x1 + 2 + mx - 12, y1 + 2 + my - 12, panel_picture("round_marker"));

  int32_t a = 0, b = 0;
  slider_dependencies(a, b);
  if (!slider_picture || slider_key[0] != picker_field_mode || slider_key[1] != a || slider_key[2] != b) {
    build_picker_slider(slider_picture);
    slider_key[0] = picker_field_mode, slider_key[1] = a, slider_key[2] = b;
  }
  draw_sunken_field(x2 + 5, y1, x2 + 28, y2);
  if (slider_picture) put_image_clipped(x2 + 9, y1 + 2, slider_picture);
  // The strip starts at y1 + 2 with channel 255 at the top, so channel 255 lands on y1 + 2 and
  // channel 0 on y1 + 257. The lines below, 1, 3 and 5 pixels high, form an arrowhead on each
  // side, pointing at the strip.
  const int32_t y = y1 + 257 - clamp_byte(channel), black = pack_color(0, 0, 0);
  put_pixel_clipped(x2 + 7, y, black);
  put_pixel_clipped(x2 + 30, y, black);
  vline_clipped(x2 + 6, y - 1, y + 1, black);
  vline_clipped(x2 + 31, y - 1, y + 1, black);
  vline_clipped(x2 + 5, y - 2, y + 2, black);
  vline_clipped(x2 + 32, y - 2, y + 2, black);
}

void picker_field_drag(int32_t x, int32_t y) {
  drag(x, y, [](int32_t cx, int32_t cy) {
    // The inverse of marker_point. A pointer beyond the field sticks to its edge: (300, -5) in
    // mode 4 sets blue and green to 255.
    cx = std::clamp(cx, 0, 255);
    const int32_t e = 255 - std::clamp(cy, 0, 255);
    switch (picker_field_mode) {
      case 1: picker_saturation = cx, picker_value = e; break;
      case 2: picker_hue = cx, picker_value = e; break;
      case 3: picker_hue = cx, picker_saturation = e; break;
      case 4: picker_blue = cx, picker_green = e; break;
      case 5: picker_blue = cx, picker_red = e; break;
      default: picker_red = cx, picker_green = e; break;
    }
  });
}

void picker_slider_drag(int32_t x, int32_t y) {
  drag(x, y, [](int32_t, int32_t cy) {
    const int32_t v = 255 - std::clamp(cy, 0, 255);
    // The order follows the mode numbers 1 to 6; the range test below keeps another mode from
    // indexing outside the array.
    int32_t* const channels[6] = {&picker_hue, &picker_saturation, &picker_value, &picker_red, &picker_green, &picker_blue};
    if (picker_field_mode >= 1 && picker_field_mode <= 6) *channels[picker_field_mode - 1] = v;
  });
}

void draw_picker_compare(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const uint8_t* f = foreground_color.rgb.bytes;
  // The upper part shows the working colour, the lower part the foreground. RGB is read without a
  // sync, so a fresh HSV or ink change shows here after draw_picker_field has run. The clamps stop
  // an entry such as 300 from wrapping to 44.
  fill_rect_clipped(x1 + 2, y1 + 2, x2 - 2, y1 + 21,
                    pack_color(uint8_t(clamp_byte(picker_red)), uint8_t(clamp_byte(picker_green)), uint8_t(clamp_byte(picker_blue))));
  fill_rect_clipped(x1 + 2, y1 + 22, x2 - 2, y2 - 2, pack_color(f[0], f[1], f[2]));
}

void picker_restore(int32_t, int32_t) {
  const uint8_t* f = foreground_color.rgb.bytes;
  // Writing RGB is enough; the sync in the repaint derives HSV, the inks and the text.
  picker_red = f[0], picker_green = f[1], picker_blue = f[2];
  set_active_color_rgb(1, f[0], f[1], f[2]);
  if (window_in_use(colorpicker_window)) redraw_window(colorpicker_window);
}

void draw_system_palette(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  push_clip(x1, y1, x2, y2);
  const int32_t black = pack_color(0, 0, 0);
  int32_t x = x1, y = y1;
  for (int32_t i = 0; i < palette_count; ++i) {
    const uint8_t* c = palette_colors + 3 * i;
    // Frames are 17 pixels wide at a spacing of 16, so neighbouring cells share a line around
    // their 15 x 15 colour.
    hline_clipped(x, x + 16, y, black);
    hline_clipped(x, x + 16, y + 16, black);
    vline_clipped(x, y, y + 16, black);
    vline_clipped(x + 16, y, y + 16, black);
    for (int32_t py = y + 1; py <= y + 15; ++py)
      for (int32_t px = x + 1; px <= x + 15; ++px) {
        dither_x = px, dither_y = py;
        put_pixel_clipped(px, py, pack_color_dithered(c[0], c[1], c[2]));
      }
    x += 16;
    // Starts a new row when the next frame would not end before x2: with x1 = 0 and x2 = 100 the
    // cells start at 0, 16, up to 80, six in a row. Rows below y2 are cut off by the clip.
    if (x >= x2 - 16) x = x1, y += 16;
  }
  pop_clip();
}
