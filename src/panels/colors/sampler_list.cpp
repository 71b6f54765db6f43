// The colour sampler's list (see sampler_list.h).
#include "panels/colors/sampler_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/config/active_colors.h"
#include "app/config/pixel_convert.h"
#include "app/config/settings_tools.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/panel.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "panels/tools/panel_pictures.h"
#include "render/canvas/image_window_hooks.h"
#include "render/kernels/color_convert.h"
#include "tools/dispatch/measure_tools.h"

// Shows the recorded colour samples as a scrolling list and lets a click make one of them the
// foreground colour. The painter and the click procedure both work out an entry's place from
// sampler_scroll and sampler_entry_height, so a layout change must reach both. Painting also
// computes sampler_scroll_max, which the wheel and the scroll bar then use. Values stay in the
// sample's own model and depth; they are reduced to 8 bits or screen RGB just for display.
int32_t sampler_scroll = 0, sampler_scroll_max = 0;

namespace {

// A click counts from this column rightwards and in the rows down to 13 below the entry's top, the
// same rows that the swatch fills in draw_color_readout.
constexpr int32_t click_left_limit = 137, clickable_rows = 13;

// Indexed with color_model - 1, so the order must follow the model numbers 1 to 5.
const char* const model_names[] = {"RGB", "CIE Lab", "CMYK", "Grayscale", "HDR"};

// Channel i of the sample as an 8-bit value: a byte, or a 16-bit word divided by 257 and truncated
// toward zero (signed for Lab a and b).
int32_t channel8(const tcolorsample& s, int32_t i) {
  const bool lab_chroma = s.color_model == color_model_lab && i > 0;
  if (s.bytes_per_channel == 2) {
    uint16_t word;
    // Copied out because the pixel is a plain byte buffer, which need not be aligned for a 16-bit
    // read.
    std::memcpy(&word, s.pixel + 2 * i, 2);
    // 65535 gives 255, and a Lab a of -300 gives -1.
    return lab_chroma ? int16_t(word) / 257 : word / 257;
  }
  return lab_chroma ? int8_t(s.pixel[i]) : s.pixel[i];
}

float channel_float(const tcolorsample& s, int32_t i) {
  float v;
  std::memcpy(&v, s.pixel + 4 * i, 4);
  return v;
}

int32_t channel_count(const tcolorsample& s) {
  return s.color_model == color_model_gray ? 1 : (s.color_model == color_model_cmyk ? 4 : 3);
}

void redraw_panel(int32_t window) {
  if (window_in_use(window)) redraw_window(window);
}

void list_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { draw_color_readout(x1, y1, x2, y2); }
void clear_button() { sampler_clear(); }

}  // namespace

std::string sample_value_text(const tcolorsample& s) {
  std::string text;
  char part[32];
  // Float samples show three channels whatever their model, as 0.50,1.00,0.25; the others show as
  // many as the model has.
  const int32_t n = s.bytes_per_channel == 4 ? 3 : channel_count(s);
  for (int32_t i = 0; i < n; ++i) {
    if (s.bytes_per_channel == 4)
      std::snprintf(part, sizeof part, "%.2f", double(channel_float(s, i)));
    else
      std::snprintf(part, sizeof part, "%d", channel8(s, i));
    if (i) text += ",";
    text += part;
  }
  return text;
}

void sample_swatch(const tcolorsample& s, uint8_t rgb[3]) {
  if (s.bytes_per_channel == 4) {
    // Floats may exceed 1.0, so the scaled value is clamped before the cast: 1.5 gives 255 and
    // does not wrap.
    for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(std::clamp(round_int(channel_float(s, i) * 255.0), 0, 255));
    return;
  }
  switch (s.color_model) {
    case color_model_gray: rgb[0] = rgb[1] = rgb[2] = uint8_t(channel8(s, 0)); return;
    case color_model_cmyk: {
      int32_t r, g, b;
      cmyk_to_rgb_ints(channel8(s, 0), channel8(s, 1), channel8(s, 2), channel8(s, 3), r, g, b);
      rgb[0] = uint8_t(r), rgb[1] = uint8_t(g), rgb[2] = uint8_t(b);
      return;
    }
    case color_model_lab: {
      // channel8 returns a and b signed; the casts put them back into byte form, -10 as 246, for
      // the conversion.
      const uint8_t lab[3] = {uint8_t(channel8(s, 0)), uint8_t(channel8(s, 1)), uint8_t(channel8(s, 2))};
      lab8_to_rgb8_shown(lab, rgb);
      return;
    }
    default:
      for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(channel8(s, i));
  }
}

void draw_color_readout(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Must be matched by pop_clip at the end, so do not return early in between.
  push_clip(x1, y1, x2, y2);
  const int32_t count = static_cast<int32_t>(color_samples.size());
  sampler_scroll_max = count * sampler_entry_height - (y2 - y1 + 1);
  // The maximum is negative when the list fits: three entries in 200 rows give 108 - 200 = -92.
  // Taking the minimum first and then the maximum with 0 still yields 0, where std::clamp would
  // have its bounds reversed.
  sampler_scroll = std::max(0, std::min(sampler_scroll, sampler_scroll_max));
  const int32_t black = pack_color(0, 0, 0), grey = pack_color(128, 128, 128);
  for (int32_t i = 1; i <= count; ++i) {
    const tcolorsample& s = color_samples[size_t(i - 1)];
    const int32_t Y = y1 - sampler_scroll + sampler_entry_height * (i - 1);
    if (Y > y2 || Y + sampler_entry_height < y1) continue;
    // A sample can outlast its image, so the record may be null.
    const timagerecord* image = image_record(s.image);
    current_face = 1;
    draw_text_clipped(x1, Y, image ? image->name.view() : tr("Unknown image"), black);
    current_face = 6;
    if (s.color_model >= 1 && s.color_model <= 5) draw_text_right(x2 - 30, Y, tr(model_names[s.color_model - 1]), grey);
    current_face = 0;
    draw_panel_picture(x1, Y + 13, panel_picture("position"));
    draw_text_clipped(x1 + 20, Y + 16, std::to_string(s.x) + "," + std::to_string(s.y), black);
    draw_panel_picture(x1 + 60, Y + 13, panel_picture("color"));
    draw_text_clipped(x1 + 80, Y + 16, sample_value_text(s), black);
    uint8_t rgb[3];
    sample_swatch(s, rgb);
    fill_rect_clipped(x2 - 25, Y, x2, Y + 13, pack_color(rgb[0], rgb[1], rgb[2]));
    draw_thin_raised_bevel(x2 - 25, Y, x2, Y + 13);
    for (int32_t x = x1; x <= x2; x += 2) put_pixel_clipped(x, Y + 31, grey);
  }
  // The face is a global setting, so it is put back to 0 for whatever draws next.
  current_face = 0;
  pop_clip();
}

void sampler_list_click(int32_t x, int32_t y) {
  for (size_t i = 0; i < color_samples.size(); ++i) {
    // The painter's Y without y1, because the click is relative to the list's corner.
    const int32_t top = -sampler_scroll + sampler_entry_height * int32_t(i);
    if (x < click_left_limit || y < top || y > top + clickable_rows) continue;
    const tcolorsample& s = color_samples[i];
    tcolorvalue value{};
    // Copies the raw bytes, so the colour keeps the image's precision; the model and depth passed
    // on tell how to read them.
    std::memcpy(value.bytes, s.pixel, sizeof value.bytes);
    set_active_color_picker(1, value, s.color_model, s.bytes_per_channel);
    redraw_panel(tools_window);
    redraw_panel(colors_window);
    break;
  }
  // Reached on a miss too, so one press is not handled twice.
  wait_left_release();
}

void sampler_clear() {
  color_samples.clear();
  color_samples.shrink_to_fit();
  // The count is kept apart from the vector and must be reset with it.
  color_sample_count = 0;
  redraw_panel(tooloptions_window);
}

void sampler_keys(int32_t key) {
  if (key != -1 && key != -2) return;
  // Uses the maximum from the last painting, raised to 0 when the list fits.
  sampler_scroll = std::clamp(sampler_scroll + (key == -1 ? -sampler_wheel_step : sampler_wheel_step), 0,
                              std::max(0, sampler_scroll_max));
  redraw_panel(tooloptions_window);
}

void add_sampler_page_objects() {
  // The painter and the click area must keep the same rectangle, since sampler_list_click measures
  // from its corner.
  add_paint_area(10, 40, -22, -30, list_paint);
  add_mouse_area(10, 40, -22, -30, sampler_list_click);
  add_scrollbar(-17, 40, -4, -30, &sampler_scroll, 0, &sampler_scroll_max);
  add_separator(0, -1, -26);
  add_dropdown_var(5, -21, 105, -4, &sample_size_menu, &color_sample_size);
  add_button(-64, -21, -4, -4, tr("Clear"), clear_button, 0x4000);
}
