// The navigator's Info and EXIF pages (see navigator.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/active_color_convert.h"
#include "app/config/settings_render.h"
#include "app/resources/units.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "os/translation.h"
#include "panels/tools/panel_pictures.h"
#include "panels/windows/navigator.h"
#include "render/canvas/infobar.h"

// Paints two of the Navigator's pages: the pointer readout with the status text, and the striped
// list of EXIF entries. The readout takes what the infobar units last stored about the pointer,
// the selection rectangle and the pixel, and stacks its blocks downwards, so the height the colour
// block returns decides where the status text starts. The list owns the scroll state: each
// painting works out the largest offset again and clamps the current one, which lets the wheel
// handler and the scroll bar change the offset without knowing the row count.
int32_t navigator_exif_scroll = 0, navigator_exif_scroll_max = 0;

namespace {

// A dark line with a light one right below it reads as an engraved groove; it takes the rows y and
// y + 1.
void info_separator(int32_t x1, int32_t x2, int32_t y) {
  darken_hline(x1, x2, y, bevel_amounts[1]);
  lighten_hline(x1, x2, y + 1, bevel_amounts[1]);
}

// The raw pixel's channel i as the image stores it: a byte, a word, or a float scaled to 0..65535;
// a and b of Lab signed.
int32_t info_channel(const timagerecord& r, int32_t i) {
  const uint8_t* p = infobar_pixel_raw;
  // Channel 0 of Lab is lightness and stays unsigned; the channels after it are two's complement,
  // so a stored byte of 246 is shown as -10.
  const bool lab_chroma = r.color_model == color_model_lab && i > 0;
  if (r.bytes_per_channel == 4) {
    float v;
    // Copied with memcpy because the raw pixel is a byte buffer, which need not be aligned for a
    // float or a word.
    std::memcpy(&v, p + 4 * i, 4);
    // A float of 1.0 gives 65535, and brighter HDR values go above it: 2.0 gives 131070. Nothing
    // is clamped here.
    return round_int(v * 65535.0);
  }
  if (r.bytes_per_channel == 2) {
    uint16_t w;
    std::memcpy(&w, p + 2 * i, 2);
    return lab_chroma ? int16_t(w) : w;
  }
  return lab_chroma ? int8_t(p[i]) : p[i];
}

// The label of the image's layout, one letter a row; empty for a layout without one.
std::string info_label(const timagerecord& r) {
  // The float test comes before the switch, so a 4-byte Lab or gray image gets no letters instead
  // of the label its colour model has below.
  if (r.bytes_per_channel == 4) return r.color_model == color_model_hdr || r.color_model == color_model_rgb ? "RGB" : "";
  switch (r.color_model) {
    case color_model_rgb: return "RGB";
    case color_model_lab: return "Lab";
    case color_model_cmyk: return "CMYK";
    case color_model_gray: return "G";
    default: return "";
  }
}

// The colour block: one row per letter of the label, with the Lab of the shown colour beside it
// while colour management runs. Gives the height it took.
int32_t draw_info_colour(const timagerecord& r, int32_t x1, int32_t y, int32_t text) {
  // The number of letters is also the number of channels read from the raw pixel, in the same
  // order, so a new label must not have more letters than the layout has channels.
  const std::string label = info_label(r);
  int32_t rows = 0;
  for (size_t i = 0; i < label.size(); ++i, ++rows) {
    draw_text_right(x1 + 30, y + 12 * rows, std::string(1, label[i]) + ":", text);
    draw_text_clipped(x1 + 35, y + 12 * rows, std::to_string(info_channel(r, int32_t(i))), text);
  }
  const uint8_t rgb[3] = {uint8_t(infobar_swatch[0]), uint8_t(infobar_swatch[1]), uint8_t(infobar_swatch[2])};
  uint8_t lab[3];
  // The array lab is filled by the conversion and has no values before it, so it may be read only
  // inside this branch.
  if (lab_transforms_available() && rgb8_to_lab8_color(rgb, lab)) {
    // The lightness byte 0..255 becomes 0..100 (128 / 2.55 gives 50), while a and b are signed
    // bytes: 240 is shown as -16.
    const int32_t values[3] = {round_int(lab[0] / 2.55), int8_t(lab[1]), int8_t(lab[2])};
    const char* const names[3] = {"L:", "a:", "b:"};
    for (int32_t i = 0; i < 3; ++i) {
      draw_text_right(x1 + 120, y + 12 * i, names[i], text);
      draw_text_clipped(x1 + 125, y + 12 * i, std::to_string(values[i]), text);
    }
    // The Lab column is three rows high, so a gray image with its single letter still takes 36
    // pixels.
    rows = std::max(rows, 3);
  }
  return 12 * rows;
}

}  // namespace

// The clip pushed here is popped at the end, and the face is set back to 0 there; an early return
// added between them would have to do both.
void draw_navigator_info(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  push_clip(x1, y1, x2, y2);
  current_face = 6;
  const int32_t text = text_color;
  draw_panel_picture(x1, y1, panel_picture("position"));
  draw_panel_picture(x1 + 90, y1, panel_picture("size"));
  draw_text_right(x1 + 30, y1, "X:", text);
  draw_text_right(x1 + 30, y1 + 12, "Y:", text);
  draw_text_right(x1 + 120, y1, "W:", text);
  draw_text_right(x1 + 120, y1 + 12, "H:", text);
  const timagerecord* image = image_record(current_image);
  // A slot that is not in use counts as no image, so the code below needs to test the pointer
  // only.
  if (image && !image->in_use) image = nullptr;
  if (infobar_show_position || infobar_show_rect) {
    std::string x, y, unit = "px";
    // Conversion needs the image's resolution, so without an image the position stays in pixels
    // whatever unit is chosen.
    if (ruler_units == 1 || !image) {
      x = std::to_string(infobar_pointer_x), y = std::to_string(infobar_pointer_y);
    } else {
      float ux = 0, uy = 0;
      pixels_to_units(ruler_units, infobar_pointer_x, infobar_pointer_y, image->horizontal_resolution,
                      image->vertical_resolution, ux, uy);
      x = std::string(float_to_text1(ux).view()), y = std::string(float_to_text1(uy).view());
      shortstr<2> sign;
      float factor = 0;
      if (unit_info(ruler_units, sign, factor)) unit = std::string(sign.view());
    }
    draw_text_clipped(x1 + 35, y1, x + " " + unit, text);
    draw_text_clipped(x1 + 35, y1 + 12, y + " " + unit, text);
    if (infobar_show_rect) {
      draw_text_clipped(x1 + 125, y1, std::to_string(infobar_rect_width) + " px", text);
      draw_text_clipped(x1 + 125, y1 + 12, std::to_string(infobar_rect_height) + " px", text);
    }
  }
  int32_t y = y1 + 26;
  info_separator(x1 + 3, x2 - 3, y);
  y += 6;
  draw_panel_picture(x1, y, panel_picture("color"));
  draw_panel_picture(x1 + 90, y, panel_picture("color"));
  const int32_t block = image && infobar_show_pixel ? draw_info_colour(*image, x1, y, text) : 0;
  // The block is 0 without an image, with the pixel readout off, or with neither letters nor Lab;
  // 15 then keeps room for the two pictures. With CMYK the block is 48, which puts the next groove
  // at y1 + 86 and the status text at y1 + 92.
  y += block > 0 ? block : 15;
  y += 6;
  info_separator(x1 + 3, x2 - 3, y);
  y += 6;
  draw_text_wrapped(x1 + 3, y, x2 - 3, y2, status_text.view(), text);
  current_face = 0;
  pop_clip();
}

void draw_exif_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* image = image_record(current_image);
  // Both scroll values are reset, so an offset from one image's list is not carried past an image
  // without tags.
  if (!image || !image->in_use || !image->exif || image->exif->entry_count <= 0 || !image->exif->entries) {
    navigator_exif_scroll_max = 0;
    navigator_exif_scroll = 0;
    return;
  }
  draw_sunken_field(x1, y1, x2, y2);
  const int32_t ix1 = x1 + 2, iy1 = y1 + 2, ix2 = x2 - 2, iy2 = y2 - 2;
  if (ix2 < ix1 || iy2 < iy1) return;
  const int32_t count = image->exif->entry_count;
  // The height of the rows less the inner height iy2 - iy1 + 1: 20 rows in 200 pixels give 300 -
  // 200 = 100. It is negative when the rows fit, hence the inner max in the clamp below.
  navigator_exif_scroll_max = count * exif_row_height + iy1 - iy2 - 1;
  navigator_exif_scroll = std::clamp(navigator_exif_scroll, 0, std::max(0, navigator_exif_scroll_max));
  push_clip(ix1, iy1, ix2, iy2);
  current_face = 6;
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t row = iy1 - navigator_exif_scroll + (i - 1) * exif_row_height;
    // Rows wholly outside are skipped and partly visible ones are cut by the clip. At offset 20
    // the first row ends above the field and the second starts 5 pixels above it, so drawing
    // begins with the second.
    if (row > iy2 || row + exif_row_height <= iy1) continue;
    // The stripe follows the entry's number, not its place on the screen, so it moves with the
    // text while scrolling.
    if (i % 2 == 0) darken_rect(ix1, row, ix2, row + exif_row_height - 1, bevel_amounts[1]);
    const texifentry& e = image->exif->entries[i - 1];
    string255 name;
    // The name starts at 5 and is cut to 85 pixels, so it ends before the value column at 95.
    fit_text_to_width(e.name.view(), 85, name);
    draw_text_clipped(ix1 + 5, row + 2, name.view(), text_color);
    draw_text_clipped(ix1 + 95, row + 2, e.value.view(), text_color);
  }
  current_face = 0;
  pop_clip();
}
