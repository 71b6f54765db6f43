// The Information window and its paint procedures (see image_info.h).
#include <algorithm>
#include <string>

#include "commands/image_info.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "layers/stack/blend_list.h"
#include "os/text_numbers.h"
#include "os/translation.h"

int32_t info_window = 0, info_image = 0, info_layer = 1;
tmenurecord* info_layer_menu = nullptr;
int32_t info_page = 1, exif_scroll = 0, exif_scroll_max = 0;

namespace {

constexpr int32_t info_label_right = 8, info_bold = 1;
constexpr int32_t info_black = 0;
constexpr int32_t info_line = 15;

// Takes bytes, unlike info_size_kb, which already returns kB. The division cuts off, so anything
// under 1024 bytes shows as 0.
std::string info_kb(int64_t bytes) { return int64_to_text_grouped(bytes / 1024).str() + " " + std::string(tr("kB")); }

// One line of the first page: the label right-aligned at x 70, the value from x 75.
void info_row(int32_t& y, const char* label, const std::string& value, int32_t color, int32_t flags = 0) {
  add_label(70, y, tr(label), text_color, info_label_right);
  add_label(75, y, value, color, flags);
  y += info_line;
}

// Builds the first page's objects. The row values are made into text here, once, so they show the
// image as it was at opening; only the layer facts in the paint area are worked out again at each
// repaint. info_image must be set before the call, since the text functions look the image up
// through it.
void add_information_page(const timagerecord& r) {
  add_title_tab(tr("Information"), &info_page);
  int32_t y = 30;
  // The name is measured in the face it is drawn in.
  const int32_t face = current_face;
  // The width depends on the face, so face 1 is set just for measuring and the caller's face is
  // put back afterwards. The name is cut to 175 pixels, which from x 75 ends at 250 in the 260
  // wide window.
  current_face = 1;
  string255 name;
  fit_text_to_width(r.name.view(), 175, name);
  current_face = face;
  info_row(y, "Name:", name.str(), info_black, info_bold);
  info_row(y, "Created:", info_date_text(r.creation_date), text_color);
  info_row(y, "Gamma:", info_gamma_text(info_image), text_color);
  info_row(y, "Resolution:", info_resolution_text(info_image), info_black);
  info_row(y, "Size:", int64_to_text_grouped(info_size_kb(info_image)).str() + " " + std::string(tr("kB")), info_black);
  // Without a selection this row is left out. The group box below has fixed coordinates, so
  // nothing moves up.
  if (r.has_selection)
    info_row(y, "Selection:",
             std::to_string(r.selection_width) + "x" + std::to_string(r.selection_height) + " (" +
                 info_kb(int64_t{r.selection_width} * r.selection_height) + ")",
             info_black);
  add_groupbox(5, 135, 248, 217, "");
  add_label(70, 150, tr("Layer:"), text_color, info_label_right);
  add_label(70, 170, tr("Resolution:"), text_color, info_label_right);
  add_label(70, 185, tr("Type:"), text_color, info_label_right);
  add_label(70, 200, tr("Mask:"), text_color, info_label_right);
  // The dropdown writes the chosen item's number into info_layer, which paint_imageinfo reads as a
  // layer number.
  add_dropdown(75, 146, 220, 163, info_layer_menu, &info_layer);
  add_paint_area(75, 170, 240, 230, paint_imageinfo);
}

}  // namespace

void image_information_close() {
  close_window(info_window);
  // Zero marks the window as closed, which image_information tests before it decides between
  // bringing forward and opening.
  info_window = 0;
  free_menu(info_layer_menu);
}

void image_information(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  // An open window is reused only for the same image. For another image it is closed and built
  // again, because its texts and layer list belong to the old one.
  if (window_in_use(info_window)) {
    if (info_image == image) {
      if (window_table[info_window].minimized)
        restore_window(info_window);
      else
        activate_window(info_window);
      return;
    }
    // This also frees the old layer list, before info_layer_menu is overwritten below.
    image_information_close();
  }
  info_image = image;
  info_layer = 1;
  info_page = 1;
  exif_scroll = 0;
  new_menu();
  // Items are added in layer order without gaps, so item n is layer n and the dropdown's value
  // needs no translation.
  for (int32_t n = 1; n <= r->layer_count; ++n) add_menu_item(r->layers[n - 1].name.view(), 0);
  info_layer_menu = get_current_menu();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(260, 245, x1, y1, x2, y2);
  info_window = create_window(x1, y1, x2, y2, tr("Information"), wf_close | wf_minimize);
  // No window means the close procedure will never run for this list, so it is freed here.
  if (!info_window) {
    free_menu(info_layer_menu);
    return;
  }
  window_table[info_window].close_proc = image_information_close;
  begin_objects();
  add_information_page(*r);
  add_title_tab(tr("EXIF"), &info_page);
  add_paint_area(5, 25, -20, -6, paint_exiflist);
  // The scrollbar is given the addresses of the position and the maximum. paint_exiflist sets the
  // maximum, as only there is the height of the list known.
  add_scrollbar(-17, 25, -4, -6, &exif_scroll, 0, &exif_scroll_max);
  end_objects(info_window);
  show_window(info_window);
}

void paint_imageinfo(int32_t x1, int32_t y1, int32_t, int32_t) {
  const timagerecord* r = image_record(info_image);
  const tlayerrecord* l = image_layer(info_image, info_layer);
  // The image or the layer may be gone while the window is still open, so both are looked up at
  // each repaint and nothing is drawn without them.
  if (!r || !l) return;
  current_face = 0;
  // A layer without a size of its own covers the image and shows the image's size. The 64-bit type
  // keeps the byte products below from overflowing.
  const int64_t w = l->width > 0 ? l->width : r->width, h = l->height > 0 ? l->height : r->height;
  draw_text(x1, y1, std::to_string(w) + "x" + std::to_string(h) + " (" + info_kb(w * h * r->bytes_per_pixel) + ")",
            text_color);
  string255 blend;
  if (blendmode_list) menu_caption(l->blend_mode, blendmode_list, blend);
  draw_text(x1, y1 + info_line, blend.view(), text_color);
  // The mask is counted at one byte a pixel. The line stays blank for a layer without one.
  if (l->has_mask) draw_text(x1, y1 + 2 * info_line, info_kb(w * h), text_color);
}

void paint_exiflist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const int32_t ix1 = x1 + 2, iy1 = y1 + 2, ix2 = x2 - 2, iy2 = y2 - 2;
  // The rows at the edges may be only partly visible, so drawing is held inside the field's 2
  // pixel border. Every path from here must reach pop_clip.
  push_clip(ix1, iy1, ix2, iy2);
  const timagerecord* r = image_record(info_image);
  const texiflist* exif = r ? r->exif : nullptr;
  const int32_t entries = exif && exif->entries ? exif->entry_count : 0;
  // The part of the list that does not fit, in pixels: 40 entries take 600, and an inner height of
  // 200 leaves 400 to scroll. The + 1 is there because both edges belong to the field.
  exif_scroll_max = exif ? std::max(0, entries * info_line - (iy2 - iy1 + 1)) : 0;
  // A position left from a longer list or a smaller window is pulled back into range before any
  // row is placed.
  exif_scroll = std::max(0, std::min(exif_scroll, exif_scroll_max));
  current_face = 0;
  for (int32_t k = 1; k <= entries; ++k) {
    const int32_t y = iy1 - exif_scroll + (k - 1) * info_line;
    // Skips rows wholly above or below the field; a row with even one visible pixel line is drawn.
    if (y + info_line <= iy1 || y > iy2) continue;
    if (k % 2 == 0) darken_rect(ix1, y, ix2, y + info_line - 1, bevel_amounts[1]);
    const texifentry& e = exif->entries[k - 1];
    string255 tag;
    fit_text_to_width(e.name.view(), 115, tag);
    draw_text_clipped(ix1 + 5, y + 2, tag.view(), text_color);
    draw_text_clipped(ix1 + 125, y + 2, e.value.view(), text_color);
  }
  pop_clip();
}
